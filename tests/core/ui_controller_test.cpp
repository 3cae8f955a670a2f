// The user-interface controller: title and game start, cinema mode, the lock
// icon, boards and close-ups, the game layer's layout and the driver's commands.
#include <gtest/gtest.h>

#include <tuple>

#include "core/game_ui.h"
#include "core/placeholder_board.h"
#include "core/ui_fixture.h"
#include "engine/ui_layout.h"
#include "engine/ui_widgets.h"
#include "support/error_lines.h"

namespace {

namespace Const = game::Const;
namespace Key = game::Const::PlayerPrefsKey;
using game::ZoomItemInfo;

// Drives the controller by messages and judges it by what it leaves behind: which objects are
// active, what the state and the store hold, and the ordered list `calls` of messages that other
// objects were told. Tests compare that list exactly, so anything recorded earlier must be cleared
// first.
class UIControllerTest : public uitest::UiWorldTest {
protected:
    // Builds the world and runs start-up, which ends on the title.
    void Start(int width = 1080, int height = 2340, std::unique_ptr<engine::SettingsStore> store = nullptr) {
        Build(width, height, std::move(store));
        Step();
        // Start-up itself sends messages, such as PanelWall.ClearScreen. Dropping them here lets a
        // test compare `calls` with only what its own messages caused; a test about start-up has
        // to call Build and Step itself.
        calls.clear();
    }
    // A saved game with these item states, each held item in a bar slot of its own (the
    // first twenty), as the game writes them.
    std::unique_ptr<engine::SettingsStore> StoreWith(const std::string& itemInfo) {
        auto store = std::make_unique<engine::MemoryStore>(log_);
        store->SetInt(Key::SaveGameOn, Const::SaveGame::DATA_ARI);
        store->SetString(Key::ItemInfo, itemInfo);
        // `slot` moves on only for a held item, so the slots fill without gaps. With item 3 in
        // state '2', 7 in '5', 9 in '3' and 11 in '1', the first three slots get 3, 7 and 11, and
        // item 9 gets none. Held items beyond the last slot keep their state but are written to no
        // slot.
        std::size_t slot = 0;
        for (std::size_t item = 0; item < itemInfo.size() && slot < Key::Item.size(); ++item) {
            // Each state is one digit character, and the item number is its position in the
            // string.
            const int st = itemInfo[item] - '0';
            const bool held = st == Const::ItemInfo::GET_ITEM || st == Const::ItemInfo::SELECT_ITEM ||
                              st == Const::ItemInfo::ZOOM_ITEM;
            if (held) store->SetInt(Key::Item[slot++], static_cast<int>(item));
        }
        // Committed here so that the store starts with nothing pending; a later HasUnsavedChanges
        // check then speaks only of what the game wrote.
        store->Save();
        return store;
    }
    std::vector<engine::Object*> Boards(const char* tag) { return world().FindAllWithTag(tag); }
    // Null unless exactly one board carries the tag, so a duplicate is not hidden by taking the
    // first one found.
    game::PlaceholderBoard* Board(const char* tag) {
        auto boards = Boards(tag);
        return boards.size() == 1 ? boards[0]->GetComponent<game::PlaceholderBoard>() : nullptr;
    }

    engine::Log log_;
};

TEST_F(UIControllerTest, StartUpShowsTheTitleWithItsGroupsAndScenery) {
    // Build and Step are called directly because Start would clear `calls`, and the two messages
    // checked below are sent during start-up.
    Build();
    Step();
    EXPECT_TRUE(Active("TitleUIObj"));
    EXPECT_FALSE(Active("GameUIObj"));
    EXPECT_FALSE(Active("ClearUIObj"));
    EXPECT_TRUE(Active("TitleUIObj/TitleUIStaticCanvas"));
    EXPECT_TRUE(Active("TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj"));
    EXPECT_TRUE(Active("TitleUIObj/TitleUIDynamicCanvas/TitleMenuButtonObj"));
    EXPECT_TRUE(Called("PanelWall.ClearScreen"));
    EXPECT_TRUE(Called("TitleUIObj.DispLineBanner"));
    // The count must be exactly one: a second copy of the scenery would fail here as well as a
    // missing one.
    EXPECT_EQ(CountInRoom("SnowGroup"), 1);
    EXPECT_EQ(state().nowScreenNo, 0);
    EXPECT_FLOAT_EQ(mainCamera->farClipPlane(), 1000.0f);
}

// Position and field of view are chosen separately: 1000x1510 shares its position with 1080x2340
// but has a field of view of 40 instead of 45. The change to the square pose lies between width to
// height ratios of about 0.662 (1000x1510) and 0.697 (1000x1435).
TEST_F(UIControllerTest, TitlePoseFollowsTheScreenShape) {
    struct Case {
        int width, height;
        glm::vec3 position;
        float fov;
    } cases[] = {
        {1080, 2340, {1, 2, 3}, 45},      // 9:19: the title pose
        {1536, 2048, {-4, 5, -6}, 41},    // 3:4: the square title pose
        {1000, 1435, {-4, 5, -6}, 41},    // 41:59
        {1000, 1510, {1, 2, 3}, 40},      // 2:3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The controller's state is static and outlives the world, so each rebuilt world would
        // otherwise begin with what the previous case left in it.
        game::ApplicationController::ResetState();
        Start(c.width, c.height);
        const engine::Object* camera = mainCamera->object();
        EXPECT_NEAR(camera->localPosition().x, c.position.x, 1e-4f);
        EXPECT_NEAR(camera->localPosition().y, c.position.y, 1e-4f);
        EXPECT_NEAR(camera->localPosition().z, c.position.z, 1e-4f);
        EXPECT_FLOAT_EQ(mainCamera->fieldOfView(), c.fov);
    }
}

TEST_F(UIControllerTest, GameStartSwitchesToTheGameLayerAndStartsOnTheFirstScreen) {
    Start();
    // Everything up to the message is put into the opposite of what a game start must produce, so
    // the checks below can't pass merely because the scene began that way.
    Ui("GameUIObj/GameUICanvas/MenuObj/LockImageObj")->SetActive(true);
    Ui("GameUIObj/GameUICinemaCanvas")->SetActive(true);
    Ui("GameUIObj/GameUICanvas")->SetActive(false);
    state().onDispHint = true;
    state().shikakePass["Dial6"] = "123";

    Send("StartNewGame");
    EXPECT_FALSE(state().onDispHint);
    EXPECT_TRUE(state().shikakePass.empty());
    EXPECT_FALSE(Active("TitleUIObj"));
    EXPECT_TRUE(Active("GameUIObj"));
    EXPECT_FALSE(Active("ClearUIObj"));
    EXPECT_TRUE(Active("GameUIObj/GameUICanvas"));
    EXPECT_TRUE(Active("GameUIObj/GameUICanvas/MenuObj"));
    EXPECT_TRUE(Active("GameUIObj/GameScreenShotCanvas"));
    EXPECT_FALSE(Active("GameUIObj/GameUICanvas/MenuObj/LockImageObj"));
    EXPECT_FALSE(Active("GameUIObj/GameUICinemaCanvas"));
    // An exact comparison, so the order counts too: both item controllers are initialised before
    // PanelWall is told to start the game, and nothing else is sent.
    EXPECT_EQ(calls, (std::vector<std::string>{"GetItemController.InitGetItemController", "ItemController.InitItemProc",
                                               "PanelWall.GameStartInitProc"}));
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(Plays("GameMusic").size(), 1u);

    // The close-up camera is reset for the new game.
    EXPECT_FLOAT_EQ(Room("ItemCameraGrp/ItemCamera")->GetComponent<engine::Camera>()->fieldOfView(), 36.0f);
    EXPECT_FALSE(Room("ItemCameraGrp")->activeSelf());
    EXPECT_FALSE(Room("ItemCameraGrp/itemObj/Model1")->activeSelf());
    EXPECT_FALSE(Room("ItemCameraGrp/itemObj/Model2")->activeSelf());
    EXPECT_FALSE(Room("ScopeCameraGrp")->activeSelf());

    // A second start while the music plays does not restart it; the title stops it.
    Send("StartLoadGame");
    // The number of plays is checked because IsPlaying would be true after a restart as well; a
    // restart would make this 2.
    EXPECT_EQ(Plays("GameMusic").size(), 1u);
    Send("DispTitle");
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_TRUE(Active("TitleUIObj"));
    EXPECT_FALSE(Active("GameUIObj"));
}

// Of these shapes only the slimmest, 1080x2340 (about 0.46), gets the wide 36 degrees; 1080x2160
// (0.5) already has the same 30 as 3:4.
TEST_F(UIControllerTest, ItemCameraFieldOfViewByScreenShape) {
    for (auto [width, height, fov] : {std::tuple{1080, 2340, 36.0f}, {1536, 2048, 30.0f}, {1080, 2160, 30.0f}}) {
        game::ApplicationController::ResetState();
        Start(width, height);
        Send("StartNewGame");
        EXPECT_FLOAT_EQ(Room("ItemCameraGrp/ItemCamera")->GetComponent<engine::Camera>()->fieldOfView(), fov)
            << width << "x" << height;
    }
}

TEST_F(UIControllerTest, ContinuedGameReturnsSelectedAndZoomedItemsToTheBar) {
    std::string items(60, '0');
    items[3] = '2';   // selected
    items[7] = '5';   // zoomed
    items[9] = '3';   // put in the room: stays
    items[11] = '1';  // in the bar: stays
    Start(1080, 2340, StoreWith(items));
    // Loading alone leaves the item selected. The return to the bar is the work of
    // ContinueSavedGame, and without this check a change made during loading would look the same
    // at the end.
    ASSERT_EQ(state().itemInfo[3], Const::ItemInfo::SELECT_ITEM);

    game::ContinueSavedGame(world());
    EXPECT_EQ(state().itemInfo[3], Const::ItemInfo::GET_ITEM);
    EXPECT_EQ(state().itemInfo[7], Const::ItemInfo::GET_ITEM);
    EXPECT_EQ(state().itemInfo[9], Const::ItemInfo::PUT_ITEM);
    EXPECT_EQ(state().itemInfo[11], Const::ItemInfo::GET_ITEM);
    // Only positions 3 ('2' to '1') and 7 ('5' to '1') may differ from the string that was loaded,
    // so comparing the whole string also catches a change to any of the other items.
    std::string saved = items;
    saved[3] = '1';
    saved[7] = '1';
    EXPECT_EQ(world().services().store->GetString(Key::ItemInfo), saved);
    // The corrected states must be committed, not just set: a value that was only set would read
    // back correctly above and still be pending.
    EXPECT_FALSE(memoryStore().HasUnsavedChanges());
    EXPECT_TRUE(Called("PanelWall.GameStartInitProc"));
}

TEST_F(UIControllerTest, DriverNewGameWipesMarksAGameAndStarts) {
    // The twenty items in state '1' take a bar slot each; the forty in state '9' are not held and
    // take none.
    auto store = StoreWith(std::string(20, '1') + std::string(40, '9'));
    store->SetString(Key::EventInfo, std::string(128, '1'));
    store->Save();
    Start(1080, 2340, std::move(store));
    // Proves that the old progress was really loaded. Without it the wipe checks below would pass
    // even if the store had never been read.
    ASSERT_TRUE(state().eventInfo[5]);

    game::WipeAndStartNewGame(world());
    EXPECT_FALSE(state().eventInfo[5]);
    EXPECT_EQ(state().itemInfo[5], Const::ItemInfo::NO_ITEM);
    // The wipe and the mark are both needed: progress is back to nothing, yet the game counts as
    // saved, in memory as well as in the store.
    EXPECT_EQ(state().saveGameOn, Const::SaveGame::DATA_ARI);
    EXPECT_EQ(world().services().store->GetInt(Key::SaveGameOn), Const::SaveGame::DATA_ARI);
    EXPECT_FALSE(memoryStore().HasUnsavedChanges());
    EXPECT_TRUE(Active("GameUIObj"));
    EXPECT_TRUE(Called("PanelWall.GameStartInitProc"));
}

TEST_F(UIControllerTest, MenuAfterCinemaLeavesInputLocked) {
    Start();
    Send("StartNewGame");
    // Released by hand, so that the lock seen after StartCinema can only come from that message.
    state().onMoveLock = false;
    calls.clear();

    Send("StartCinema");
    EXPECT_TRUE(state().onMoveLock);
    EXPECT_FALSE(Active("GameUIObj/GameUICanvas"));
    EXPECT_FALSE(Active("GameUIObj/GameScreenShotCanvas"));
    EXPECT_TRUE(Active("GameUIObj/GameUICinemaCanvas"));

    // The next screen without cinema shows the menu; only its arrival releases input.
    Send("DispMenu");
    EXPECT_TRUE(state().onMoveLock);
    EXPECT_TRUE(Active("GameUIObj/GameUICanvas"));
    EXPECT_TRUE(Active("GameUIObj/GameUICanvas/MenuObj"));
    EXPECT_TRUE(Active("GameUIObj/GameScreenShotCanvas"));
    EXPECT_FALSE(Active("GameUIObj/GameUICinemaCanvas"));
    // The list covers both messages since the clear. It holds no PanelWall.DispMoveButton, so
    // DispMenu brings back the menu and the item bar but leaves the move buttons alone, in step
    // with the input lock that is still on.
    EXPECT_EQ(calls, (std::vector<std::string>{"PanelWall.UnDispMoveButton", "ItemController.SetActiveItemSlot false",
                                               "ItemController.SetActiveItemSlot true"}));

    Send("StartCinema");
    // Unlike DispMenu, EndCinema does release input and does ask for the move buttons. The list
    // above had no such call, so the one found below comes from this second cinema.
    Send("EndCinema");
    EXPECT_FALSE(state().onMoveLock);
    EXPECT_TRUE(Called("PanelWall.DispMoveButton"));
    EXPECT_FALSE(Active("GameUIObj/GameUICinemaCanvas"));
}

TEST_F(UIControllerTest, LighterCinemaKeepsTheLockIconInView) {
    Start();
    Send("StartNewGame");
    Send("UnDispHintButton");  // this screen has no hint
    Send("DispLockImage", true);
    engine::Object* lock = Ui("GameUIObj/GameUICanvas/MenuObj/LockImageObj");

    Send("StartCinemaDispLockImage");
    EXPECT_TRUE(state().onMoveLock);
    // Checked through the hierarchy: the icon is visible only while the canvas and MenuObj above
    // it stay on. That is the difference from StartCinema, which switches the whole canvas off;
    // here the menu button is hidden on its own.
    EXPECT_TRUE(lock->activeInHierarchy());
    EXPECT_FALSE(Active("GameUIObj/GameUICanvas/MenuObj/MenuButton"));
    EXPECT_FALSE(Active("GameUIObj/GameScreenShotCanvas"));
    EXPECT_TRUE(Active("GameUIObj/GameUICinemaCanvas"));
    // An unlock during the cinema reaches the icon.
    Send("UnlockLockImageNoSound");
    EXPECT_EQ(lock->Find("Image")->GetComponent<engine::Image>()->sprite(), "Unlocked");

    Send("EndCinemaDispLockImage");
    EXPECT_FALSE(state().onMoveLock);
    EXPECT_TRUE(Active("GameUIObj/GameUICanvas/MenuObj/MenuButton"));
    // The end of the cinema must not simply show every button again: the hint button was hidden by
    // the screen before the cinema began and has to stay hidden.
    EXPECT_FALSE(Active("GameUIObj/GameUICanvas/MenuObj/HintButton"));
    EXPECT_TRUE(Active("GameUIObj/GameScreenShotCanvas"));
    EXPECT_FALSE(Active("GameUIObj/GameUICinemaCanvas"));
    EXPECT_EQ(calls.back(), "ItemController.SetActiveItemSlot true");

    // A game start after an unfinished lighter cinema shows the menu button again.
    Send("StartCinemaDispLockImage");
    // The title comes without EndCinemaDispLockImage, so nothing has undone the hiding of the menu
    // button by then. The game start has to do it, and switching the layers on would not be
    // enough, because the button is switched off itself.
    Send("DispTitle");
    Send("StartLoadGame");
    EXPECT_TRUE(Active("GameUIObj/GameUICanvas/MenuObj/MenuButton"));
}

TEST_F(UIControllerTest, LockIconPicturesAndUnlockSound) {
    struct Case {
        const char* op;
        int soundOn;
        bool sound;
    } cases[] = {
        {"UnlockLockImage", Const::Sound::SOUND_ON, true},
        {"UnlockLockImage", Const::Sound::SOUND_OFF, false},
        {"UnlockLockImageNoSound", Const::Sound::SOUND_ON, false},
    };
    // Each case starts a new world from reset state, so neither the sound setting nor an unlocked
    // picture carries over to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " sound " + std::to_string(c.soundOn));
        game::ApplicationController::ResetState();
        Start();
        Send("StartNewGame");
        state().soundOn = c.soundOn;
        state().effectVolume = 0.4f;
        engine::Object* lock = Ui("GameUIObj/GameUICanvas/MenuObj/LockImageObj");
        auto* image = lock->Find("Image")->GetComponent<engine::Image>();

        Send("DispLockImage", true);
        EXPECT_TRUE(lock->activeSelf());
        EXPECT_EQ(image->sprite(), "Locked");

        // Unlocking shows the icon first when a screen hid it.
        Send("DispLockImage", false);
        EXPECT_FALSE(lock->activeSelf());
        Send(c.op);
        EXPECT_TRUE(lock->activeSelf());
        EXPECT_EQ(image->sprite(), "Unlocked");
        const auto plays = Plays("Unlock");
        // With sound off, or with the silent operation, there must be no play at all, not a play
        // at volume zero. When there is one, its volume has to be the effect volume set above.
        ASSERT_EQ(plays.size(), c.sound ? 1u : 0u);
        if (c.sound) {
            EXPECT_FLOAT_EQ(plays[0].volume, 0.4f);
        }

        // Showing the icon always puts the locked picture back, so an unlock does not last past
        // the next DispLockImage with true.
        Send("DispLockImage", true);
        EXPECT_EQ(image->sprite(), "Locked");
    }
}

TEST_F(UIControllerTest, AnswerBoardClosesAnOpenHintBoardFirst) {
    Start();
    Send("DispHintBoard");
    // A repeated request must not stack a second board on the first.
    Send("DispHintBoard");
    ASSERT_EQ(Boards("HintBoard").size(), 1u);

    Send("DispAnswerBoard");
    // No frame has passed since the message, so the closed hint board must already be out of the
    // tag search, not merely due to go at the end of the frame.
    EXPECT_TRUE(Boards("HintBoard").empty());
    ASSERT_EQ(Boards("AnswerBoard").size(), 1u);
    engine::Object* answer = Boards("AnswerBoard")[0];
    EXPECT_EQ(answer->parent(), Ui("PanelCanvas"));
    EXPECT_EQ(answer->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(answer->localScale(), glm::vec3(2.0f));

    // With an answer board open, a second request changes nothing, even for a hint board.
    Send("DispHintBoard");
    Send("DispAnswerBoard");
    // The hint request does open a board here, since none was left after the first answer. The
    // repeated answer request then stops before its step of closing the hint, so both boards
    // remain, one of each.
    EXPECT_EQ(Boards("HintBoard").size(), 1u);
    EXPECT_EQ(Boards("AnswerBoard").size(), 1u);
    Step();
    EXPECT_EQ(Boards("AnswerBoard").size(), 1u);
}

TEST_F(UIControllerTest, CloseUpTemplateByItemReplacesAnOpenCloseUp) {
    struct Case {
        int itemNo;
        const char* board;
    } cases[] = {{2, "ZoomWineBottle"}, {5, "ZoomCamera"}, {0, "ZoomCamera"}, {23, "ZoomCamera"}};
    // Started once, outside the loop, so that every case after the first opens its close-up while
    // the previous one is still there. The count of one below, taken without a frame in between,
    // then proves the replacement.
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.itemNo));
        // Switched on again for each case because opening the close-up switches it off.
        Room("ItemCameraGrp")->SetActive(true);
        Send("DispZoomItemBoard", engine::Value::Record(ZoomItemInfo(c.itemNo, Const::ZoomItemType::ZOOM_ITEM)));
        EXPECT_FALSE(Room("ItemCameraGrp")->activeSelf());
        const auto boards = Boards("ZoomItemBoard");
        ASSERT_EQ(boards.size(), 1u);
        // Item 2 has a template of its own, while 0 and 23 end up with the same ZoomCamera as item
        // 5: the template that is used when an item has no other.
        EXPECT_EQ(boards[0]->name(), c.board);
        EXPECT_EQ(boards[0]->parent(), Ui("ItemCanvas"));
        EXPECT_EQ(boards[0]->localPosition(), glm::vec3(0.0f));
        auto* board = boards[0]->GetComponent<game::PlaceholderBoard>();
        EXPECT_TRUE(board->m_OnDispItem);
        EXPECT_EQ(board->m_ItemNo, c.itemNo);
        EXPECT_EQ(board->m_ZoomType, Const::ZoomItemType::ZOOM_ITEM);
    }
}

TEST_F(UIControllerTest, ZoomBoardHidesTheGroupsAndTheScreensPuzzleUnits) {
    Start();
    Send("StartNewGame");
    engine::Object* screen = world().CreateObject("Screen100", panelWallCanvas);
    engine::Object* unit = world().CreateObject("Unit", screen);
    unit->SetTag("UnitShikake");
    // An untagged child with a tagged one below it. Only tagged objects directly under the screen
    // are hidden, so both of these must keep their own active flags.
    engine::Object* target = world().CreateObject("Target", screen);
    engine::Object* nested = world().CreateObject("NestedUnit", target);
    nested->SetTag("UnitShikake");

    Send("UnDispMenuButtonForZoomBoard");
    EXPECT_FALSE(Active("GameUIObj/GameUICanvas"));
    EXPECT_FALSE(Active("GameUIObj/GameUIMoveButtonCanvas"));
    EXPECT_FALSE(Active("GameUIObj/GameScreenShotCanvas"));
    EXPECT_FALSE(unit->activeSelf());
    EXPECT_TRUE(target->activeSelf());
    EXPECT_TRUE(nested->activeSelf());

    Send("DispMenuButtonForZoomBoard");
    EXPECT_TRUE(Active("GameUIObj/GameUICanvas"));
    EXPECT_TRUE(Active("GameUIObj/GameUIMoveButtonCanvas"));
    EXPECT_TRUE(Active("GameUIObj/GameScreenShotCanvas"));
    EXPECT_TRUE(unit->activeSelf());
}

// A pick-up that also changes screen opens its close-up while the new screen is
// being entered: the screen's start and arrival come while the close-up is open.
TEST_F(UIControllerTest, ScreenEnteredUnderACloseUpWaitsForItToClose) {
    Start();
    Send("StartNewGame");
    engine::Object* screen = world().CreateObject("Screen200", panelWallCanvas);
    engine::Object* unit = world().CreateObject("Unit", screen);
    unit->SetTag("UnitShikake");
    Record(unit);
    Send("DispZoomItemBoard", engine::Value::Record(ZoomItemInfo(5, Const::ZoomItemType::ZOOM_ITEM)));
    // Sent by hand because the order matters: the board is open first and the groups are hidden
    // next, and only then do the new screen's messages arrive.
    Send("UnDispMenuButtonForZoomBoard");  // the close-up's first frame
    calls.clear();

    // The new screen's start step and arrival rules.
    Send("DispHintButton");
    Send("DispMenu");
    // The unit was hidden with the groups, so this message does not reach it. Optional makes a
    // message without a receiver acceptable; the wake-up has to be made up for when the close-up
    // is gone.
    unit->SendMessage("MoveEnd", {}, engine::Receiver::Optional);
    for (const char* group : {"GameUIObj/GameUICanvas", "GameUIObj/GameUIMoveButtonCanvas", "GameUIObj/GameScreenShotCanvas"}) {
        EXPECT_FALSE(Active(group)) << group;
    }
    EXPECT_FALSE(Called("Unit.MoveEnd"));

    // The close-up closes: the groups come back and the unit gets its wake-up.
    Send("DispMenuButtonForZoomBoard");
    world().Destroy(Boards("ZoomItemBoard")[0]);
    Step();
    EXPECT_TRUE(Active("GameUIObj/GameUICanvas"));
    EXPECT_TRUE(Active("GameUIObj/GameScreenShotCanvas"));
    EXPECT_TRUE(Ui("GameUIObj/GameUICanvas/MenuObj/HintButton")->activeSelf());
    // Exactly one: none would leave the unit asleep on its new screen, and two would run its
    // arrival step twice.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Unit.MoveEnd"), 1);

    // With no close-up open the screen shows them as before.
    Send("UnDispMenuButton");
    Send("DispMenu");
    EXPECT_TRUE(Active("GameUIObj/GameUICanvas"));
}

TEST_F(UIControllerTest, HintLayerHidesTheGameLayerAndTheScreen) {
    Start();
    Send("StartNewGame");
    calls.clear();
    Send("DispHintUI");
    EXPECT_FALSE(Active("GameUIObj"));
    Send("UnDispHintUI");
    EXPECT_TRUE(Active("GameUIObj"));
    Send("UnDispGamePlay");
    EXPECT_FALSE(Active("GameUIObj"));
    // Three messages but only two calls: the screen is hidden once and shown once, in that order.
    EXPECT_EQ(calls, (std::vector<std::string>{"PanelWall.UnDispScreen", "PanelWall.DispScreen"}));
}

TEST_F(UIControllerTest, GameLayerLayoutByScreenShape) {
    // The places the fixture's scene gives these objects, each different, so that an object left
    // alone can be told from one that was moved or mixed up with another.
    const glm::vec3 menuObj{1, 1, 0}, moveButtons{2, 2, 0}, itemBar{3, 3, 0}, menuButton{4, 4, 0}, hintButton{5, 5, 0};
    struct Case {
        int width, height;
        glm::vec3 menuObj, moveButtons, itemBar, menuButton, hintButton;
    } cases[] = {
        {1000, 1510, menuObj, moveButtons, itemBar, menuButton, hintButton},  // 2:3 keeps the scene's places
        {1080, 2160, menuObj, moveButtons, itemBar, menuButton, hintButton},  // 1:2 too
        {1536, 2048, menuObj, moveButtons, itemBar, {-310, 0, 0}, {210, 0, 0}},
        {1000, 1435, menuObj, moveButtons, itemBar, {-310, 0, 0}, {210, 0, 0}},
        {1080, 2340, {0, 468, 0}, {0, -320, 0}, {0, -428, 0}, menuButton, hintButton},
    };
    // The two kinds of change never meet in one case: the squarer shapes move only the menu and
    // hint buttons, and the slim 1080x2340 moves only the three groups and leaves the buttons in
    // place.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        game::ApplicationController::ResetState();
        Start(c.width, c.height);
        Send("StartNewGame");
        EXPECT_EQ(Ui("GameUIObj/GameUICanvas/MenuObj")->localPosition(), c.menuObj);
        EXPECT_EQ(Ui("GameUIObj/GameUIMoveButtonCanvas/MoveButtonObj")->localPosition(), c.moveButtons);
        EXPECT_EQ(Ui("GameUIObj/GameUIItemCanvas/ItemObj")->localPosition(), c.itemBar);
        EXPECT_EQ(Ui("GameUIObj/GameUICanvas/MenuObj/MenuButton")->localPosition(), c.menuButton);
        EXPECT_EQ(Ui("GameUIObj/GameUICanvas/MenuObj/HintButton")->localPosition(), c.hintButton);
    }
}

TEST_F(UIControllerTest, BoardsOpenUnderTheBoardLayer) {
    // Announced before the message that causes it, because an ERROR line nobody expects fails a
    // test.
    testsupport::ExpectErrorLine("template \"Board/SoundBoard\" not found");
    Start();
    Send("DispMenuBoard");
    engine::Object* menu = Ui("PanelCanvas/MenuBoard");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->localPosition(), glm::vec3(0.0f));
    EXPECT_EQ(menu->localScale(), glm::vec3(2.0f));

    // A board whose template is missing is an error line; play goes on.
    const std::size_t errors = world().log().CountContaining("ERROR");
    Send("DispSoundBoard");
    EXPECT_GT(world().log().CountContaining("ERROR"), errors);
    // Still only the menu board: the failed request must not leave an empty object behind in the
    // layer.
    EXPECT_EQ(Ui("PanelCanvas")->ChildCount(), 1u);
}

TEST_F(UIControllerTest, DeveloperOverlayPlacementByScreenShape) {
    for (auto [width, height, y] : {std::tuple{1080, 2340, -80.0f}, {1536, 2048, 0.0f}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        game::ApplicationController::ResetState();
        Start(width, height);
        Send("DispDebugUI");
        engine::Object* overlay = canvas->Find("DebugOverlay");
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->localPosition(), glm::vec3(0.0f, y, 0.0f));
        // Anchors at opposite corners with no offset and no size difference make the canvas fill
        // its parent exactly, so the only shift between screen shapes is the overlay's own y.
        auto* rect = overlay->Find("DebugUICanvas")->GetComponent<engine::RectTransform>();
        EXPECT_EQ(rect->anchorMin(), glm::vec2(0.0f, 0.0f));
        EXPECT_EQ(rect->anchorMax(), glm::vec2(1.0f, 1.0f));
        EXPECT_EQ(rect->anchoredPosition(), glm::vec2(0.0f, 0.0f));
        EXPECT_EQ(rect->sizeDelta(), glm::vec2(0.0f, 0.0f));
        EXPECT_EQ(rect->pivot(), glm::vec2(0.5f, 0.5f));
    }
}

}  // namespace

// The game's own scene: the layers, the room and the game controller as the scene
// files wire them, whatever order the controllers come in.
class ManagerSceneTest : public testsupport::GameTest {};

TEST_F(ManagerSceneTest, NewGameFromTheTitleAndBackAgain) {
    // Here the real controllers answer each other, so the checks read the objects and the store;
    // there is no list of recorded calls.
    MakeWorld();
    ASSERT_TRUE(world().BuildScene("ManagerScene"));
    Step();
    engine::Object* canvas = world().FindWithTag("CanvasUI");
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(canvas->Find("TitleUIObj")->activeSelf());
    EXPECT_FALSE(canvas->Find("GameUIObj")->activeSelf());

    game::WipeAndStartNewGame(world());
    Step();
    EXPECT_FALSE(canvas->Find("TitleUIObj")->activeSelf());
    EXPECT_TRUE(canvas->Find("GameUIObj")->activeSelf());
    EXPECT_EQ(world().services().store->GetInt(Key::SaveGameOn), Const::SaveGame::DATA_ARI);
    auto* music = world().FindWithTag("GameController")->GetComponent<engine::AudioSource>();
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->clip(), "GameMusic");
    auto* room = world().FindWithTag("RoomController")->GetComponent<game::RoomController>();
    // These are references that the scene files and the running game fill in. Once a game has
    // started, m_EffSnowGrpObj must be empty, while the other three must point to an object.
    EXPECT_TRUE(room->m_EffSnowWindowObj);
    EXPECT_FALSE(room->m_EffSnowGrpObj);
    EXPECT_TRUE(room->m_TenmonBedBoardDial1Obj);
    EXPECT_TRUE(room->m_TenmonBedBoardDial2Obj);

    world().SendToTag("UIController", "DispLockImage", true);
    engine::Object* lock = canvas->Find("GameUIObj/GameUICanvas/MenuObj/LockImageObj");
    EXPECT_TRUE(lock->activeSelf());
    // The picture's name comes from the scene's settings, not from the controller: the same
    // message shows "Locked" in the fixture's scene.
    EXPECT_EQ(lock->Find("Image")->GetComponent<engine::Image>()->sprite(), "LockIcon");

    // The screen host comes after the controller in the scene and is still found.
    engine::Object* screens = world().FindWithTag("PanelWall")->Find("PanelWallCanvas");
    engine::Object* screen = world().CreateObject("Screen100", screens);
    engine::Object* unit = world().CreateObject("Unit", screen);
    unit->SetTag("UnitShikake");
    world().SendToTag("UIController", "UnDispMenuButtonForZoomBoard");
    // The unit can be hidden only if the controller reached the screen below PanelWall, so this
    // checks the link between the two.
    EXPECT_FALSE(unit->activeSelf());

    world().SendToTag("UIController", "DispTitle");
    EXPECT_TRUE(canvas->Find("TitleUIObj")->activeSelf());
    EXPECT_FALSE(canvas->Find("GameUIObj")->activeSelf());
    EXPECT_FALSE(music->IsPlaying());

    // Any line with one of these prefixes fails, whatever its level, so a warning about a
    // reference that was not found is caught too.
    for (const char* own : {"UIController:", "GameplayController:", "GameUIObj:", "LockImageObj:"}) {
        EXPECT_FALSE(world().log().Contains(own)) << own;
    }
}
