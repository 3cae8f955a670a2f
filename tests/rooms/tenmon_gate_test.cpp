// The observatory gates: both pairs posed from event 58, each pair opened by its
// operation with its own timing and next screen.
#include "rooms/tenmon_gate.h"

#include "room_fixture.h"

namespace {

// Drives the gate gimmick by messages and reads back the local rotations of its four leaves and
// the recorded calls. The restore is checked as a pose set straight from event 58, the two
// openings as movements that run over stepped frames and end in a request for a screen.
class TenmonGateTest : public roomtest::RoomTest {
protected:
    engine::Object* Gate(const char* name) const { return Gimmick(std::string("ShikakeTenmonGate/") + name); }
    // Leaves of a pair mirror each other: for 40 the left one is expected at -40 and the right one
    // at 40 about y.
    void ExpectGates(float dome, float floor) const {
        ExpectLocalEuler(Gate("DomeGateL"), {0.0f, -dome, 0.0f});
        ExpectLocalEuler(Gate("DomeGateR"), {0.0f, dome, 0.0f});
        ExpectLocalEuler(Gate("FloorGateL"), {0.0f, -floor, 0.0f});
        ExpectLocalEuler(Gate("FloorGateR"), {0.0f, floor, 0.0f});
    }
};

TEST_F(TenmonGateTest, ContinuingWithTheEventShowsBothPairsOpen) {
    InitShikake();
    ExpectGates(0.0f, 0.0f);
    state().eventInfo[58] = true;
    InitShikake();
    ExpectGates(40.0f, 100.0f);
    // Again: the restore sets poses, it does not add to them.
    InitShikake();
    ExpectGates(40.0f, 100.0f);
    EXPECT_TRUE(NoErrors());
}

TEST_F(TenmonGateTest, DomeGatesOpenUnderTheNewSkyAndMoveOnASecondLater) {
    InitShikake();
    Gimmick("ShikakeTenmonGate")->SendMessage("OpenDomeGate");
    EXPECT_EQ(calls, std::vector<std::string>{"Room.ChangeSky"});
    // Wait makes this 243 frames: the dome is open but screen 613 is still pending until the next
    // 60.
    Wait(4.05f);
    ExpectGates(40.0f, 0.0f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 613"), 0);
    Wait(1.0f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 613"), 1);
}

TEST_F(TenmonGateTest, FloorGatesOpenWithTheDoorSoundAndMoveOnAtOnce) {
    InitShikake();
    Gimmick("ShikakeTenmonGate")->SendMessage("OpenFloorGate");
    EXPECT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlayOpenHirakidoSound"});
    Wait(1.0f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 614"), 0);
    Wait(0.25f);
    ExpectGates(0.0f, 100.0f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 614"), 1);
    // Opening the floor pair leaves event 58, which the restore reads, unset.
    EXPECT_FALSE(state().eventInfo[58]);
}

}  // namespace
