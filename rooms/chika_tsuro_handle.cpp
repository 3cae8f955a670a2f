/*
 * Sets four valve handles and a water surface to match saved events, and animates their changes.
 * The public turn methods share TurnHandle, whose index picks both the row in kTurns and the
 * object to rotate. It saves the row's event before the animation; when the rotation ends, control
 * goes to the row's next screen or, with all four events set, to TurnAllHandleProc. Lowering the
 * water is a separate entry that saves no event.
 */
#include "rooms/chika_tsuro_handle.h"

#include "core/application_controller.h"
#include "core/screen_controller.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game::rooms {

void ZelShikakeChikaTsuroHandle::Describe(engine::TypeBuilder<ZelShikakeChikaTsuroHandle>& t) {
    using H = ZelShikakeChikaTsuroHandle;
    t.Field("m_Handle1Obj", &H::m_Handle1Obj);
    t.Field("m_Handle2Obj", &H::m_Handle2Obj);
    t.Field("m_Handle3Obj", &H::m_Handle3Obj);
    t.Field("m_SetItemHandleObj", &H::m_SetItemHandleObj);
    t.Field("m_TokeiTouWaterObj", &H::m_TokeiTouWaterObj);
    t.Op("InitProc", &H::InitProc);
    t.Op("InitHandle", &H::InitHandle);
    t.Op("InitTokeiTouWater", &H::InitTokeiTouWater);
    t.Op("TurnHandle1", &H::TurnHandle1);
    t.Op("TurnHandle2", &H::TurnHandle2);
    t.Op("TurnHandle3", &H::TurnHandle3);
    t.Op("TurnSetItemHandle", &H::TurnSetItemHandle);
    t.Op("DispSetItemHandle", &H::DispSetItemHandle);
    t.Op("SageruTokeiTowerIkeWater", &H::SageruTokeiTowerIkeWater);
    t.Op("TurnAllHandleProc", &H::TurnAllHandleProc);
    t.Op("PlayHandleSound", &H::PlayHandleSound);
}

namespace {
// The order must match kTurns, since one index reads all three tables: index 3 gives event 85,
// m_SetItemHandleObj and its name for the error check.
constexpr std::array<engine::Ref<engine::Object> ZelShikakeChikaTsuroHandle::*, 4> kHandleFields{
    &ZelShikakeChikaTsuroHandle::m_Handle1Obj, &ZelShikakeChikaTsuroHandle::m_Handle2Obj,
    &ZelShikakeChikaTsuroHandle::m_Handle3Obj, &ZelShikakeChikaTsuroHandle::m_SetItemHandleObj};
constexpr std::array<const char*, 4> kHandleFieldNames{"m_Handle1Obj", "m_Handle2Obj", "m_Handle3Obj",
                                                       "m_SetItemHandleObj"};
}  // namespace

engine::Object* ZelShikakeChikaTsuroHandle::HandleObj(int index) const {
    return (this->*kHandleFields[static_cast<std::size_t>(index)]).get();
}

void ZelShikakeChikaTsuroHandle::InitProc() {
    InitHandle();
    InitTokeiTouWater();
}

// A handle not yet turned goes to zero, the pose the turn amounts count from: -945 degrees is two
// full turns past -225, so a handle stands the same after its animation and after a later start.
void ZelShikakeChikaTsuroHandle::InitHandle() {
    for (int i = 0; i < 4; ++i) {
        engine::Object* handle = HandleObj(i);
        if (!handle) continue;
        const Turn& row = kTurns[static_cast<std::size_t>(i)];
        handle->SetLocalEulerAngles(EventIsSet(row.eventNo) ? row.rest : glm::vec3(0.0f));
    }
    if (m_SetItemHandleObj) m_SetItemHandleObj->SetActive(EventIsSet(EVENT_HANDLE_FITTED));
}

void ZelShikakeChikaTsuroHandle::InitTokeiTouWater() {
    engine::Object* water = m_TokeiTouWaterObj.get();
    if (!water) return;
    glm::vec3 p = water->localPosition();
    p.y = EventIsSet(EVENT_ALL_TURNED) ? CONST_DOWN_WATER_POSY : CONST_UP_WATER_POSY;
    water->SetLocalPosition(p);
}

void ZelShikakeChikaTsuroHandle::TurnHandle(int index) {
    const Turn& row = kTurns[static_cast<std::size_t>(index)];
    // Saved before the check below, which reads the events: with 82, 83 and 85 set, turning the
    // third handle saves 84 and then 86, and leads to screen 361 instead of 425.
    ApplicationController::SaveEventInfoProc(row.eventNo);
    // The last of the four turns stands for all four turned: saved with it, not when its
    // three seconds are over, so that a game ended mid-turn does not leave the pond and
    // the tower base out of reach with every handle's way already gone.
    if (CheckTurnAllHandle()) ApplicationController::SaveEventInfoProc(EVENT_ALL_TURNED);
    PlayHandleSound();
    // Checks again when the turn ends, so the events set by then choose the way on, not those at
    // the tap.
    auto done = [this, next = row.nextScreen] {
        if (CheckTurnAllHandle()) {
            TurnAllHandleProc();
        } else {
            MoveScreen(next);
        }
    };
    const auto& handle = this->*kHandleFields[static_cast<std::size_t>(index)];
    if (!Require(handle, kHandleFieldNames[static_cast<std::size_t>(index)])) {
        // Without its part the turn still counts, so the passage never leaves the player stuck.
        done();
        return;
    }
    world()
        .tweens()
        .LocalRotate(handle.get(), row.by, kTurnSeconds, engine::RotateMode::LocalAxisAdd)
        .OnComplete(WhileAlive(done));
}

bool ZelShikakeChikaTsuroHandle::CheckTurnAllHandle() const {
    for (const Turn& row : kTurns) {
        if (!EventIsSet(row.eventNo)) return false;
    }
    return true;
}

void ZelShikakeChikaTsuroHandle::TurnAllHandleProc() {
    ApplicationController::SaveEventInfoProc(EVENT_ALL_TURNED);
    SendToTag("RoomController", "SizeUpSkyTarnel");
    StartMoveScreen(kMoveWait, kSkyScreenNo);
}

// The animation changes the height alone, and a missing water object still moves the player on.
// The lowered level survives the next InitTokeiTouWater only with event 86 set; otherwise the
// height returns to -0.05078.
void ZelShikakeChikaTsuroHandle::SageruTokeiTowerIkeWater() {
    PlaySound("PlayOpenNezumiDaizaSound");
    auto moveOn = [this] { StartMoveScreen(kMoveWait, kPondScreenNo); };
    if (!Require(m_TokeiTouWaterObj, "m_TokeiTouWaterObj")) {
        moveOn();
        return;
    }
    world()
        .tweens()
        .LocalMoveY(m_TokeiTouWaterObj.get(), CONST_DOWN_WATER_POSY, kWaterSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete(WhileAlive(moveOn));
}

// Saves nothing: the next InitHandle hides the handle again unless event 81 is set.
void ZelShikakeChikaTsuroHandle::DispSetItemHandle() {
    if (m_SetItemHandleObj) m_SetItemHandleObj->SetActive(true);
}

ESC_REGISTER_COMPONENT(ZelShikakeChikaTsuroHandle)

}  // namespace game::rooms
