// The rocket's top: posed from event 2 at every start, raised by OpenRocketTop.
#include "rooms/rocket.h"

#include "engine/ui_input.h"
#include "room_fixture.h"
#include "support/game_fixture.h"

namespace {

using game::rooms::ZelShikakeRocket;

class RocketTest : public roomtest::RoomTest {
protected:
    engine::Object* Top() const { return Gimmick("ShikakeRocket/RocketTop"); }
};

TEST_F(RocketTest, StartPosesTheTopFromTheEventAlone) {
    InitShikake();
    EXPECT_EQ(Top()->localPosition(), glm::vec3(0.25f, 1.1f, -0.5f));

    state().eventInfo[ZelShikakeRocket::EVENT_ROCKET_OPEN] = true;
    InitShikake();
    EXPECT_EQ(Top()->localPosition(), glm::vec3(0.25f, ZelShikakeRocket::CONST_RocketTopMovePosY, -0.5f));

    // A new game after the rocket was opened puts the top back where the scene had it.
    state().eventInfo.fill(false);
    InitShikake();
    EXPECT_EQ(Top()->localPosition(), glm::vec3(0.25f, 1.1f, -0.5f));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(NoErrors());
}

TEST_F(RocketTest, OpeningRaisesTheTopThenMovesToTheOpenedView) {
    InitShikake();
    Gimmick("ShikakeRocket")->SendMessage("OpenRocketTop");
    ASSERT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlayOpenRocketFutaSound"});
    Wait(0.5f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 113"), 0);
    Wait(0.4f);
    EXPECT_FLOAT_EQ(Top()->localPosition().y, ZelShikakeRocket::CONST_RocketTopMovePosY);
    EXPECT_FLOAT_EQ(Top()->localPosition().x, 0.25f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 113"), 1);
    // The fixture only reads its event; the rocket lock sets it.
    EXPECT_FALSE(state().eventInfo[ZelShikakeRocket::EVENT_ROCKET_OPEN]);
}

// The rocket's lock in the game's scene: its right code saves the lock's event and, with
// it, what its next screen (106) saves on arrival, the top opened (2). A game ended in
// the second before that screen comes continues with the top open and the lock's screen
// leading on to it, not with the lock shown unsolved.
class RocketLockTest : public testsupport::GameTest {};

TEST_F(RocketLockTest, TheRightCodeSavesTheTopOpenedWithTheLock) {
    ASSERT_TRUE(StartNewGameInScene());
    world().SendToTag("PanelWall", "OnScreenButton", engine::Value(104));
    Step(90);
    for (int button : {3, 1, 4, 5, 2, 0}) {
        const std::string name = button == 0 ? "OKButton" : "Button" + std::to_string(button);
        engine::Object* o = world().Find("PanelWall/PanelWallCanvas/Screen104/Unit/GrpButtonObj/" + name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(engine::ui::TapObject(*o).delivered) << name;
        Step(10);
    }
    EXPECT_EQ(state().nowScreenNo, 104);  // the second's wait is not over
    memoryStore().SimulateRestart();
    const std::string events = memoryStore().GetString(game::Const::PlayerPrefsKey::EventInfo);
    ASSERT_EQ(events.size(), 128u);
    EXPECT_EQ(events[1], '1');
    EXPECT_EQ(events[2], '1');
}

}  // namespace
