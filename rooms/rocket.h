#pragma once
// The start room's rocket: its top rises once the rocket lock is open (event 2) and
// the view moves to the opened top.
#include "engine/ref.h"
#include "rooms/gimmick.h"

namespace game::rooms {

class ZelShikakeRocket : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeRocket)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeRocket>& t);

    static constexpr float CONST_RocketTopMovePosY = 1.6631f;
    static constexpr int EVENT_ROCKET_OPEN = 2;
    static constexpr float kOpenSeconds = 0.8f;
    static constexpr int kOpenScreenNo = 113;

    void InitProc();
    void InitRocketTopProc();
    void OpenRocketTop();

    engine::Ref<engine::Object> m_RocketTopObj;
    float m_RocketTopPosY = 0.0f;

protected:
    void OnCreate() override;
};

}  // namespace game::rooms
