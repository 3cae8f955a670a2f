/*
 * Draws a cell of the item bar and runs its tap rule: one tap selects the item, the next opens it
 * on the zoom board. Item states and the slot table live in the shared game state and are saved
 * after each change here; the cell itself keeps its item number and the look of its frame.
 * Requests to delete or change an item carry its number, and a cell with another number ignores
 * them. The two picture components only read the shared data.
 */
#include "core/item_cell.h"

#include <glm/gtc/quaternion.hpp>

#include "core/application_controller.h"
#include "core/camera_pos.h"
#include "core/item_controller.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

namespace Item = Const::ItemInfo;

namespace {

GameState& S() { return ApplicationController::State(); }

// The item controller's picture for an item; the caller names itself in the error
// line when there is no controller.
bool PictureOf(engine::World& world, int itemNo, const char* who, std::string& sprite) {
    // On failure the sprite argument is left untouched and the callers keep the picture they
    // already show.
    ItemController* controller = ItemController::Find(world);
    if (!controller) {
        world.log().Error(std::string(who) + ": no ItemController to take item pictures from");
        return false;
    }
    sprite = controller->GetItemImage(itemNo);
    return true;
}

}  // namespace

// ---- ItemCell ------------------------------------------------------------------------

void ItemCell::Describe(engine::TypeBuilder<ItemCell>& t) {
    t.Field("m_ItemNo", &ItemCell::m_ItemNo);
    t.Field("m_FrameWakuImageOnColor", &ItemCell::m_FrameWakuImageOnColor);
    t.Op("SetItemNo", &ItemCell::SetItemNo);
    t.Op("UnDispFrameImage", &ItemCell::UnDispFrameImage);
    t.Op("UnDispFrameImageFromZoomBoard", &ItemCell::UnDispFrameImageFromZoomBoard);
    t.Op("DeleteItem", &ItemCell::DeleteItem);
    t.Op("DeleteItemPointingAtItemNo", &ItemCell::DeleteItemPointingAtItemNo);
    t.Op("ChangeItemImage", &ItemCell::ChangeItemImage);
    t.Op("ReplaceItemNo", &ItemCell::ReplaceItemNo);
    t.Op("OnItemButton", &ItemCell::OnItemButton);
}

void ItemCell::FindParts() {
    if (m_PartsFound) return;
    // Set before the search, so the search runs once and missing parts are logged once, not at
    // every later call.
    m_PartsFound = true;
    engine::Object* self = object();
    if (engine::Object* o = self->Find("ItemImage")) m_ItemImage = o->GetComponent<engine::Image>();
    m_FrameImageObj = self->Find("FrameImage");
    if (engine::Object* o = self->Find("FrameImage/FrameWakuImage")) {
        m_FrameWakuImage = o->GetComponent<engine::Image>();
    }
    if (!m_ItemImage || !m_FrameImageObj || !m_FrameWakuImage) {
        world().log().Error("ItemCell: the cell lacks \"ItemImage\", \"FrameImage\" or \"FrameImage/FrameWakuImage\"");
    }
}

void ItemCell::OnCreate() { FindParts(); }

void ItemCell::OnStart() { UnDispFrameImage(); }

// Multiplying on the right turns the frame about its own z axis. At -2 degrees a step, a full turn
// takes 180 fixed steps.
void ItemCell::OnFixedUpdate() {
    if (!m_OnKaiten || !m_FrameImageObj) return;
    engine::Object* frame = m_FrameImageObj.get();
    const glm::quat turn = glm::angleAxis(glm::radians(kFrameTurnDegrees), glm::vec3(0.0f, 0.0f, 1.0f));
    frame->SetLocalRotation(frame->localRotation() * turn);
}

// A rejected number leaves both the old number and the old picture in place.
void ItemCell::SetItemNo(int itemNo) {
    if (!CheckItemNo(world(), itemNo, "ItemCell.SetItemNo")) return;
    m_ItemNo = itemNo;
    ShowItem();
}

// The size follows the item number even when no controller supplies a picture.
void ItemCell::ShowItem() {
    FindParts();
    if (!m_ItemImage) return;
    std::string sprite;
    if (PictureOf(world(), m_ItemNo, "ItemCell", sprite)) m_ItemImage->SetSprite(sprite);
    if (auto* rt = m_ItemImage->object()->GetComponent<engine::RectTransform>()) {
        const ItemSize size = ItemSizeOf(m_ItemNo);
        rt->SetSizeDelta({static_cast<float>(size.sizex), static_cast<float>(size.sizey)});
    }
}

// Clears the look only; the item's state stays as it is. The rotation goes back to identity so
// that the next selection starts from an upright frame.
void ItemCell::UnDispFrameImage() {
    FindParts();
    if (m_FrameWakuImage) m_FrameWakuImage->SetColor(CONST_OFF_COLOR.ToColor());
    m_OnKaiten = false;
    if (m_FrameImageObj) m_FrameImageObj->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// Only a selected item goes back to GET_ITEM. One in ZOOM_ITEM keeps its state, but its frame is
// cleared all the same.
void ItemCell::UnDispFrameImageFromZoomBoard() {
    if (CheckItemNo(world(), m_ItemNo, "ItemCell")) {
        int& state = S().itemInfo[static_cast<std::size_t>(m_ItemNo)];
        if (state == Item::SELECT_ITEM) {
            state = Item::GET_ITEM;
            ApplicationController::SaveItemInfoProc();
        }
    }
    UnDispFrameImage();
}

void ItemCell::DeleteItem(int itemNo) {
    // A cell already destroyed must not run this again, or it could empty a second slot that holds
    // the same number.
    if (itemNo != m_ItemNo || object()->IsDestroyed()) return;
    auto& tbl = S().itemTBL;
    // Frees the first matching slot only: with slots 4, 7, 4, deleting item 4 empties the first
    // and keeps the last. Just that slot is saved, and the item's entry in itemInfo is not
    // touched.
    for (std::size_t i = 0; i < tbl.size(); ++i) {
        if (tbl[i] != itemNo) continue;
        tbl[i] = Const::EMPTY_SLOT;
        ApplicationController::SaveItemTBLProc(static_cast<int>(i));
        break;
    }
    world().Destroy(object());
}

// The number is compared before it is checked, so only the cell that is addressed logs a bad new
// number. The slot table is not updated here.
void ItemCell::ChangeItemImage(const ChangeItemInfo& info) {
    if (info.beforeItemNo != m_ItemNo) return;
    if (!CheckItemNo(world(), info.afterItemNo, "ItemCell.ChangeItemImage")) return;
    m_ItemNo = info.afterItemNo;
    ShowItem();
}

// Changes the number without redrawing: the old picture stays until something calls ShowItem.
void ItemCell::ReplaceItemNo(const ChangeItemInfo& info) {
    if (info.beforeItemNo != m_ItemNo) return;
    if (!CheckItemNo(world(), info.afterItemNo, "ItemCell.ReplaceItemNo")) return;
    m_ItemNo = info.afterItemNo;
}

// An item in GET_ITEM goes to SELECT_ITEM on the first tap and to ZOOM_ITEM on the second; in any
// other state a tap only plays the sound. While moves are locked even the sound is left out.
void ItemCell::OnItemButton() {
    GameState& s = S();
    if (s.onMoveLock) return;
    SendToTag("AudioMixerController", "PlaySystemButtonTapSound");
    if (!CheckItemNo(world(), m_ItemNo, "ItemCell")) return;
    int& state = s.itemInfo[static_cast<std::size_t>(m_ItemNo)];
    if (state == Item::GET_ITEM) {
        // Clearing the frames must come before this one is lit, since the message goes to every
        // object with the tag and may reach this cell too. The item's own state is likewise
        // written after the held items are returned, so that step cannot undo it.
        world().SendToAllWithTag("ItemCell", "UnDispFrameImage");
        ReturnHeldItemsToGet(Item::SELECT_ITEM, false);
        FindParts();
        if (m_FrameWakuImage) m_FrameWakuImage->SetColor(m_FrameWakuImageOnColor.ToColor());
        m_OnKaiten = true;
        state = Item::SELECT_ITEM;
        ApplicationController::SaveItemInfoProc();
    } else if (state == Item::SELECT_ITEM) {
        ReturnHeldItemsToGet(Item::ZOOM_ITEM, true);
        state = Item::ZOOM_ITEM;
        ApplicationController::SaveItemInfoProc();
        // Sent last, when the state is already ZOOM_ITEM and saved. The frame is not cleared here
        // and keeps turning.
        SendToTag("UIController", "DispZoomItemBoard",
                  engine::Value::Record(ZoomItemInfo(m_ItemNo, Const::ZoomItemType::ZOOM_ITEM)));
    }
}

ESC_REGISTER_COMPONENT(ItemCell)

// ---- ItemImage, AutoDispItemImage ---------------------------------------------------------

void ItemImage::Describe(engine::TypeBuilder<ItemImage>& t) { t.Field("m_ItemNo", &ItemImage::m_ItemNo); }

// The number is read at each enabling, so a changed m_ItemNo shows the next time. Unlike the cell,
// this leaves the picture's size alone.
void ItemImage::OnEnable() {
    auto* image = GetComponent<engine::Image>();
    if (!image) {
        world().log().Error("ItemImage: no image on \"" + object()->Path() + "\"");
        return;
    }
    std::string sprite;
    if (PictureOf(world(), m_ItemNo, "ItemImage", sprite)) image->SetSprite(sprite);
}

ESC_REGISTER_COMPONENT(ItemImage)

void AutoDispItemImage::Describe(engine::TypeBuilder<AutoDispItemImage>& t) {
    t.Field("m_ItemNo", &AutoDispItemImage::m_ItemNo);
}

// Any state other than NO_ITEM counts as found, and the whole object is hidden, not just its
// image. The test runs only at start, so an item found later does not hide it from here.
void AutoDispItemImage::OnStart() {
    if (!CheckItemNo(world(), m_ItemNo, "AutoDispItemImage")) return;
    if (S().itemInfo[static_cast<std::size_t>(m_ItemNo)] != Item::NO_ITEM) object()->SetActive(false);
}

ESC_REGISTER_COMPONENT(AutoDispItemImage)

}  // namespace game
