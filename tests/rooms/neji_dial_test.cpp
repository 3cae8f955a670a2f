// The bed board's screw dials: the two sockets taking either screw-dial item, and the
// lock of the four fitted dials judged modulo four and kept between visits.
#include "rooms/neji_dial.h"

#include "lab_fixture.h"
#include "units/unit_fixture.h"

namespace {

using game::rooms::ZelShikakeNejiDial4Screen;
using game::rooms::ZelShikakeSetNejiDial;

class SetNejiDialTest : public roomtest::LabTest {
protected:
    // The calls are emptied after the component is added, so that nothing sent on entry counts as
    // the answer to a press.
    ZelShikakeSetNejiDial* Enter() {
        auto* s = world().CreateObject("Screen584")->AddComponent<ZelShikakeSetNejiDial>();
        calls.clear();
        return s;
    }
};

TEST_F(SetNejiDialTest, EitherSocketTakesEitherDialAndTheSecondLeadsToTheLockAtOnce) {
    // Both orders are tried: 31 into socket 2 and 32 into socket 1, then the other way round.
    for (const int first : {31, 32}) {
        state().eventInfo.fill(false);
        // Both dials are held and neither is selected, which also undoes the deletion made in the
        // round before.
        state().itemInfo.fill(game::Const::ItemInfo::GET_ITEM);
        const int other = first == 31 ? 32 : 31;
        auto* sockets = Enter();
        sockets->OnDialButton2();  // nothing selected: nothing at all
        EXPECT_TRUE(calls.empty());
        Select(first);
        sockets->OnDialButton2();
        EXPECT_TRUE(state().eventInfo[114]);
        EXPECT_EQ(calls, (std::vector<std::string>{"ItemController.DeleteItem " + std::to_string(first),
                                                   "Room.DispTenmonBedBoardDial2"}));
        // The filled socket refuses whatever is selected.
        state().itemInfo[first] = game::Const::ItemInfo::DELETE_ITEM;
        // The refused dial stays selected, and the free socket 1 takes it a moment later.
        Select(other);
        calls.clear();
        sockets->OnDialButton2();
        EXPECT_TRUE(calls.empty());
        sockets->OnDialButton1();
        EXPECT_EQ(calls, (std::vector<std::string>{"ItemController.DeleteItem " + std::to_string(other),
                                                   "Room.DispTenmonBedBoardDial1", "AudioMixerController.PlayLockKeySound",
                                                   "PanelWall.OnScreenButton 585"}));
        EXPECT_TRUE(state().eventInfo[107] && state().eventInfo[115]);
        // The move to the lock must leave neither the move lock nor the socket screen's own button
        // flag set.
        EXPECT_FALSE(state().onMoveLock);
        EXPECT_FALSE(sockets->m_OnButton);
    }
}

class NejiDial4Test : public unittest::UnitTest {
protected:
    ZelShikakeNejiDial4Screen* Lock() {
        auto* u = Build<ZelShikakeNejiDial4Screen>(0);
        const char* names[] = {"B1", "B2", "B3", "B4"};
        for (std::size_t i = 0; i < 4; ++i) u->m_DialPass[i] = std::string("Buttons/") + names[i];
        u->m_TagName = "Panel";
        u->Type = game::units::DialAngle::z;
        u->m_EventNo = 72;
        return u;
    }
    // Dials are counted from 1 here to match the OnButton messages, while the position arrays
    // count from 0.
    void Turn(int dial, int times) {
        for (int i = 0; i < times; ++i) {
            Send(("OnButton" + std::to_string(dial)).c_str());
            Step(8);
        }
    }
};

// The answer is 1, 3, 0, 2 after taking each count modulo four: 5, 7, 4, 6 leaves the same
// remainders and opens too. At 45 degrees a step, four steps are half a turn, so two opposite
// angles of a dial count as the same position.
TEST_F(NejiDial4Test, EachDialCountsModuloFourAgainstOneThreeZeroTwo) {
    struct Case {
        std::array<int, 4> positions;
        bool opens;
    } cases[] = {{{1, 3, 0, 2}, true}, {{5, 7, 4, 6}, true}, {{1, 7, 4, 2}, true}, {{1, 3, 0, 3}, false},
                 {{2, 3, 0, 2}, false}};
    for (const Case& c : cases) {
        // A failed try leaves its positions stored, and the next case would start turning from
        // them instead of from zero.
        state().shikakePass.clear();
        state().eventInfo[72] = false;
        auto* u = Lock();
        Enter();
        for (int d = 0; d < 4; ++d) Turn(d + 1, c.positions[static_cast<std::size_t>(d)]);
        Send("OnOKButton");
        EXPECT_EQ(u->solved(), c.opens) << c.positions[0] << c.positions[1] << c.positions[2] << c.positions[3];
        EXPECT_EQ(state().eventInfo[72], c.opens);
        // The stored positions are dropped once the lock is open and kept after a wrong answer.
        EXPECT_EQ(state().shikakePass.count("NejiDial4"), c.opens ? 0u : 1u);
        Leave();
    }
}

TEST_F(NejiDial4Test, PositionsSurviveLeavingUnderTheirOwnKeyAtFortyFiveDegreesAStep) {
    Lock();
    Enter();
    Turn(1, 2);
    // One digit for each dial, dial 1 first: two presses on dial 1 give "2000".
    EXPECT_EQ(state().shikakePass["NejiDial4"], "2000");
    Leave();
    // Turned away by hand, so that the 90 degrees below (2 steps of 45) can come from the stored
    // digits alone.
    Part("B1", panel)->SetLocalEulerAngles({0.0f, 0.0f, 10.0f});
    Lock();
    Enter();
    EXPECT_NEAR(Part("B1", panel)->localEulerAngles().z, 90.0f, 1e-3f);
}

}  // namespace
