// The safe dial: stops recorded into slots as the dial is turned notch by notch, the
// wipe on overshooting, the dial turn with its lock, OK and the fresh start at every entry.
#include <gtest/gtest.h>

#include "core/application_controller.h"
#include "support/error_lines.h"
#include "units/safe_dial_unit.h"
#include "units/unit_fixture.h"

namespace {

using game::UnitShikakeKinkoDial;
using unittest::UnitTest;

// Frames allowed for one dial turn, 8/60 s or about 0.13 s. It must outlast the turn, or the move
// lock would still be on and the next tap would be dropped.
constexpr int kTurnFrames = 8;

// A right tap moves the dial up one position and a left tap down one, wrapping at 8; a stop is the
// tap's letter plus the text at the new position. Two right taps from 0 end at position 2, the
// stop R3, and two left taps from there at position 0, the stop L1.
class SafeDialTest : public UnitTest {
protected:
    // The default dial: positions 0..7 at 0, -45, ... degrees, showing "1".."8".
    UnitShikakeKinkoDial* Safe(std::vector<std::string> answer) {
        // The size sets the number of guide dots and has to be read before the next line moves the
        // answer away.
        auto* u = Build<UnitShikakeKinkoDial>(static_cast<int>(answer.size()));
        u->m_KaitoStops = std::move(answer);
        u->m_DialPass = "Buttons/B1";
        u->m_EventNo = 9;
        return u;
    }
    // One tap per letter ("R" right, "L" left), each turn run out.
    void Turn(const std::string& taps) {
        for (char c : taps) {
            Send(c == 'R' ? "OnRightButton" : "OnLeftButton");
            Step(kTurnFrames);
        }
    }
    // Joins the recorded slots with spaces, one for each entry of the answer; a slot not yet
    // filled reads 0.
    std::string Slots(const UnitShikakeKinkoDial& u) const {
        std::string out;
        for (std::size_t i = 0; i < u.m_KaitoStops.size(); ++i) out += (i ? " " : "") + u.slot(i);
        return out;
    }
};

TEST_F(SafeDialTest, RightLeftRightOpensTheSafeWithTheMessageAndTheDotsFollowTheTurns) {
    auto* u = Safe({"R3", "L1", "R4"});
    u->m_OnSendMessage = true;
    u->m_SendTag = "Box";
    u->m_SendMessage = "OpenBox";
    // A leftover turn about another axis, so the check after entry shows that all three angles are
    // reset and not just x.
    Part("B1")->SetLocalEulerAngles({0, 90, 0});
    Enter();
    EXPECT_EQ(Part("B1")->localEulerAngles(), glm::vec3(0.0f)) << "the dial starts at no rotation";

    Turn("R");
    Send("OnRightButton");
    EXPECT_EQ(Slots(*u), "R3 0 0") << "the stop is recorded by the tap";
    EXPECT_EQ(Dots(), "...") << "and shown when the turn ends";
    EXPECT_TRUE(state().onMoveLock);
    Send("OnLeftButton");  // dropped while the dial turns
    Step(kTurnFrames);
    EXPECT_FALSE(state().onMoveLock);
    EXPECT_EQ(Dots(), "F..");
    EXPECT_EQ(u->dialNumber(), 2);
    // Position 2 stands at -90 degrees, which reads back as 270.
    EXPECT_NEAR(Part("B1")->localEulerAngles().x, 270.0f, 1e-3f);
    // Enter() emptied the list, so the 2 are the two right taps; the dropped left tap makes no
    // sound.
    EXPECT_EQ(Count("AudioMixerController.PlayButtonTapSound"), 2);

    // From position 2 the stops are L2, L1, R2, R3 and R4; only L1 and R4 fill slots, and the
    // stops on the way there wipe nothing.
    Turn("LLRRR");
    EXPECT_EQ(Slots(*u), "R3 L1 R4");
    EXPECT_EQ(Dots(), "FFF");
    calls.clear();
    Send("OnOKButton");
    EXPECT_EQ(calls, (std::vector<std::string>{"UIController.UnlockLockImage", "Box.OpenBox"}));
    EXPECT_TRUE(state().eventInfo[u->m_EventNo]);
    EXPECT_FALSE(screen->Find("Unit/GrpButtonObj")->activeSelf());
    EXPECT_TRUE(world().log().Contains("ango = R3 L1 R4"));
}

// Each case runs on a new unit from position 0. In the first, the left taps reach position 5 and
// the right taps pass R7, R8, R1 and R2 before R3. In the third, tap 2 records R3, tap 3 wipes it
// and tap 10 stands on position 2 again, 10 - 8 = 2.
TEST_F(SafeDialTest, StopsFillSlotsInOrderAndOvershootingWipesThem) {
    const std::vector<std::string> rlr{"R3", "L1", "R4"};
    struct Case {
        std::vector<std::string> answer;
        const char* taps;
        const char* slots;
        const char* why;
    } cases[] = {
        {rlr, "LLLRRRRR", "R3 0 0", "turns before the first matching stop neither record nor wipe"},
        {rlr, "RRR", "0 0 0", "going on past a recorded stop wipes it"},
        {rlr, "RRRRRRRRRR", "R3 0 0", "after a wipe the stop records again"},
        {rlr, "RRLLR", "R3 L1 0", "a change of direction moves on to the slot that waits for its stop"},
        {rlr, "RRLLRL", "R3 L1 0", "turning back before the slot in progress is filled moves and wipes nothing"},
        {rlr, "RRLLRRRL", "0 0 0", "with every slot filled any other stop wipes"},
        {{"R2", "R3", "L2"}, "RRL", "R2 R3 L2", "two entries the same way are neighbouring stops"},
        {{"R2", "R3", "L1"}, "RRL", "0 0 0", "a stop that misses after the change wipes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps);
        auto* u = Safe(c.answer);
        Enter();
        Turn(c.taps);
        EXPECT_EQ(Slots(*u), c.slots) << c.why;
        Leave();
    }
}

TEST_F(SafeDialTest, AWrongOkWipesAtOnceAndLeavesTheDialAndAnUnmetHintGateRecordsNothing) {
    auto* u = Safe({"R3", "L1", "R4"});
    Enter();
    Turn("RR");
    Send("OnOKButton");
    EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), 1);
    EXPECT_EQ(Slots(*u), "0 0 0");
    EXPECT_EQ(Dots(), "...");
    EXPECT_EQ(u->dialNumber(), 2) << "the dial stays where it stands";
    EXPECT_EQ(u->beforeChar(), "CLEAR");
    Leave();

    u = Safe({"R3", "L1", "R4"});
    u->m_OnHint = true;
    u->m_HintNo = {5};
    Enter();
    Turn("RRL");
    EXPECT_EQ(Slots(*u), "0 0 0") << "the gate is shut: the stops record nothing";
    EXPECT_EQ(u->beforeChar(), "L");
    EXPECT_EQ(u->dialNumber(), 1);
    state().eventInfo[5] = true;
    // The dial goes on from position 1 through R3, L2, L1, R2, R3 and R4, which fills all three
    // slots without a new entry.
    Turn("RLLRRR");
    Send("OnOKButton");
    EXPECT_TRUE(state().eventInfo[u->m_EventNo]) << "once it opens the stops count";
}

TEST_F(SafeDialTest, EveryEntryStartsTheDialAndSlotsAfresh) {
    auto* u = Safe({"R3", "L1", "R4"});
    Enter();
    Turn("RRLL");
    Leave();
    u = Safe({"R3", "L1", "R4"});
    Enter();
    EXPECT_EQ(u->dialNumber(), 0);
    EXPECT_EQ(Part("B1")->localEulerAngles(), glm::vec3(0.0f));
    EXPECT_EQ(Slots(*u), "0 0 0");
    EXPECT_EQ(Dots(), "...");
}

TEST_F(SafeDialTest, TheTapLogShowsAtMostSixSlots) {
    Safe({"R2", "L1", "R2", "L1", "R2", "L1", "R2", "L1"});
    Enter();
    Turn("R");
    EXPECT_TRUE(world().log().Contains("ango = R2 0 0 0 0 0"));
    // The check above would also match a longer list; only this one rules out a seventh slot.
    EXPECT_FALSE(world().log().Contains("ango = R2 0 0 0 0 0 0"));
}

TEST_F(SafeDialTest, OddDataTurnsWithoutReadingPastItsTables) {
    // No answer: no slots to fill, and OK finds nothing unmatched.
    auto* u = Safe({});
    Enter();
    Turn("RL");
    EXPECT_EQ(u->dialNumber(), 0);
    Send("OnOKButton");
    EXPECT_TRUE(state().eventInfo[u->m_EventNo]);
    Leave();

    // Fewer number texts than positions: a stop past them is its letter alone.
    testsupport::ExpectErrorLine("2 number texts for 8 dial positions");
    u = Safe({"R2", "L"});
    u->m_Memori = {"1", "2"};
    Enter();
    // The stops are R2, then L1, which does not match and wipes nothing, then position 7, whose
    // stop is the bare L the answer asks for.
    Turn("RLL");
    EXPECT_EQ(Slots(*u), "R2 L") << "position 7 has no text";
    Leave();

    // No angles: the dial has the one position 0 and stays at no rotation.
    u = Safe({"R1"});
    u->m_Memori = {"1"};
    u->m_Table.clear();
    Enter();
    Turn("R");
    EXPECT_EQ(u->dialNumber(), 0);
    EXPECT_EQ(Slots(*u), "R1");
    EXPECT_EQ(Part("B1")->localEulerAngles(), glm::vec3(0.0f));
}

}  // namespace
