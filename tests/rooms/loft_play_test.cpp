// The loft in the game's scene, played by a finger: the card box opened by the heart can be
// opened again while its jigsaw piece still lies inside, and once the bookshelf has turned
// the dice panel opens a still view instead of sliding the book out again.
#include "core/application_controller.h"
#include "engine/ui_input.h"
#include "support/game_fixture.h"

namespace {

class LoftPlayTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(StartNewGameInScene());
    }
    bool Tap(const std::string& path) {
        engine::Object* o = world().Find("PanelWall/PanelWallCanvas/" + path);
        if (!o) return false;
        const engine::ui::TapResult r = engine::ui::TapObject(*o);
        return r.delivered && r.handler == o;
    }
    void Back() {
        engine::Object* o = world().Find("CanvasUI/GameUIObj/GameUIMoveButtonCanvas/MoveButtonObj/BackButton");
        ASSERT_TRUE(o && engine::ui::TapObject(*o).delivered) << "no back at screen " << state().nowScreenNo;
        Settle();
    }
    // Waits out a move (a used item moves on after a second) and the input lock after it.
    void Settle() {
        Step(90);
        for (int i = 0; i < 600 && state().onMoveLock; ++i) Step();
        Step(30);
    }
    void Go(int screen) {
        world().SendToTag("PanelWall", "OnScreenButton", engine::Value(screen));
        Step(60);
    }
    void Saved(std::initializer_list<int> events) {
        for (int e : events) game::ApplicationController::SaveEventInfoProc(e);
    }
};

TEST_F(LoftPlayTest, TheCardBoxOpensAgainWhileItsPieceIsStillInside) {
    Saved({43, 25});
    state().itemInfo[10] = game::Const::ItemInfo::SELECT_ITEM;
    Go(145);
    ASSERT_TRUE(Tap("Screen145/TapCanvas/UseItem10"));
    Settle();
    EXPECT_TRUE(state().eventInfo[26]);
    ASSERT_EQ(state().nowScreenNo, 167);

    // Left without the piece: the box's own target, not the used-up heart's, takes the tap.
    Back();
    ASSERT_EQ(state().nowScreenNo, 145);
    ASSERT_TRUE(Tap("Screen145/TapCanvas/ScreenButton146"));
    Settle();
    EXPECT_EQ(state().nowScreenNo, 167);
    ASSERT_TRUE(Tap("Screen167/TapCanvas/GetItem9"));
    Step();
    EXPECT_TRUE(state().eventInfo[27]);
}

TEST_F(LoftPlayTest, AfterTheShelfTurnedTheDicePanelOpensAStillView) {
    Saved({43, 34, 44});
    Go(141);
    ASSERT_TRUE(Tap("Screen141/TapCanvas/ScreenButton143"));
    Step(60);
    EXPECT_EQ(state().nowScreenNo, 144);  // solved, not yet turned: the book slides out

    Saved({35});
    Go(141);
    ASSERT_TRUE(Tap("Screen141/TapCanvas/ScreenButton143"));
    Step(60);
    EXPECT_EQ(state().nowScreenNo, 157);
}

}  // namespace
