// The dial turn and the turning-dial and clock-hand units: the shorter way, the input
// lock held for the turn, kept positions between entries, the answer check.
#include <gtest/gtest.h>

#include "core/application_controller.h"
#include "units/dial_turn.h"
#include "units/dial_units.h"
#include "units/unit_fixture.h"
#include "support/error_lines.h"

namespace {

using game::UnitShikakeDial3;
using game::UnitShikakeDial4;
using game::UnitShikakeDial5;
using game::UnitShikakeDial6;
using game::UnitShikakeTokei2;
using game::units::DialAngle;
using game::units::DialTurn;
using unittest::UnitTest;

constexpr int kTurnFrames = 8;  // 8 x 1/60 x 8 passes 1 on the eighth frame

// The raw difference is brought into the half turn on either side: -315 to 0 is 315, less 360
// gives -45, and 0 to 750 drops two full turns to 30. Exactly half a turn comes out as +180 even
// when the target is -180.
TEST(DialTurnDelta, GoesTheShorterWayAndHalfATurnPositive) {
    struct Case {
        float from, to, delta;
    } cases[] = {
        {0, -45, -45}, {-315, 0, -45}, {330, 0, 30}, {0, 180, 180}, {0, -180, 180},
        {10, 350, -20}, {350, 10, 20}, {90, 90, 0}, {0, 720 + 30, 30},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(DialTurn::ShortestDelta(c.from, c.to), c.delta) << c.from << " -> " << c.to;
    }
}

class DialTest : public UnitTest {
protected:
    // The unit type fixes how many dials m_DialPass has, and the names here cover at most six.
    // With a root, the unit is pointed at that object's tag; without one, m_TagName keeps its
    // default.
    template <class T>
    T* Dials(std::vector<int> answer, engine::Object* root = nullptr) {
        auto* u = Build<T>(0);
        u->m_Kaito = std::move(answer);
        const char* names[] = {"B1", "B2", "B3", "B4", "B5", "B6"};
        for (std::size_t i = 0; i < u->m_DialPass.size(); ++i) u->m_DialPass[i] = std::string("Buttons/") + names[i];
        if (root) u->m_TagName = root->tag();
        return u;
    }
    // Buttons count from 1 while the input counts from 0, so Turn(1) changes input()[0]. The eight
    // frames let the turn end and free the lock before the next tap.
    void Turn(int n) {
        Send(("OnButton" + std::to_string(n)).c_str());
        Step(kTurnFrames);
    }
    float Angle(const char* part, int axis = 0) { return Part(part)->localEulerAngles()[axis]; }
};

TEST_F(DialTest, ATurnHoldsTheLockAndTheDialForAnEighthOfASecondAndEndsOnItsAngle) {
    auto* u = Dials<UnitShikakeDial3>({0, 0, 0});
    u->Type = DialAngle::z;
    Enter();
    Send("OnButton1");
    EXPECT_TRUE(state().onMoveLock);
    EXPECT_TRUE(u->turning());
    EXPECT_EQ(u->input()[0], 1) << "the position is the turn's target at once";
    EXPECT_EQ(state().shikakePass["Dial3"], "100");
    // Position 1 lies at -45 degrees. Four frames cover 4 x 8 / 60 of that, about 24 degrees,
    // which reads back as 336.
    Step(4);
    EXPECT_NEAR(Angle("B1", 2), 360.0f - 45.0f * 4 * 8 / 60.0f, 0.01f) << "halfway the negative way";
    Send("OnButton2");  // ignored without a sound while turning
    Send("OnOKButton");  // compares the target positions
    EXPECT_EQ(Count("AudioMixerController.PlayButtonTapSound"), 1);
    EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), 1);
    // Three more frames make seven, and 7 x 8 / 60 is about 0.93, still under 1. The single step
    // after it completes the turn.
    Step(kTurnFrames - 5);
    EXPECT_TRUE(state().onMoveLock) << "the seventh frame is short of the end";
    Step();
    EXPECT_FALSE(state().onMoveLock);
    EXPECT_FALSE(u->busy());
    EXPECT_NEAR(Angle("B1", 2), 315.0f, 1e-3f);
    EXPECT_NEAR(Angle("B1", 0), 0.0f, 1e-3f);
    // The OK sent in mid-turn failed as well, so this also shows that a wrong answer leaves the
    // dials where they are.
    EXPECT_EQ(u->input(), (std::vector<int>{1, 0, 0})) << "the dropped tap changed nothing";
}

TEST_F(DialTest, EightStepsComeBackToTheStartAndTheClockGoesForward) {
    Dials<UnitShikakeDial3>({0, 0, 0});
    Enter();
    // The eighth tap goes from -315 back to 0 by another -45, so the dial keeps its direction
    // across the wrap and the stored digit returns to 0.
    for (int i = 0; i < 8; ++i) Turn(1);
    EXPECT_EQ(state().shikakePass["Dial3"], "000");
    EXPECT_NEAR(Part("B1")->localEulerAngles().x, 0.0f, 1e-2f);
    Leave();

    // From 330 the hand turns +30 to the pose of 0, not -330.
    auto* clock = Dials<UnitShikakeTokei2>({0, 0});
    Enter();
    // The clock has twelve positions of 30 degrees, so eleven taps bring the hand to 330. Half-way
    // through the twelfth it reads about 346; going the long way back it would read less than 330.
    for (int i = 0; i < 11; ++i) Turn(2);
    Send("OnButton2");
    Step(4);
    EXPECT_GT(Angle("B2"), 330.0f);
    Step(4);
    EXPECT_EQ(clock->input(), (std::vector<int>{0, 0}));
    EXPECT_EQ(state().shikakePass.size(), 1u) << "the clock keeps nothing beside the dials' key";
}

TEST_F(DialTest, KeptPositionsAcrossEntries) {
    engine::Object* b1 = Part("B1", panel);
    // The four-dial unit snaps its dials to the kept angles, under its own key.
    auto* four = Dials<UnitShikakeDial4>({0, 0, 0, 0}, panel);
    four->m_PassKey = "Lock";
    Enter();
    Turn(1);
    Turn(1);
    Leave();
    // The dial is knocked off its angle so that the next entry has something to restore. The new
    // unit shares only the key "Lock" with the old one, so position 2, at -90 degrees, must come
    // from the kept state.
    b1->SetLocalEulerAngles({10.0f, 0.0f, 0.0f});
    Dials<UnitShikakeDial4>({0, 0, 0, 0}, panel)->m_PassKey = "Lock";
    Enter();
    EXPECT_NEAR(b1->localEulerAngles().x, 270.0f, 1e-3f) << "position 2 at once, no turn";
    EXPECT_FALSE(state().onMoveLock);
    Leave();

    // The six-dial unit leaves kept dials alone and zeroes them without a key.
    state().shikakePass["Dial6"] = "300000";
    Dials<UnitShikakeDial6>({0, 0, 0, 0, 0, 0}, panel);
    Enter();
    EXPECT_NEAR(b1->localEulerAngles().x, 270.0f, 1e-3f);
    Turn(1);
    EXPECT_EQ(state().shikakePass["Dial6"], "400000") << "read from the shared key";
    Leave();
    state().shikakePass.clear();
    // All three angles are set so that the comparison with the identity rotation proves a full
    // reset, not just one about the turning axis.
    b1->SetLocalEulerAngles({10.0f, 20.0f, 30.0f});
    Dials<UnitShikakeDial6>({0, 0, 0, 0, 0, 0}, panel);
    Enter();
    EXPECT_EQ(b1->localRotation(), glm::quat(1, 0, 0, 0));
    Leave();

    // The clock starts at position 0 every time with the hands as they stand.
    Part("B1")->SetLocalEulerAngles({60.0f, 0.0f, 0.0f});
    auto* clock = Dials<UnitShikakeTokei2>({1, 0});
    Enter();
    EXPECT_NEAR(Angle("B1"), 60.0f, 1e-3f);
    // One frame of the turn from 0 to 30 degrees gives about 4. A turn starting from the visible
    // 60 would still be far above the bound.
    Send("OnButton1");
    Step();
    EXPECT_LT(Angle("B1"), 10.0f) << "the first turn starts from position 0's angle";
    Step(kTurnFrames);
    EXPECT_EQ(clock->input(), (std::vector<int>{1, 0}));
}

TEST_F(DialTest, SuccessRemovesTheKeyLogsThePositionsAndUsesUpTheItems) {
    auto* u = Dials<UnitShikakeDial5>({1, 0, 0, 0, 2});
    u->m_OnDeleteItem = true;
    u->m_DeleteItemNoList = {4, 9};
    u->m_OnChangeSound = true;
    u->m_OnSoundName = "PlaySwitchSound";
    u->m_EventNo = 12;
    Enter();
    Turn(1);
    Turn(5);
    EXPECT_EQ(Count("AudioMixerController.PlaySwitchSound"), 2) << "the tap sound setting";
    EXPECT_EQ(Count("AudioMixerController.PlayButtonTapSound"), 0);
    // The fifth dial is at 1 where the answer wants 2, so this OK fails but still logs the
    // positions. They are kept, and one more tap on that dial completes the answer.
    Send("OnOKButton");
    EXPECT_TRUE(world().log().Contains("ango = 1 0 0 0 1"));
    Turn(5);
    calls.clear();
    Send("OnOKButton");
    EXPECT_TRUE(world().log().Contains("ango = 1 0 0 0 2"));
    EXPECT_EQ(calls, (std::vector<std::string>{"UIController.UnlockLockImage", "ItemController.DeleteItem 4",
                                               "ItemController.DeleteItem 9"}));
    EXPECT_TRUE(state().eventInfo[12]);
    EXPECT_EQ(state().shikakePass.count("Dial5"), 0u);
    Leave();

    // The six-dial line has no separator, and is written only past the hint gate.
    auto* six = Dials<UnitShikakeDial6>({0, 0, 0, 0, 0, 0}, panel);
    six->m_OnHint = true;
    six->m_HintNo = {3};
    Enter();
    // The input 010000 is wrong in any case, so both OKs play the lock sound. What event 3 changes
    // is only whether the check gets as far as logging the positions.
    Turn(2);
    Send("OnOKButton");
    EXPECT_FALSE(world().log().Contains("ango = 010000"));
    state().eventInfo[3] = true;
    Send("OnOKButton");
    EXPECT_TRUE(world().log().Contains("ango = 010000"));
    EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), 2);
}

TEST_F(DialTest, AnOkThatSucceedsDuringATurnStillMovesOnAfterTheTurnFreesTheLock) {
    auto* u = Dials<UnitShikakeDial4>({1, 0, 0, 0}, panel);
    u->m_OnMoveScreenAfterUnlock = true;
    u->m_MoveScreenNo = 140;
    Enter();
    // The tap stores the target position at once, so the OK right behind it already matches 1 0 0
    // 0 while the dial is still moving.
    Send("OnButton1");
    Send("OnOKButton");
    EXPECT_TRUE(u->solved());
    EXPECT_EQ(state().shikakePass.count("Dial4"), 0u);
    Step(kTurnFrames);
    EXPECT_FALSE(state().onMoveLock) << "the turn's end clears the lock the move had set";
    // With the eight frames of the turn this makes 61 since the OK, one more than a second. The
    // move still arrives although the turn has cleared the lock in the meantime.
    Step(60 - kTurnFrames + 1);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 140"), 1);
}

TEST_F(DialTest, ATableLongerThanTheKeyHoldsIsCutToTenSteps) {
    testsupport::ExpectErrorLine("is longer than its kept input holds; only the first 10 are used");
    auto* u = Dials<UnitShikakeDial3>({0, 0, 0});
    u->m_Table.clear();
    for (int i = 0; i < 12; ++i) u->m_Table.push_back(30.0f * static_cast<float>(i));
    // The kept input has one digit for each dial, so 9 is the highest position it can hold. It is
    // stored before Enter() so that the first dial starts there, on the last step left after the
    // cut.
    state().shikakePass["Dial3"] = "900";
    Enter();
    EXPECT_TRUE(world().log().Contains("ERROR"));
    EXPECT_TRUE(world().log().Contains("only the first 10"));
    Turn(1);
    EXPECT_EQ(state().shikakePass["Dial3"], "000") << "past 9 the dial wraps instead of writing 10";
}

}  // namespace
