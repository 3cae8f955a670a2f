/*
 * Poses the bookshelf and its book from saved events, and animates them when they are moved.
 * InitProc puts both straight where their events say, while MoveTana and MoveBook play the same
 * changes as motions and leave the events untouched. OnCreate must run first, since it records the
 * book's resting place.
 */
#include "rooms/tosho_tana.h"

#include "core/screen_controller.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game::rooms {

void ZelShikakeToshoTana::Describe(engine::TypeBuilder<ZelShikakeToshoTana>& t) {
    t.Field("m_ToshoTanaMoveObj", &ZelShikakeToshoTana::m_ToshoTanaMoveObj);
    t.Field("m_BookUgokuObj", &ZelShikakeToshoTana::m_BookUgokuObj);
    t.Op("InitProc", &ZelShikakeToshoTana::InitProc);
    t.Op("InitTanaProc", &ZelShikakeToshoTana::InitTanaProc);
    t.Op("InitBookUgoku", &ZelShikakeToshoTana::InitBookUgoku);
    t.Op("MoveTana", &ZelShikakeToshoTana::MoveTana);
    t.Op("MoveBook", &ZelShikakeToshoTana::MoveBook);
}

void ZelShikakeToshoTana::OnCreate() {
    Require(m_ToshoTanaMoveObj, "m_ToshoTanaMoveObj");
    if (Require(m_BookUgokuObj, "m_BookUgokuObj")) m_BookUgokuPosBK = m_BookUgokuObj->localPosition();
}

void ZelShikakeToshoTana::InitProc() {
    InitTanaProc();
    InitBookUgoku();
}

void ZelShikakeToshoTana::InitTanaProc() {
    if (!m_ToshoTanaMoveObj) return;
    m_ToshoTanaMoveObj->SetLocalEulerAngles(glm::vec3(0.0f, EventIsSet(EVENT_TANA_MOVED) ? kTanaAngle : 0.0f, 0.0f));
}

void ZelShikakeToshoTana::InitBookUgoku() {
    if (!m_BookUgokuObj) return;
    glm::vec3 p = m_BookUgokuPosBK;
    // Only x changes; y and z stay as recorded at creation. Before OnCreate that record is still
    // zero.
    if (EventIsSet(EVENT_BOOK_MOVED)) p.x = kBookOpenX;
    m_BookUgokuObj->SetLocalPosition(p);
}

void ZelShikakeToshoTana::MoveTana() {
    SendToTag("RoomController", "DispInitUchiniwa");
    PlaySound("PlayMoveHondanaSound");
    if (!Require(m_ToshoTanaMoveObj, "m_ToshoTanaMoveObj")) return;
    // The turn is added to the shelf's present angle: from 0 it ends at -11, the pose InitTanaProc
    // sets, but a second run would end at -22. The screen change waits for the turn to finish.
    world()
        .tweens()
        .LocalRotate(m_ToshoTanaMoveObj.get(), glm::vec3(0.0f, kTanaAngle, 0.0f), kTanaSeconds,
                     engine::RotateMode::LocalAxisAdd)
        .OnComplete(WhileAlive([this] { MoveScreen(kTanaScreenNo); }));
}

void ZelShikakeToshoTana::MoveBook() {
    PlaySound("PlayUgokasuBookSound");
    if (!Require(m_BookUgokuObj, "m_BookUgokuObj")) return;
    world().tweens().LocalMoveX(m_BookUgokuObj.get(), kBookOpenX, kBookSeconds);
}

ESC_REGISTER_COMPONENT(ZelShikakeToshoTana)

}  // namespace game::rooms
