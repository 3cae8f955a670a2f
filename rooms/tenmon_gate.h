#pragma once
// The observatory's two pairs of gates: the dome gates open under the changing sky,
// then the floor gates; both pairs stand open at every start once the clock dials are
// solved (event 58).
#include "engine/ref.h"
#include "rooms/gimmick.h"

namespace game::rooms {

class ZelShikakeTenmonGate : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeTenmonGate)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeTenmonGate>& t);

    static constexpr int EVENT_GATES_OPEN = 58;
    static constexpr float kDomeAngle = 40.0f;
    static constexpr float kDomeSeconds = 4.0f;
    static constexpr float kDomeWait = 1.0f;
    static constexpr int kDomeScreenNo = 613;
    static constexpr float kFloorAngle = 100.0f;
    static constexpr float kFloorSeconds = 1.2f;
    static constexpr int kFloorScreenNo = 614;

    void InitProc();
    void OpenDomeGate();
    void OpenFloorGate();

    engine::Ref<engine::Object> m_DomeGateLObj;
    engine::Ref<engine::Object> m_DomeGateRObj;
    engine::Ref<engine::Object> m_FloorGateLObj;
    engine::Ref<engine::Object> m_FloorGateRObj;

private:
    // Left by -angle and right by +angle about their own Y together; the left gate's
    // turn carries the completion.
    void OpenPair(engine::Object* left, engine::Object* right, float angle, float seconds,
                  std::function<void()> done);
};

}  // namespace game::rooms
