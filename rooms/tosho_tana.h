#pragma once
// The library's bookshelf, which turns aside to open the inner garden's way (event
// 35), and the book that slides out of it (event 44).
#include <glm/glm.hpp>

#include "engine/ref.h"
#include "rooms/gimmick.h"

namespace game::rooms {

class ZelShikakeToshoTana : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeToshoTana)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeToshoTana>& t);

    static constexpr int EVENT_TANA_MOVED = 35;
    static constexpr int EVENT_BOOK_MOVED = 44;
    static constexpr float kTanaAngle = -11.0f;
    static constexpr float kTanaSeconds = 1.5f;
    static constexpr int kTanaScreenNo = 105;
    static constexpr float kBookOpenX = -0.514f;
    static constexpr float kBookSeconds = 0.8f;

    void InitProc();
    void InitTanaProc();
    void InitBookUgoku();
    void MoveTana();
    void MoveBook();

    engine::Ref<engine::Object> m_ToshoTanaMoveObj;
    engine::Ref<engine::Object> m_BookUgokuObj;
    glm::vec3 m_BookUgokuPosBK{0.0f};

protected:
    void OnCreate() override;
};

}  // namespace game::rooms
