/*
 * Swings two pairs of gate leaves apart in mirror image, and poses both pairs already open at a
 * start where event 58 is set. InitProc writes absolute angles, while OpenDomeGate and
 * OpenFloorGate add a turn to the pose the leaves have, so they count on starting from the closed
 * pose. Both go through OpenPair, and the screen change waits for the left leaf to finish.
 */
#include "rooms/tenmon_gate.h"

#include "core/screen_controller.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game::rooms {

void ZelShikakeTenmonGate::Describe(engine::TypeBuilder<ZelShikakeTenmonGate>& t) {
    t.Field("m_DomeGateLObj", &ZelShikakeTenmonGate::m_DomeGateLObj);
    t.Field("m_DomeGateRObj", &ZelShikakeTenmonGate::m_DomeGateRObj);
    t.Field("m_FloorGateLObj", &ZelShikakeTenmonGate::m_FloorGateLObj);
    t.Field("m_FloorGateRObj", &ZelShikakeTenmonGate::m_FloorGateRObj);
    t.Op("InitProc", &ZelShikakeTenmonGate::InitProc);
    t.Op("OpenDomeGate", &ZelShikakeTenmonGate::OpenDomeGate);
    t.Op("OpenFloorGate", &ZelShikakeTenmonGate::OpenFloorGate);
}

void ZelShikakeTenmonGate::InitProc() {
    // Both pairs follow the one event, although they open at different moments in play.
    const bool open = EventIsSet(EVENT_GATES_OPEN);
    // An unset gate is skipped. The open angles equal what OpenPair adds to a closed leaf: -40 and
    // 40 for the dome, -100 and 100 for the floor.
    auto pose = [open](const engine::Ref<engine::Object>& gate, float openAngle) {
        if (gate) gate->SetLocalEulerAngles(glm::vec3(0.0f, open ? openAngle : 0.0f, 0.0f));
    };
    pose(m_DomeGateLObj, -kDomeAngle);
    pose(m_DomeGateRObj, kDomeAngle);
    pose(m_FloorGateLObj, -kFloorAngle);
    pose(m_FloorGateRObj, kFloorAngle);
}

void ZelShikakeTenmonGate::OpenPair(engine::Object* left, engine::Object* right, float angle, float seconds,
                                    std::function<void()> done) {
    auto& tweens = world().tweens();
    engine::Sequence s = tweens.CreateSequence();
    s.Append(tweens.LocalRotate(left, glm::vec3(0.0f, -angle, 0.0f), seconds, engine::RotateMode::LocalAxisAdd)
                 .OnComplete(WhileAlive(std::move(done))));
    // Joined, not appended, so the right leaf turns alongside the left. With equal durations, the
    // left leaf's completion stands for both.
    s.Join(tweens.LocalRotate(right, glm::vec3(0.0f, angle, 0.0f), seconds, engine::RotateMode::LocalAxisAdd));
}

void ZelShikakeTenmonGate::OpenDomeGate() {
    SendToTag("RoomController", "ChangeSky");
    // A missing leaf stops here, after the sky message but before any tween, so no screen change
    // follows.
    if (!Require(m_DomeGateLObj, "m_DomeGateLObj") || !Require(m_DomeGateRObj, "m_DomeGateRObj")) return;
    OpenPair(m_DomeGateLObj.get(), m_DomeGateRObj.get(), kDomeAngle, kDomeSeconds,
             [this] { StartMoveScreen(kDomeWait, kDomeScreenNo); });
}

void ZelShikakeTenmonGate::OpenFloorGate() {
    PlaySound("PlayOpenHirakidoSound");
    if (!Require(m_FloorGateLObj, "m_FloorGateLObj") || !Require(m_FloorGateRObj, "m_FloorGateRObj")) return;
    OpenPair(m_FloorGateLObj.get(), m_FloorGateRObj.get(), kFloorAngle, kFloorSeconds,
             [this] { MoveScreen(kFloorScreenNo); });
}

ESC_REGISTER_COMPONENT(ZelShikakeTenmonGate)

}  // namespace game::rooms
