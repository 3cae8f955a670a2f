// The library's card pieces: the card lock's pulse before the digit, its busy flag and
// own key, the button lid and the card box restored and opened, and the box's hint poses.
#include "rooms/trump.h"

#include "engine/ui_widgets.h"
#include "loft_fixture.h"

namespace {

using game::rooms::ZelShikakeTrumpBox;
using game::rooms::ZelShikakeTrumpSuji4;

// Exercises the card lock and the card box through the messages the game sends them. The lock's
// screen is built by hand in EnterLock, while the buttons it pulses belong to the room's gimmick,
// so one press is followed in three places: the room button's scale, the screen's texts and the
// stored digits. The lid tests need no screen; they set events, send a message and compare angles
// and recorded calls over time.
class TrumpTest : public roomtest::LoftTest {
protected:
    void SetUp() override {
        LoftTest::SetUp();
        ASSERT_NE(AddLoftGimmick("ShikakeTrumpSuji"), nullptr);
        ASSERT_NE(AddLoftGimmick("ShikakeTrumpBox"), nullptr);
    }
    engine::Object* Lid() const { return Gimmick("ShikakeTrumpSuji/zel_tosho_shikake_trump_futa"); }
    // The buttons hang under the lid in the room, so they turn with it. The screen's own
    // GrpButtonObj is left empty.
    engine::Object* Button(int n) const { return Lid()->Find("zel_shikake_trump_button" + std::to_string(n)); }
    engine::Object* BoxLid() const { return Gimmick("ShikakeTrumpBox/Futa"); }
    bool Heart() const { return Gimmick("ShikakeTrumpBox/Heart")->activeSelf(); }
    // The lock's screen as the screen host makes it: created, then the camera's arrival.
    ZelShikakeTrumpSuji4* EnterLock() {
        // The screen stays inactive until the four texts exist and the lock's fields are set, so
        // whatever activation starts finds them complete. MoveEnd comes after activation, and the
        // calls recorded up to then are dropped so that a test sees only its own.
        screenObj = world().CreateObject("Screen148");
        screenObj->SetActive(false);
        engine::Object* unit = world().CreateObject("Unit", screenObj);
        unit->SetTag("UnitShikake");
        world().CreateObject("GrpButtonObj", unit);
        engine::Object* texts = world().CreateObject("GrpTextObj", unit);
        for (int i = 1; i <= 4; ++i) world().CreateObject("Text" + std::to_string(i), texts)->AddComponent<engine::Text>();
        auto* lock = unit->AddComponent<ZelShikakeTrumpSuji4>();
        lock->m_KaitoText = "2041";
        lock->m_EventNo = 36;
        lock->m_OnMoveScreenAfterUnlock = true;
        lock->m_MoveScreenNo = 149;
        screenObj->SetActive(true);
        unit->SendMessage("MoveEnd");
        calls.clear();
        return lock;
    }
    // Reads what the texts show, not shikakePass, so the shown and the stored digits are checked
    // separately.
    std::string Digits() const {
        std::string s;
        for (int i = 1; i <= 4; ++i) {
            s += screenObj->Find("Unit/GrpTextObj/Text" + std::to_string(i))->GetComponent<engine::Text>()->text();
        }
        return s;
    }
    void Press(int button) { screenObj->Find("Unit")->SendMessage("OnButton" + std::to_string(button)); }
};

TEST_F(TrumpTest, ADigitChangesWhenItsRoomButtonIsFullSizeAndASecondPressDuringThePulseIsIgnored) {
    // Another lock's entry under the plain four-digit key is not this lock's.
    state().shikakePass["Suji4"] = "9999";
    auto* lock = EnterLock();
    EXPECT_EQ(Digits(), "0000");
    Press(2);
    Press(2);  // during the pulse: ignored
    Press(3);
    screenObj->Find("Unit")->SendMessage("OnOKButton");  // during the pulse: ignored too
    // One tap sound for four inputs shows that the other three were dropped; an accepted OK on a
    // wrong answer would have added the lock sound.
    EXPECT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlayButtonTapSound"});
    Step(2);
    EXPECT_EQ(Digits(), "0000");
    EXPECT_GT(Button(2)->localScale().x, 1.0f);
    float peak = 0.0f;
    // Runs at most two more frames and stops at the one where the digit changes, so peak holds the
    // largest scale seen up to that moment, not one from later in the pulse.
    for (int frame = 0; frame < 2 && Digits() == "0000"; ++frame) {
        Step();
        peak = std::max(peak, Button(2)->localScale().x);
    }
    EXPECT_NEAR(peak, 1.4f, 1e-4f) << "the digit shows once the button is full size";
    EXPECT_EQ(Digits(), "0100");
    Wait(0.1f);
    EXPECT_EQ(Button(2)->localScale(), glm::vec3(1.0f));
    EXPECT_FALSE(lock->busy());
    EXPECT_EQ(state().shikakePass["TrumpSuji4"], "0100");
    EXPECT_EQ(state().shikakePass["Suji4"], "9999");
    LeaveCloseUp();

    // Coming back: the digits from the lock's own key.
    state().shikakePass["TrumpSuji4"] = "2040";
    lock = EnterLock();
    EXPECT_EQ(Digits(), "2040");
    screenObj->Find("Unit")->SendMessage("OnOKButton");
    EXPECT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlayLockKeySound"});
    EXPECT_EQ(Digits(), "2040") << "a wrong answer keeps the digits";
    // Button 4 raises the last digit, 2040 to 2041, which is the answer set in EnterLock. The wait
    // lets the pulse end, since an OK during it would be ignored.
    Press(4);
    Wait(0.15f);
    calls.clear();
    screenObj->Find("Unit")->SendMessage("OnOKButton");
    EXPECT_TRUE(lock->solved());
    EXPECT_TRUE(state().eventInfo[36]);
    // Solving removes the lock's stored digits; from then on event 36 carries the result.
    EXPECT_EQ(state().shikakePass.count("TrumpSuji4"), 0u);
    EXPECT_EQ(Count("PanelWall.UnDispMoveButton"), 1);
    Wait(1.05f);
    EXPECT_EQ(calls.back(), "PanelWall.OnScreenButton 149");
    EXPECT_TRUE(NoErrors());
}

TEST_F(TrumpTest, TheLidsRestoreFromTheirEventsAndOpenByARelativeTurnBeforeMovingOn) {
    for (const bool opened : {false, true}) {
        state().eventInfo[37] = opened;
        state().eventInfo[26] = opened;
        BoxLid()->SetLocalEulerAngles({0.0f, 0.0f, -110.0f});  // opened in the last game
        InitShikake();
        ExpectLocalEuler(Lid(), {opened ? -160.0f : 0.0f, 0.0f, 0.0f});
        // The box lid comes back closed in both rounds, even though it was posed open just before;
        // with the events set, only the heart's display differs.
        ExpectLocalEuler(BoxLid(), {0.0f, 0.0f, 0.0f});
        EXPECT_EQ(Heart(), opened);
    }
    state().eventInfo.fill(false);
    struct Case {
        const char* gimmick;
        const char* message;
        engine::Object* lid;
        glm::vec3 open;
        const char* screen;
    } cases[] = {
        {"ShikakeTrumpSuji", "OpenShikakeTrumpFuta", Lid(), {-160.0f, 0.0f, 0.0f}, "PanelWall.OnScreenButton 147"},
        {"ShikakeTrumpBox", "OpenTrumpBoxFuta", BoxLid(), {0.0f, 0.0f, -110.0f}, "PanelWall.OnScreenButton 167"},
    };
    for (const Case& c : cases) {
        // The opening turn is relative, so each lid must start from zero. The last restore left
        // the button lid at -160, and another -160 would end at -320.
        c.lid->SetLocalEulerAngles(glm::vec3(0.0f));
        calls.clear();
        Gimmick(c.gimmick)->SendMessage(c.message);
        EXPECT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlayOpenBoxSound"}) << c.message;
        Wait(0.75f);
        // At 0.75 s the opening sound is still the only call; the move on must follow by 0.85 s,
        // with the lid fully turned.
        EXPECT_EQ(calls.size(), 1u) << c.message;
        Wait(0.1f);
        ExpectLocalEuler(c.lid, c.open);
        EXPECT_EQ(calls.back(), c.screen);
    }
    EXPECT_FALSE(state().eventInfo[37] || state().eventInfo[26]) << "neither opening sets an event";
    EXPECT_TRUE(NoErrors());
}

TEST_F(TrumpTest, TheBoxHintPosesChangeOnlyTheLidAndPutItBack) {
    InitShikake();
    engine::Object* box = Gimmick("ShikakeTrumpBox");
    // -50 is neither the closed nor the open pose, so finding it again at the end proves that it
    // came from the backup.
    BoxLid()->SetLocalEulerAngles({0.0f, 0.0f, -50.0f});
    box->SendMessage("BackUpFutaForHint");
    ExpectLocalEuler(BoxLid(), glm::vec3(0.0f));
    box->SendMessage("SetOpenStatusFutaForHint");
    ExpectLocalEuler(BoxLid(), {0.0f, 0.0f, -110.0f});
    box->SendMessage("SetCloseStatusFutaForHint");
    box->SendMessage("ModosuFutaForHint");
    ExpectLocalEuler(BoxLid(), {0.0f, 0.0f, -50.0f});
    box->SendMessage("DispSetItemHeart");
    EXPECT_TRUE(Heart());
    EXPECT_TRUE(calls.empty());
    // The heart was shown by a message alone: hint poses must leave the player's progress as it
    // was.
    EXPECT_FALSE(state().eventInfo[26]);
}

}  // namespace
