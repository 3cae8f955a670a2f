// The in-game menu, the new-game confirmation and the credits board, in the game's
// own scene.
#include <gtest/gtest.h>

#include <string>

#include "core/const.h"
#include "core/ui_controller.h"
#include "engine/ui_widgets.h"
#include "extras/menu_board.h"
#include "extras/scene_fixture.h"
#include "support/error_lines.h"

namespace {

namespace Const = game::Const;
namespace Key = game::Const::PlayerPrefsKey;
using game::MenuBoard;

// Opens the menu, the credits and the new-game confirmation through messages in the real scene,
// taps their buttons and checks which board, sound, page or saved value results. The menu acts in
// two ways: a button that leads to another board replaces it within the same frame, while closing
// plays a punch and ignores further taps until that ends. The confirmation waits for a punch
// whichever answer is tapped. Loops that leave a board open destroy it and step a frame, so the
// next case starts with none.
class MenuTest : public extrastest::SceneTest {
protected:
    void OpenMenu() {
        Send("DispMenuBoard");
        ASSERT_NE(Board("MenuBoard"), nullptr);
    }
};

// The number is padded to three digits and its first three are used: 12 is read as 012 and gives
// 0.1.2, while 1234 gives 1.2.3 with the 4 dropped.
TEST(MenuVersionText, DigitsOfVersionAndBuild) {
    struct Case {
        int version, build;
        const char* text;
    } cases[] = {
        {102, 7, "Ver.1.0.2 (7)"},
        {230, 15, "Ver.2.3.0 (15)"},
        {12, 1, "Ver.0.1.2 (1)"},  // short numbers read as padded with zeros
        {5, 0, "Ver.0.0.5 (0)"},
        {1234, 9, "Ver.1.2.3 (9)"},
    };
    for (const auto& c : cases) EXPECT_EQ(MenuBoard::VersionText(c.version, c.build), c.text) << c.version;
}

TEST_F(MenuTest, SetUpShowsVersionAndTheGroupOfTheMode) {
    struct Case {
        bool debug;
        bool creditsShown, debugGroupShown;
    } cases[] = {{false, true, false}, {true, false, true}};
    Start();
    // Written before the menu opens, since the menu fills in its version text as it is set up.
    state().versionNo = 102;
    state().buildNo = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.debug ? "developer mode" : "player mode");
        state().onDebugMode = c.debug;
        OpenMenu();
        EXPECT_EQ(Board("MenuBoard/VersionText")->GetComponent<engine::Text>()->text(), "Ver.1.0.2 (7)");
        EXPECT_EQ(Board("MenuBoard/SpecialThanksButton")->activeSelf(), c.creditsShown);
        EXPECT_EQ(Board("MenuBoard/GrpDebugButtonObj")->activeSelf(), c.debugGroupShown);
        // The menu must be gone before the next pass, or OpenMenu could be satisfied by the old
        // one, still set up for the other mode.
        world().Destroy(Board("MenuBoard"));
        Step();
    }
}

TEST_F(MenuTest, EachButtonReplacesTheMenuWithItsBoardAtOnce) {
    struct Case {
        const char* button;
        const char* board;
    } cases[] = {
        {"SoundButton", "SoundBoard"},
        {"HowToPlayButton", "HowToPlayBoard"},
        {"LanguageButton", "LanguageBoard"},
        {"SpecialThanksButton", "SpecialThanksBoard"},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        OpenMenu();
        Played("");
        ASSERT_TRUE(Tap(std::string("MenuBoard/") + c.button));
        EXPECT_NE(Board(c.board), nullptr);  // no punch first
        // Checked before any Step: the menu can no longer be found in the very frame of the tap,
        // although freeing it is deferred.
        EXPECT_EQ(Board("MenuBoard"), nullptr);
        EXPECT_EQ(Played("TapSystemButtonSound"), 1);
        Step();
        EXPECT_EQ(BoardCount(), 1);
        world().Destroy(Board(c.board));
        Step();
    }
}

TEST_F(MenuTest, GoTitleLeavesTheGameForTheTitle) {
    Start();
    game::WipeAndStartNewGame(world());
    // Gives the change from title to game time to finish, so that the menu opens over a running
    // game.
    Wait(2.0f);
    OpenMenu();
    ASSERT_TRUE(Tap("MenuBoard/GoTitleButton"));
    Step();
    EXPECT_TRUE(world().Find("CanvasUI/TitleUIObj")->activeSelf());
    EXPECT_FALSE(world().Find("CanvasUI/GameUIObj")->activeSelf());
    // 0 is the screen number while the title shows.
    EXPECT_EQ(state().nowScreenNo, 0);
    EXPECT_EQ(BoardCount(), 0);
}

// Taps in one frame reach the menu before its deferred destruction frees it.
TEST_F(MenuTest, TwoQuickTapsOpenOnlyTheFirstBoard) {
    struct Case {
        const char* first;
        const char* second;
        const char* board;
    } cases[] = {
        {"SoundButton", "LanguageButton", "SoundBoard"},
        {"HowToPlayButton", "GrpDebugButtonObj/TestSkipButton", "HowToPlayBoard"},
        {"GrpDebugButtonObj/TestSkipButton", "SoundButton", "TestSkipBoard"},
    };
    Start();
    // TestSkipButton sits in the developer group, which is shown in this mode only.
    state().onDebugMode = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        OpenMenu();
        Tap(std::string("MenuBoard/") + c.first);
        // Neither tap's result is checked: whether the second is still delivered does not matter,
        // only which board is left.
        Tap(std::string("MenuBoard/") + c.second);
        Step();
        EXPECT_EQ(BoardCount(), 1);
        EXPECT_NE(Board(c.board), nullptr);
        world().Destroy(Board(c.board));
        Step();
    }
}

TEST_F(MenuTest, PrivacyPolicyOpensThePageEachTimeAndKeepsTheMenu) {
    Start();
    world().services().settings[MenuBoard::kPrivacyPolicyUrlSetting] = "https://example.org/privacy";
    OpenMenu();
    ASSERT_TRUE(Tap("MenuBoard/PrivacyPolicyButton"));
    ASSERT_TRUE(Tap("MenuBoard/PrivacyPolicyButton"));
    Wait(0.5f);
    // Two taps give two entries, because this button neither closes the menu nor makes it busy.
    EXPECT_EQ(opener().Opened(), (std::vector<std::string>{"https://example.org/privacy", "https://example.org/privacy"}));
    EXPECT_NE(Board("MenuBoard"), nullptr);
    EXPECT_EQ(Played("TapSystemButtonSound"), 0);
    // The menu still takes its other buttons.
    ASSERT_TRUE(Tap("MenuBoard/SoundButton"));
    EXPECT_NE(Board("SoundBoard"), nullptr);
}

TEST_F(MenuTest, PrivacyPolicyWithoutAnAddressOpensNothing) {
    Start();
    OpenMenu();
    Tap("MenuBoard/PrivacyPolicyButton");
    EXPECT_TRUE(opener().Opened().empty());
    // An unset address is a warning: the scene logs no error at all.
    EXPECT_FALSE(world().log().Contains("ERROR"));
    EXPECT_TRUE(world().log().Contains("privacyPolicyUrl"));
    EXPECT_NE(Board("MenuBoard"), nullptr);
}

// The menu and the credits close the same way: one sound, a 0.2 s punch, then gone.
TEST_F(MenuTest, CloseWaitsForThePunchAndIgnoresMoreTaps) {
    struct Case {
        const char* open;
        const char* board;
    } cases[] = {{"DispMenuBoard", "MenuBoard"}, {"DispSpecialThanksBoard", "SpecialThanksBoard"}};
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board);
        Send(c.open);
        Played("");
        const std::string close = std::string(c.board) + "/CloseButton";
        ASSERT_TRUE(Tap(close));
        // This tap and the one on SoundButton fall within the punch, so the single sound counted
        // below belongs to the first tap.
        Tap(close);
        if (std::string(c.board) == "MenuBoard") Tap("MenuBoard/SoundButton");
        EXPECT_EQ(Played("TapSystemButtonSound"), 1);
        // 0.15 s lies inside the 0.2 s punch, so the board is still there with its picture
        // enlarged; another 0.1 s makes 0.25 s, and it is gone.
        Wait(0.15f);
        ASSERT_NE(Board(c.board), nullptr);
        EXPECT_GT(Board(close + "/CloseImage")->localScale().x, 1.0f);
        Wait(0.1f);
        EXPECT_EQ(BoardCount(), 0);
    }
}

TEST_F(MenuTest, DestroyBoardClosesTheMenuAtOnce) {
    Start();
    OpenMenu();
    // Sent straight to the board instead of through a tap, this skips the punch: the menu is gone
    // with no Step or Wait.
    world().Find("CanvasUI/PanelCanvas/MenuBoard")->SendMessage("DestroyBoard");
    EXPECT_EQ(Board("MenuBoard"), nullptr);
}

// A saved game with progress, back on the title with the confirmation open.
class NewGameKakuninTest : public extrastest::SceneTest {
protected:
    // The order matters: progress is written after the new game has started, since starting one
    // wipes it, and the title is back before the confirmation opens. The saved strings are copied
    // last, as the reference for what a cancel must leave alone.
    void SetUp() override {
        SceneTest::SetUp();
        Start();
        game::WipeAndStartNewGame(world());
        Wait(2.0f);
        game::ApplicationController::SaveEventInfoProc(5);
        world().SendToTag("ItemController", "GetAgainItem", 7);  // held, and no close-up left open over the title
        Send("DispTitle");
        Step();
        Send("DispNewGameKakuninBoard");
        ASSERT_NE(Board("NewGameKakuninBoard"), nullptr);
        Played("");
        savedEvents = memoryStore().GetString(Key::EventInfo);
        savedItems = memoryStore().GetString(Key::ItemInfo);
        // Without event 5 in the store, the wipe test would have nothing to wipe and prove
        // nothing.
        ASSERT_EQ(savedEvents[5], '1');
    }
    std::string savedEvents, savedItems;
};

TEST_F(NewGameKakuninTest, CancelLeavesSaveAndPhotosAndTitleAlone) {
    ASSERT_TRUE(Tap("NewGameKakuninBoard/CloseButton"));
    Tap("NewGameKakuninBoard/CheckButton");  // too late: the board is busy
    EXPECT_EQ(Played("TapSystemButtonSound"), 1);
    Wait(0.15f);
    EXPECT_NE(Board("NewGameKakuninBoard"), nullptr);
    Wait(0.1f);
    EXPECT_EQ(Board("NewGameKakuninBoard"), nullptr);
    // One more second gives a wipe or a new game set off by the second tap time to show.
    Wait(1.0f);
    EXPECT_EQ(memoryStore().GetString(Key::EventInfo), savedEvents);
    EXPECT_EQ(memoryStore().GetString(Key::ItemInfo), savedItems);
    EXPECT_FALSE(Called("ScreenShotController.AllDeleteFile"));
    EXPECT_TRUE(world().Find("CanvasUI/TitleUIObj")->activeSelf());
    EXPECT_EQ(state().nowScreenNo, 0);
}

TEST_F(NewGameKakuninTest, ConfirmWipesProgressAndPhotosAndStartsOnScreen100) {
    // A setting and not progress, saved beforehand because it has to survive the wipe.
    memoryStore().SetInt(Key::Language, Const::Language::GERMAN);
    memoryStore().Save();
    ASSERT_TRUE(Tap("NewGameKakuninBoard/CheckButton"));
    Tap("NewGameKakuninBoard/CloseButton");  // ignored while the confirmation acts
    EXPECT_EQ(Played("TapSound"), 1);
    Wait(0.15f);
    EXPECT_TRUE(state().eventInfo[5]);  // nothing happens before the punch ends
    EXPECT_FALSE(Called("ScreenShotController.AllDeleteFile"));
    Wait(0.1f);
    EXPECT_TRUE(Called("ScreenShotController.AllDeleteFile"));
    EXPECT_EQ(Board("NewGameKakuninBoard"), nullptr);
    EXPECT_FALSE(state().eventInfo[5]);
    // After the wipe the key may be absent or written anew; this fails just when it exists with
    // event 5 still set. HasKey comes first so that a missing string is not indexed.
    EXPECT_FALSE(memoryStore().HasKey(Key::EventInfo) && memoryStore().GetString(Key::EventInfo)[5] == '1');
    EXPECT_EQ(state().itemInfo[7], Const::ItemInfo::NO_ITEM);
    EXPECT_EQ(memoryStore().GetInt(Key::SaveGameOn), Const::SaveGame::DATA_ARI);
    EXPECT_EQ(memoryStore().GetInt(Key::Language), Const::Language::GERMAN);
    // The wipe has to save the store itself, without leaving changes for a later save.
    EXPECT_FALSE(memoryStore().HasUnsavedChanges());
    Wait(2.0f);
    EXPECT_TRUE(world().Find("CanvasUI/GameUIObj")->activeSelf());
    EXPECT_EQ(state().nowScreenNo, 100);
}

}  // namespace
