/*
 * Shows or hides the room's pick-up objects, with the item number as the index into both the
 * object list and the shared item states. One call sets the whole room from those states; the
 * other hides a single object and leaves its item's state alone.
 */
#include "core/get_item_controller.h"

#include "core/application_controller.h"
#include "core/item_controller.h"
#include "engine/object.h"
#include "engine/world.h"

namespace game {

void GetItemController::Describe(engine::TypeBuilder<GetItemController>& t) {
    t.Field("m_GetItemObj", &GetItemController::m_GetItemObj);
    t.Op("InitGetItemController", &GetItemController::InitGetItemController);
    t.Op("UnDispGetItem", &GetItemController::UnDispGetItem);
}

void GetItemController::InitGetItemController() {
    const auto& info = ApplicationController::State().itemInfo;
    for (std::size_t i = 0; i < m_GetItemObj.size(); ++i) {
        engine::Object* obj = m_GetItemObj[i].get();
        if (!obj) continue;
        // The list can be longer than the state array; this keeps the next read inside it.
        if (i >= info.size()) {
            world().log().Error("GetItemController: pick-up object " + std::to_string(i) +
                                " has no item number; left as it is");
            continue;
        }
        obj->SetActive(info[i] == Const::ItemInfo::NO_ITEM);
    }
}

void GetItemController::UnDispGetItem(int itemNo) {
    if (!CheckItemNo(world(), itemNo, "UnDispGetItem")) return;
    const auto index = static_cast<std::size_t>(itemNo);
    // A valid item number can still lie past the end of a shorter list; such an item has no object
    // to hide.
    if (index >= m_GetItemObj.size()) return;
    if (engine::Object* obj = m_GetItemObj[index].get()) obj->SetActive(false);
}

ESC_REGISTER_COMPONENT(GetItemController)

}  // namespace game
