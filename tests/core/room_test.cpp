// Room set-up: the restore at a game start, the title and clear scenery, the scope
// view and the relays to room gimmicks.
#include <gtest/gtest.h>

#include "core/ui_fixture.h"
#include "support/error_lines.h"

namespace {

using game::RoomController;

// Tests drive the controller by operation name alone and judge it by what is left in the world:
// object counts in the room, active flags, the skybox exposure, and the `calls` list of recorded
// "Object.Operation" strings.
class RoomTest : public uitest::UiWorldTest {
protected:
    void SetUp() override {
        UiWorldTest::SetUp();
        Build();
        Step();  // start-up, which ends on the title
        // Two tests compare the whole `calls` list, so anything recorded during start-up would
        // break their exact match.
        calls.clear();
    }
    void Tell(const char* op) { world().SendToTag("RoomController", op); }
    float Exposure() { return engine::RenderSettings::Skybox(world()).GetFloat("_Exposure", -1.0f); }
    // A gimmick stand-in at a child path of the room.
    void Gimmick(const char* parentPath, const char* name) {
        // Recording the new object makes its messages show up in `calls` under this name, as in
        // "Drawer1.InitHikidashi". The parent path has to exist in the built room.
        Record(world().CreateObject(name, room->Find(parentPath)));
    }
    static void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }
};

// Event 35 alone brings the snow group. Event 58 overrides it: both snow effects go, and the stars
// and the sky's Tarnel come. Event 86 only enlarges that Tarnel, so without 58 it changes nothing.
// Events 107 and 114 each switch on one dial, independently of the rest.
TEST_F(RoomTest, GameStartRestoresTheSceneryFromTheEvents) {
    struct Case {
        std::initializer_list<int> events;
        int snowGroup, snowWindow;
        bool stars;
        int skyTarnel;
        // `enlarged` is read only in rows that expect a Tarnel.
        bool enlarged, dial1, dial2;
    } cases[] = {
        {{}, 0, 1, false, 0, false, false, false},
        {{35}, 1, 1, false, 0, false, false, false},
        {{35, 58}, 0, 0, true, 1, false, false, false},
        {{58, 86}, 0, 0, true, 1, true, false, false},
        {{86}, 0, 1, false, 0, false, false, false},
        {{107}, 0, 1, false, 0, false, true, false},
        {{114}, 0, 1, false, 0, false, false, true},
        {{35, 58, 86, 107, 114}, 0, 0, true, 1, true, true, true},
    };
    for (const auto& c : cases) {
        // All rows run in one world, so the flags of the row before must go first. The scenery is
        // left standing on purpose of the check: {86} follows {58, 86}, and SetRoom has to take
        // the stars and the Tarnel down again and bring the window snow back.
        state().eventInfo.fill(false);
        SetEvents(c.events);
        // Twice, as two game starts in one session: the second must not add copies.
        Tell("SetRoom");
        Tell("SetRoom");
        std::string label;
        for (int e : c.events) label += std::to_string(e) + " ";
        SCOPED_TRACE("events " + label);
        EXPECT_EQ(CountInRoom("SnowGroup"), c.snowGroup);
        EXPECT_EQ(CountInRoom("SnowWindow"), c.snowWindow);
        EXPECT_FLOAT_EQ(Exposure(), c.stars ? RoomController::STAR_EXPOSURE : 0.0f);
        EXPECT_EQ(CountInRoom("Tarnel"), c.skyTarnel);
        EXPECT_EQ(Room("Bed/Dial1")->activeSelf(), c.dial1);
        EXPECT_EQ(Room("Bed/Dial2")->activeSelf(), c.dial2);
        if (c.skyTarnel == 1) {
            engine::Object* tarnel = roomController->m_SkyTarnelObj.get();
            // The pointer is used right below, so a null ends the whole test here, later rows
            // included.
            ASSERT_NE(tarnel, nullptr);
            if (c.enlarged) {
                // The enlarged Tarnel is checked by its position relative to its parent, the
                // normal one by its world position. The two sets of numbers can't be compared with
                // each other.
                ExpectNear(tarnel->localPosition(), {-22.42f, 29.92f, -67.67f});
                ExpectNear(tarnel->localScale(), glm::vec3(2.0f));
            } else {
                ExpectNear(tarnel->position(), {-25.1f, 30.1f, -66.6f});
                ExpectNear(tarnel->localScale(), glm::vec3(1.0f));
            }
            // One rotation can be written with different angles, -30 and 330 degrees for instance.
            // Passing the expected angles through a quaternion and back avoids comparing raw input
            // angles with converted ones.
            ExpectNear(tarnel->eulerAngles(), engine::EulerFromQuat(engine::QuatFromEuler({-30.0f, -63.0f, -11.8f})));
        }
        if (c.snowWindow == 1) ExpectNear(roomController->m_EffSnowWindowObj->position(), {-27.15f, 4.03f, -3.6f});
    }
}

TEST_F(RoomTest, GameStartTellsPickUpsAndGroupsToRestoreThemselves) {
    Gimmick("ShikakeHikidashi", "Drawer1");
    Gimmick("ShikakeHikidashi", "Drawer2");
    Gimmick("ShikakeHiraki", "Door1");
    Gimmick("ShikakeObj", "Rocket");
    // A child without a restore operation is simply passed over.
    world().CreateObject("Plain", room->Find("ShikakeObj"));
    // Taken as a baseline, so error lines logged earlier don't count against SetRoom.
    const std::size_t errors = world().log().CountContaining("ERROR");

    Tell("SetRoom");
    // The comparison is exact, order included: pick-ups first, then drawers, doors and the other
    // gimmicks, with the two drawers in the order they were created.
    EXPECT_EQ(calls, (std::vector<std::string>{"GetItemController.InitGetItemController", "Drawer1.InitHikidashi",
                                               "Drawer2.InitHikidashi", "Door1.InitHiraki", "Rocket.InitProc"}));
    EXPECT_EQ(world().log().CountContaining("ERROR"), errors);
}

TEST_F(RoomTest, GameStartClearsTheScopeAndTheClockTowerSnow) {
    Tell("DispScopeImage");
    Tell("DispEffSnowTokeiTou");
    // Makes sure the scope is really showing, or the hidden state checked after SetRoom would
    // prove nothing.
    ASSERT_TRUE(Room("ScopeCameraGrp")->activeSelf());
    Tell("SetRoom");
    EXPECT_FALSE(roomController->onScope());
    EXPECT_FALSE(Room("ScopeCameraGrp")->activeSelf());
    // No events are set, so no sky Tarnel is due either, and zero means the scope's own is gone.
    EXPECT_EQ(CountInRoom("Tarnel"), 0);
    EXPECT_EQ(CountInRoom("SpaceMachine"), 0);
    EXPECT_EQ(CountInRoom("SnowTokeiTou"), 0);
}

TEST_F(RoomTest, TitleSceneryKeepsOneSnowGroupAndClearsTheSky) {
    SetEvents({35});
    Tell("SetRoom");
    Tell("DispInitUchiniwa");
    Tell("SetClearObject");
    Tell("DispScopeImage");
    Tell("DispEffSnowTokeiTou");
    Tell("ChangeSky");
    ASSERT_EQ(CountInRoom("SnowTokeiTou"), 1);
    ASSERT_EQ(CountInRoom("Tarnel"), 2);  // the sky's and the scope's
    // Added only after the set-up messages, so a call recorded for either gimmick can come only
    // from SetTitleObject.
    Gimmick("ShikakeObj", "ShikakeLaser");
    Gimmick("ShikakeObj", "ShikakeTutorialNezumi");

    Tell("SetTitleObject");
    // ChangeSky removes the snow group, so the title has to put one up again, and exactly one.
    EXPECT_EQ(CountInRoom("SnowGroup"), 1);
    EXPECT_EQ(CountInRoom("Tarnel"), 0);
    EXPECT_EQ(CountInRoom("Nagareboshi"), 0);
    EXPECT_EQ(CountInRoom("SnowTokeiTou"), 0);
    EXPECT_EQ(CountInRoom("SpaceMachine"), 0);
    EXPECT_FALSE(Room("ScopeCameraGrp")->activeSelf());
    EXPECT_FALSE(roomController->onScope());
    EXPECT_FLOAT_EQ(Exposure(), 0.0f);
    EXPECT_TRUE(Called("ShikakeLaser.InitTokeiTouTop"));
    EXPECT_TRUE(Called("ShikakeTutorialNezumi.StopBiriBiriSound")) << "the thunder's buzz does not go on over the title";
}

TEST_F(RoomTest, ClockTowerSnowIsOneEffectAndNeverAfterTheSkyChanged) {
    Tell("DispEffSnowTokeiTou");
    Tell("DispEffSnowTokeiTou");
    EXPECT_EQ(CountInRoom("SnowTokeiTou"), 1);
    Tell("DeleteEffSnowTokeiTou");
    EXPECT_EQ(CountInRoom("SnowTokeiTou"), 0);
    Tell("DeleteEffSnowTokeiTou");  // nothing left to delete

    // Only the event flag is set here, ChangeSky is not sent: the flag by itself must keep the
    // effect away.
    SetEvents({58});
    Tell("DispEffSnowTokeiTou");
    EXPECT_EQ(CountInRoom("SnowTokeiTou"), 0);
}

TEST_F(RoomTest, ChangeSkyReplacesTheSnowWithStarsAndOneTarnel) {
    SetEvents({35});
    Tell("SetRoom");
    Tell("ChangeSky");
    // The repeat must neither fail on snow already gone nor add a second Tarnel.
    Tell("ChangeSky");
    EXPECT_EQ(CountInRoom("SnowGroup"), 0);
    EXPECT_EQ(CountInRoom("SnowWindow"), 0);
    EXPECT_EQ(CountInRoom("Tarnel"), 1);
    EXPECT_FLOAT_EQ(Exposure(), RoomController::STAR_EXPOSURE);

    Tell("DeleteSkyTarnel");
    EXPECT_EQ(CountInRoom("Tarnel"), 0);
    Tell("SizeUpSkyTarnel");  // no Tarnel to enlarge
    EXPECT_EQ(CountInRoom("Tarnel"), 0);
}

TEST_F(RoomTest, HintBoardHidesTheScopeAndPutsItBackWithNewObjects) {
    Tell("DispScopeImage");
    Tell("DispScopeImage");
    EXPECT_TRUE(Room("ScopeCameraGrp")->activeSelf());
    EXPECT_EQ(CountInRoom("Tarnel"), 1);
    EXPECT_EQ(CountInRoom("SpaceMachine"), 1);
    ExpectNear(roomController->m_TarnelObj->position(), {24.3f, 48.0f, -57.7f});
    ExpectNear(roomController->m_SpaceMachineObj->position(), {11.42f, 48.17f, -68.2f});
    // A reference to the object itself, kept to tell later whether the same Tarnel came back or a
    // new one.
    const engine::Ref<engine::Object> oldTarnel = roomController->m_TarnelObj;

    Tell("UnDispScopeImageForHint");
    EXPECT_FALSE(Room("ScopeCameraGrp")->activeSelf());
    EXPECT_EQ(CountInRoom("Tarnel"), 0);
    // The scope still counts as on while the hint board hides it. This separates a temporary
    // hiding from a real close, after which nothing is put back.
    EXPECT_TRUE(roomController->onScope());

    Tell("ModosuScopeImageForHint");
    EXPECT_TRUE(Room("ScopeCameraGrp")->activeSelf());
    EXPECT_EQ(CountInRoom("Tarnel"), 1);
    EXPECT_EQ(CountInRoom("SpaceMachine"), 1);
    // The old reference no longer leads to a live object, so the one Tarnel counted above is newly
    // made.
    EXPECT_FALSE(oldTarnel);
    EXPECT_TRUE(roomController->m_TarnelObj);

    // Without the scope shown, a hint board leaves it hidden.
    Tell("UnDispScopeImage");
    Tell("UnDispScopeImageForHint");
    Tell("ModosuScopeImageForHint");
    EXPECT_FALSE(Room("ScopeCameraGrp")->activeSelf());
    EXPECT_EQ(CountInRoom("Tarnel"), 0);
}

TEST_F(RoomTest, MessagesForGimmicksReachThemByPath) {
    Gimmick("ShikakeObj", "ShikakeTrumpBox");
    Gimmick("ShikakeObj", "ShikakeKaidanNezumi");
    Gimmick("ShikakeObj", "ShikakeTutorialNezumi");
    for (const char* op : {"DispSetItemHeart", "CloseTrumpBoxFuta", "CloseNezumiDoor", "StopBiriBiriSound"}) Tell(op);
    // Operation names arrive unchanged, each at one gimmick only and in the order sent. Two of
    // them share ShikakeTrumpBox.
    EXPECT_EQ(calls, (std::vector<std::string>{"ShikakeTrumpBox.DispSetItemHeart", "ShikakeTrumpBox.CloseTrumpBoxFuta",
                                               "ShikakeKaidanNezumi.CloseNezumiDoor",
                                               "ShikakeTutorialNezumi.StopBiriBiriSound"}));
}

TEST_F(RoomTest, MissingGimmickIsAnErrorLineAndNothingElse) {
    testsupport::ExpectErrorLine("RoomController: the room has no \"ShikakeObj/ShikakeKaidanNezumi\" for \"CloseNezumiDoor\"");
    const std::size_t errors = world().log().CountContaining("ERROR");
    Tell("CloseNezumiDoor");
    // Exactly one more line: the failed relay is reported once and sets off no further errors.
    EXPECT_EQ(world().log().CountContaining("ERROR"), errors + 1);
    EXPECT_TRUE(world().log().Contains("ShikakeObj/ShikakeKaidanNezumi"));
}

TEST_F(RoomTest, DialBoardsShowWithTheSetItemSound) {
    Tell("SetRoom");
    // Dial 2 goes first to show that it doesn't depend on dial 1 or bring it along.
    Tell("DispTenmonBedBoardDial2");
    EXPECT_FALSE(Room("Bed/Dial1")->activeSelf());
    EXPECT_TRUE(Room("Bed/Dial2")->activeSelf());
    Tell("DispTenmonBedBoardDial1");
    EXPECT_TRUE(Room("Bed/Dial1")->activeSelf());
    // One sound for each board shown. The sound is counted rather than the full list compared,
    // because SetRoom leaves calls of its own there.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "AudioMixerController.PlaySetItemSound"), 2);
}

}  // namespace
