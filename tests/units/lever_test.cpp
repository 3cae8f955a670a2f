// Lever and toggle units: four positions per part, levers turned the shortest way to
// -35, 0 and +35 degrees about their axis, sliders moved along local X, the 0.1 s busy
// time, OK judging entries (not poses) over a fixed count, no reset, no kept input.
#include <gtest/gtest.h>

#include "units/lever_units.h"
#include "units/unit_fixture.h"

namespace {

using namespace game;
using units::DialAngle;

// The fixture points a lever or toggle unit at the parts "Buttons/B1" onwards and taps them by
// message, then compares two separate things: the unit's entries and the pose of the parts. Levers
// must run first in every test, since it sets the root from which P and Angle find a part. Entries
// belong to the unit and start again with a new one, while the parts stay in the room and carry
// their pose over to the next unit.
class LeverTest : public unittest::UnitTest {
protected:
    template <class T>
    T* Levers(std::vector<int> answer = {}) {
        auto* u = Build<T>(0);
        engine::Object* root = room;
        // The kind's shape decides whether its parts are found under the tagged panel or the room.
        // This is an ordinary if, so every T must have m_TagName for the template to compile.
        if (T::kShape.controls.rootTagField) {
            u->m_TagName = "Panel";
            root = panel;
        }
        parts = root;
        // The paths already in the unit are dropped first; otherwise the new ones would be
        // appended behind them and the controls would get the wrong parts.
        u->m_PartPass.clear();
        for (int i = 1; i <= T::kShape.input.fixedLength; ++i) u->m_PartPass.push_back("Buttons/B" + std::to_string(i));
        if (!answer.empty()) u->m_Kaito = std::move(answer);
        u->m_EventNo = 12;
        return u;
    }
    // The 8 frames after each tap outlast the busy time. With a shorter wait, repeated taps would
    // be dropped and the count would be off.
    void Tap(int n, int times = 1) {
        for (int i = 0; i < times; ++i) {
            Send(("OnButton" + std::to_string(n)).c_str());
            Step(8);
        }
    }
    engine::Object* P(int n) const { return parts->Find("Buttons/B" + std::to_string(n)); }
    // The part's angle on one axis, read back in -180..180.
    float Angle(int n, int axis) const {
        const float a = P(n)->eulerAngles()[axis];
        // A lever at -35 degrees may be read as 325, which becomes 325 - 360 = -35.
        return a > 180.0f ? a - 360.0f : a;
    }
    engine::Object* parts = nullptr;
};

TEST_F(LeverTest, FourTapsTurnALeverUpNeutralDownAndBackAboutItsAxis) {
    struct Case {
        int type;
        int axis;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}};  // any other axis value turns about z
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto* u = Levers<UnitShikakeSwitch5>();
        u->Type = static_cast<DialAngle>(c.type);
        Enter();
        std::vector<float> seen;
        // Four taps also bring the lever back to 0 degrees. The next case needs that, because the
        // pose survives Leave.
        for (int i = 0; i < 4; ++i) {
            Tap(2);
            seen.push_back(Angle(2, c.axis));
        }
        EXPECT_NEAR(seen[0], -35.0f, 1e-3f);
        EXPECT_NEAR(seen[1], 0.0f, 1e-3f);
        EXPECT_NEAR(seen[2], 35.0f, 1e-3f);
        EXPECT_NEAR(seen[3], 0.0f, 1e-3f);
        // The second and fourth taps give the same angle, so the entry is checked to tell that the
        // cycle is complete.
        EXPECT_EQ(u->input()[1], lever::SWITCH_NEUTRAL);
        Leave();
    }
}

TEST_F(LeverTest, ASliderMovesAlongLocalXAroundItsCentre) {
    auto* u = Levers<UnitShikakeToggle5>();
    u->m_CenterPos = 0.2f;
    Enter();
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        Tap(5);
        seen.push_back(P(5)->localPosition().x);
    }
    // The slider goes 0.05 to either side of m_CenterPos, here 0.2, and passes the centre on the
    // way back.
    EXPECT_NEAR(seen[0], 0.15f, 1e-5f);
    EXPECT_NEAR(seen[1], 0.2f, 1e-5f);
    EXPECT_NEAR(seen[2], 0.25f, 1e-5f);
    EXPECT_NEAR(seen[3], 0.2f, 1e-5f);
    EXPECT_EQ(P(5)->localPosition().y, 2.0f) << "only X moves";
}

TEST_F(LeverTest, ASecondTapWithinTheMoveIsDroppedSilently) {
    auto* u = Levers<UnitShikakeSwitch6>();
    Enter();
    Send("OnButton1");
    Step(3);
    // Lever 4 is idle, yet its tap is dropped too: the busy time belongs to the whole unit, not to
    // one lever.
    Send("OnButton4");
    Send("OnButton1");
    EXPECT_EQ(u->input(), (std::vector<int>{1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Count("AudioMixerController.PlayButtonTapSound"), 1);
    // With the 3 frames above this makes 7, after which the move is over and lever 4 can be
    // tapped.
    Step(4);
    EXPECT_FALSE(u->busy());
    EXPECT_NEAR(Angle(1, 0), -35.0f, 1e-3f) << "the levers of the tagged root";
    Send("OnButton4");
    EXPECT_EQ(u->input()[3], 1);
}

TEST_F(LeverTest, OkJudgesTheEntriesOverEveryPartAndKeepsThemWhenWrong) {
    struct Case {
        std::vector<int> taps;  // taps per lever
        bool right;
    } cases[] = {
        {{1, 3, 1, 3, 1}, true},
        {{3, 3, 1, 3, 1}, false},  // down is not up
        {{2, 3, 1, 3, 1}, false},  // neutral again matches neither
        {{1, 3, 1, 3, 0}, false},  // neutral at rest
        {{5, 7, 1, 3, 1}, true},   // round the cycle once more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.taps));
        auto* u = Levers<UnitShikakeSwitch5>({1, 3, 1, 3, 1});
        Enter();
        // Entries run through a cycle of four, so 5 taps end where 1 does and 7 where 3 does.
        for (int i = 0; i < 5; ++i) Tap(i + 1, c.taps[static_cast<std::size_t>(i)]);
        const std::vector<int> before = u->input();
        Send("OnOKButton");
        EXPECT_EQ(state().eventInfo[12], c.right);
        EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), c.right ? 0 : 1);
        EXPECT_EQ(u->input(), before) << "no reset";
        // The event outlives the unit, so a solve left set would make the next wrong case look
        // solved.
        state().eventInfo[12] = false;
        Leave();
    }
}

TEST_F(LeverTest, ALeverLeftUpStaysUpButItsEntryStartsAgainAtNeutral) {
    auto* u = Levers<UnitShikakeSwitch5>({1, 0, 0, 0, 0});
    Enter();
    Tap(1);
    Leave();
    u = Levers<UnitShikakeSwitch5>({1, 0, 0, 0, 0});
    Enter();
    EXPECT_NEAR(Angle(1, 0), -35.0f, 1e-3f) << "the part keeps its pose";
    EXPECT_EQ(u->input()[0], 0);
    Send("OnOKButton");
    EXPECT_FALSE(state().eventInfo[12]) << "judged by entries, not poses";
    // The entry goes from 0 to up while the lever already stands at -35, so entry and pose agree
    // again.
    Send("OnButton1");
    Step(3);
    EXPECT_NEAR(Angle(1, 0), -35.0f, 1e-3f) << "the tap to up moves nothing";
    Step(5);
    Send("OnOKButton");
    EXPECT_TRUE(state().eventInfo[12]);
}

TEST_F(LeverTest, HintGateAndMoveOn) {
    auto* u = Levers<UnitShikakeToggle5>({1, 1, 1, 1, 1});
    u->m_OnHint = true;
    u->m_HintEventNo = 3;
    u->m_OnMoveScreenAfterUnlock = true;
    u->m_MoveScreenNo = 230;
    Enter();
    for (int i = 1; i <= 5; ++i) Tap(i);
    // The entries are right, but event 3 is not set yet, so the OK is refused with the lock sound.
    Send("OnOKButton");
    EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), 1);
    state().eventInfo[3] = true;
    // No lever is tapped again: the refused OK kept the entries, and setting the event is enough.
    Send("OnOKButton");
    EXPECT_EQ(Count("PanelWall.UnDispMoveButton"), 1);
    // The screen change follows the unlock after a delay, so frames must run before it can be
    // counted.
    Step(62);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 230"), 1);
    EXPECT_FALSE(world().log().Contains("ERROR"));
}

}  // namespace
