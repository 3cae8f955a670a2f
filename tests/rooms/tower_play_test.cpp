// The finale in the game's scene, from the stand's energy button to each ending, and
// the way back after the failed one: title, continue, rearrange the sockets, clear.
#include "core/application_controller.h"
#include "core/const.h"
#include "engine/ui_input.h"
#include "support/error_lines.h"
#include "support/game_fixture.h"

namespace {

constexpr const char* kCanvas = "PanelWall/PanelWallCanvas/";

class TowerPlayTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(StartNewGameInScene());
        // Everything up to the six sockets filled, as the game would have it.
        for (int e : {86, 91, 92, 96, 103}) state().eventInfo[static_cast<std::size_t>(e)] = true;
        for (int item = 16; item <= 21; ++item) {
            state().itemInfo[static_cast<std::size_t>(item)] = game::Const::ItemInfo::PUT_ITEM;
        }
    }
    void Sockets(const std::array<int, 6>& s) {
        state().energyBallPassPos = s;
        game::ApplicationController::SavePlayerPrefsProgress();
        game::ApplicationController::SavePlayerPrefsEnergyBallPassPos();
    }

    // The energy button's screen, its button, and the whole finale.
    void PressEnergyButton() {
        world().SendToTag("PanelWall", "OnScreenButton", engine::Value(820));
        Step(60);
        ASSERT_TRUE(Tap("Screen820/TapCanvas/ScreenButton821"));
        Step(40 * 60);
    }
    bool Tap(const std::string& path) {
        engine::Object* o = world().Find(std::string(kCanvas) + path);
        return o && engine::ui::TapObject(*o).delivered;
    }
    bool TapUI(const std::string& path) {
        engine::Object* o = world().Find("CanvasUI/" + path);
        return o && engine::ui::TapObject(*o).delivered;
    }
    bool Shown(const char* path) {
        engine::Object* o = world().Find(std::string("CanvasUI/ClearUIObj/ClearUICanvas/") + path);
        return o && o->activeInHierarchy();
    }
};

TEST_F(TowerPlayTest, TheRightBallsLeadToTheClearEnding) {
    Sockets({0, 1, 2, 3, 4, 5});
    PressEnergyButton();
    EXPECT_TRUE(state().eventInfo[104]);
    EXPECT_TRUE(state().eventInfo[0]);
    EXPECT_TRUE(Shown("CongratsImage"));
    EXPECT_FALSE(Shown("FailedImage"));
    EXPECT_EQ(memoryStore().GetString("EventInfo").substr(0, 1), "1");
}

TEST_F(TowerPlayTest, AfterTheFailedEndingTheSocketsCanBeRearrangedAndTheFinalePlaysAgain) {
    Sockets({0, 1, 2, 3, 5, 4});  // ice and thunder swapped
    PressEnergyButton();
    EXPECT_FALSE(state().eventInfo[0]);
    EXPECT_FALSE(state().eventInfo[104]);
    EXPECT_TRUE(Shown("FailedImage"));
    EXPECT_FALSE(Shown("CongratsImage"));

    // Continue: the stand still leads to the sockets and to the energy button.
    ASSERT_TRUE(TapUI("ClearUIObj/ClearUICanvas/ClearButtonObj/GoTitleButton"));
    Step(60);
    ASSERT_TRUE(TapUI("TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/LoadButton"));
    Step(90);
    world().SendToTag("PanelWall", "OnScreenButton", engine::Value(830));
    Step(60);
    ASSERT_TRUE(Tap("Screen830/TapCanvas/ScreenButton832"));
    Step(60);
    // Take both balls out, then put each into its own socket.
    for (const char* socket : {"Button5", "Button6"}) {
        ASSERT_TRUE(Tap(std::string("Screen832/Unit/GrpButtonObj/") + socket));
        Step();
    }
    for (const auto& [item, socket] : {std::pair{20, "Button5"}, std::pair{21, "Button6"}}) {
        state().itemInfo[static_cast<std::size_t>(item)] = game::Const::ItemInfo::SELECT_ITEM;
        ASSERT_TRUE(Tap(std::string("Screen832/Unit/GrpButtonObj/") + socket));
        Step();
    }
    EXPECT_EQ(state().energyBallPassPos, (std::array<int, 6>{0, 1, 2, 3, 4, 5}));
    Step(90);
    EXPECT_EQ(state().nowScreenNo, 832);  // event 103 is set already: no move on
    PressEnergyButton();
    EXPECT_TRUE(state().eventInfo[0]);
    EXPECT_TRUE(Shown("CongratsImage"));
}

}  // namespace
