#pragma once
// The underground passage's four valve handles: three fixed ones and one fitted from
// the handle item. Each turn is one animation with its own event, its clip and its
// next screen; the turn that completes the set marks all four turned, lets the sky
// opening grow and moves on to the sky view. The pond of the clock tower is lowered
// by a separate call, and stands lowered at every start once all four are turned.
#include <array>

#include "engine/ref.h"
#include "rooms/gimmick.h"

namespace game::rooms {

class ZelShikakeChikaTsuroHandle : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeChikaTsuroHandle)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeChikaTsuroHandle>& t);

    static constexpr float CONST_UP_WATER_POSY = -0.05078f;
    static constexpr float CONST_DOWN_WATER_POSY = -0.3f;
    static constexpr int EVENT_HANDLE_FITTED = 81;
    static constexpr int EVENT_ALL_TURNED = 86;
    static constexpr float kTurnSeconds = 3.0f;
    static constexpr float kWaterSeconds = 5.0f;
    static constexpr float kMoveWait = 1.0f;
    static constexpr int kSkyScreenNo = 361;
    static constexpr int kPondScreenNo = 400;

    // One row per handle: its event, the turn (two full turns past the rest pose it ends
    // in), that rest pose and the screen after it when it is not the last.
    struct Turn {
        int eventNo;
        glm::vec3 by;
        glm::vec3 rest;
        int nextScreen;
    };
    static constexpr std::array<Turn, 4> kTurns{{
        {82, {-945.0f, 0.0f, 0.0f}, {-225.0f, 0.0f, 0.0f}, 421},
        {83, {765.0f, 0.0f, 0.0f}, {45.0f, 0.0f, 0.0f}, 435},
        {84, {0.0f, 0.0f, 855.0f}, {0.0f, 0.0f, 135.0f}, 425},
        {85, {0.0f, 0.0f, 810.0f}, {0.0f, 0.0f, 90.0f}, 432},  // the fitted handle
    }};

    void InitProc();
    void InitHandle();
    void InitTokeiTouWater();
    void TurnHandle1() { TurnHandle(0); }
    void TurnHandle2() { TurnHandle(1); }
    void TurnHandle3() { TurnHandle(2); }
    void TurnSetItemHandle() { TurnHandle(3); }
    void DispSetItemHandle();
    void SageruTokeiTowerIkeWater();
    bool CheckTurnAllHandle() const;
    void TurnAllHandleProc();
    void PlayHandleSound() { PlayOwnSound(); }

    engine::Ref<engine::Object> m_Handle1Obj;
    engine::Ref<engine::Object> m_Handle2Obj;
    engine::Ref<engine::Object> m_Handle3Obj;
    engine::Ref<engine::Object> m_SetItemHandleObj;
    engine::Ref<engine::Object> m_TokeiTouWaterObj;

private:
    engine::Object* HandleObj(int index) const;
    void TurnHandle(int index);
};

}  // namespace game::rooms
