// The upper floor and the stairs as a continued game finds them: from a saved game,
// through the title's continue button, in the game's own scene.
#include <initializer_list>
#include <string>

#include "core/const.h"
#include "engine/render.h"
#include "engine/ui_input.h"
#include "rooms/energy_ball.h"
#include "support/game_fixture.h"

namespace {

namespace Key = game::Const::PlayerPrefsKey;

// Goes through the real title and scene instead of calling the restore directly, so the saved
// string, its loading and the gimmicks' start are tested together.
class MiceContinueTest : public testsupport::GameTest {
protected:
    // Saves a game with these events, starts the game up to the title and continues it.
    void ContinueWith(std::initializer_list<int> events) {
        // One character for each event, at the event's own number: event 105 is the character at
        // index 105. Numbers from 128 up would fall outside the string.
        std::string saved(128, '0');
        for (int e : events) saved[static_cast<std::size_t>(e)] = '1';
        auto store = std::make_unique<engine::MemoryStore>(log_);
        store->SetInt(Key::SaveGameOn, game::Const::SaveGame::DATA_ARI);
        store->SetString(Key::EventInfo, saved);
        store->Save();
        // The old world goes before the shared state is reset and a new world is made. This lets a
        // test continue twice, with the saved string as the one source of the events.
        world_.reset();
        game::ApplicationController::ResetState();
        MakeWorld({}, std::move(store));
        ASSERT_TRUE(world().BuildScene("ManagerScene"));
        Step(90);
        engine::Object* load = world().Find("CanvasUI/TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/LoadButton");
        ASSERT_NE(load, nullptr);
        ASSERT_TRUE(engine::ui::TapObject(*load).delivered);
        Step(90);
        // Confirms that the load took effect, so a wrong look afterwards points to the gimmick and
        // not to the save.
        for (int e : events) ASSERT_TRUE(state().eventInfo[static_cast<std::size_t>(e)]) << e;
    }
    engine::Object* Part(const std::string& path) { return world().Find("RoomController/ShikakeObj/" + path); }
    std::string StateOf(const std::string& path) {
        engine::Object* o = Part(path);
        auto* animator = o ? o->GetComponent<engine::Animator>() : nullptr;
        return animator ? animator->currentState() : "(no animator)";
    }
    // Judged by whether the gimmick still holds a reference to the ball, not by the ball's active
    // flag. A missing gimmick also gives false.
    bool ThunderBallShown() {
        engine::Object* o = Part("ShikakeEnergyBall");
        auto* balls = o ? o->GetComponent<game::rooms::ZelShikakeEnergyBall>() : nullptr;
        return balls && static_cast<bool>(balls->m_GetItemEnergyBallKaminariObj);
    }

    engine::Log log_;
};

TEST_F(MiceContinueTest, ThePinkMouseStillHoldsOutTheBallItTookOut) {
    ContinueWith({40, 105});
    ASSERT_NE(Part("ShikakeTutorialNezumi/zel_chara_nezumi/Ball"), nullptr);
    EXPECT_TRUE(Part("ShikakeTutorialNezumi/zel_chara_nezumi/Ball")->activeSelf());
    EXPECT_EQ(StateOf("ShikakeTutorialNezumi/zel_chara_nezumi"), "machiBall");
}

// The two saves differ in event 108 alone, which marks the ball as taken. The first half also
// proves that the gimmick is found, so the false in the second half means something.
TEST_F(MiceContinueTest, TheThunderBallWaitsUnderTheCloudUntilItIsTaken) {
    ContinueWith({40, 105, 106, 45, 46});
    EXPECT_TRUE(ThunderBallShown());
    ContinueWith({40, 105, 106, 45, 46, 108});
    EXPECT_FALSE(ThunderBallShown());
}

TEST_F(MiceContinueTest, TheStairMouseWaitsWithTheLetterOnceItsDoorOpens) {
    ContinueWith({40, 105, 106, 45, 46, 108, 47, 48});
    // Asks for screen 511 and expects to end on 512: the view moves on by itself within the 120
    // steps, and the mouse is checked after that.
    world().SendToTag("PanelWall", "OnScreenButton", engine::Value(511));
    Step(120);
    EXPECT_EQ(state().nowScreenNo, 512);
    EXPECT_EQ(StateOf("ShikakeKaidanNezumi/zel_chara_nezumi"), "machiTegami");
    ASSERT_NE(Part("ShikakeKaidanNezumi/zel_chara_nezumi/Tegami"), nullptr);
    EXPECT_TRUE(Part("ShikakeKaidanNezumi/zel_chara_nezumi/Tegami")->activeSelf());
}

}  // namespace
