// The memo and moon panels, one table row each: toggling with its pulse, OK judged by
// the clue events and the whole pattern, a wrong OK turning every button off, the
// pattern kept across visits, and the lid posed from the panel's event.
#include "rooms/toggle_panel.h"

#include "lab_fixture.h"

namespace {

using game::rooms::PanelKind;
using game::rooms::ToggleButtonPanel;
using game::rooms::ToggleButtonPanelScreen;
using game::rooms::ZelShikakeMemoButtonScreen;
using game::rooms::ZelShikakeMoonButtonScreen;

// The kind is a reference to one of the game's shared panel constants, and Enter tells the panels
// apart by that address, so a row must name the constant itself; a copy with equal values would
// get the moon close-up.
struct Panel {
    const PanelKind& kind;
    const char* name;
};
// The name serves both as the gimmick to load and as the test name's suffix, so it must be unique
// and hold only letters, digits and '_'.
const Panel kPanels[] = {{game::rooms::kMemoPanel, "ShikakeMemoButton"}, {game::rooms::kMoonPanel, "ShikakeMoonButton"}};

class TogglePanelTest : public roomtest::LabTest, public ::testing::WithParamInterface<Panel> {
protected:
    // The panel is loaded before InitShikake runs, so each test starts from a panel posed for the
    // events as they then stand.
    void SetUp() override {
        LabTest::SetUp();
        panelObj = AddGimmick(GetParam().name);
        panel = panelObj->GetComponent<ToggleButtonPanel>();
        InitShikake();
    }
    const PanelKind& kind() const { return GetParam().kind; }
    // Builds the close-up under an inactive parent, so its component first goes active with the
    // tag and GrpButtonObj already in place. The calls logged on entry are dropped, so a test's
    // expectations count from here. Tap, OK and CloseUpBusy need an Enter with no Leave since.
    void Enter() {
        screenObj = world().CreateObject("Screen");
        screenObj->SetActive(false);
        engine::Object* unit = world().CreateObject("CloseUp", screenObj);
        unit->SetTag("UnitShikake");
        world().CreateObject("GrpButtonObj", unit);
        if (&kind() == &game::rooms::kMemoPanel) {
            unit->AddComponent<ZelShikakeMemoButtonScreen>();
        } else {
            unit->AddComponent<ZelShikakeMoonButtonScreen>();
        }
        screenObj->SetActive(true);
        unit->SendMessage("MoveEnd");
        calls.clear();
    }
    // The step after the destroy lets the panel react to the missing close-up before the caller
    // looks at it.
    void Leave() {
        world().Destroy(screenObj);
        Step();
    }
    // Taps the close-up's handler for button i and lets the pulse end.
    void Tap(int i) {
        // Buttons count from 0 while handler numbers start at firstHandler: were that 1, button 2
        // would go to OnButton3.
        screenObj->Find("CloseUp")->SendMessage("OnButton" + std::to_string(kind().firstHandler + i));
        Step(7);
    }
    void OK() { screenObj->Find("CloseUp")->SendMessage("OnOKButton"); }
    // Taps toggle, so this gives the answer only on a panel that is all off.
    void TapAnswer() {
        for (int i = 0; i < kind().buttonCount; ++i) {
            if (panel->m_Kaito[static_cast<std::size_t>(i)]) Tap(i);
        }
    }
    // A 0 in requiredEvents is an empty place and is skipped. Passing false clears the first clue
    // even if an earlier call set it, so exactly that one is missing.
    void SetRequired(bool all) {
        for (int ev : kind().requiredEvents) {
            if (ev) state().eventInfo[ev] = true;
        }
        if (!all) state().eventInfo[kind().requiredEvents[0]] = false;
    }
    engine::Object* Button(int i) const {
        return panelObj->Find("Buttons/" + std::string(kind().buttonPrefix) + std::to_string(i));
    }
    engine::Color Look(int i) const { return Button(i)->GetComponent<engine::MeshRenderer>()->material().color; }
    // Checks the stored pattern and the shown colour, as either could change without the other.
    bool AllOff() const {
        for (int i = 0; i < kind().buttonCount; ++i) {
            if (panel->m_InputAngo[static_cast<std::size_t>(i)] != 0 || Look(i) != panel->m_ButtonColor[0]) return false;
        }
        return true;
    }
    bool CloseUpBusy() const { return screenObj->Find("CloseUp")->GetComponent<ToggleButtonPanelScreen>()->busy(); }

    engine::Object* panelObj = nullptr;
    ToggleButtonPanel* panel = nullptr;
    engine::Object* screenObj = nullptr;
};

TEST_P(TogglePanelTest, ATapTogglesOneButtonWithItsSoundAndPulseAndTwoTapsTurnItBackOff) {
    Enter();
    EXPECT_TRUE(panelObj->Find("Buttons")->activeSelf()) << "the close-up look";
    EXPECT_FALSE(panelObj->Find("ButtonGrp")->activeSelf());
    // The stand-in buttons carry their size in their scale: the pulse grows and ends on it.
    const glm::vec3 rest = Button(1)->localScale();
    // With a rest size of 1, a pulse that wrongly ended on plain scale 1 would go unnoticed.
    ASSERT_NE(rest, glm::vec3(1.0f));
    // Sent directly, since Tap would run past the pulse; 3 steps here and 4 below make up Tap's 7.
    screenObj->Find("CloseUp")->SendMessage("OnButton" + std::to_string(kind().firstHandler + 1));
    Step(3);
    EXPECT_GT(Button(1)->localScale().x, rest.x * 1.05f);
    EXPECT_LE(Button(1)->localScale().x, rest.x * panel->m_ScaleUpSize + 1e-6f);
    EXPECT_NEAR(Button(1)->localScale().z / Button(1)->localScale().x, rest.z / rest.x, 1e-5f) << "uniformly";
    EXPECT_EQ(Look(1), panel->m_ButtonColor[1]);
    Step(4);
    EXPECT_EQ(Button(1)->localScale(), rest);
    Tap(1);
    EXPECT_TRUE(AllOff());
    EXPECT_EQ(Button(1)->localScale(), rest);
    EXPECT_EQ(Count("AudioMixerController.PlayButtonTapSound"), 2);
    Leave();
    EXPECT_TRUE(panelObj->Find("ButtonGrp")->activeSelf()) << "the compact look once the close-up is gone";
    EXPECT_TRUE(NoErrors());
}

TEST_P(TogglePanelTest, AGameStartInTheMiddleOfAPulseLeavesTheButtonAtItsRestSize) {
    // Read before the pulse begins, as the size to come back to.
    const glm::vec3 rest = Button(2)->localScale();
    Enter();
    screenObj->Find("CloseUp")->SendMessage("OnButton" + std::to_string(kind().firstHandler + 2));
    Step(3);
    ASSERT_NE(Button(2)->localScale(), rest);
    Leave();
    InitShikake();
    EXPECT_EQ(Button(2)->localScale(), rest);
    // Ten steps outlast a whole pulse of seven, so a leftover pulse still writing the scale would
    // show.
    Step(10);
    EXPECT_EQ(Button(2)->localScale(), rest);
}

TEST_P(TogglePanelTest, AWrongOkTurnsEveryButtonOffEvenWithTheRightPatternBeforeTheClues) {
    // The first pass has the right pattern with a clue missing, the second all clues with a wrong
    // pattern. The pattern outlives a visit, so the second TapAnswer relies on the first OK having
    // turned everything off.
    for (const bool cluesSeen : {false, true}) {
        SetRequired(cluesSeen);
        Enter();
        TapAnswer();
        if (cluesSeen) Tap(1);  // one button too many: not the answer
        OK();
        EXPECT_TRUE(AllOff()) << cluesSeen;
        EXPECT_EQ(calls.back(), "AudioMixerController.PlayLockKeySound");
        EXPECT_FALSE(CloseUpBusy()) << "the next tap is taken at once";
        EXPECT_FALSE(state().eventInfo[kind().eventNo]);
        Leave();
    }
}

TEST_P(TogglePanelTest, TheRightPatternKeptAcrossAVisitOpensOnceTheCluesAreSeen) {
    SetRequired(true);
    Enter();
    TapAnswer();
    Leave();
    // Entering again also clears the tap sounds from the log, so the exact list below holds only
    // what OK calls.
    Enter();
    // This holds only while button 3 belongs to the answer of both panels.
    EXPECT_EQ(Look(3), panel->m_ButtonColor[1]) << "shown again";
    OK();
    EXPECT_TRUE(state().eventInfo[kind().eventNo]);
    EXPECT_EQ(calls, (std::vector<std::string>{"UIController.UnlockLockImage", "PanelWall.UnDispMoveButton"}));
    // The close-up stays busy after a right OK, and the change of screen follows within the wait
    // below.
    EXPECT_TRUE(CloseUpBusy());
    Wait(1.05f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton " + std::to_string(kind().nextScreen)), 1);
}

TEST_P(TogglePanelTest, TheLidRestoresByThePanelsEventAndItsSwingEndsOnTheOpenPose) {
    engine::Object* lid = panelObj->Find("Futa");
    // SetUp ran InitShikake with the panel's event unset, hence the closed pose.
    ExpectLocalEuler(lid, kind().lidClosed);
    panelObj->SendMessage("OpenHiraki");
    EXPECT_EQ(calls, std::vector<std::string>{std::string("AudioMixerController.") + kind().lidSound});
    Wait(0.85f);
    ExpectLocalEuler(lid, kind().lidOpen);
    state().eventInfo[kind().eventNo] = true;
    // The swing has already left the lid open, so it is turned away first; otherwise the last
    // check would pass even if InitShikake did nothing.
    lid->SetLocalEulerAngles(glm::vec3(0.0f));
    InitShikake();
    ExpectLocalEuler(lid, kind().lidOpen);
}

INSTANTIATE_TEST_SUITE_P(Panels, TogglePanelTest, ::testing::ValuesIn(kPanels),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TogglePanelAnswer, ALongerAnswerThanThePanelIsReadOnlyAsFarAsItsButtons) {
    // A bare panel with no object or world: the result rests on the two vectors alone.
    struct Probe : game::rooms::ZelShikakeMoonButton {};
    Probe p;
    p.m_InputAngo.assign(9, 0);
    p.m_Kaito = std::vector<int>(12, 0);
    // Nine buttons are compared, indexes 0 to 8, all 0 on both sides, so the 1 at index 10 must
    // not count.
    p.m_Kaito[10] = 1;  // past the ninth button
    EXPECT_TRUE(p.CheckKaito());
    p.m_Kaito.clear();
    p.m_InputAngo[3] = 1;
    EXPECT_TRUE(p.CheckKaito()) << "an empty answer accepts any pattern";
}

}  // namespace
