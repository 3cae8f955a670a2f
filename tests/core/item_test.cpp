// The item bar: slots, cells, item states, selection, layout, close-up models and
// the room's pick-up objects, driven through the real bar, cell and controller files.
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <unistd.h>
#include <string>
#include <vector>

#include "core/screen_shape.h"
#include "core/audio_mixer.h"
#include "core/get_item_controller.h"
#include "core/item_cell.h"
#include "core/item_controller.h"
#include "engine/audio.h"
#include "engine/audio_source.h"
#include "engine/services.h"
#include "engine/table.h"
#include "engine/ui.h"
#include "support/game_fixture.h"
#include "support/error_lines.h"

namespace {

using game::ItemCell;
using game::ItemController;
namespace Const = game::Const;
namespace Item = game::Const::ItemInfo;
namespace Key = game::Const::PlayerPrefsKey;

// Stands in for the user-interface controller: records the close-ups asked for.
class RecordingUI : public engine::Component {
    // Gives the class its component type, by which AddComponent and the message system know it;
    // Describe below supplies the operations.
    ESC_COMPONENT_TYPE(RecordingUI)
public:
    // Only operations registered here can be reached by name. The string has to match the one the
    // bar sends, or no close-up is recorded and the tests that count zooms fail.
    static void Describe(engine::TypeBuilder<RecordingUI>& t) {
        t.Op("DispZoomItemBoard", &RecordingUI::DispZoomItemBoard);
    }
    // Keeps a copy of each request in order of arrival and opens nothing, so a test can check the
    // number, the item and the zoom type of the close-ups.
    void DispZoomItemBoard(const game::ZoomItemInfo& info) { zooms.push_back(info); }
    std::vector<game::ZoomItemInfo> zooms;
};

// Fixture for the whole file. MakeBar builds a fresh world and must come first, since the other
// helpers go through the world or the controller it leaves behind. Tests drive the bar by message
// or tap, then compare four views of the same fact: the state in memory, the store, the cells on
// screen and the recorded sounds and close-ups.
class ItemTest : public testsupport::GameTest {
protected:
    // The bar as the scene builds it (the real bar, cell and controller files), a room
    // with its close-up model parent, a recording UI controller and the sound controller.
    ItemController& MakeBar(const testsupport::WorldOptions& o = {},
                            std::unique_ptr<engine::SettingsStore> store = nullptr) {
        // The world comes first because its services are replaced just below. A store passed in is
        // moved into it, so the caller keeps no handle; without one the tests read their saves
        // through memoryStore().
        MakeWorld(o, std::move(store));
        // Real bar, cell and controller files; item sizes and poses from small tables
        // of known values.
        world().services().tables =
            std::make_unique<engine::TableCache>(ESCAPE_FIXTURES_DIR "/core/items", world().log());
        // The layout is chosen from these flags in the shared state, so they are worked out from
        // the same width and height the world was made with. A shape such as 1080 by 1920 matches
        // none of them and gets the default layout.
        const game::GetAspect aspect(o.width, o.height);
        state().onAspect34 = aspect.CheckAspect34();
        state().onAspect4159 = aspect.CheckAspect4159();
        state().onAspect23 = aspect.CheckAspect23();
        state().onAspect919 = aspect.CheckAspect919();
        state().onAspect12 = aspect.CheckAspect12();
        state().soundOn = Const::Sound::SOUND_ON;
        state().effectVolume = 0.7f;
        // Empty is 99 and not 0, because 0 is a real item number. A table left at zeros would read
        // as twenty copies of item 0. This has to happen before InitItemProc, which builds cells
        // from the table.
        state().itemTBL.fill(Const::EMPTY_SLOT);

        engine::Object* canvas = world().CreateObject("CanvasUI");
        canvas->SetTag("CanvasUI");
        engine::Object* gameUI = world().CreateObject("GameUIObj", canvas);
        EXPECT_TRUE(world().Instantiate("Manager/UI/GameUIItemCanvas", gameUI));
        engine::Object* room = world().CreateObject("RoomController");
        room->SetTag("RoomController");
        engine::Object* group = world().CreateObject("ItemCameraGrp", room);
        group->SetActive(false);
        world().CreateObject("ItemCamera", group);
        // Close-up models are hung under this object. Tests count its children to see whether a
        // model was made or removed.
        modelParent_ = world().CreateObject("itemObj", group);
        engine::Object* ui = world().CreateObject("UIController");
        ui->SetTag("UIController");
        ui_ = ui->AddComponent<RecordingUI>();
        engine::Object* game = world().CreateObject("GameController");
        game->SetTag("GameController");
        game->AddComponent<engine::AudioSource>();
        EXPECT_TRUE(world().Instantiate("Manager/AudioMixerController"));
        engine::Object* controller = world().Instantiate("Manager/ItemController");
        EXPECT_TRUE(controller);
        controller_ = controller->GetComponent<ItemController>();
        // Called directly, once the table is empty and the surrounding objects exist, so each test
        // starts from a bar with no cells. The frame stepped after it lets the new objects settle
        // before the first message.
        controller_->InitItemProc();
        Step();
        return *controller_;
    }

    ItemController& bar() { return *controller_; }
    // Delivers by tag, the way other game objects reach the bar, then runs one frame. Expectations
    // after a Send therefore see the result of a whole frame and not a half-finished change.
    void Send(const char* op, const engine::Value& arg = {}) {
        world().SendToTag("ItemController", op, arg);
        Step();
    }
    // Item numbers in cell order. Empty slots do not appear, and an item held twice appears twice,
    // so this list is compared with the held slots and not with the raw table.
    std::vector<int> CellItems() {
        std::vector<int> out;
        for (ItemCell* c : bar().Cells()) out.push_back(c->itemNo());
        return out;
    }
    // Returns the first match, or null if no cell shows the item. Most callers use the result
    // directly, so they must be sure the item is in the bar.
    ItemCell* CellOf(int itemNo) {
        for (ItemCell* c : bar().Cells()) {
            if (c->itemNo() == itemNo) return c;
        }
        return nullptr;
    }
    // Taps through the user interface, so input handling is part of what is tested. Unlike Send it
    // runs no frame afterwards. The ASSERT leaves only this helper when the cell is missing; the
    // calling test goes on.
    void Tap(int itemNo) {
        ItemCell* cell = CellOf(itemNo);
        ASSERT_TRUE(cell) << "no cell for item " << itemNo;
        engine::ui::TapObject(*cell->object());
    }
    // The first n slots, holes included as 99. The count must not exceed the table's length, since
    // the end iterator is formed without a check.
    std::vector<int> Slots(std::size_t n) {
        return std::vector<int>(state().itemTBL.begin(), state().itemTBL.begin() + static_cast<long>(n));
    }
    // Returns a reference, so a test can also set a state by hand. Such a write touches memory
    // only: it saves nothing and updates no cell. The index is not checked.
    int& info(int itemNo) { return state().itemInfo[static_cast<std::size_t>(itemNo)]; }
    // The stored form is one string with one digit per item, where the position is the item
    // number. A picked-up item 7 gives '1' at index 7, a selected one '2', a zoomed one '5', a
    // deleted one '9'.
    std::string storedInfo() { return world().services().store->GetString(Key::ItemInfo); }
    // Each slot has an integer key of its own in the store, unlike the item states, which share
    // one string.
    int storedSlot(int slot) { return world().services().store->GetInt(Key::Item[static_cast<std::size_t>(slot)]); }
    // The reference cast throws std::bad_cast if the world was made with another audio back end,
    // so a wrong setup fails loudly instead of finding no sounds.
    engine::HeadlessAudio& audio() { return dynamic_cast<engine::HeadlessAudio&>(*world().services().audio); }
    // Filters by the name of the object that played the sound. Nothing here clears the events, so
    // counts add up over a test: two checks of "one sound" in a row mean that nothing played in
    // between.
    std::vector<engine::SoundEvent> PlaysFrom(const std::string& source) {
        std::vector<engine::SoundEvent> out;
        for (const auto& e : audio().Events()) {
            if (e.kind == engine::SoundEvent::Kind::Play && e.source == source) out.push_back(e);
        }
        return out;
    }
    engine::RectTransform* ScrollRect() {
        return bar().barObject()->Find("ScrollView")->GetComponent<engine::RectTransform>();
    }
    bool ArrowsShown() { return bar().arrowObject()->activeSelf(); }
    // At most one item selected and one zoomed, and the cells follow the held slots.
    void ExpectInvariants() {
        // Adds up comparisons, each worth 0 or 1, to count the items in either state. The bounds
        // are upper ones because having nothing selected or zoomed is normal.
        int selected = 0, zoomed = 0;
        for (int s : state().itemInfo) {
            selected += s == Item::SELECT_ITEM;
            zoomed += s == Item::ZOOM_ITEM;
        }
        EXPECT_LE(selected, 1);
        EXPECT_LE(zoomed, 1);
        // Holes are skipped but the order is kept: slots {99, 6} must give cells {6}, and {1, 3,
        // 99, 4} must give {1, 3, 4}.
        std::vector<int> held;
        for (int v : state().itemTBL) {
            if (v != Const::EMPTY_SLOT) held.push_back(v);
        }
        EXPECT_EQ(CellItems(), held);
    }
    ::testing::AssertionResult NoErrors() {
        // Gathers the lines into the failure message, so a failed check shows what was logged. It
        // looks at the world's whole log, so a test that provokes an error has to call this before
        // doing so.
        std::string errors;
        for (const auto& line : world().log().Lines()) {
            if (line.text.find("ERROR") != std::string::npos) errors += "\n  " + line.text;
        }
        if (errors.empty()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "error lines:" << errors;
    }

    // These three point into the current world, which owns the objects. Each MakeBar sets them
    // anew; after world_.reset() they must not be used until the next MakeBar.
    ItemController* controller_ = nullptr;
    RecordingUI* ui_ = nullptr;
    engine::Object* modelParent_ = nullptr;
};

TEST_F(ItemTest, PickUpTakesTheFirstFreeSlotSavesAndOpensTheCloseUp) {
    MakeBar();
    memoryStore().ResetCounters();
    Send("GetItem", 7);

    EXPECT_EQ(info(7), Item::GET_ITEM);
    EXPECT_EQ(Slots(2), (std::vector<int>{7, 99}));
    EXPECT_EQ(storedSlot(0), 7);
    // The untouched last slot is in the store as 99 too. If it were absent or 0, a later load
    // could not tell an empty slot from item 0.
    EXPECT_EQ(storedSlot(19), 99);
    EXPECT_EQ(storedInfo()[7], '1');
    // The pick-up must be flushed at once and not left pending, so that a game closed right
    // afterwards still has the item.
    EXPECT_FALSE(memoryStore().HasUnsavedChanges());
    ASSERT_EQ(CellItems(), (std::vector<int>{7}));
    ItemCell* cell = CellOf(7);
    EXPECT_EQ(cell->itemImage()->sprite(), "Item07");
    // The picture takes its size from the table by item number, so this also shows that the
    // fixture tables were in place when the cell was made.
    const glm::vec2 shown = cell->itemImage()->object()->GetComponent<engine::RectTransform>()->sizeDelta();
    EXPECT_EQ(shown, glm::vec2(67, 83));  // row 7 of the size table
    EXPECT_FALSE(cell->turning());

    ASSERT_EQ(ui_->zooms.size(), 1u);
    EXPECT_EQ(ui_->zooms[0].itemNo, 7);
    EXPECT_EQ(ui_->zooms[0].zoomType, Const::ZoomItemType::GET_ITEM);
    const auto plays = PlaysFrom("ItemController");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "GetItemSound");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.7f);
    EXPECT_TRUE(NoErrors());
}

TEST_F(ItemTest, TheOpenLetterAlsoGivesItsEnclosure) {
    MakeBar();
    Send("GetItem", 24);
    // One message fills two slots, letter first, and sets event 51. The pair still opens a single
    // close-up, for the letter, and plays a single sound.
    EXPECT_EQ(CellItems(), (std::vector<int>{24, 25}));
    EXPECT_EQ(info(25), Item::GET_ITEM);
    EXPECT_TRUE(state().eventInfo[51]);
    ASSERT_EQ(ui_->zooms.size(), 1u);
    EXPECT_EQ(ui_->zooms[0].itemNo, 24);
    EXPECT_EQ(PlaysFrom("ItemController").size(), 1u);
    // Taking it again without the pick-up rules gives only the letter.
    Send("GetAgainItem", 24);
    // GetAgainItem accepts an item that is already held, so the same number can stand in two
    // slots. Close-ups and sounds stay at one, because this route triggers neither.
    EXPECT_EQ(CellItems(), (std::vector<int>{24, 25, 24}));
    EXPECT_EQ(ui_->zooms.size(), 1u);
    EXPECT_EQ(PlaysFrom("ItemController").size(), 1u);
}

TEST_F(ItemTest, RemovalLeavesAHoleThatTheNextPickUpCloses) {
    MakeBar();
    for (int n : {1, 2, 3, 4, 5}) Send("GetItem", n);
    Send("DeleteItem", 2);
    // Removal only marks the slot: item 2 sat at index 1, which becomes 99 while 3, 4 and 5 stay
    // where they are. The cells show no gap, since empty slots have none.
    EXPECT_EQ(Slots(6), (std::vector<int>{1, 99, 3, 4, 5, 99}));
    EXPECT_EQ(storedSlot(1), 99);
    EXPECT_EQ(info(2), Item::DELETE_ITEM);
    EXPECT_EQ(storedInfo()[2], '9');
    EXPECT_EQ(CellItems(), (std::vector<int>{1, 3, 4, 5}));

    Send("GetItem", 9);
    // The pick-up first moves the later items down, {1, 99, 3, 4, 5} to {1, 3, 4, 5}, and then
    // puts 9 in the first free slot, index 4.
    EXPECT_EQ(Slots(6), (std::vector<int>{1, 3, 4, 5, 9, 99}));
    // Closing the hole shifts several slots, so each of them has to be written again. Saving only
    // the new item's slot would leave the old positions in the store.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(storedSlot(i), state().itemTBL[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(CellItems(), (std::vector<int>{1, 3, 4, 5, 9}));
    // On screen the cells stand left to right in that order.
    float lastX = -1.0f;
    for (ItemCell* c : bar().Cells()) {
        const float x = c->object()->GetComponent<engine::RectTransform>()->anchoredPosition().x;
        EXPECT_GT(x, lastX);
        lastX = x;
    }
    ExpectInvariants();
}

TEST_F(ItemTest, RemovalStatesAndItemsWithoutACell) {
    struct Case {
        const char* op;
        int state;
    } cases[] = {{"PutItem", Item::PUT_ITEM}, {"PutItem2", Item::PUT_ITEM2}, {"DeleteItem", Item::DELETE_ITEM}};
    for (const auto& c : cases) {
        // A new world for each operation, so no state or slot from the case before can hide a
        // missing change.
        MakeBar();
        Send("GetItem", 3);
        Send(c.op, 3);
        EXPECT_EQ(info(3), c.state) << c.op;
        EXPECT_TRUE(CellItems().empty()) << c.op;
        EXPECT_EQ(state().itemTBL[0], 99) << c.op;
        // An item that is in no slot still changes and is saved; the slots stay.
        Send("GetItem", 4);
        memoryStore().ResetCounters();
        Send(c.op, 40);
        EXPECT_EQ(info(40), c.state) << c.op;
        // The state is stored as '0' plus its value, so the check works for whichever removal
        // state the case expects.
        EXPECT_EQ(storedInfo()[40], static_cast<char>('0' + c.state)) << c.op;
        EXPECT_EQ(CellItems(), (std::vector<int>{4})) << c.op;
        // With item 40 in no slot, only the item states are written. A write to a slot key would
        // mean the table was touched for nothing.
        EXPECT_EQ(memoryStore().SetCount(Key::Item[0]), 0u) << c.op;
    }
}

// No item is held without a cell: a full bar refuses the pick-up, with one error
// line, and the item can be picked up once a slot is free.
TEST_F(ItemTest, AFullBarRefusesThePickUpUntilASlotIsFree) {
    testsupport::ExpectErrorLine("the item bar is full; item 30 is not taken");
    MakeBar();
    // Items 0 to 19 fill all twenty slots. Starting at 0 also shows that item 0 counts as held and
    // is not taken for an empty slot.
    for (int n = 0; n < 20; ++n) Send("GetItemSoundNashi", n);
    ASSERT_EQ(CellItems().size(), 20u);
    memoryStore().ResetCounters();
    ui_->zooms.clear();
    // The baseline is taken after the bar is filled, so the three refused calls below must account
    // for exactly three new lines.
    const std::size_t errors = world().log().CountContaining("ERROR");
    for (const char* op : {"GetItem", "GetAgainItem", "GetItemSoundNashi"}) {
        Send(op, 30);
        EXPECT_EQ(info(30), Item::NO_ITEM) << op;
    }
    EXPECT_EQ(world().log().CountContaining("ERROR"), errors + 3);
    EXPECT_EQ(world().log().CountContaining("the item bar is full; item 30 is not taken"), 3u);
    EXPECT_EQ(CellItems().size(), 20u);
    EXPECT_EQ(memoryStore().SetCount(Key::ItemInfo), 0u);
    // A refusal writes neither the states nor any slot. A state saved without a slot would leave
    // an item that counts as held but can never be tapped.
    for (const char* key : Key::Item) EXPECT_EQ(memoryStore().SetCount(key), 0u) << key;
    EXPECT_TRUE(ui_->zooms.empty());

    Send("DeleteItem", 5);
    Step();
    Send("GetItem", 30);
    EXPECT_EQ(info(30), Item::GET_ITEM);
    EXPECT_EQ(CellItems().size(), 20u);
    // Item 30 comes last and not where 5 was: the hole at index 5 is closed first, which frees the
    // last slot.
    EXPECT_EQ(CellItems().back(), 30);
    ASSERT_EQ(ui_->zooms.size(), 1u);
    ExpectInvariants();
}

TEST_F(ItemTest, TapsSelectThenZoomWithAtMostOneOfEach) {
    MakeBar();
    for (int n : {3, 4}) Send("GetItem", n);
    ui_->zooms.clear();
    // Counts tap sounds since the world was made. The mixer's object plays them, not the bar's own
    // source, so they do not mix with pick-up sounds.
    const auto taps = [&] {
        std::size_t n = 0;
        for (const auto& e : PlaysFrom("AudioMixerController")) n += e.clip == "TapSystemButtonSound";
        return n;
    };

    Tap(3);
    EXPECT_EQ(info(3), Item::SELECT_ITEM);
    EXPECT_TRUE(CellOf(3)->turning());
    EXPECT_EQ(CellOf(3)->frameImage()->color(), (engine::Color32{255, 172, 39, 255}.ToColor()));
    EXPECT_EQ(storedInfo()[3], '2');

    // Selecting 4 has to put 3 back to GET_ITEM and stop its frame; otherwise two items would be
    // selected at once.
    Tap(4);
    EXPECT_EQ(info(4), Item::SELECT_ITEM);
    EXPECT_EQ(info(3), Item::GET_ITEM);
    EXPECT_FALSE(CellOf(3)->turning());
    EXPECT_EQ(CellOf(3)->frameImage()->color(), ItemCell::CONST_OFF_COLOR.ToColor());
    ExpectInvariants();

    // The second tap on a selected item asks for its close-up. The item leaves SELECT_ITEM for
    // ZOOM_ITEM, yet its frame keeps turning.
    Tap(4);
    EXPECT_EQ(info(4), Item::ZOOM_ITEM);
    EXPECT_TRUE(CellOf(4)->turning());
    EXPECT_EQ(storedInfo()[4], '5');
    ASSERT_EQ(ui_->zooms.size(), 1u);
    EXPECT_EQ(ui_->zooms[0].itemNo, 4);
    EXPECT_EQ(ui_->zooms[0].zoomType, Const::ZoomItemType::ZOOM_ITEM);

    // The item whose close-up is open only answers with the tap sound.
    Tap(4);
    EXPECT_EQ(info(4), Item::ZOOM_ITEM);
    EXPECT_EQ(ui_->zooms.size(), 1u);

    // The first tap selects 3 and takes 4 out of its zoomed state; the second zooms 3. That makes
    // six taps in all, on 3, 4, 4, 4, 3 and 3, each with its sound.
    Tap(3);
    Tap(3);
    EXPECT_EQ(info(3), Item::ZOOM_ITEM);
    EXPECT_EQ(info(4), Item::GET_ITEM);
    ExpectInvariants();
    EXPECT_EQ(taps(), 6u);

    // Under the input lock a tap does nothing at all, not even the sound.
    state().onMoveLock = true;
    Tap(4);
    EXPECT_EQ(info(4), Item::GET_ITEM);
    EXPECT_EQ(taps(), 6u);
    EXPECT_TRUE(NoErrors());
}

TEST_F(ItemTest, TheSelectionFrameTurnsTwoDegreesAtEveryFixedStep) {
    MakeBar();
    Send("GetItem", 5);
    Tap(5);
    engine::Object* frame = CellOf(5)->frameObject();
    // Ten fixed steps of two degrees make 20, and the frame turns the negative way, so the angle
    // reads 360 - 20 = 340.
    for (int i = 0; i < 10; ++i) world().Step(0.02f);
    EXPECT_NEAR(frame->localEulerAngles().z, 340.0f, 1e-3f);
    // The turn follows fixed steps and not drawn frames: one long frame of 0.1 s holds five steps,
    // so it adds ten degrees and gives 330.
    world().Step(0.1f);  // five fixed steps in one frame
    EXPECT_NEAR(frame->localEulerAngles().z, 330.0f, 1e-3f);

    // A close-up closing deselects: the item is back in the bar, saved, frame off.
    world().SendToAllWithTag("ItemCell", "UnDispFrameImageFromZoomBoard");
    EXPECT_EQ(info(5), Item::GET_ITEM);
    EXPECT_EQ(storedInfo()[5], '1');
    EXPECT_FALSE(CellOf(5)->turning());
    EXPECT_EQ(frame->localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Time goes on with the frame off. The rotation must stay at identity, which shows that
    // turning has stopped and was not merely reset once.
    world().Step(0.1f);
    EXPECT_EQ(frame->localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(ItemTest, LayoutAndArrowsFollowTheScreenShape) {
    struct Case {
        const char* shape;
        int width, height;
        float scrollWidth, scrollWithArrows, arrowX;
        int arrowsFrom;  // the held item that brings the arrows
    } cases[] = {
        {"9:19", 1080, 2340, 600, 580, 305, 6}, {"3:4", 1536, 2048, 800, 800, 410, 9},
        {"41:59", 1180, 1690, 730, 730, 380, 8}, {"2:3", 1080, 1620, 686, 686, 358, 7},
        {"1:2", 1080, 2160, 600, 580, 305, 6},  {"none", 1080, 1920, 600, 580, 305, 6},
    };
    for (const auto& c : cases) {
        testsupport::WorldOptions o;
        o.width = c.width;
        o.height = c.height;
        MakeBar(o);
        engine::Object* arrows = bar().arrowObject();
        EXPECT_FLOAT_EQ(arrows->Find("Robj")->localPosition().x, c.arrowX) << c.shape;
        EXPECT_FLOAT_EQ(arrows->Find("Lobj")->localPosition().x, -c.arrowX) << c.shape;
        // The checks come before each pick-up, so the arrows must still be hidden with arrowsFrom
        // - 1 items held. At 9:19 five items fit and the sixth brings the arrows.
        for (int n = 1; n <= c.arrowsFrom; ++n) {
            EXPECT_FALSE(ArrowsShown()) << c.shape << " item " << n;
            EXPECT_EQ(ScrollRect()->sizeDelta(), glm::vec2(c.scrollWidth, 110)) << c.shape;
            Send("GetAgainItem", n);
        }
        EXPECT_TRUE(ArrowsShown()) << c.shape;
        // In the narrow shapes the view gives up width to the arrows, 600 to 580; in the others it
        // stays the same, such as 800 at 3:4.
        EXPECT_EQ(ScrollRect()->sizeDelta(), glm::vec2(c.scrollWithArrows, 110)) << c.shape;
        // Back at one item fewer, the arrows go and the full width returns, so the layout is
        // worked out again on removal as well as on pick-up.
        Send("DeleteItem", 1);
        EXPECT_FALSE(ArrowsShown()) << c.shape;
        EXPECT_EQ(ScrollRect()->sizeDelta(), glm::vec2(c.scrollWidth, 110)) << c.shape;
    }
}

TEST_F(ItemTest, AFullBarShowsWholeCellsAtRestAndScrolledToItsEnd) {
    struct Case {
        const char* shape;
        int width, height;
        int shown;  // whole cells in view
    } cases[] = {{"9:19", 1080, 2340, 5}, {"3:4", 1536, 2048, 8}, {"41:59", 1640, 2360, 7},
                 {"2:3", 1440, 2160, 6}, {"1:2", 1080, 2160, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        testsupport::WorldOptions o;
        o.width = c.width;
        o.height = c.height;
        MakeBar(o);
        for (int n = 1; n <= 12; ++n) Send("GetAgainItem", n);
        auto* scroll = bar().barObject()->Find("ScrollView")->GetComponent<engine::ScrollView>();
        // Taken once, before scrolling: the view itself stays put while the cells move beneath it.
        const engine::UiRect view = *ScrollRect()->ScreenRect();
        auto expectWholeCells = [&](const char* when, int firstShown) {
            std::vector<int> shown;
            for (ItemCell* cell : bar().Cells()) {
                const engine::UiRect r = *cell->object()->GetComponent<engine::RectTransform>()->ScreenRect();
                // Half a pixel of tolerance absorbs rounding. A cell must be wholly inside or
                // wholly outside; one that is neither is cut by an edge and fails.
                const bool inside = r.x >= view.x - 0.5f && r.x + r.width <= view.x + view.width + 0.5f;
                const bool outside = r.x + r.width <= view.x + 0.5f || r.x >= view.x + view.width - 0.5f;
                EXPECT_TRUE(inside || outside) << when << ": item " << cell->itemNo() << " is cut by the bar's edge";
                if (inside) shown.push_back(cell->itemNo());
            }
            // Stops this lambda if the count is wrong, so front() below is never called on an
            // empty list.
            ASSERT_EQ(shown.size(), static_cast<std::size_t>(c.shown)) << when;
            EXPECT_EQ(shown.front(), firstShown) << when;
        };
        expectWholeCells("at rest", 1);
        // Far beyond the content on purpose; the view has to hold the offset at its end. With 12
        // items and 5 shown, the first visible one is then 12 - 5 + 1 = 8.
        scroll->SetScrollOffset({1e6f, 0.0f});
        expectWholeCells("scrolled to the end", 12 - c.shown + 1);
    }
}

TEST_F(ItemTest, AFingerDraggedAlongTheBarScrollsItAndSelectsNothing) {
    testsupport::WorldOptions o;
    o.width = 1080;
    o.height = 2340;
    MakeBar(o);
    for (int n = 1; n <= 8; ++n) Send("GetAgainItem", n);
    auto* scroll = bar().barObject()->Find("ScrollView")->GetComponent<engine::ScrollView>();
    // Reads the cell's place anew at each call, so it follows the scrolling.
    auto centre = [&](int itemNo) {
        return CellOf(itemNo)->object()->GetComponent<engine::RectTransform>()->ScreenRect()->Center();
    };
    // This pitch is in screen pixels, whereas the scroll offset below is in layout units. That is
    // why the offset is compared with cellPitch() and the cell's place with this value.
    const float pitch = centre(2).x - centre(1).x;
    engine::ui::Pointer finger;
    const glm::vec2 start = centre(3);
    ASSERT_TRUE(finger.Press(world(), start).hit);
    // Four moves of half a pitch each take the finger two whole cells to the left, and the release
    // happens at that same point.
    for (int step = 1; step <= 4; ++step) finger.Move(world(), start - glm::vec2(pitch * 0.5f * step, 0.0f));
    finger.Release(world(), start - glm::vec2(pitch * 2.0f, 0.0f));
    EXPECT_NEAR(scroll->scrollOffset().x, 2.0f * ItemBarLayoutFor(state()).cellPitch(), 0.5f);
    EXPECT_NEAR(centre(3).x, start.x - pitch * 2.0f, 0.5f) << "the cell stayed under the finger";
    EXPECT_EQ(info(3), Item::GET_ITEM) << "a scroll is no tap";

    // A finger that wanders a pixel or two still taps.
    const glm::vec2 at = centre(4);
    finger.Press(world(), at);
    finger.Move(world(), at + glm::vec2(2.0f, 1.0f));
    finger.Release(world(), at + glm::vec2(2.0f, 1.0f));
    EXPECT_EQ(info(4), Item::SELECT_ITEM);
}

TEST_F(ItemTest, RebuildMakesACellPerHeldSlotInSlotOrder) {
    testsupport::ExpectErrorLine("ItemController: slot 4 holds 77, which is no item; it shows as empty");
    MakeBar();
    Send("GetItem", 11);
    // The table is overwritten behind the bar's back, so the cell for item 11 is now stale. The
    // rebuild has to drop it as well as add the new ones.
    state().itemTBL.fill(Const::EMPTY_SLOT);
    state().itemTBL[0] = 5;
    state().itemTBL[2] = 8;
    state().itemTBL[3] = 77;  // no item: refused with an error line
    state().itemTBL[6] = 1;
    for (int n : {5, 8, 1}) info(n) = Item::GET_ITEM;
    bar().SetActiveItemSlot(false);
    // Rebuilding also shows the bar again, which was hidden the line before. The error line counts
    // slots from 1, so index 3 is reported as slot 4.
    Send("InitItemProc");
    EXPECT_TRUE(bar().barObject()->activeSelf());
    EXPECT_EQ(CellItems(), (std::vector<int>{5, 8, 1}));
    // The bad number is cleared from the table itself, not just left out of the cells, so it does
    // not come up again at the next rebuild.
    EXPECT_EQ(state().itemTBL[3], 99);
    EXPECT_TRUE(world().log().Contains("77"));
    EXPECT_FALSE(ArrowsShown());
    ExpectInvariants();
}

// The bar is hidden during cinemas and boards; what happens to items meanwhile must
// still reach its cells.
TEST_F(ItemTest, PickUpAndRemovalWhileTheBarIsHidden) {
    MakeBar();
    Send("GetItem", 2);
    Send("SetActiveItemSlot", false);
    EXPECT_FALSE(bar().barObject()->activeSelf());
    Send("GetItem", 6);
    Send("DeleteItem", 2);
    // Item 6 took index 1 while 2 was still at index 0; removing 2 then leaves the hole in front.
    // The cells must already agree while the bar is inactive.
    EXPECT_EQ(Slots(2), (std::vector<int>{99, 6}));
    ExpectInvariants();
    Send("SetActiveItemSlot", true);
    ASSERT_EQ(CellItems(), (std::vector<int>{6}));
    EXPECT_EQ(CellOf(6)->itemImage()->sprite(), "Item06");
    EXPECT_FALSE(CellOf(6)->turning());
    EXPECT_TRUE(NoErrors());
}

TEST_F(ItemTest, TheSelectedElementBallIsUsedUp) {
    MakeBar();
    for (int n : {13, 15}) Send("GetItem", n);
    // With neither ball selected the message must change nothing. Holding a ball is not enough;
    // only the selected one is used up.
    Send("DeleteUsedEnergyBall");
    EXPECT_EQ(info(13), Item::GET_ITEM);
    EXPECT_EQ(info(15), Item::GET_ITEM);
    Tap(15);
    Send("DeleteUsedEnergyBall");
    EXPECT_EQ(info(15), Item::DELETE_ITEM);
    EXPECT_EQ(info(13), Item::GET_ITEM);
    EXPECT_EQ(CellItems(), (std::vector<int>{13}));
}

TEST_F(ItemTest, SoundOffSilencesThePickUpButTheCloseUpOpens) {
    MakeBar();
    state().soundOn = Const::Sound::SOUND_OFF;
    Send("GetItem", 8);
    // No play event at all is expected, rather than one at zero volume.
    EXPECT_TRUE(PlaysFrom("ItemController").empty());
    EXPECT_EQ(ui_->zooms.size(), 1u);
}

TEST_F(ItemTest, OutOfRangeNumbersAreRefusedWithAnErrorLine) {
    testsupport::ExpectErrorLine("is out of range; ignored");
    MakeBar();
    Send("GetItem", 4);
    // The numbers sit at the edges: -1 and 60 are just outside the items 0 to 59, and 99 is the
    // empty mark. SetItemField refuses 20, though that is a valid item number, and also 1, whose
    // slot is empty here.
    struct Case {
        const char* op;
        int arg;
    } cases[] = {{"GetItem", 60},     {"GetItem", -1},    {"GetAgainItem", 99}, {"GetItemSoundNashi", 60},
                 {"DeleteItem", 99},  {"PutItem", -3},    {"PutItem2", 60},     {"DispZoomItem", 70},
                 {"SetItemField", 20}, {"SetItemField", 1}};
    for (const auto& c : cases) {
        const std::size_t errors = world().log().CountContaining("ERROR");
        // A copy, not a reference, so it keeps the values from before the call for comparison.
        const auto before = state();
        Send(c.op, c.arg);
        EXPECT_EQ(world().log().CountContaining("ERROR"), errors + 1) << c.op << " " << c.arg;
        EXPECT_EQ(state().itemInfo, before.itemInfo) << c.op << " " << c.arg;
        EXPECT_EQ(state().itemTBL, before.itemTBL) << c.op << " " << c.arg;
    }
    EXPECT_EQ(CellItems(), (std::vector<int>{4}));
    EXPECT_EQ(ui_->zooms.size(), 1u);
    EXPECT_EQ(modelParent_->ChildCount(), 0u);
}

TEST_F(ItemTest, PicturesAndModelsServeEveryItemNumber) {
    MakeBar();
    for (int n = 0; n < Const::ITEM_COUNT; ++n) {
        EXPECT_EQ(bar().GetItemImage(n), (n < 10 ? "Item0" : "Item") + std::to_string(n));
        // Looks in the game's real resources and not in the fixtures, so an entry in the picture
        // list without its file is caught here.
        EXPECT_TRUE(std::filesystem::exists(std::string(ESCAPE_RESOURCES_DIR) + "/Sprites/" + bar().GetItemImage(n) +
                                            ".png"))
            << n;
        bar().DispZoomItem(n);
        ASSERT_TRUE(bar().zoomModel()) << n;
        EXPECT_EQ(bar().zoomModel()->parent(), modelParent_);
        // The model is gone only after the next frame, hence the Step before anything counts the
        // children.
        bar().DeleteZoomItem();
        Step();
    }
    EXPECT_EQ(modelParent_->ChildCount(), 0u);
    EXPECT_TRUE(NoErrors());

    // The first pose row of the item places its model; others keep the template's pose.
    bar().DispZoomItem(7);
    engine::Object* model = bar().zoomModel();
    EXPECT_NEAR(glm::distance(model->localPosition(), glm::vec3(0.1f, 0.2f, 0.3f)), 0.0f, 1e-5f);
    EXPECT_EQ(model->localScale(), glm::vec3(2.0f));
    bar().DispZoomItem(8);
    EXPECT_EQ(bar().zoomModel()->localScale(), glm::vec3(1.0f));  // an upright jigsaw piece, sized by its parts
    EXPECT_EQ(bar().zoomModel()->Find("Body")->localScale(), glm::vec3(0.14f, 0.14f, 0.02f));
    // Showing item 8 does not remove the model of item 7. The bar remembers only the latest, so a
    // caller must delete one close-up before opening the next or the earlier model stays.
    EXPECT_EQ(modelParent_->ChildCount(), 2u);
    bar().DeleteZoomItem();
    Step();
    EXPECT_EQ(modelParent_->ChildCount(), 1u);  // only the model made last goes
    modelParent_->DestroyChildren();
    Step();

    // Lists of the usual thirty entries, with a hole: the rest falls back safely.
    bar().m_ItemImageSprite.resize(30);
    bar().m_ItemImageSprite[3].clear();
    bar().m_ItemModel.resize(30);
    bar().m_ItemModel[3].clear();
    // Three ways to have no entry: 3 is a cleared one, 30 is the first index past the shortened
    // lists, 59 the last item. Each gives the fallback picture and no model, without an error
    // line.
    for (int n : {3, 30, 59}) {
        EXPECT_EQ(bar().GetItemImage(n), "ItemLogoMark") << n;
        bar().DispZoomItem(n);
        EXPECT_FALSE(bar().zoomModel()) << n;
    }
    EXPECT_EQ(modelParent_->ChildCount(), 0u);
    EXPECT_TRUE(NoErrors());
}

TEST_F(ItemTest, ChangeItemImageRenumbersOnlyTheMatchingCell) {
    MakeBar();
    for (int n : {20, 21}) Send("GetItem", n);
    // The message reaches each cell, and a cell acts only if it shows the old number, 21.
    world().SendToAllWithTag("ItemCell", "ChangeItemImage", engine::Value::Record(game::ChangeItemInfo(21, 22)));
    EXPECT_EQ(CellItems(), (std::vector<int>{20, 22}));
    EXPECT_EQ(CellOf(22)->itemImage()->sprite(), "Item22");
    EXPECT_EQ(CellOf(20)->itemImage()->sprite(), "Item20");
}

TEST_F(ItemTest, PickUpObjectsFollowTheItemStates) {
    testsupport::ExpectErrorLine("UnDispGetItem: item 60 is out of range; ignored");
    MakeBar();
    engine::Object* holder = world().CreateObject("GetItemController");
    holder->SetTag("GetItemController");
    auto* pickUps = holder->AddComponent<game::GetItemController>();
    engine::Object* key = world().CreateObject("Key");
    engine::Object* coin = world().CreateObject("Coin");
    // The list is indexed by item number; 59 is its last valid entry.
    pickUps->m_GetItemObj[1] = key;
    pickUps->m_GetItemObj[59] = coin;
    // Both objects start in the wrong state: the key is visible though its item is used up, and
    // the coin is hidden though its item was never taken. The init message has to correct each.
    info(1) = Item::DELETE_ITEM;
    coin->SetActive(false);
    world().SendToTag("GetItemController", "InitGetItemController");
    EXPECT_FALSE(key->activeSelf());
    EXPECT_TRUE(coin->activeSelf());
    world().SendToAllWithTag("GetItemController", "UnDispGetItem", 59);
    EXPECT_FALSE(coin->activeSelf());
    world().SendToAllWithTag("GetItemController", "UnDispGetItem", 2);  // no object: nothing
    // Checked before the next message, which logs an error on purpose.
    EXPECT_TRUE(NoErrors());
    world().SendToAllWithTag("GetItemController", "UnDispGetItem", 60);
    EXPECT_TRUE(world().log().Contains("ERROR"));
}

TEST_F(ItemTest, ItemPicturesElsewhere) {
    MakeBar();
    info(9) = Item::GET_ITEM;
    engine::Object* picture = world().CreateObject("Picture");
    // Inactive while it is put together, so the component first becomes active with its item
    // number already set.
    picture->SetActive(false);
    picture->AddComponent<engine::Image>();
    picture->AddComponent<game::ItemImage>()->m_ItemNo = 9;
    picture->SetActive(true);
    EXPECT_EQ(picture->GetComponent<engine::Image>()->sprite(), "Item09");

    struct Case {
        int itemNo;
        bool shown;
    } cases[] = {{9, false}, {10, true}};
    for (const auto& c : cases) {
        engine::Object* hint = world().CreateObject("Hint");
        hint->AddComponent<game::AutoDispItemImage>()->m_ItemNo = c.itemNo;
        // The hint is active from the start and gets its number after the component is added, so
        // its visibility is judged only after a frame. It hides for the held item 9 and stays for
        // 10.
        Step();
        EXPECT_EQ(hint->activeSelf(), c.shown) << c.itemNo;
    }
    EXPECT_TRUE(NoErrors());
}

TEST_F(ItemTest, DriverViewShowsSlotsStatesAndCells) {
    MakeBar();
    for (int n : {7, 12}) Send("GetItem", n);
    Tap(12);
    const nlohmann::json view = game::ItemBarJson();
    // Only held slots are listed, numbered from 1 where the table counts from 0, with states given
    // by name.
    EXPECT_EQ(view["slots"], nlohmann::json::parse(R"([{"slot": 1, "item": 7, "state": "GET_ITEM"},
                                                        {"slot": 2, "item": 12, "state": "SELECT_ITEM"}])"));
    EXPECT_EQ(view["cells"], nlohmann::json::parse("[7, 12]"));
    EXPECT_EQ(view["shown"], true);
    EXPECT_EQ(view["arrows"], false);
}

// What the bar held comes back after the process ends, from the store on disk.
TEST_F(ItemTest, TheBarSurvivesARestart) {
    // The process number keeps test runs at the same time out of each other's directory; a
    // leftover from an earlier run is removed first.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("item_test_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The store is made before the world it goes into, so it cannot use that world's log. This one
    // outlives both worlds.
    engine::Log storeLog;
    MakeBar({}, std::make_unique<engine::SqliteStore>(dir.string(), storeLog));
    for (int n : {7, 9, 24}) Send("GetItem", n);
    Send("DeleteItem", 9);
    world_.reset();
    // The shared state outlives the world. Without this reset the second half could pass on values
    // still in memory and prove nothing about the disk.
    game::ApplicationController::ResetState();

    MakeBar({}, std::make_unique<engine::SqliteStore>(dir.string(), storeLog));
    engine::Object* app = world().CreateObject("ApplicationController");
    auto* loader = app->AddComponent<game::ApplicationController>();
    loader->SetEnabled(false);  // only its loading is wanted here
    loader->DataLoadProc();
    // MakeBar has already built an empty bar, so the cells must be rebuilt once the loaded slots
    // are in the state.
    Send("InitItemProc");
    EXPECT_EQ(CellItems(), (std::vector<int>{7, 24, 25}));
    // The hole left by item 9 is stored and restored as it was; loading does not close it. Items
    // 24 and 25 keep index 2 and 3.
    EXPECT_EQ(Slots(4), (std::vector<int>{7, 99, 24, 25}));
    EXPECT_EQ(info(9), Item::DELETE_ITEM);
    EXPECT_TRUE(state().eventInfo[51]);
    // The world goes before the directory, so the store is no longer in use when its files are
    // deleted.
    world_.reset();
    std::filesystem::remove_all(dir);
}

}  // namespace
