#pragma once
// The room's pick-up objects: shown while their item is still to be found.
#include <vector>

#include "core/const.h"
#include "engine/component.h"
#include "engine/ref.h"

namespace engine {
class Object;
}

namespace game {

class GetItemController : public engine::Component {
    ESC_COMPONENT_TYPE(GetItemController)
public:
    static void Describe(engine::TypeBuilder<GetItemController>& t);

    void InitGetItemController();
    void UnDispGetItem(int itemNo);

    // The pick-up object of each item number; entries may be empty.
    std::vector<engine::Ref<engine::Object>> m_GetItemObj =
        std::vector<engine::Ref<engine::Object>>(Const::ITEM_COUNT);
};

}  // namespace game
