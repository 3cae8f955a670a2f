// Item close-ups in the game's own scene: the 3D close-up with this room's letter,
// closing and what it gives back to the bar, item changes while a close-up is open,
// and the flat, book and memo close-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/item_cell.h"
#include "core/item_controller.h"
#include "core/ui_controller.h"
#include "core/zoom_item.h"
#include "engine/audio.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "support/game_fixture.h"
#include "support/error_lines.h"

namespace {

using game::ZoomItemCameraBoard;
namespace Item = game::Const::ItemInfo;
namespace Key = game::Const::PlayerPrefsKey;

// A puzzle unit on the current screen that writes down the bubble message.
class BubbleProbe : public engine::Component {
    ESC_COMPONENT_TYPE(BubbleProbe)
public:
    static void Describe(engine::TypeBuilder<BubbleProbe>& t) {
        // The string is the name senders use, so it has to match the message exactly. The method
        // name alone would not make the probe reachable by SendMessage.
        t.Op("DispFukidashiScreen716", &BubbleProbe::DispFukidashiScreen716);
    }
    void DispFukidashiScreen716() { ++told; }
    // A count and not a flag, so a message sent twice shows up as 2. The test that uses it sets it
    // back to 0 before each round.
    int told = 0;
};

class ZoomItemTest : public testsupport::GameTest {
protected:
    // The game's scene with a new game started and its first screen reached.
    void SetUp() override {
        // The base set-up has to come first, since the lines below already use the world. If the
        // new game does not start, the assertion leaves SetUp at once and googletest skips the
        // test body, so no test runs with the three pointers still null.
        GameTest::SetUp();
        ASSERT_TRUE(StartNewGameInScene());
        canvas = world().FindWithTag("CanvasUI");
        itemCameraGrp = world().FindWithTag("RoomController")->Find("ItemCameraGrp");
        screen = world().FindWithTag("PanelWall")->Find("PanelWallCanvas")->GetChild(0);
    }

    // Goes through the item controller by message. The single step afterwards lets the close-up
    // come up, so Board() can be used straight after Get(n).
    void Get(int itemNo) {
        world().SendToTag("ItemController", "GetItem", itemNo);
        Step();
    }
    // Looks the board up afresh on each call and gives null when none is open. Opening a letter or
    // combining items puts a new board in place of the old one, so a pointer kept from before such
    // a change must not be used afterwards. BoardPart, TapBoard and Page do not check for null and
    // need an open board.
    ZoomItemCameraBoard* Board() {
        engine::Object* o = world().FindWithTag("ZoomItemBoard");
        return o ? o->GetComponent<ZoomItemCameraBoard>() : nullptr;
    }
    engine::Object* BoardPart(const char* path) { return Board()->object()->Find(path); }
    // True means the tap reached the part, not that the board acted on it. A busy board can ignore
    // a tap that was delivered.
    bool TapBoard(const char* path) { return engine::ui::TapObject(*BoardPart(path)).delivered; }
    int LiveBoards() { return static_cast<int>(world().FindAllWithTag("ZoomItemBoard").size()); }
    // Returns a reference, so a test can also force an item into a state, as in info(5) =
    // Item::SELECT_ITEM.
    int& info(int itemNo) { return state().itemInfo[static_cast<std::size_t>(itemNo)]; }
    bool ev(int n) { return state().eventInfo[static_cast<std::size_t>(n)]; }
    engine::Object* Page(const char* name) { return Board()->itemObject()->Find(name); }
    // Counts from the start of the audio log, which is not cleared between steps. Tests therefore
    // take a count first and compare with that count plus one.
    int Plays(const std::string& clip) {
        int n = 0;
        for (const auto& e : dynamic_cast<engine::HeadlessAudio&>(*world().services().audio).Events()) {
            n += e.kind == engine::SoundEvent::Kind::Play && e.clip == clip;
        }
        return n;
    }
    // Item numbers in the order of the bar's cells, so comparing with {24, 25} checks the order
    // and the number of cells as well as the items.
    std::vector<int> CellItems() {
        std::vector<int> out;
        for (game::ItemCell* c : game::ItemController::Find(world())->Cells()) out.push_back(c->itemNo());
        return out;
    }
    // True only when all three groups are on. Expecting false is the weaker check: it already
    // holds when one of the three is hidden.
    bool GroupsShown() {
        return canvas->Find("GameUIObj/GameUICanvas")->activeSelf() &&
               canvas->Find("GameUIObj/GameUIMoveButtonCanvas")->activeSelf() &&
               canvas->Find("GameUIObj/GameScreenShotCanvas")->activeSelf();
    }
    // The assertion returns from this helper only, so a calling test carries on after a failed
    // tap. The world runs 60 steps a second: 15 steps are 0.25 s, just past the 0.2 s animation
    // that ends with the board gone.
    void Close() {
        ASSERT_TRUE(TapBoard("CloseButton"));
        Step(15);  // the 0.2 s punch
    }
    // Compares each axis with a small tolerance, because a position reached by an animation need
    // not equal its target to the last bit.
    static void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
    }

    engine::Object* canvas = nullptr;
    engine::Object* itemCameraGrp = nullptr;
    engine::Object* screen = nullptr;
};

TEST_F(ZoomItemTest, TheSealedLetterOpensIntoTheOpenLetter) {
    Get(ZoomItemCameraBoard::SEALED_LETTER_ITEM_NO);
    ZoomItemCameraBoard* sealed = Board();
    ASSERT_NE(sealed, nullptr);
    EXPECT_EQ(sealed->m_ItemNo, 23);
    EXPECT_EQ(sealed->m_ZoomType, game::Const::ZoomItemType::GET_ITEM);
    EXPECT_TRUE(itemCameraGrp->activeSelf());
    EXPECT_TRUE(itemCameraGrp->Find("ItemWakuCanvas")->activeSelf());
    EXPECT_FALSE(BoardPart("HintButton")->activeSelf());
    EXPECT_TRUE(BoardPart("CloseButton")->activeSelf());
    ASSERT_NE(sealed->itemObject(), nullptr);
    EXPECT_EQ(sealed->itemObject()->name(), "Model23");
    EXPECT_FALSE(GroupsShown());

    // One tap uses up item 23, hands out items 24 and 25 and sets events 50 and 51. No step lies
    // between the tap and the checks, so the state and the saved string must already be up to date
    // when the tap returns.
    ASSERT_TRUE(TapBoard("ItemArea"));
    EXPECT_EQ(info(23), Item::DELETE_ITEM);
    EXPECT_EQ(info(24), Item::GET_ITEM);
    EXPECT_EQ(info(25), Item::GET_ITEM);
    EXPECT_TRUE(ev(51));
    EXPECT_TRUE(ev(50));
    const std::string stored = world().services().store->GetString(Key::EventInfo);
    // The saved events are one character per event number, so two characters from position 50 are
    // events 50 and 51.
    EXPECT_EQ(stored.substr(50, 2), "11");
    // The bar's cells and the exchange of the boards are looked at only after a step, unlike the
    // item states above.
    Step();
    EXPECT_EQ(CellItems(), (std::vector<int>{24, 25}));
    EXPECT_EQ(LiveBoards(), 1);
    ZoomItemCameraBoard* open = Board();
    ASSERT_NE(open, nullptr);
    // Only the addresses are compared. The old board has been replaced by now and must not be read
    // through this pointer.
    EXPECT_NE(open, sealed);
    EXPECT_EQ(open->m_ItemNo, 24);
    EXPECT_EQ(open->itemObject()->name(), "Model24");
    // The old board's going must not switch off the camera group or bring the game's buttons back,
    // because the new close-up is already using the screen.
    EXPECT_TRUE(itemCameraGrp->activeSelf());
    EXPECT_FALSE(GroupsShown());
}

TEST_F(ZoomItemTest, TheOpenLetterTurnsItsPagesForthAndBack) {
    Get(ZoomItemCameraBoard::OPEN_LETTER_ITEM_NO);
    ZoomItemCameraBoard* board = Board();
    EXPECT_FALSE(itemCameraGrp->Find("ItemWakuCanvas")->activeSelf());
    EXPECT_TRUE(BoardPart("HintButton")->activeSelf());
    ASSERT_NE(board->tapImageObject(), nullptr);
    EXPECT_EQ(board->tapImageObject()->localPosition(), ZoomItemCameraBoard::kTapImagePosition);
    engine::Object* first = Page(ZoomItemCameraBoard::kFirstPageName);
    engine::Object* second = Page(ZoomItemCameraBoard::kSecondPageName);
    // Taken after the letter is open, so a sound made by opening it is not counted as a page turn.
    const int memo = Plays("OpenMemoSound");

    ASSERT_TRUE(TapBoard("ItemArea"));
    // Busy flag, event 116, the removed tap mark and the sound are all checked before any step:
    // they belong to the tap itself, and only the movement of the pages takes time.
    EXPECT_TRUE(board->busy());
    EXPECT_TRUE(ev(116));
    EXPECT_EQ(board->tapImageObject(), nullptr);
    EXPECT_EQ(Plays("OpenMemoSound"), memo + 1);
    Step(12);  // 0.2 s in: the second page is out along x
    // The tolerance is wider than in ExpectNear because this looks at a page in the middle of the
    // turn, where a step need not fall exactly on the furthest point.
    EXPECT_NEAR(second->localPosition().x, ZoomItemCameraBoard::kPageOutX, 5e-3f);
    // Taps during the turn, on the item or the close button, are ignored.
    TapBoard("ItemArea");
    TapBoard("CloseButton");
    EXPECT_TRUE(board->m_OnMekuruTegami);
    // With the 12 steps before, this makes 38 steps or about 0.63 s, so the 0.6 s turn is over.
    // Had one of the ignored taps started a new turn, the board would still be busy here.
    Step(26);  // past 0.6 s
    EXPECT_FALSE(board->busy());
    ExpectNear(second->localPosition(), ZoomItemCameraBoard::kPageBackPosition);
    ExpectNear(first->localPosition(), glm::vec3(0.0f));
    EXPECT_FALSE(BoardPart("HintButton")->activeSelf());
    // Still one sound and, on the next line, still one board: the two taps during the turn neither
    // turned a page nor closed the letter.
    EXPECT_EQ(Plays("OpenMemoSound"), memo + 1);
    EXPECT_EQ(LiveBoards(), 1);

    // The second turn mirrors the first: the two pages swap the back position and the origin, the
    // flag goes back to false and the hint button returns. 40 steps are about 0.67 s, enough for
    // the whole turn.
    ASSERT_TRUE(TapBoard("ItemArea"));
    Step(40);
    EXPECT_FALSE(board->m_OnMekuruTegami);
    ExpectNear(first->localPosition(), ZoomItemCameraBoard::kPageBackPosition);
    ExpectNear(second->localPosition(), glm::vec3(0.0f));
    EXPECT_TRUE(BoardPart("HintButton")->activeSelf());
    EXPECT_EQ(board->tapImageObject(), nullptr);  // gone for good once the first turn is done

    // A new close-up of the letter starts on the first page again, without the mark.
    Close();
    // Event 116 stays set from the first turn and keeps the mark away from later close-ups, while
    // the page flag belongs to the board and starts again at false.
    Get(24);
    EXPECT_FALSE(Board()->m_OnMekuruTegami);
    EXPECT_EQ(Board()->tapImageObject(), nullptr);
}

TEST_F(ZoomItemTest, ALetterThatCannotTurnIgnoresTheTap) {
    testsupport::ExpectErrorLine("ZoomItemCameraBoard: the letter's model lacks \"zel_item_tegami_open\" or \"zel_item_tegami_open_mission\"; the page does not turn");
    struct Case {
        const char* name;
        bool frozen;          // event 52
        bool missingPage;     // the model lacks its second page
    };
    for (const Case& c : {Case{"frozen by event 52", true, false}, Case{"page missing", false, true}}) {
        SCOPED_TRACE(c.name);
        // Written in both rounds, so the second one clears event 52 again. Otherwise the missing
        // page would be tested on a letter that is frozen anyway.
        state().eventInfo[52] = c.frozen;
        Get(24);
        if (c.missingPage) world().Destroy(Page(ZoomItemCameraBoard::kSecondPageName));
        // Both counts are taken after the page is removed and just before the tap, so the
        // comparisons below cover the tap alone.
        const std::size_t errors = world().log().CountContaining("ERROR");
        const int memo = Plays("OpenMemoSound");
        ASSERT_TRUE(TapBoard("ItemArea"));
        Step(40);
        EXPECT_FALSE(Board()->busy());
        EXPECT_FALSE(Board()->m_OnMekuruTegami);
        EXPECT_FALSE(ev(116));
        EXPECT_EQ(Plays("OpenMemoSound"), memo);
        // A letter frozen by event 52 ignores the tap silently; only the model without its second
        // page is reported, and with exactly one line.
        EXPECT_EQ(world().log().CountContaining("ERROR"), errors + (c.missingPage ? 1u : 0u));
        // A refused tap must not use up the mark, which goes away with the first real turn.
        EXPECT_NE(Board()->tapImageObject(), nullptr);
    }
}

TEST_F(ZoomItemTest, TheHintViewMovesTheModelAndTheNextTapPutsItBack) {
    for (bool turned : {false, true}) {
        SCOPED_TRACE(turned ? "first turn done" : "first turn not done");
        // Sets event 116 directly in place of turning a page, which is enough to open the letter
        // without its mark.
        state().eventInfo[116] = turned;
        Get(24);
        ZoomItemCameraBoard* board = Board();
        engine::Object* model = board->itemObject();
        // The model's own position is kept here because the hint view overwrites it, and leaving
        // the view has to bring back exactly this value.
        const glm::vec3 pose = model->localPosition();

        ASSERT_TRUE(TapBoard("HintButton"));
        EXPECT_EQ(model->localPosition(), ZoomItemCameraBoard::kHintViewPosition);
        EXPECT_EQ(board->tapImageObject(), nullptr);
        EXPECT_FALSE(BoardPart("HintButton")->activeSelf());

        // The same area turns the page in the normal view. While the hint view is on, the tap only
        // ends that view, so neither the busy flag nor the page flag may change.
        ASSERT_TRUE(TapBoard("ItemArea"));
        EXPECT_EQ(model->localPosition(), pose);
        EXPECT_TRUE(BoardPart("HintButton")->activeSelf());
        EXPECT_FALSE(board->busy());
        EXPECT_FALSE(board->m_OnMekuruTegami);  // the tap ended the hint view, it turned nothing
        // The hint view takes the mark away in both rounds. It comes back only while event 116 is
        // unset: present for turned = false, absent for turned = true.
        EXPECT_EQ(board->tapImageObject() != nullptr, !turned);
        Step();
    }
}

TEST_F(ZoomItemTest, ClosingRestoresTheGameAndTellsTheMouseOnlyOnItsScreen) {
    // Placed under the current screen and tagged as a puzzle unit, so that the close-up hides it
    // on opening, shows it again on closing and can reach it with the bubble message.
    engine::Object* unit = world().CreateObject("MouseCloseUp", screen);
    unit->SetTag("UnitShikake");
    auto* probe = unit->AddComponent<BubbleProbe>();
    for (int screenNo : {100, ZoomItemCameraBoard::TUTORIAL_MOUSE_SCREEN_NO}) {
        SCOPED_TRACE(screenNo);
        state().nowScreenNo = screenNo;
        probe->told = 0;
        Get(3);
        EXPECT_FALSE(unit->activeSelf());
        const int taps = Plays("TapSystemButtonSound");
        Close();
        EXPECT_EQ(Plays("TapSystemButtonSound"), taps + 1);
        EXPECT_EQ(LiveBoards(), 0);
        EXPECT_TRUE(GroupsShown());
        EXPECT_TRUE(unit->activeSelf());
        EXPECT_FALSE(itemCameraGrp->activeSelf());
        EXPECT_EQ(itemCameraGrp->Find("itemObj")->ChildCount(), 0u);
        // The number is written out here while the loop uses the constant. If the constant became
        // 717, the message would arrive with 0 expected, and the test would fail.
        EXPECT_EQ(probe->told, screenNo == 716 ? 1 : 0);
    }
}

TEST_F(ZoomItemTest, ClosingAZoomFromTheBarReturnsTheItemAndDeselects) {
    Get(3);
    Close();
    Get(5);
    Close();
    state().onMoveLock = false;
    // Item 3 zoomed from the bar while item 5 is somehow still selected.
    game::ItemCell* cell3 = game::ItemController::Find(world())->Cells()[0];
    engine::ui::TapObject(*cell3->object());
    engine::ui::TapObject(*cell3->object());
    Step();
    ASSERT_EQ(info(3), Item::ZOOM_ITEM);
    EXPECT_EQ(Board()->m_ZoomType, game::Const::ZoomItemType::ZOOM_ITEM);
    // Forced by hand, since the bar is not used to select a second item here. Closing has to clear
    // this selection as well as the zoomed item.
    info(5) = Item::SELECT_ITEM;

    Close();
    EXPECT_EQ(info(3), Item::GET_ITEM);
    EXPECT_EQ(info(5), Item::GET_ITEM);
    const std::string stored = world().services().store->GetString(Key::ItemInfo);
    // One digit per item number: positions 3, 4 and 5 read 1, 0, 1 because items 3 and 5 are held
    // and item 4 was never picked up.
    EXPECT_EQ(stored.substr(3, 3), "101");
    EXPECT_FALSE(cell3->turning());
}

TEST_F(ZoomItemTest, ChangingTheZoomedItemFollowsTheSlotWhenThereIsOne) {
    testsupport::ExpectErrorLine("ZoomItemCameraBoard.ChangeItemProc: item 60 is out of range; ignored");
    struct Case {
        const char* name;
        game::ChangeItemInfo change;
        // What is expected afterwards: the item number in the first slot and the state of item 4.
        int slot0, state4;
        bool error;
    };
    // Each change is the item before and the item after. {3, 4} finds item 3 in the first slot and
    // writes 4 there. {9, 4} finds no slot, so the slot keeps 3 although the close-up still moves
    // on to item 4. {3, 60} is refused, so the slot keeps 3 and item 4 stays unowned.
    const Case cases[] = {
        {"held item", {3, 4}, 4, Item::ZOOM_ITEM, false},
        {"item in no slot", {9, 4}, 3, Item::ZOOM_ITEM, false},
        {"no such item", {3, 60}, 3, Item::NO_ITEM, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Calling both by hand also fetches the scene pointers again, since those of the old world
        // are no longer valid. The framework's own TearDown then pairs with the last SetUp.
        TearDown();  // a fresh game for every case
        SetUp();
        Get(3);
        Board()->m_OnButton = true;  // a change clears the busy flag
        const std::size_t errors = world().log().CountContaining("ERROR");
        world().FindWithTag("ZoomItemBoard")->SendMessage("ChangeItemProc", engine::Value::Record(c.change));
        Step();
        EXPECT_FALSE(Board()->busy());
        EXPECT_EQ(state().itemTBL[0], c.slot0);
        // The slot must agree in memory, in the store and in the bar, or the item would change
        // back on the next load.
        EXPECT_EQ(world().services().store->GetInt(Key::Item[0]), c.slot0);
        EXPECT_EQ(CellItems(), std::vector<int>{c.slot0});
        EXPECT_EQ(info(4), c.state4);
        EXPECT_EQ(world().log().CountContaining("ERROR") > errors, c.error);
        if (!c.error) {
            EXPECT_EQ(info(c.change.beforeItemNo), Item::DELETE_ITEM);
            EXPECT_EQ(Board()->m_ItemNo, 4);
            EXPECT_EQ(Board()->itemObject()->name(), "Model4");
            // Exactly one child shows that the old model was removed and not merely covered by the
            // new one.
            EXPECT_EQ(itemCameraGrp->Find("itemObj")->ChildCount(), 1u);
        }
    }
}

TEST_F(ZoomItemTest, CombiningReplacesTheCloseUpWithTheNewItems) {
    Get(3);
    Close();
    Get(4);
    ZoomItemCameraBoard* old = Board();
    // Items 3 and 4 are used up, item 6 is handed out and event 60 is set. Both slots are freed,
    // which is why the bar then holds item 6 alone.
    old->CombineProc(3, 4, 6, 60);
    Step();
    EXPECT_EQ(info(3), Item::DELETE_ITEM);
    EXPECT_EQ(info(4), Item::DELETE_ITEM);
    EXPECT_EQ(info(6), Item::GET_ITEM);
    EXPECT_TRUE(ev(60));
    EXPECT_EQ(CellItems(), std::vector<int>{6});
    EXPECT_EQ(LiveBoards(), 1);
    EXPECT_EQ(Board()->m_ItemNo, 6);

    // Called on a freshly found board, because combining has replaced the one in old. This is the
    // form with a single source: item 6 turns into item 8 and event 61 is set.
    Board()->GetItemFromItem(6, 8, 61);
    Step();
    EXPECT_EQ(info(6), Item::DELETE_ITEM);
    EXPECT_EQ(CellItems(), std::vector<int>{8});
    EXPECT_TRUE(ev(61));
    EXPECT_EQ(Board()->m_ItemNo, 8);
}

TEST_F(ZoomItemTest, TheCloseButtonCanHideForAWhile) {
    Get(3);
    // Half a second is 30 steps. The checks fall on either side of it: after 25 steps the button
    // is still hidden, after 35 it is back.
    world().FindWithTag("ZoomItemBoard")->SendMessage("CoUnDispCloseButtonCertainTime", 0.5f);
    EXPECT_FALSE(BoardPart("CloseButton")->activeSelf());
    Step(25);
    EXPECT_FALSE(BoardPart("CloseButton")->activeSelf());
    Step(10);
    EXPECT_TRUE(BoardPart("CloseButton")->activeSelf());
}

TEST_F(ZoomItemTest, TheFlatCloseUpShowsThePictureAtItsCloseUpSize) {
    Get(5);
    Close();
    // The flat board is created by hand and not through the bar, so the item has to be put into
    // the zoomed state that closing later undoes.
    state().itemInfo[5] = Item::ZOOM_ITEM;
    engine::Object* layer = canvas->Find("ItemCanvas");
    engine::Object* flat = world().Instantiate("Board/ZoomItemBoard", layer);
    ASSERT_NE(flat, nullptr);
    flat->SendMessage("DispItem", engine::Value::Record(game::ZoomItemInfo(5, 1)));
    Step();
    EXPECT_FALSE(GroupsShown());
    auto* picture = flat->Find("ItemImage");
    EXPECT_EQ(picture->GetComponent<engine::Image>()->sprite(), "Item05");
    // Row 5 of the item-size table gives the close-up size (square, as the pictures are).
    EXPECT_EQ(picture->GetComponent<engine::RectTransform>()->sizeDelta(), glm::vec2(600.0f, 600.0f));

    // No step follows: the picture, its size and the bar's cell must change within the message
    // itself.
    flat->SendMessage("ChangeItemProc", engine::Value::Record(game::ChangeItemInfo(5, 8)));
    EXPECT_EQ(picture->GetComponent<engine::Image>()->sprite(), "Item08");
    EXPECT_EQ(picture->GetComponent<engine::RectTransform>()->sizeDelta(), glm::vec2(600.0f, 600.0f));
    EXPECT_EQ(CellItems(), std::vector<int>{8});

    ASSERT_TRUE(engine::ui::TapObject(*flat->Find("CloseButton")).delivered);
    Step(15);
    EXPECT_TRUE(world().FindAllWithTag("ZoomItemBoard").empty());
    EXPECT_TRUE(GroupsShown());
    // The state returned to GET_ITEM is that of item 8, the one shown at the end, not item 5 with
    // which the board was opened.
    EXPECT_EQ(info(8), Item::GET_ITEM);
}

TEST_F(ZoomItemTest, BookAndMemoCloseUpsPlayTheirSoundAndTheMemoItsEvent) {
    struct Case {
        const char* board;
        const char* clip;
        bool event;
    };
    const std::size_t errors = world().log().CountContaining("ERROR");
    for (const Case& c : {Case{"Board/ZoomBookBoard", "BookTurnPageSound", false},
                          Case{"Board/ZoomMemoBoard", "OpenMemoSound", false},
                          Case{"Board/ZoomMemoBoard", "OpenMemoSound", true}}) {
        SCOPED_TRACE(std::string(c.board) + (c.event ? " with event" : ""));
        // Cleared in every round, so that event 70 can only be set by the memo board of that
        // round.
        state().eventInfo[70] = false;
        const int before = Plays(c.clip);
        engine::Object* board = world().Instantiate(c.board, canvas->Find("ItemCanvas"));
        ASSERT_NE(board, nullptr);
        // Null for the book board, which has no event. The fields are set before the first step
        // because the board's start-up runs in that step and reads them.
        if (auto* memo = board->GetComponent<game::ZoomMemoBoard>()) {
            memo->m_OnEvent = c.event;
            memo->m_EventNo = 70;
        }
        Step();
        EXPECT_EQ(Plays(c.clip), before + 1);
        EXPECT_EQ(ev(70), c.event);
        EXPECT_FALSE(GroupsShown());
        ASSERT_TRUE(engine::ui::TapObject(*board->Find("CloseButton")).delivered);
        ASSERT_TRUE(engine::ui::TapObject(*board->Find("CloseButton")).delivered);  // ignored: busy
        // 6 steps are 0.1 s, half of the 0.2 s animation. The 10 that follow bring it to about
        // 0.27 s, when the board must be gone.
        Step(6);
        EXPECT_FALSE(board->IsDestroyed());  // the punch is still running
        Step(10);
        EXPECT_TRUE(world().FindAllWithTag("ZoomItemBoard").empty());
        EXPECT_TRUE(GroupsShown());
    }
    EXPECT_EQ(world().log().CountContaining("ERROR"), errors);
}

}  // namespace
