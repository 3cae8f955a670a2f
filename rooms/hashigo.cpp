/*
 * Turns one part about its y axis between a start, a middle and an end angle, and hides a second
 * part that limits how far the turn may go. Saved events hold the state: the Init methods rebuild
 * the look from them, and the two button handlers save the next one and then ask for a screen. The
 * handlers turn nothing themselves; MoveHashigo runs the turn and moves the screen on when it
 * ends.
 */
#include "rooms/hashigo.h"

#include "core/application_controller.h"
#include "core/screen_controller.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game::rooms {

void ZelShikakeHashigo::Describe(engine::TypeBuilder<ZelShikakeHashigo>& t) {
    using H = ZelShikakeHashigo;
    t.Field("m_HashigoObj", &H::m_HashigoObj);
    t.Field("m_HashiraObj", &H::m_HashiraObj);
    t.Op("InitProc", &H::InitProc);
    t.Op("InitHashigoProc", &H::InitHashigoProc);
    t.Op("InitHashiraProc", &H::InitHashiraProc);
    t.Op("MoveHashigoStartToTochu", &H::MoveHashigoStartToTochu);
    t.Op("MoveHashigoTochuToEnd", &H::MoveHashigoTochuToEnd);
    t.Op("MoveHashigoStartToEnd", &H::MoveHashigoStartToEnd);
    t.Op("KakureruHashira", &H::KakureruHashira);
    t.Op("PlayHashigoSound", &H::PlayHashigoSound);
    t.Op("StopHashigoSound", &H::StopHashigoSound);
}

void ZelShikakeHashigo::InitProc() {
    InitHashigoProc();
    InitHashiraProc();
}

void ZelShikakeHashigo::InitHashigoProc() {
    if (!Require(m_HashigoObj, "m_HashigoObj")) return;
    // EVENT_END is tested first because EVENT_TOCHU stays set after a turn made in two steps: with
    // both set, the end angle must win.
    const float angle = EventIsSet(EVENT_END) ? kEndAngle : EventIsSet(EVENT_TOCHU) ? kTochuAngle : kStartAngle;
    m_HashigoObj->SetLocalEulerAngles(glm::vec3(0.0f, angle, 0.0f));
}

void ZelShikakeHashigo::InitHashiraProc() {
    if (Require(m_HashiraObj, "m_HashiraObj")) m_HashiraObj->SetActive(!EventIsSet(EVENT_HASHIRA));
}

void ZelShikakeHashigo::MoveHashigo(const Turn& turn) {
    PlayOwnSound();
    // A negative midWait means no screen change on the way; 0 still starts one.
    if (turn.midWait >= 0.0f) StartMoveScreen(turn.midWait, turn.midScreen);
    auto ended = WhileAlive([this, screen = turn.endScreen] {
        StopOwnSound();
        MoveScreen(screen);
    });
    // Without the part the turn counts as finished at once, so the sound stops and the player
    // still reaches the end screen.
    if (!Require(m_HashigoObj, "m_HashigoObj")) return ended();
    // turn.by is added to the present angle: 30 on top of 10 ends at 40. The part must therefore
    // still stand at the turn's start, not at the angle InitHashigoProc gives once the new event
    // is saved.
    world()
        .tweens()
        .LocalRotate(m_HashigoObj.get(), glm::vec3(0.0f, turn.by, 0.0f), turn.seconds, engine::RotateMode::LocalAxisAdd)
        .SetEase(engine::Ease::Linear)
        .OnComplete(ended);
}

void ZelShikakeHashigo::KakureruHashira() { StartCoroutine(CoKakureruHashira()); }

engine::Co ZelShikakeHashigo::CoKakureruHashira() {
    // The puff is not kept: it clears itself.
    world().InstantiateAt(kSmokePrefab, kSmokeAt.position, engine::QuatFromEuler(kSmokeAt.euler), object());
    PlaySound("PlaySmokeSound");
    co_await engine::WaitSeconds(0.5f);
    // Hidden 0.5 s into the puff, with the screen moving on at 1.5 s. No event is saved here, so a
    // later InitHashiraProc shows the part again unless EVENT_HASHIRA is set.
    if (m_HashiraObj) m_HashiraObj->SetActive(false);
    co_await engine::WaitSeconds(1.0f);
    MoveScreen(kHashiraGoneScreenNo);
}

// ---- the two buttons -------------------------------------------------------------------

void ZelShikakeStartHashigoScreen::Describe(engine::TypeBuilder<ZelShikakeStartHashigoScreen>& t) {
    t.Op("OnHashigoButton", &ZelShikakeStartHashigoScreen::OnHashigoButton);
}

void ZelShikakeStartHashigoScreen::OnHashigoButton() {
    if (EventIsSet(ZelShikakeHashigo::EVENT_END) || EventIsSet(ZelShikakeHashigo::EVENT_TOCHU)) return;
    // With the second part gone the turn goes straight to the end and EVENT_TOCHU is never set;
    // otherwise it stops midway.
    const bool free = EventIsSet(ZelShikakeHashigo::EVENT_HASHIRA);
    ApplicationController::SaveEventInfoProc(free ? ZelShikakeHashigo::EVENT_END : ZelShikakeHashigo::EVENT_TOCHU);
    SendToTag("PanelWall", "OnScreenButton", engine::Value(free ? kToEndScreenNo : kToTochuScreenNo));
}

void ZelShikakeTochuHashigoScreen::Describe(engine::TypeBuilder<ZelShikakeTochuHashigoScreen>& t) {
    t.Op("OnHashigoButton", &ZelShikakeTochuHashigoScreen::OnHashigoButton);
}

void ZelShikakeTochuHashigoScreen::OnHashigoButton() {
    // Passes only when the turn stopped midway and the second part has since gone. Saving
    // EVENT_END below makes a repeated tap return here.
    if (EventIsSet(ZelShikakeHashigo::EVENT_END) || !EventIsSet(ZelShikakeHashigo::EVENT_HASHIRA) ||
        !EventIsSet(ZelShikakeHashigo::EVENT_TOCHU)) {
        return;
    }
    ApplicationController::SaveEventInfoProc(ZelShikakeHashigo::EVENT_END);
    SendToTag("PanelWall", "OnScreenButton", engine::Value(kToEndScreenNo));
}

ESC_REGISTER_COMPONENT(ZelShikakeHashigo)
ESC_REGISTER_COMPONENT(ZelShikakeStartHashigoScreen)
ESC_REGISTER_COMPONENT(ZelShikakeTochuHashigoScreen)

}  // namespace game::rooms
