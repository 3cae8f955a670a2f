// On/off light units: lamps switched at the tap and painted in their own material,
// the pattern judged over the answer, every lamp off at each entry and after a wrong
// OK, the press of the pressing kinds and the busy time it brings.
#include <gtest/gtest.h>

#include <functional>

#include "core/application_controller.h"
#include "units/light_units.h"
#include "units/unit_fixture.h"
#include "support/error_lines.h"

namespace {

using game::UnitShikakeButtonColor8;
using game::UnitShikakeButtonOshiColor10;
using game::UnitShikakeButtonOshiColor9;
using game::units::PuzzleUnit;
using unittest::UnitTest;

// The fixture gives a light unit its lamps, taps them by message and reads the colours back as a
// string of digits, checking each against the unit's own input. Lights records the lamp root and
// count that Pattern relies on, so it runs first, or the test sets both by hand. A tap switches
// its lamp at once, and in the pressing kinds also moves the lamp away from its rest position for
// a few frames, during which other taps are ignored. A wrong OK clears the lamps, so a test has to
// tap the pattern again.
const glm::vec3 kRest{1.0f, 2.0f, 3.0f};
// The two colours differ from each other and from the red that one test paints beforehand, so
// Pattern can tell a lamp the unit never painted.
const engine::Color32 kOff{0, 0, 255, 255};
const engine::Color32 kOn{255, 255, 0, 255};

class LightTest : public UnitTest {
protected:
    // A light unit of kind T on its own lamps: under "Panel" for the kinds with a root
    // tag setting, under the room otherwise.
    template <class T>
    T* Lights(std::vector<int> answer = {}) {
        auto* u = Build<T>(0);
        const int n = T::kShape.input.fixedLength;
        if (T::kShape.controls.rootTagField) {
            u->m_TagName = "Panel";
            lampRoot = panel;
        } else {
            lampRoot = room;
        }
        u->m_ButtonPass = AddLamps(lampRoot, n);
        // Without an answer the kind's own default stays in place, which the tests use as the
        // all-off case.
        if (!answer.empty()) u->m_Kaito = std::move(answer);
        u->m_OffColor = kOff;
        u->m_OnColor = kOn;
        u->m_EventNo = 7;
        lamps = n;
        return u;
    }
    // The 8 frames let a press run out, so that the next tap is not ignored.
    void Tap(int n) {
        Send(("OnButton" + std::to_string(n)).c_str());
        Step(8);
    }
    // "1" for a lamp in the on colour, "0" in the off colour, "?" otherwise, checked
    // against the unit's pattern.
    std::string Pattern(const PuzzleUnit& u) const {
        std::string out;
        for (int i = 1; i <= lamps; ++i) {
            const engine::Color c = LampColor(i, lampRoot);
            char ch = c == kOn.ToColor() ? '1' : c == kOff.ToColor() ? '0' : '?';
            // Colour and input must agree: a lamp in the on colour with input 0 becomes '!', which
            // makes any comparison with a string of 0s and 1s fail.
            if (ch != '?' && u.input()[static_cast<std::size_t>(i - 1)] != ch - '0') ch = '!';
            out += ch;
        }
        return out;
    }

    // Both fields are set by Lights. The test that loads its unit from a file fills them itself.
    engine::Object* lampRoot = nullptr;
    int lamps = 0;
};

// The base class depends on the type parameter, so the typed tests reach its members through
// this-> and call its templates with the template keyword.
template <class T>
class LightKindTest : public LightTest {};
using LightKinds = ::testing::Types<UnitShikakeButtonColor8, UnitShikakeButtonOshiColor9, UnitShikakeButtonOshiColor10>;
TYPED_TEST_SUITE(LightKindTest, LightKinds);

TYPED_TEST(LightKindTest, EveryEntryStartsWithAllLampsOff) {
    auto* u = this->template Lights<TypeParam>();
    // The lamps are painted red before the entry, so an off colour afterwards must come from the
    // unit and not from how the lamps were made.
    for (int i = 1; i <= this->lamps; ++i) {
        this->Lamp(i, this->lampRoot)->template GetComponent<engine::MeshRenderer>()->material().color =
            engine::Color{1, 0, 0, 1};
    }
    this->Enter();
    EXPECT_EQ(this->Pattern(*u), std::string(static_cast<std::size_t>(this->lamps), '0'));
    // Lamp 2 is left lit when the screen is left, which gives the second entry something to switch
    // off.
    this->Tap(2);
    this->Leave();
    u = this->template Lights<TypeParam>();
    this->Enter();
    EXPECT_EQ(this->Pattern(*u), std::string(static_cast<std::size_t>(this->lamps), '0'))
        << "a lamp lit on the last visit is off again";
}

TYPED_TEST(LightKindTest, OkJudgesTheFinalPatternOverTheAnswer) {
    struct Case {
        // An answer of three entries judges lamps 1 to 3 only, so a lit lamp 6 does no harm. Taps
        // 2, 1, 1 leave lamp 1 off and lamp 2 on, which is 0, 1.
        std::vector<int> answer;  // empty: the kind's default, all off
        std::vector<int> taps;
        bool right;
    } cases[] = {
        {{}, {}, true},           // all off against the all-off default
        {{}, {4}, false},
        {{1, 0, 1}, {1, 3}, true},
        {{1, 0, 1}, {1, 3, 6}, true},   // lamps past the answer are not judged
        {{1, 0, 1}, {1, 3, 3}, false},  // a lamp tapped twice is off again
        {{0, 1}, {2, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.taps));
        // The state is shared by all cases. Without the reset, an event set by a solved case would
        // still be set when a wrong one is checked.
        game::ApplicationController::ResetState();
        auto* u = this->template Lights<TypeParam>(c.answer);
        this->Enter();
        for (int t : c.taps) this->Tap(t);
        // The pattern is taken before the OK, since a wrong one repaints the lamps.
        const std::string lit = this->Pattern(*u);
        this->calls.clear();
        this->Send("OnOKButton");
        EXPECT_EQ(this->state().eventInfo[7], c.right);
        EXPECT_EQ(this->Count("AudioMixerController.PlayLockKeySound"), c.right ? 0 : 1);
        EXPECT_EQ(this->Count("UIController.UnlockLockImage"), c.right ? 1 : 0);
        EXPECT_EQ(this->Pattern(*u), c.right ? lit : std::string(static_cast<std::size_t>(this->lamps), '0'))
            << "a solved panel keeps its lamps; a wrong OK turns them all off";
        this->Leave();
    }
}

TYPED_TEST(LightKindTest, HintGateUnmetTurnsTheLampsOff) {
    auto* u = this->template Lights<TypeParam>({1});
    u->m_OnHint = true;
    u->m_HintEventNo = 3;
    this->Enter();
    this->Tap(1);
    // Lamp 1 matches the answer, but hint event 3 is unset, so the OK counts as wrong and clears
    // the lamp.
    this->Send("OnOKButton");
    EXPECT_FALSE(this->state().eventInfo[7]);
    EXPECT_EQ(this->Count("AudioMixerController.PlayLockKeySound"), 1);
    EXPECT_EQ(this->Pattern(*u)[0], '0');
    this->state().eventInfo[3] = true;
    // Setting the event is not enough: the refused OK turned the lamp off, so it has to be lit
    // again.
    this->Tap(1);
    this->Send("OnOKButton");
    EXPECT_TRUE(this->state().eventInfo[7]);
}

TYPED_TEST(LightKindTest, AChosenSoundReplacesTheTapSound) {
    for (bool change : {false, true}) {
        auto* u = this->template Lights<TypeParam>();
        // The sound name is set in both rounds; this flag alone decides whether it is used.
        u->m_OnChangeSound = change;
        u->m_OnSoundName = "PlaySwitchSound";
        this->Enter();
        this->Tap(1);
        EXPECT_EQ(this->Count("AudioMixerController.PlaySwitchSound"), change ? 1 : 0);
        EXPECT_EQ(this->Count("AudioMixerController.PlayButtonTapSound"), change ? 0 : 1);
        this->Leave();
    }
}

TEST_F(LightTest, OnlyPressingLampsHoldOffTheNextTap) {
    struct Case {
        const char* name;
        // Each unit is built by a function called in its own turn, so the four units are not all
        // made while the table is set up.
        std::function<PuzzleUnit*()> make;
        bool presses;
    } cases[] = {
        {"Color8", [this] { return Lights<UnitShikakeButtonColor8>(); }, false},
        {"Color9", [this] { return Lights<UnitShikakeButtonOshiColor9>(); }, true},
        {"Color10", [this] { return Lights<UnitShikakeButtonOshiColor10>(); }, false},
        {"Color10 pressing",
         [this] {
             // This kind presses its lamps only with m_OnMoveButton set; the row above runs it
             // without.
             auto* u = Lights<UnitShikakeButtonOshiColor10>();
             u->m_OnMoveButton = true;
             return u;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PuzzleUnit* u = c.make();
        Enter();
        // The message is sent without running frames, so the checks below see the lamp at the very
        // moment of the tap.
        Send("OnButton1");
        // The lamp changes before its press starts.
        EXPECT_EQ(Pattern(*u).substr(0, 2), "10");
        EXPECT_NEAR(Lamp(1, lampRoot)->localPosition().z, kRest.z + (c.presses ? 0.01f : 0.0f), 1e-5f);
        // Two frames later a pressing lamp is still down, so the tap on lamp 2 is lost there and
        // gives "10"; the other kinds take it and give "11".
        Step(2);
        Send("OnButton2");
        EXPECT_EQ(Pattern(*u).substr(0, 2), c.presses ? "10" : "11");
        EXPECT_EQ(Count("AudioMixerController.PlayButtonTapSound"), c.presses ? 1 : 2)
            << "a tap during a press is ignored without sound";
        // These 6 frames complete the 8 after the first tap; by then the lamp is back at its exact
        // rest position.
        Step(6);
        EXPECT_FALSE(u->busy());
        EXPECT_EQ(Lamp(1, lampRoot)->localPosition(), kRest);
        Send("OnButton1");
        EXPECT_EQ(Pattern(*u)[0], '0') << "after the press the next tap is taken";
        Step(8);
        Leave();
    }
}

TEST_F(LightTest, LampsWithoutAPathLeaveTheRootAlone) {
    testsupport::ExpectErrorLine("UnitShikakeButtonOshiColor9: 8 part paths for 9 controls; the controls without a path have no part");
    testsupport::ExpectErrorLine("UnitShikakeButtonOshiColor9: no part \"\" under \"RoomController\"");
    auto* u = Lights<UnitShikakeButtonOshiColor9>({0, 0, 0, 0, 0, 0, 0, 0, 1});
    // The answer needs only lamp 9, the one that now has no path, so the solve below proves that
    // its tap is counted.
    u->m_ButtonPass.resize(8);  // the ninth lamp is missing from the file
    // The room gets a renderer of its own colour; without one, painting the room by mistake would
    // leave no trace.
    room->AddComponent<engine::MeshRenderer>()->material().color = engine::Color{0, 1, 0, 1};
    const glm::vec3 roomAt = room->localPosition();
    Enter();
    EXPECT_TRUE(world().log().Contains("8 part paths for 9 controls"));
    Send("OnButton9");
    Step(8);
    EXPECT_EQ(room->localPosition(), roomAt) << "the room is not pressed as the ninth lamp";
    EXPECT_EQ(room->GetComponent<engine::MeshRenderer>()->material().color, (engine::Color{0, 1, 0, 1}));
    Send("OnOKButton");
    EXPECT_TRUE(state().eventInfo[7]) << "the tap still counts for the pattern";

    // The same when the path is there but empty, as the kinds' default paths are.
    Leave();
    u = Lights<UnitShikakeButtonOshiColor9>();
    // The list keeps all nine entries here, so this is reported as a part that is not found and
    // not as a wrong number of paths.
    u->m_ButtonPass[8] = "";
    Enter();
    Send("OnButton9");
    // A press moves its lamp at the tap itself, so no frames are needed to see that the room
    // stayed put.
    EXPECT_EQ(room->localPosition(), roomAt);
    EXPECT_EQ(room->GetComponent<engine::MeshRenderer>()->material().color, (engine::Color{0, 1, 0, 1}));
}

TEST_F(LightTest, TenLampsFromAFileUseEveryOption) {
    // Lights is not used here, so the lamps, their root and their count are set up by hand for
    // Pattern.
    AddLamps(panel, 10);
    lampRoot = panel;
    lamps = 10;
    screen = world().CreateObject("Screen");
    // The screen stays inactive while the unit is loaded into it, so that the unit starts only at
    // Enter.
    screen->SetActive(false);
    ASSERT_NE(world().Instantiate("Unit/ButtonOshiColor10", screen), nullptr);
    state().eventInfo[2] = true;
    Enter();
    auto* u = screen->Find("Unit")->GetComponent<UnitShikakeButtonOshiColor10>();
    Send("OnButton2");
    // The test sets no field of the unit, so this sound, the press direction, the event number and
    // the target screen all come from the file.
    EXPECT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlaySwitchSound"});
    EXPECT_NEAR(Lamp(2, panel)->localPosition().y, kRest.y + 0.02f, 1e-5f) << "pressed up by 0.02";
    EXPECT_EQ(Pattern(*u), "0100000000");
    Step(8);
    calls.clear();
    Send("OnOKButton");
    // The whole list is compared: the lock opens before the move buttons are hidden, and no lock
    // sound is played.
    EXPECT_EQ(calls, (std::vector<std::string>{"UIController.UnlockLockImage", "PanelWall.UnDispMoveButton"}));
    EXPECT_TRUE(state().eventInfo[6]);
    // The move to screen 105 comes some time after the solve, so frames are run before it is
    // counted.
    Step(70);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 105"), 1);
    EXPECT_FALSE(world().log().Contains("ERROR"));
}

}  // namespace
