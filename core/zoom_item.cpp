/*
 * Opens, fills and closes the boards that show one item large, and keeps the item bar in step with
 * them. Each board asks the UI controller to hide the menu groups when it starts; an item board
 * then gets its item through DispItem, and a close runs through BeginClose, whose busy flag drops
 * taps during the punch. Item states and bar slots live in the shared game state, so a change is
 * written there, saved, and only then passed to the cells. The 3D board finds the item camera
 * group in OnCreate, because its later steps place and hide the model through it.
 */
#include "core/zoom_item.h"

#include <string_view>
#include <vector>

#include "core/application_controller.h"
#include "core/camera_pos.h"
#include "core/item_cell.h"
#include "core/item_controller.h"
#include "core/screen_controller.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "core/button_feedback.h"

namespace game {

namespace Item = Const::ItemInfo;

namespace {

// These are tags, not object names: SendToTag and its messages reach the controllers through them,
// so they must match the tags in the scene.
constexpr const char* kUIController = "UIController";
constexpr const char* kItemController = "ItemController";
constexpr const char* kAudioMixer = "AudioMixerController";

// Gives a reference, so writes through it change the running game at once; the Save calls after
// such writes are what keep them.
GameState& S() { return ApplicationController::State(); }

// Every cell of the bar, shown or not. The cells are reached through the bar itself
// when there is one: a send by tag would miss them while the bar is hidden, and the
// cells would then disagree with the slots.
template <class F>
void ForEachItemCell(engine::World& world, F&& f) {
    if (ItemController* controller = ItemController::Find(world)) {
        for (ItemCell* cell : controller->Cells()) f(*cell);
        return;
    }
    for (engine::Object* o : world.FindAllWithTag("ItemCell")) {
        if (auto* cell = o->GetComponent<ItemCell>()) f(*cell);
    }
}

// Depth-first, the object itself excluded.
engine::Object* FindByName(engine::Object* root, std::string_view name) {
    // A child is tested before its own children, and a destroyed child is skipped with its whole
    // subtree. A null root gives null, so a caller can pass a model that may not exist and check
    // only the result.
    if (!root) return nullptr;
    for (engine::Object* child : root->Children()) {
        if (child->IsDestroyed()) continue;
        if (child->name() == name) return child;
        if (engine::Object* found = FindByName(child, name)) return found;
    }
    return nullptr;
}

// The base's close image as a setting of a derived board.
template <class Board>
engine::Ref<engine::Object> Board::*CloseImageField() {
    // A pointer to an inherited member has the base's type even when it is taken through the
    // derived class. The cast gives it the derived board's type, so the board can list the field
    // among its own settings.
    return static_cast<engine::Ref<engine::Object> Board::*>(&ZoomBoardBase::m_CloseImageObj);
}

// An empty reference is passed over, so callers need not check whether the scene has the object.
void SetActive(const engine::Ref<engine::Object>& o, bool active) {
    if (engine::Object* obj = o.get()) obj->SetActive(active);
}

}  // namespace

// ---- shared ------------------------------------------------------------------------------

void ReturnZoomedItemToBar(engine::World& world) {
    // Only the first zoomed entry is put back, as the loop stops there. The save and the cell
    // update run even when nothing was zoomed, so frames are cleared in that case too.
    auto& info = S().itemInfo;
    for (int& state : info) {
        if (state != Item::ZOOM_ITEM) continue;
        state = Item::GET_ITEM;
        break;
    }
    ApplicationController::SaveItemInfoProc();
    ForEachItemCell(world, [](ItemCell& cell) { cell.UnDispFrameImageFromZoomBoard(); });
}

bool ChangeZoomedItem(engine::World& world, const ChangeItemInfo& change, const char* who) {
    // Both numbers are checked before anything is written, so a refused change leaves the states,
    // the slots and the save as they were.
    if (!CheckItemNo(world, change.beforeItemNo, who) || !CheckItemNo(world, change.afterItemNo, who)) return false;
    GameState& s = S();
    // With 23 turning into 24, entry 23 becomes DELETE_ITEM, entry 24 becomes ZOOM_ITEM, and the
    // first slot holding 23 then holds 24. The zoom state is what ReturnZoomedItemToBar looks for
    // later, so closing the board puts the new item back, not the old one.
    s.itemInfo[static_cast<std::size_t>(change.beforeItemNo)] = Item::DELETE_ITEM;
    s.itemInfo[static_cast<std::size_t>(change.afterItemNo)] = Item::ZOOM_ITEM;
    ApplicationController::SaveItemInfoProc();
    // Only the slot that changed is saved, and the cells hear of it after the table is updated. If
    // no slot holds the old item, the state change still stands and the result is still true.
    for (std::size_t slot = 0; slot < s.itemTBL.size(); ++slot) {
        if (s.itemTBL[slot] != change.beforeItemNo) continue;
        s.itemTBL[slot] = change.afterItemNo;
        ApplicationController::SaveItemTBLProc(static_cast<int>(slot));
        ForEachItemCell(world, [&change](ItemCell& cell) { cell.ChangeItemImage(change); });
        break;
    }
    return true;
}

void ZoomBoardBase::BeginClose(std::function<void()> then) {
    // The flag is raised before the punch starts, so a second tap cannot queue a second close. It
    // is not lowered here, because the closing steps passed in end by destroying the board.
    if (m_OnButton) return;
    m_OnButton = true;
    PlaySystemButtonTapSound(*this);
    PunchThen(*this, m_CloseImageObj.get(), kPunchTime, std::move(then));
}

void ZoomBoardBase::ShowItemCameraGroup(const char* who) {
    // The group is kept for ShowItemModel and ReturnItemAndHideView, so this has to run before
    // either of them. Without a group they still do their item and menu work, and only the view is
    // left alone.
    if (engine::Object* room = FindWithTag("RoomController")) m_ItemCameraGrpObj = room->Find("ItemCameraGrp");
    if (!m_ItemCameraGrpObj) {
        world().log().Error(std::string(who) + ": no \"ItemCameraGrp\" under \"RoomController\"");
    }
    SetActive(m_ItemCameraGrpObj, true);
}

void ZoomBoardBase::ShowItemModel(int itemNo) {
    // Cleared first, so every early way out leaves no model recorded instead of the previous
    // item's.
    m_ItemObj.reset();
    engine::Object* group = m_ItemCameraGrpObj.get();
    engine::Object* parent = group ? group->Find("itemObj") : nullptr;
    // The old models are marked before the message goes out; afterwards the new model would be
    // destroyed along with them.
    if (parent) parent->DestroyChildren();
    SendToTag(kItemController, "DispZoomItem", itemNo);
    if (!parent) return;
    // The model just made is the last child: earlier models are only marked until the
    // end of the frame, and an item without a model must not take one of them.
    const std::vector<engine::Object*> children = parent->Children();
    // With an old model marked and a new one added, the walk from the end meets the new one first.
    // If the item has no model, the marked one is skipped and the reference stays empty.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if ((*it)->IsDestroyed()) continue;
        m_ItemObj = *it;
        return;
    }
}

void ZoomBoardBase::ReturnItemAndHideView() {
    // The board itself is left standing, so the caller can do its last steps and then destroy it.
    ReturnZoomedItemToBar(world());
    SendToTag(kUIController, "DispMenuButtonForZoomBoard");
    SendToTag(kItemController, "DeleteZoomItem");
    SetActive(m_ItemCameraGrpObj, false);
}

void ZoomBoardBase::RestoreMenuAndClose() {
    // No item state is touched here. A board that shows a zoomed item must return it to the bar
    // before calling this.
    SendToTag(kUIController, "DispMenuButtonForZoomBoard");
    world().Destroy(object());
}

void ZoomBoardBase::ReplaceItemAndClose(int deleteItem, int getItem, int eventNo) {
    // The menu groups are not called back here, unlike on a normal close, since the close-up of
    // the item given takes this board's place. The busy flag also stays up, so the outgoing board
    // takes no more taps.
    SendToTag(kItemController, "DeleteItem", deleteItem);
    SendToTag(kItemController, "GetItem", getItem);
    ApplicationController::SaveEventInfoProc(eventNo);
    world().Destroy(object());
}

void ZoomBoardBase::CombineAndClose(int item1, int item2, int combineItem, int eventNo) {
    // Works as ReplaceItemAndClose does, but uses up two items for the one given.
    SendToTag(kItemController, "DeleteItem", item1);
    SendToTag(kItemController, "DeleteItem", item2);
    SendToTag(kItemController, "GetItem", combineItem);
    ApplicationController::SaveEventInfoProc(eventNo);
    world().Destroy(object());
}

// ---- ZoomItemCameraBoard -----------------------------------------------------------------

void ZoomItemCameraBoard::Describe(engine::TypeBuilder<ZoomItemCameraBoard>& t) {
    using B = ZoomItemCameraBoard;
    t.Field("m_TapImagePrefab", &B::m_TapImagePrefab);
    t.Op("DispItem", &B::DispItem);
    t.Op("OnItemButton", &B::OnItemButton);
    t.Op("OnHintButton", &B::OnHintButton);
    t.Op("OnCloseButton", &B::OnCloseButton);
    t.Op("ChangeItemProc", &B::ChangeItemProc);
    // The message is bound to the starter, because the method of that name only builds the
    // coroutine and something has to run it.
    t.Op("CoUnDispCloseButtonCertainTime", &B::StartUnDispCloseButtonCertainTime);
}

void ZoomItemCameraBoard::OnCreate() {
    ShowItemCameraGroup("ZoomItemCameraBoard");
    m_CloseButtonObj = object()->Find("CloseButton");
    m_CloseImageObj = object()->Find("CloseButton/Image");
    m_HintButtonObj = object()->Find("HintButton");
    // Hidden until DispItem knows the item, since the button belongs to the open letter alone.
    SetActive(m_HintButtonObj, false);
}

void ZoomItemCameraBoard::OnStart() { SendToTag(kUIController, "UnDispMenuButtonForZoomBoard"); }

// Stops a page turn still in progress, so its tweens do not go on moving pages after the board is
// gone.
void ZoomItemCameraBoard::OnDestroyed() { m_PageSequence.Kill(); }

void ZoomItemCameraBoard::DispItem(const ZoomItemInfo& info) {
    m_ItemNo = info.itemNo;
    m_ZoomType = info.zoomType;
    // A new item always starts on its first page with the hint view off.
    m_OnMekuruTegami = false;
    m_OnZoomHint = false;
    ShowItemModel(m_ItemNo);
    SetActive(m_CloseButtonObj, true);
    if (engine::Object* group = m_ItemCameraGrpObj.get()) {
        // The frame is shown for every item but the open letter. It is set both ways because the
        // group belongs to the room and keeps the state left by an earlier close-up.
        if (engine::Object* frame = group->Find("ItemWakuCanvas")) frame->SetActive(m_ItemNo != OPEN_LETTER_ITEM_NO);
    }
    DispTapImage();
    SetActive(m_HintButtonObj, m_ItemNo == OPEN_LETTER_ITEM_NO);
}

void ZoomItemCameraBoard::DispTapImage() {
    // Once the turned event is set the mark does not come back, even in a later close-up. Until
    // then this also runs on leaving the hint view, because OnHintButton removes the mark on the
    // way in.
    if (m_ItemNo != OPEN_LETTER_ITEM_NO || EventIsSet(LETTER_TURNED_EVENT_NO)) return;
    if (m_TapImageObj) return;  // one mark at a time
    engine::Object* mark = world().Instantiate(m_TapImagePrefab, object(), false);
    if (!mark) return;
    mark->SetLocalPosition(kTapImagePosition);
    m_TapImageObj = mark;
}

void ZoomItemCameraBoard::DestroyTapImage() {
    if (engine::Object* mark = m_TapImageObj.get()) world().Destroy(mark);
    // Cleared at once, so the next DispTapImage finds no mark and can make a new one.
    m_TapImageObj.reset();
}

void ZoomItemCameraBoard::OnItemButton() {
    if (m_OnButton) return;
    // The flag is raised for all cases and each one settles it. Leaving the hint view and tapping
    // a plain item lower it here, TurnPage lowers it when the turn ends or is refused, and the
    // sealed letter keeps it up because the board goes.
    m_OnButton = true;
    if (m_OnZoomHint) {
        m_OnZoomHint = false;
        SetActive(m_HintButtonObj, true);
        // Puts the model back where OnHintButton found it; that position is saved on entering the
        // hint view.
        if (engine::Object* model = m_ItemObj.get()) model->SetLocalPosition(m_ItemPosBK);
        DispTapImage();
        m_OnButton = false;
        return;
    }
    if (m_ItemNo == OPEN_LETTER_ITEM_NO) {
        TurnPage();
        return;
    }
    if (m_ItemNo == SEALED_LETTER_ITEM_NO) {
        // Opening the letter gives the open letter, whose own close-up replaces this one.
        ReplaceItemAndClose(SEALED_LETTER_ITEM_NO, OPEN_LETTER_ITEM_NO, LETTER_OPENED_EVENT_NO);
        return;
    }
    m_OnButton = false;
}

void ZoomItemCameraBoard::TurnPage() {
    // After this event the letter stays on the page it shows, and the tap only releases the busy
    // flag.
    if (EventIsSet(LETTER_FROZEN_EVENT_NO)) {
        m_OnButton = false;
        return;
    }
    engine::Object* model = m_ItemObj.get();
    engine::Object* first = FindByName(model, kFirstPageName);
    engine::Object* second = FindByName(model, kSecondPageName);
    // Both pages are needed before any state changes, so a failed lookup leaves the page flag, the
    // event and the tap mark untouched. A missing model ends here too, as the search then gives
    // null.
    if (!first || !second) {
        world().log().Error(std::string("ZoomItemCameraBoard: the letter's model lacks \"") + kFirstPageName +
                            "\" or \"" + kSecondPageName + "\"; the page does not turn");
        m_OnButton = false;
        return;
    }
    engine::Object* pageA = nullptr;
    engine::Object* pageB = nullptr;
    if (m_OnMekuruTegami) {
        m_OnMekuruTegami = false;
        pageA = first;
        pageB = second;
    } else {
        // True means the second page's turn has been made. Page A is the one that travels out and
        // ends behind, page B the one that ends in front at the origin.
        m_OnMekuruTegami = true;
        // The event is saved on the first turn only, before the animation, so it counts even if
        // the board closes midway.
        if (!EventIsSet(LETTER_TURNED_EVENT_NO)) {
            ApplicationController::SaveEventInfoProc(LETTER_TURNED_EVENT_NO);
            DestroyTapImage();
        }
        pageA = second;
        pageB = first;
    }
    SendToTag(kAudioMixer, "PlayOpenMemoSound");
    auto& tweens = world().tweens();
    m_PageSequence = tweens.CreateSequence();
    // Three steps of 0.2 seconds, 0.6 in all. Page A slides out to x 0.248; page B moves to the
    // origin while A, still out at 0.248, takes the back height and depth; then A slides in to
    // rest at (0, 0.0121, -0.011). Changing depth while A is out to the side keeps the pages from
    // passing through each other.
    m_PageSequence.Append(tweens.LocalMoveX(pageA, kPageOutX, kPageStepTime))
        .Append(tweens.LocalMove(pageB, glm::vec3(0.0f), kPageStepTime))
        .Join(tweens.LocalMove(pageA, {kPageOutX, kPageBackPosition.y, kPageBackPosition.z}, kPageStepTime))
        .Append(tweens.LocalMoveX(pageA, 0.0f, kPageStepTime));
    // The callback holds a checked reference instead of a bare pointer, so it does nothing once
    // the board is gone.
    engine::Ref<ZoomItemCameraBoard> self(this);
    m_PageSequence.OnComplete([self] {
        if (self) self->PageTurnEnded();
    });
}

void ZoomItemCameraBoard::PageTurnEnded() {
    // The hint button belongs to the first page, so it goes after a turn to the second and returns
    // after the turn back.
    SetActive(m_HintButtonObj, !m_OnMekuruTegami);
    m_OnButton = false;
}

void ZoomItemCameraBoard::OnHintButton() {
    if (m_OnButton) return;
    DestroyTapImage();
    if (engine::Object* model = m_ItemObj.get()) {
        // Saved before the move, since OnItemButton needs it to undo the hint view. The busy flag
        // is left down, so the next tap on the item can leave the view.
        m_ItemPosBK = model->localPosition();
        model->SetLocalPosition(kHintViewPosition);
    }
    m_OnZoomHint = true;
    SetActive(m_HintButtonObj, false);
}

void ZoomItemCameraBoard::OnCloseButton() {
    BeginClose([this] { FinishClose(); });
}

void ZoomItemCameraBoard::FinishClose() {
    ReturnItemAndHideView();
    // The units came back with the groups above, so the mouse's close-up is findable.
    if (S().nowScreenNo == TUTORIAL_MOUSE_SCREEN_NO) {
        if (engine::Object* unit = FindWithTag("UnitShikake")) {
            // The message is optional, so a unit that does not handle it is no error.
            unit->SendMessage("DispFukidashiScreen716", {}, engine::Receiver::Optional);
        }
    }
    world().Destroy(object());
}

void ZoomItemCameraBoard::GetItemFromItem(int deleteItem, int getItem, int eventNo) {
    ReplaceItemAndClose(deleteItem, getItem, eventNo);
}

void ZoomItemCameraBoard::CombineProc(int item1, int item2, int combineItem, int eventNo) {
    CombineAndClose(item1, item2, combineItem, eventNo);
}

void ZoomItemCameraBoard::ChangeItemProc(const ChangeItemInfo& info) {
    // On a refused change the old number and model stay. The busy flag is lowered either way, so
    // the board takes taps again.
    if (ChangeZoomedItem(world(), info, "ZoomItemCameraBoard.ChangeItemProc")) {
        m_ItemNo = info.afterItemNo;
        ShowItemModel(info.afterItemNo);
    }
    m_OnButton = false;
}

engine::Co ZoomItemCameraBoard::CoUnDispCloseButtonCertainTime(float time) {
    // The close button is withheld for the given seconds and then shown again, whatever its state
    // was before.
    SetActive(m_CloseButtonObj, false);
    co_await engine::WaitSeconds(time);
    SetActive(m_CloseButtonObj, true);
}

void ZoomItemCameraBoard::StartUnDispCloseButtonCertainTime(float time) {
    StartCoroutine(CoUnDispCloseButtonCertainTime(time));
}

ESC_REGISTER_COMPONENT(ZoomItemCameraBoard)

// ---- ZoomItemBoard -----------------------------------------------------------------------

void ZoomItemBoard::Describe(engine::TypeBuilder<ZoomItemBoard>& t) {
    t.Field("m_ItemImage", &ZoomItemBoard::m_ItemImage);
    // The close image comes from the editor here, whereas the 3D and memo boards look theirs up by
    // path in OnCreate.
    t.Field("m_CloseImageObj", CloseImageField<ZoomItemBoard>());
    t.Op("DispItem", &ZoomItemBoard::DispItem);
    t.Op("OnItemButton", &ZoomItemBoard::OnItemButton);
    t.Op("OnCloseButton", &ZoomItemBoard::OnCloseButton);
    t.Op("ChangeItemProc", &ZoomItemBoard::ChangeItemProc);
}

void ZoomItemBoard::OnStart() { SendToTag(kUIController, "UnDispMenuButtonForZoomBoard"); }

void ZoomItemBoard::ShowPicture(int itemNo) {
    // The controller is called directly because a picture has to come back. Without one, the image
    // keeps what it was showing.
    ItemController* controller = ItemController::Find(world());
    if (!controller) {
        world().log().Error("ZoomItemBoard: no ItemController to take the item's picture from");
        return;
    }
    if (engine::Image* image = m_ItemImage.get()) image->SetSprite(controller->GetItemImage(itemNo));
}

void ZoomItemBoard::DispItem(const ZoomItemInfo& info) {
    m_ItemNo = info.itemNo;
    ShowPicture(m_ItemNo);
    // The picture goes through the image setting, but the size is set on the child found by name.
    // If that child has no rect, the new picture stays at its old size.
    engine::Object* picture = object()->Find("ItemImage");
    auto* rect = picture ? picture->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) {
        world().log().Error("ZoomItemBoard: no \"ItemImage\" rect to size");
        return;
    }
    const ItemSize size = ItemSizeOf(m_ItemNo);
    rect->SetSizeDelta({static_cast<float>(size.zoomsizex), static_cast<float>(size.zoomsizey)});
}

void ZoomItemBoard::OnCloseButton() {
    // The item goes back first, because RestoreMenuAndClose destroys the board. There is no camera
    // group to hide here.
    BeginClose([this] {
        ReturnZoomedItemToBar(world());
        RestoreMenuAndClose();
    });
}

void ZoomItemBoard::ChangeItemProc(const ChangeItemInfo& info) {
    if (ChangeZoomedItem(world(), info, "ZoomItemBoard.ChangeItemProc")) {
        m_ItemNo = info.afterItemNo;
        ShowPicture(m_ItemNo);  // the picture changes, its size stays
    }
    m_OnButton = false;
}

void ZoomItemBoard::CombineProc(int item1, int item2, int combineItem, int eventNo) {
    CombineAndClose(item1, item2, combineItem, eventNo);
}

ESC_REGISTER_COMPONENT(ZoomItemBoard)

// ---- ZoomBookBoard and ZoomMemoBoard -----------------------------------------------------

void ZoomBookBoard::Describe(engine::TypeBuilder<ZoomBookBoard>& t) {
    t.Field("m_CloseImageObj", CloseImageField<ZoomBookBoard>());
    t.Op("OnCloseButton", &ZoomBookBoard::OnCloseButton);
}

void ZoomBookBoard::OnStart() {
    SendToTag(kUIController, "UnDispMenuButtonForZoomBoard");
    SendToTag(kAudioMixer, "PlayBookTurnPageSound");
}

void ZoomBookBoard::OnCloseButton() {
    // Nothing is returned to the bar, since this board never holds a zoomed item.
    BeginClose([this] { RestoreMenuAndClose(); });
}

ESC_REGISTER_COMPONENT(ZoomBookBoard)

void ZoomMemoBoard::Describe(engine::TypeBuilder<ZoomMemoBoard>& t) {
    t.Field("m_OnEvent", &ZoomMemoBoard::m_OnEvent);
    t.Field("m_EventNo", &ZoomMemoBoard::m_EventNo);
    t.Op("OnCloseButton", &ZoomMemoBoard::OnCloseButton);
}

void ZoomMemoBoard::OnCreate() { m_CloseImageObj = object()->Find("CloseButton/Image"); }

void ZoomMemoBoard::OnStart() {
    SendToTag(kUIController, "UnDispMenuButtonForZoomBoard");
    SendToTag(kAudioMixer, "PlayOpenMemoSound");
    // The event is set on opening, so the memo counts as read without waiting for the close.
    if (m_OnEvent) ApplicationController::SaveEventInfoProc(m_EventNo);
}

void ZoomMemoBoard::OnCloseButton() {
    BeginClose([this] { RestoreMenuAndClose(); });
}

ESC_REGISTER_COMPONENT(ZoomMemoBoard)

}  // namespace game
