// Push-switch units: a button toggles at the bottom of its press and lights in its own
// material, the states written out in order are compared with the answer string, and
// every button is off at each entry and after a wrong OK.
#include <gtest/gtest.h>

#include "core/application_controller.h"
#include "units/push_switch_units.h"
#include "units/unit_fixture.h"

namespace {

using game::UnitShikakeSwitchOshi15;
using game::UnitShikakeSwitchOshi18;
using game::units::Hoko;
using unittest::UnitTest;

const glm::vec3 kRest{1.0f, 2.0f, 3.0f};
const engine::Color32 kOff{10, 10, 10, 255};
const engine::Color32 kOn{0, 255, 0, 255};

class PushSwitchTest : public UnitTest {
protected:
    // The number of buttons is taken from the kind and not from the answer, because some tests
    // pass an answer that is too short, too long or empty. Lit and Off give empty strings until
    // this has run or n has been set.
    template <class T>
    T* Switches(std::string answer) {
        auto* u = Build<T>(0);
        n = T::kShape.input.fixedLength;
        u->m_ButtonPass = AddLamps(room, n);
        u->m_KaitoText = std::move(answer);
        u->m_OffColor = kOff;  // m_ButtonOffColor in files
        u->m_OnColor = kOn;
        u->m_EventNo = 5;
        return u;
    }
    void Press(int b) {
        Send(("OnButton" + std::to_string(b)).c_str());
        Step(8);
    }
    // '1' lit, '0' off, '?' neither.
    std::string Lit() const {
        std::string out;
        for (int i = 1; i <= n; ++i) {
            const engine::Color c = LampColor(i);
            out += c == kOn.ToColor() ? '1' : c == kOff.ToColor() ? '0' : '?';
        }
        return out;
    }
    std::string Off() const { return std::string(static_cast<std::size_t>(n), '0'); }

    int n = 0;
};

// The press is sampled three times. After two frames, 0.033 s, the colour is still the old one;
// after four, 0.067 s, it has changed; after eight, 0.133 s, the button is back at rest. The first
// round turns button 3 on, the second off.
TEST_F(PushSwitchTest, AButtonTogglesAtTheBottomOfItsPress) {
    auto* u = Switches<UnitShikakeSwitchOshi15>("");
    u->m_MoveValue = 0.05f;
    Enter();
    engine::Object* b3 = Lamp(3);
    for (char after : {'1', '0'}) {
        Send("OnButton3");
        EXPECT_EQ(Count("AudioMixerController.PlayButtonTapSound"), 1);
        EXPECT_NEAR(b3->localPosition().z, kRest.z + 0.05f, 1e-5f) << "jumps in at once";
        Step(2);
        EXPECT_NE(Lit()[2], after) << "not yet at the bottom";
        Send("OnButton4");  // ignored while pressing
        Step(2);
        EXPECT_EQ(Lit()[2], after) << "the colour changes 0.05 s after the tap";
        EXPECT_TRUE(u->busy());
        EXPECT_NE(b3->localPosition(), kRest);
        Step(4);
        EXPECT_FALSE(u->busy());
        EXPECT_EQ(b3->localPosition(), kRest) << "back at rest 0.05 s later";
        // The log is emptied after each round, so the sound count of 1 at the top covers one press
        // only, and a sound from the dropped tap on button 4 would show.
        calls.clear();
    }
    EXPECT_EQ(Lit(), Off()) << "pressed twice, button 3 is off; the taps during its press did nothing";
}

TEST_F(PushSwitchTest, OkComparesTheWrittenOutStatesWithTheAnswerExactly) {
    // The first character stands for button 1, so fourteen zeros and a 1 mean that only button 15
    // is on.
    const std::string last = std::string(14, '0') + "1";
    struct Case {
        std::string answer;
        std::vector<int> presses;
        bool right;
    } cases[] = {
        {last, {15}, true},
        {last, {}, false},
        {last, {15, 1}, false},
        {std::string(15, '0'), {}, true},
        {std::string(14, '0'), {}, false},  // too short: never matches
        {std::string(16, '0'), {}, false},  // too long
        {"", {}, false},
        {"1" + std::string(14, '0'), {2, 1, 2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer + " " + ::testing::PrintToString(c.presses));
        game::ApplicationController::ResetState();
        auto* u = Switches<UnitShikakeSwitchOshi15>(c.answer);
        Enter();
        for (int p : c.presses) Press(p);
        // Taken before OK, since a wrong one darkens the lamps that a right one must leave as they
        // were.
        const std::string lit = Lit();
        EXPECT_EQ(u->JoinedInput(), lit);
        calls.clear();
        Send("OnOKButton");
        EXPECT_EQ(state().eventInfo[5], c.right);
        EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), c.right ? 0 : 1);
        EXPECT_EQ(Lit(), c.right ? lit : Off()) << "a wrong OK turns every lit button off at once";
        Leave();
    }
}

// Buttons 1 and 18 are left lit. The second unit's answer has only button 18 on, so if button 1
// had stayed on inside the unit, one press of 18 could not solve it.
TEST_F(PushSwitchTest, ReenteringTheScreenShowsEveryButtonOff) {
    Switches<UnitShikakeSwitchOshi18>("");
    Enter();
    Press(1);
    Press(18);
    EXPECT_EQ(Lit(), "1" + std::string(16, '0') + "1");
    Leave();
    auto* u = Switches<UnitShikakeSwitchOshi18>(std::string(17, '0') + "1");
    Enter();
    EXPECT_EQ(Lit(), Off());
    Press(18);
    Send("OnOKButton");
    EXPECT_TRUE(u->solved()) << "the new unit starts from all off, not from what was lit";
}

// The answer is all off, which is right without a press and still right after the reset that
// follows a refused OK. The second OK can therefore differ from the first only through event 4.
TEST_F(PushSwitchTest, HintGateComesBeforeTheAnswer) {
    auto* u = Switches<UnitShikakeSwitchOshi15>(std::string(15, '0'));
    u->m_OnHint = true;
    u->m_HintEventNo = 4;
    Enter();
    Send("OnOKButton");
    EXPECT_FALSE(u->solved());
    state().eventInfo[4] = true;
    Send("OnOKButton");
    EXPECT_TRUE(u->solved());
}

// The lamps are not turned, so left is the world's -x, and up must give that same offset. No
// distance is set, so 0.05 is the kind's default.
TEST_F(PushSwitchTest, EighteenButtonsPressOnlyAlongFourWays) {
    struct Case {
        Hoko hoko;
        glm::vec3 offset;
    } cases[] = {
        {Hoko::forward, {0, 0, 0.05f}},
        {Hoko::left, {-0.05f, 0, 0}},
        {Hoko::up, {-0.05f, 0, 0}},  // no up on this kind: pressed left
    };
    for (const Case& c : cases) {
        auto* u = Switches<UnitShikakeSwitchOshi18>("");
        u->OsuHoko = c.hoko;
        Enter();
        Send("OnButton2");
        EXPECT_NEAR(glm::distance(Lamp(2)->localPosition(), kRest + c.offset), 0.0f, 1e-5f)
            << static_cast<int>(c.hoko);
        Step(8);
        Leave();
    }
}

TEST_F(PushSwitchTest, FifteenButtonsFromAFile) {
    // The file supplies the unit but neither the lamps nor the count that Lit needs, so both are
    // set here in place of Switches.
    AddLamps(room, 15);
    n = 15;
    screen = world().CreateObject("Screen");
    screen->SetActive(false);
    ASSERT_NE(world().Instantiate("Unit/SwitchOshi15", screen), nullptr);
    Enter();
    Send("OnButton2");
    EXPECT_NEAR(Lamp(2)->localPosition().x, kRest.x + 0.1f, 1e-5f) << "pressed right by 0.1";
    Step(8);
    // Lighting button 2 alone meets the answer from the file, and its event is number 8, not the 5
    // that Switches sets.
    EXPECT_EQ(Lit(), "010000000000000");
    Send("OnOKButton");
    EXPECT_TRUE(state().eventInfo[8]);
    EXPECT_FALSE(world().log().Contains("ERROR"));
}

}  // namespace
