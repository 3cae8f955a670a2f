/*
 * Sets the rocket top's height from the open event and animates its opening. OnCreate must run
 * before InitProc, because it reads the closed height that InitProc returns to. OpenRocketTop does
 * not set the event, so without it the next InitProc would lower the top again.
 */
#include "rooms/rocket.h"

#include "core/screen_controller.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game::rooms {

void ZelShikakeRocket::Describe(engine::TypeBuilder<ZelShikakeRocket>& t) {
    t.Field("m_RocketTopObj", &ZelShikakeRocket::m_RocketTopObj);
    t.Op("InitProc", &ZelShikakeRocket::InitProc);
    t.Op("InitRocketTopProc", &ZelShikakeRocket::InitRocketTopProc);
    t.Op("OpenRocketTop", &ZelShikakeRocket::OpenRocketTop);
}

void ZelShikakeRocket::OnCreate() {
    if (Require(m_RocketTopObj, "m_RocketTopObj")) m_RocketTopPosY = m_RocketTopObj->localPosition().y;
}

void ZelShikakeRocket::InitProc() { InitRocketTopProc(); }

void ZelShikakeRocket::InitRocketTopProc() {
    engine::Object* top = m_RocketTopObj.get();
    if (!top) return;
    glm::vec3 p = top->localPosition();
    p.y = EventIsSet(EVENT_ROCKET_OPEN) ? CONST_RocketTopMovePosY : m_RocketTopPosY;
    top->SetLocalPosition(p);
}

void ZelShikakeRocket::OpenRocketTop() {
    PlaySound("PlayOpenRocketFutaSound");
    // Without a top the method ends here, and as the view moves only when the tween completes, no
    // screen change follows.
    if (!Require(m_RocketTopObj, "m_RocketTopObj")) return;
    world()
        .tweens()
        .LocalMoveY(m_RocketTopObj.get(), CONST_RocketTopMovePosY, kOpenSeconds)
        .OnComplete(WhileAlive([this] { MoveScreen(kOpenScreenNo); }));
}

ESC_REGISTER_COMPONENT(ZelShikakeRocket)

}  // namespace game::rooms
