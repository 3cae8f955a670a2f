// The finale in the game's scene, from the stand's energy button to each ending, and
// the way back after the failed one: title, continue, rearrange the sockets, clear.
#include <algorithm>

#include "core/application_controller.h"
#include "core/const.h"
#include "extras/hint.h"
#include "extras/page_set.h"
#include "engine/ui_input.h"
#include "engine/ui_layout.h"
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

// The memory cards' page sets, opened as the hint button and the answer button open
// them: each page's text box keeps clear of every card of the cards' close-up, each
// page shows the card it names face up (one more card up on every page that names one,
// none taken back), the hint's last pages show the first pair, and closing gives the
// room view its compact panel back.
TEST_F(TowerPlayTest, MemoryCardPagesTurnThePairsAndGiveThePanelBack) {
    for (int e : game::HintController::kHintOrder) {
        if (e == 92) break;
        state().eventInfo[static_cast<std::size_t>(e)] = true;
    }
    state().eventInfo[92] = false;
    engine::Object* panel = world().Find("RoomController/ShikakeObj/ShikakeShinkeiSuijyaku");
    ASSERT_NE(panel, nullptr);
    auto up = [&](int i) {
        engine::Object* card =
            panel->Find("zel_shinkei_suijyaku_panel/zel_shinkei_suijyaku_panel" + std::to_string(i + 1));
        return std::abs(card->localEulerAngles().z - 180.0f) < 1.0f;
    };
    struct Case {
        const char* open;
        const char* board;
        std::vector<int> upPerPage;  // how many cards are face up on each page
        std::vector<int> upAtEnd;
    };
    const Case cases[] = {
        {"DispHintBoard", "HintBoard/Hint92", {0, 0, 0, 0, 1, 2, 2}, {0, 6}},
        {"DispAnswerBoard", "AnswerBoard/Answer92", {3, 4, 4, 5, 6, 6, 7, 8, 8, 9, 10, 10, 11, 12, 12},
         {0, 6, 3, 4, 7, 9, 2, 11, 1, 10, 5, 8}}};
    auto upCount = [&] {
        int n = 0;
        for (int i = 0; i < 12; ++i) n += up(i) ? 1 : 0;
        return n;
    };
    world().SendToTag("PanelWall", "OnScreenButton", engine::Value(810));
    Step(60);
    float cardsTop = -1e9f;  // the highest edge of any card's tap area on the close-up
    for (int n = 1; n <= 12; ++n) {
        engine::Object* b = world().Find(std::string(kCanvas) + "Screen810/Unit/GrpButtonObj/Button" + std::to_string(n));
        ASSERT_NE(b, nullptr) << n;
        cardsTop = std::max(cardsTop, b->localPosition().y + b->GetComponent<engine::RectTransform>()->sizeDelta().y / 2);
    }
    world().SendToTag("PanelWall", "OnScreenButton", engine::Value(805));  // the pages open over the room view
    Step(60);
    for (const Case& c : cases) {
        world().SendToTag("UIController", c.open);
        Step(30);
        engine::Object* setObj = world().Find(std::string("CanvasUI/PanelCanvas/") + c.board);
        ASSERT_NE(setObj, nullptr) << c.board;
        auto* set = setObj->GetComponent<game::PageSet>();
        for (const auto& page : set->m_PageObj) {
            const float bottom = page->localPosition().y - page->GetComponent<engine::RectTransform>()->sizeDelta().y / 2;
            EXPECT_GT(bottom, cardsTop) << c.board << " " << page->name() << ": its text covers cards";
        }
        EXPECT_FALSE(panel->Find("PanelGrp")->activeSelf()) << c.board;  // the separate cards show
        const int pages = static_cast<int>(c.upPerPage.size());
        for (int page = 0; page < pages; ++page) {
            if (page > 0) {
                set->OnRightButton();
                Step(15);
            }
            EXPECT_EQ(upCount(), c.upPerPage[static_cast<std::size_t>(page)]) << c.board << " page " << page;
        }
        EXPECT_EQ(set->m_PageNo, pages - 1) << c.board;
        for (int i : c.upAtEnd) EXPECT_TRUE(up(i)) << c.board << " card " << i;
        world().FindWithTag(std::string(c.board).substr(0, std::string(c.board).find('/')))->SendMessage("CloseProc");
        Step(30);
        EXPECT_TRUE(panel->Find("PanelGrp")->activeSelf()) << c.board;
        EXPECT_FALSE(panel->Find("zel_shinkei_suijyaku_panel")->activeSelf()) << c.board;
    }
}

}  // namespace
