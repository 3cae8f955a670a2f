/*
 * Runs the item bar on two tables of the shared GameState: itemInfo holds the state of an item
 * number, itemTBL the item in a bar slot. A pick-up is checked for range and room, then its state
 * is saved, a slot is filled and a cell is built from that slot; a removal saves the new state and
 * hands the rest to the cells. The scene objects are looked up once in OnCreate, and InitItemProc
 * later rebuilds the row of cells from itemTBL. Widths, pitch and arrows come from
 * ItemBarLayoutFor, so they follow the aspect flags current at the moment of the call.
 */
#include "core/item_controller.h"

#include <algorithm>

#include "core/application_controller.h"
#include "core/audio_mixer.h"
#include "core/camera_pos.h"
#include "core/item_cell.h"
#include "core/records.h"
#include "engine/object.h"
#include "engine/store.h"
#include "engine/services.h"
#include "engine/world.h"

namespace game {

namespace Item = Const::ItemInfo;

namespace {

// This room's special pick-up: the open letter comes with its enclosure.
constexpr int kOpenLetterItem = 24;
constexpr int kEnclosureItem = 25;
constexpr int kEnclosureEvent = 51;
// The element balls, in the order their use is looked for.
constexpr int kEnergyBalls[] = {12, 13, 14, 15};

bool IsItemNo(int n) { return n >= 0 && n < Const::ITEM_COUNT; }

GameState& S() { return ApplicationController::State(); }

// Indexes without a check, so a number that comes from a caller or from a slot must pass IsItemNo
// or CheckItemNo first.
int& InfoOf(int itemNo) { return S().itemInfo[static_cast<std::size_t>(itemNo)]; }

// Counts whatever is not the empty mark, even a number that is no item; RoomInBar counts valid
// items only.
int HeldCount() {
    int n = 0;
    for (int v : S().itemTBL) n += v != Const::EMPTY_SLOT;
    return n;
}

}  // namespace

// The first flag that is set wins, and with none of the three set the narrow bar is used. The
// resulting cell pitches are 800 / 8 = 100, 730 / 7 = about 104.3, 686 / 6 = about 114.3 and, for
// the last, 580 / 5 = 116.
ItemBarLayout ItemBarLayoutFor(const GameState& s) {
    if (s.onAspect34) return {800.0f, 410.0f, 8, false};
    if (s.onAspect4159) return {730.0f, 380.0f, 7, false};
    if (s.onAspect23) return {686.0f, 358.0f, 6, false};
    return {600.0f, 305.0f, 5, true};
}

float ItemBarLayout::visibleWidth() const {
    // The pitch is derived from this value, so on the narrow bar it is 116 even while no arrows
    // show and the view is 600 wide. The cells therefore keep their places when the arrows appear.
    return narrowsWithArrows ? ItemController::kNarrowScrollWidth : scrollWidth;
}

bool CheckItemNo(engine::World& world, int itemNo, const char* what) {
    if (IsItemNo(itemNo)) return true;
    world.log().Error(std::string(what) + ": item " + std::to_string(itemNo) + " is out of range; ignored");
    return false;
}

const char* ItemStateName(int state) {
    switch (state) {
        case Item::NO_ITEM: return "NO_ITEM";
        case Item::GET_ITEM: return "GET_ITEM";
        case Item::SELECT_ITEM: return "SELECT_ITEM";
        case Item::PUT_ITEM: return "PUT_ITEM";
        case Item::PUT_ITEM2: return "PUT_ITEM2";
        case Item::ZOOM_ITEM: return "ZOOM_ITEM";
        case Item::DELETE_ITEM: return "DELETE_ITEM";
        default: return "UNKNOWN";
    }
}

int ReturnHeldItemsToGet(int state, bool saveEach) {
    int changed = 0;
    for (int slotItem : S().itemTBL) {
        // The range test must come first, because empty or damaged slots would otherwise be used
        // as an index into itemInfo.
        if (!IsItemNo(slotItem) || InfoOf(slotItem) != state) continue;
        InfoOf(slotItem) = Item::GET_ITEM;
        ++changed;
        // Saving inside the loop means one save for each changed item: two matching slots give two
        // saves. With saveEach false nothing is saved here, and the caller has to do it.
        if (saveEach) ApplicationController::SaveItemInfoProc();
    }
    return changed;
}

// ---- ItemController ----------------------------------------------------------------

void ItemController::Describe(engine::TypeBuilder<ItemController>& t) {
    t.Field("m_ItemModel", &ItemController::m_ItemModel);
    t.Field("m_ItemImageSprite", &ItemController::m_ItemImageSprite);
    t.Field("m_LogoMarkSprite", &ItemController::m_LogoMarkSprite);
    t.Field("m_ItemCellTemplate", &ItemController::m_ItemCellTemplate);
    t.Field("m_ItemFrameBGColor", &ItemController::m_ItemFrameBGColor);
    t.Field("m_ItemFrameBGSecondColor", &ItemController::m_ItemFrameBGSecondColor);
    t.Op("GetItem", &ItemController::GetItem);
    t.Op("GetAgainItem", &ItemController::GetAgainItem);
    t.Op("GetItemSoundNashi", &ItemController::GetItemSoundNashi);
    t.Op("PutItem", &ItemController::PutItem);
    t.Op("PutItem2", &ItemController::PutItem2);
    t.Op("DeleteItem", &ItemController::DeleteItem);
    t.Op("DeleteUsedEnergyBall", &ItemController::DeleteUsedEnergyBall);
    t.Op("SetActiveItemSlot", &ItemController::SetActiveItemSlot);
    t.Op("InitItemProc", &ItemController::InitItemProc);
    t.Op("DispZoomItem", &ItemController::DispZoomItem);
    t.Op("DeleteZoomItem", &ItemController::DeleteZoomItem);
    t.Op("SetItemField", &ItemController::SetItemField);
    t.Op("SetItemFrameBGColorSecond", &ItemController::SetItemFrameBGColorSecond);
    t.Op("UnDispItemCellForScreenShot", &ItemController::UnDispItemCellForScreenShot);
    t.Op("DispItemCellForScreenShot", &ItemController::DispItemCellForScreenShot);
}

ItemController* ItemController::Find(engine::World& world) {
    engine::Object* o = world.FindWithTag("ItemController");
    return o ? o->GetComponent<ItemController>() : nullptr;
}

void ItemController::OnCreate() {
    auto& log = world().log();
    if (engine::Object* canvas = world().FindWithTag("CanvasUI")) {
        m_ItemSlotObj = canvas->Find("GameUIObj/GameUIItemCanvas/ItemObj");
    }
    // A missing bar is logged but does not stop creation. The references stay empty, and the
    // methods below test them before use, so states and slots can still change without a visible
    // bar.
    if (!m_ItemSlotObj) {
        log.Error("ItemController: no item bar at \"GameUIObj/GameUIItemCanvas/ItemObj\" under \"CanvasUI\"");
    } else {
        engine::Object* bar = m_ItemSlotObj.get();
        if (engine::Object* bg = bar->Find("ItemFrameBG")) m_ItemFrameBG = bg->GetComponent<engine::Image>();
        m_ArrowObj = bar->Find("ArrowObj");
        m_RightArrowObj = bar->Find("ArrowObj/Robj");
        m_LeftArrowObj = bar->Find("ArrowObj/Lobj");
        if (engine::Object* sv = bar->Find("ScrollView")) m_ScrollView = sv->GetComponent<engine::RectTransform>();
        m_ContentObj = bar->Find("ScrollView/Content");
        if (!m_ContentObj) log.Error("ItemController: the item bar has no \"ScrollView/Content\"");
        bar->SetActive(true);
    }
    // Nothing is logged here when the close-up parent is missing; DispZoomItem reports it when a
    // model is really needed.
    if (engine::Object* room = world().FindWithTag("RoomController")) {
        m_ItemModelParent = room->Find("ItemCameraGrp/itemObj");
    }
    m_AudioSource = GetComponent<engine::AudioSource>();
}

std::string ItemController::GetItemImage(int itemNo) const {
    if (!CheckItemNo(world(), itemNo, "GetItemImage")) return m_LogoMarkSprite;
    // The list may be shorter than the item count, so its size is tested before the entry is read.
    // An entry beyond the end and an empty one both give the fallback picture.
    const auto index = static_cast<std::size_t>(itemNo);
    if (index < m_ItemImageSprite.size() && !m_ItemImageSprite[index].empty()) return m_ItemImageSprite[index];
    return m_LogoMarkSprite;
}

std::vector<ItemCell*> ItemController::Cells() const {
    std::vector<ItemCell*> out;
    if (!m_ContentObj) return out;
    for (engine::Object* child : m_ContentObj->Children()) {
        // A destroyed cell can still be listed among the children; skipping it keeps it from being
        // laid out or sent further changes.
        if (child->IsDestroyed()) continue;
        if (auto* cell = child->GetComponent<ItemCell>()) out.push_back(cell);
    }
    return out;
}

// ---- taking and removing ----

void ItemController::GetItem(int itemNo) {
    if (!CheckItemNo(world(), itemNo, "GetItem")) return;
    // Room is tested before the sound, so a refused pick-up stays silent, changes no state and
    // opens no board.
    if (!RoomInBar(world(), itemNo, "GetItem")) return;
    PlayOwnSourceSound(m_AudioSource.get());
    TakeItem(itemNo);
    // Both items are stored before the board is asked to open, and the board receives only the
    // letter's number.
    if (itemNo == kOpenLetterItem) {
        TakeItem(kEnclosureItem);
        ApplicationController::SaveEventInfoProc(kEnclosureEvent);
    }
    SendToTag("UIController", "DispZoomItemBoard",
              engine::Value::Record(ZoomItemInfo(itemNo, Const::ZoomItemType::GET_ITEM)));
}

void ItemController::GetAgainItem(int itemNo) {
    // Takes the item with neither sound nor board, unlike GetItem and GetItemSoundNashi.
    if (!CheckItemNo(world(), itemNo, "GetAgainItem")) return;
    if (!RoomInBar(world(), itemNo, "GetAgainItem")) return;
    TakeItem(itemNo);
}

void ItemController::GetItemSoundNashi(int itemNo) {
    if (!CheckItemNo(world(), itemNo, "GetItemSoundNashi")) return;
    if (!RoomInBar(world(), itemNo, "GetItemSoundNashi")) return;
    TakeItem(itemNo);
    SendToTag("UIController", "DispZoomItemBoard",
              engine::Value::Record(ZoomItemInfo(itemNo, Const::ZoomItemType::GET_ITEM)));
}

// An item is held only with a cell: with every slot taken the pick-up is refused
// and the item stays where it was, to be picked up once a slot is free.
bool ItemController::RoomInBar(engine::World& world, int itemNo, const char* request) {
    int held = 0;
    // A slot with an invalid number counts as free, since AssignSlot empties such slots before it
    // looks for a place.
    for (int v : S().itemTBL) held += (v != Const::EMPTY_SLOT && IsItemNo(v)) ? 1 : 0;
    if (held < static_cast<int>(S().itemTBL.size())) return true;
    world.log().Error(std::string(request) + ": the item bar is full; item " + std::to_string(itemNo) +
                      " is not taken");
    return false;
}

void ItemController::TakeItem(int itemNo) {
    // Tested again because GetItem calls this twice for the letter after a single test of its own;
    // the first item may have used the last slot.
    if (!RoomInBar(world(), itemNo, "TakeItem")) return;
    InfoOf(itemNo) = Item::GET_ITEM;
    ApplicationController::SaveItemInfoProc();
    AssignSlot(itemNo);
    // Must follow AssignSlot, as the arrows depend on the number of filled slots.
    ArrowRule();
}

void ItemController::AssignSlot(int itemNo) {
    auto& tbl = S().itemTBL;
    // Close the holes first, keeping the held items in their order.
    std::size_t next = 0;
    // Compacts in place: next never runs ahead of i, so no slot is overwritten before it has been
    // read. With items 5 and 9 in the first and third slots and a hole between them, 9 moves to
    // the second slot and next ends at 2.
    for (std::size_t i = 0; i < tbl.size(); ++i) {
        const int v = tbl[i];
        if (v == Const::EMPTY_SLOT) continue;
        if (!IsItemNo(v)) {
            world().log().Error("ItemController: slot " + std::to_string(i + 1) + " held " + std::to_string(v) +
                                ", which is no item; the slot is emptied");
            continue;
        }
        tbl[next++] = v;
    }
    // Clears the leftovers of the move; in the example above the third slot would otherwise still
    // hold a second 9.
    for (std::size_t i = next; i < tbl.size(); ++i) tbl[i] = Const::EMPTY_SLOT;
    if (next == tbl.size()) return;  // full: refused before it came to this

    // The slot is filled before the cell is made, because DispItemCell reads the item number from
    // the table.
    tbl[next] = itemNo;
    DispItemCell(static_cast<int>(next));
    WriteAllSlots();
}

void ItemController::WriteAllSlots() {
    auto& store = world().services().store;
    if (!store) return;
    const auto& tbl = S().itemTBL;
    // All slots are written, since closing the holes may have moved several of them. Without a
    // store the table lives on in memory only.
    for (std::size_t i = 0; i < tbl.size(); ++i) store->SetInt(Const::PlayerPrefsKey::Item[i], tbl[i]);
    store->Save();
}

void ItemController::DispItemCell(int slot) {
    // Takes a zero-based slot index, while the log lines and the driver's report count slots from
    // one. Without a content object no cell is made, but the caller's table entry stays.
    if (!m_ContentObj) return;
    engine::Object* obj = world().Instantiate(m_ItemCellTemplate, m_ContentObj.get(), false);
    if (!obj) return;
    auto* cell = obj->GetComponent<ItemCell>();
    if (!cell) {
        world().log().Error("ItemController: the cell template \"" + m_ItemCellTemplate + "\" has no ItemCell");
        // An object without an ItemCell could not be found through Cells(), so it is removed at
        // once.
        world().Destroy(obj);
        return;
    }
    // Called, not sent: a cell made while the bar is hidden must still get its item.
    cell->SetItemNo(S().itemTBL[static_cast<std::size_t>(slot)]);
    ArrangeCells();
}

void ItemController::PutItem(int itemNo) { RemoveItem(itemNo, Item::PUT_ITEM); }
void ItemController::PutItem2(int itemNo) { RemoveItem(itemNo, Item::PUT_ITEM2); }
void ItemController::DeleteItem(int itemNo) { RemoveItem(itemNo, Item::DELETE_ITEM); }

void ItemController::RemoveItem(int itemNo, int newState) {
    // The state's name serves as the label, so a bad number reads like "PUT_ITEM: item 70 is out
    // of range; ignored".
    if (!CheckItemNo(world(), itemNo, ItemStateName(newState))) return;
    InfoOf(itemNo) = newState;
    ApplicationController::SaveItemInfoProc();
    // The cells are reached through the bar itself: a message by tag would miss them
    // while the bar is hidden, leaving the cell and its slot behind.
    for (ItemCell* cell : Cells()) cell->DeleteItem(itemNo);
    ArrangeCells();
    ArrowRule();
}

void ItemController::DeleteUsedEnergyBall() {
    for (int ball : kEnergyBalls) {
        // At most one ball is used up per call, the first selected one in list order; with none
        // selected nothing happens.
        if (InfoOf(ball) == Item::SELECT_ITEM) {
            DeleteItem(ball);
            return;
        }
    }
}

// ---- the bar ----

void ItemController::SetActiveItemSlot(bool active) {
    if (m_ItemSlotObj) m_ItemSlotObj->SetActive(active);
}

void ItemController::InitItemProc() {
    SetActiveItemSlot(true);
    ApplyLayout();
    PaintBackground(m_ItemFrameBGColor);
    // The old cells must go before new ones are made, or each held item would appear twice.
    if (m_ContentObj) m_ContentObj->DestroyChildren();
    if (m_ArrowObj) m_ArrowObj->SetActive(false);
    auto& tbl = S().itemTBL;
    for (std::size_t i = 0; i < tbl.size(); ++i) {
        if (tbl[i] == Const::EMPTY_SLOT) continue;
        if (!IsItemNo(tbl[i])) {
            world().log().Error("ItemController: slot " + std::to_string(i + 1) + " holds " + std::to_string(tbl[i]) +
                                ", which is no item; it shows as empty");
            // Corrected in memory only; the store gets the change with the next WriteAllSlots.
            // Holes are left as they are here, and the cells still stand side by side because
            // ArrangeCells counts cells, not slots.
            tbl[i] = Const::EMPTY_SLOT;
            continue;
        }
        DispItemCell(static_cast<int>(i));
    }
    ArrangeCells();
    ArrowRule();
}

void ItemController::SetItemField(int slot) {
    if (slot < 0 || slot >= Const::ITEM_SLOT_COUNT) {
        world().log().Error("SetItemField: slot " + std::to_string(slot) + " is out of range; ignored");
        return;
    }
    // The item must already be in the table; this only builds the cell for it and writes the
    // slots.
    const int v = S().itemTBL[static_cast<std::size_t>(slot)];
    if (!CheckItemNo(world(), v, "SetItemField")) return;
    DispItemCell(slot);
    WriteAllSlots();
}

void ItemController::ApplyLayout() {
    const ItemBarLayout layout = ItemBarLayoutFor(S());
    SetScrollWidth(layout.scrollWidth);
    if (m_RightArrowObj) m_RightArrowObj->SetLocalPosition({layout.rightArrowX, 0.0f, 0.0f});
    if (m_LeftArrowObj) m_LeftArrowObj->SetLocalPosition({-layout.rightArrowX, 0.0f, 0.0f});
    // The wider bars of the squarer screens keep their arrows on the background.
    if (m_ItemFrameBG) {
        if (auto* rt = m_ItemFrameBG->object()->GetComponent<engine::RectTransform>()) {
            // For an arrow at 410 the width is 2 * (410 + 40) = 900. For one at 305 it would be
            // 690, so the minimum of 750 applies.
            const float width = std::max(kMinBackgroundWidth, 2.0f * (layout.rightArrowX + kArrowMargin));
            rt->SetSizeDelta({width, rt->sizeDelta().y});
        }
    }
}

void ItemController::ArrowRule() {
    const ItemBarLayout layout = ItemBarLayoutFor(S());
    // Strictly more than the limit: on the narrow bar five items show no arrows and a 600 wide
    // view, six show them and narrow it to 580. The other layouts keep the width set by
    // ApplyLayout.
    const bool show = HeldCount() > layout.arrowsAbove;
    if (m_ArrowObj) m_ArrowObj->SetActive(show);
    if (layout.narrowsWithArrows) SetScrollWidth(show ? kNarrowScrollWidth : layout.scrollWidth);
}

void ItemController::SetScrollWidth(float width) {
    if (m_ScrollView) m_ScrollView->SetSizeDelta({width, kBarHeight});
}

// The content has no layout of its own: the cells stand side by side from its left
// edge in their order, one pitch apart, and the content is as wide as they are, so the
// scroll view can scroll over them. A cell wider than the pitch is scaled down to fit.
void ItemController::ArrangeCells() {
    if (!m_ContentObj) return;
    const float pitch = ItemBarLayoutFor(S()).cellPitch();
    float x = 0.0f;
    for (ItemCell* cell : Cells()) {
        auto* rt = cell->object()->GetComponent<engine::RectTransform>();
        if (!rt) continue;
        const float width = rt->sizeDelta().x;
        // The scale is worked out afresh from the unscaled width, so repeated calls do not shrink
        // a cell further. At pitch 100, a cell 120 wide gets 96 / 120 = 0.8.
        const float scale = width > pitch - kCellGap ? (pitch - kCellGap) / width : 1.0f;
        cell->object()->SetLocalScale(glm::vec3(scale, scale, 1.0f));
        // Half a pitch puts the cell in the middle of its step: at pitch 116 the first three stand
        // at 58, 174 and 290, and the content becomes 348 wide.
        rt->SetAnchoredPosition({x + pitch * 0.5f, 0.0f});
        x += pitch;
    }
    if (auto* content = m_ContentObj->GetComponent<engine::RectTransform>()) {
        content->SetSizeDelta({x, content->sizeDelta().y});
    }
}

void ItemController::PaintBackground(const engine::Color32& color) {
    if (m_ItemFrameBG) m_ItemFrameBG->SetColor(color.ToColor());
}

// Stays until InitItemProc paints the first colour again.
void ItemController::SetItemFrameBGColorSecond() { PaintBackground(m_ItemFrameBGSecondColor); }

void ItemController::UnDispItemCellForScreenShot() {
    for (ItemCell* cell : Cells()) cell->object()->SetActive(false);
}

void ItemController::DispItemCellForScreenShot() {
    // Works because Cells() also lists cells that are switched off.
    for (ItemCell* cell : Cells()) cell->object()->SetActive(true);
}

// ---- close-up model ----

void ItemController::DispZoomItem(int itemNo) {
    if (!CheckItemNo(world(), itemNo, "DispZoomItem")) return;
    const auto index = static_cast<std::size_t>(itemNo);
    // An item without a model is a normal case and returns silently, whereas a missing parent is
    // an error.
    if (index >= m_ItemModel.size() || m_ItemModel[index].empty()) return;
    if (!m_ItemModelParent) {
        world().log().Error("DispZoomItem: no \"ItemCameraGrp/itemObj\" under \"RoomController\"");
        return;
    }
    engine::Object* model = world().Instantiate(m_ItemModel[index], m_ItemModelParent.get(), false);
    if (!model) return;
    // Only one model is remembered, so DeleteZoomItem has to run before the next one is shown.
    m_ItemObj = model;
    ApplyItemPose(model, itemNo);
}

void ItemController::DeleteZoomItem() {
    if (engine::Object* model = m_ItemObj.get()) world().Destroy(model);
    // Dropped at once, so zoomModel() returns nullptr straight after the call.
    m_ItemObj.reset();
}

ESC_REGISTER_COMPONENT(ItemController)

// ---- driver view ----

nlohmann::json ItemBarJson() {
    const GameState& s = S();
    nlohmann::json bar;
    nlohmann::json slots = nlohmann::json::array();
    for (std::size_t i = 0; i < s.itemTBL.size(); ++i) {
        const int v = s.itemTBL[i];
        if (v == Const::EMPTY_SLOT) continue;
        nlohmann::json slot{{"slot", i + 1}, {"item", v}};
        // The range test guards the itemInfo lookup, so a damaged slot is reported as INVALID
        // instead of being read out of bounds.
        slot["state"] = IsItemNo(v) ? ItemStateName(s.itemInfo[static_cast<std::size_t>(v)]) : "INVALID";
        slots.push_back(std::move(slot));
    }
    bar["slots"] = std::move(slots);
    // Without a world or a controller the report holds the slots alone, with no cells, shown or
    // arrows entries.
    ItemController* controller = s.world ? ItemController::Find(*s.world) : nullptr;
    if (controller) {
        nlohmann::json cells = nlohmann::json::array();
        for (ItemCell* cell : controller->Cells()) cells.push_back(cell->itemNo());
        bar["cells"] = std::move(cells);
        bar["shown"] = controller->barObject() && controller->barObject()->activeInHierarchy();
        // Reads the arrows' own switch, so they can be reported as on while the whole bar is
        // hidden; "shown" takes the parents into account.
        bar["arrows"] = controller->arrowObject() && controller->arrowObject()->activeSelf();
    }
    return bar;
}

}  // namespace game
