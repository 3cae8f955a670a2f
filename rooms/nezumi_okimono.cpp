/*
 * Raises one figurine at a time from its rest pose and puts it back, and lets hints pose the same
 * objects temporarily. A close-up button reaches ButtonProc, which takes the tap and hands a
 * zero-based index to PickUpOkimono; the callback given along releases the tap. The rest poses
 * recorded in OnCreate are what every return to rest relies on, so they must be captured before
 * anything moves. The hint methods change poses only and leave the m_OnPickUp flags alone, so the
 * flags still describe the player's state once the hint poses are undone.
 */
#include "rooms/nezumi_okimono.h"

#include <string>

#include "core/application_controller.h"
#include "core/screen_controller.h"
#include "engine/world.h"

namespace game::rooms {

// The indexed raise and lower methods are registered only through their numbered wrappers, where 1
// stands for index 0.
void ZelShikakeNezumiOkimono::Describe(engine::TypeBuilder<ZelShikakeNezumiOkimono>& t) {
    t.Field("m_OkimonoObj", &ZelShikakeNezumiOkimono::m_OkimonoObj);
    t.Op("ResetPosOkimono", &ZelShikakeNezumiOkimono::ResetPosOkimono);
    t.Op("ResetNezumiOkimonoForHint", &ZelShikakeNezumiOkimono::ResetNezumiOkimonoForHint);
    t.Op("ModosuNezumiOkimonoForHint", &ZelShikakeNezumiOkimono::ModosuNezumiOkimonoForHint);
    t.Op("MochiageruNezumiOkimono1ForHint", &ZelShikakeNezumiOkimono::MochiageruNezumiOkimono1ForHint);
    t.Op("MochiageruNezumiOkimono2ForHint", &ZelShikakeNezumiOkimono::MochiageruNezumiOkimono2ForHint);
    t.Op("MochiageruNezumiOkimono3ForHint", &ZelShikakeNezumiOkimono::MochiageruNezumiOkimono3ForHint);
    t.Op("OrosuNezumiOkimono1ForHint", &ZelShikakeNezumiOkimono::OrosuNezumiOkimono1ForHint);
    t.Op("OrosuNezumiOkimono2ForHint", &ZelShikakeNezumiOkimono::OrosuNezumiOkimono2ForHint);
    t.Op("OrosuNezumiOkimono3ForHint", &ZelShikakeNezumiOkimono::OrosuNezumiOkimono3ForHint);
}

void ZelShikakeNezumiOkimono::OnCreate() {
    // A wrong count is logged but does not stop the setup: Okimono returns null for a missing
    // slot, and entries beyond the third are ignored.
    if (m_OkimonoObj.size() != OKIMONO_COUNT) {
        world().log().Error("ZelShikakeNezumiOkimono on " + object()->Path() + ": m_OkimonoObj holds " +
                            std::to_string(m_OkimonoObj.size()) + " figurines, not 3");
    }
    for (int i = 0; i < OKIMONO_COUNT; ++i) {
        const auto n = static_cast<std::size_t>(i);
        if (engine::Object* o = Okimono(i)) {
            m_OkimonoPosBK[n] = o->localPosition();
            m_OkimonoRotateBK[n] = o->localEulerAngles();
        }
        m_OnPickUp[n] = false;
    }
}

// Gives null for an index outside the list as well as for an empty reference, so callers need just
// one check. The per-figurine arrays have a fixed size of three and are not guarded here.
engine::Object* ZelShikakeNezumiOkimono::Okimono(int i) const {
    const auto n = static_cast<std::size_t>(i);
    return i >= 0 && n < m_OkimonoObj.size() ? m_OkimonoObj[n].get() : nullptr;
}

// Writes back the pose saved by OnCreate at once, without a tween, and leaves the m_OnPickUp flag
// to the caller.
void ZelShikakeNezumiOkimono::SetRest(int i) {
    if (engine::Object* o = Okimono(i)) {
        o->SetLocalPosition(m_OkimonoPosBK[static_cast<std::size_t>(i)]);
        o->SetLocalEulerAngles(m_OkimonoRotateBK[static_cast<std::size_t>(i)]);
    }
}

// The callback also runs, immediately, when the figurine is missing or already up; the screen
// depends on that to end its tap.
void ZelShikakeNezumiOkimono::PickUpOkimono(int okimonoNo, onPickUpOkimonoComplete callback) {
    engine::Object* o = Okimono(okimonoNo);
    if (!o) {
        world().log().Error("ZelShikakeNezumiOkimono: no figurine " + std::to_string(okimonoNo));
        if (callback) callback();
        return;
    }
    if (m_OnPickUp[static_cast<std::size_t>(okimonoNo)]) {
        if (callback) callback();
        return;
    }
    // This has to come before the flag is set, because it clears all three flags. It also puts the
    // figurine at rest, so the relative turn below starts from the rest rotation.
    ResetPosOkimono();  // at most one figurine is up
    m_OnPickUp[static_cast<std::size_t>(okimonoNo)] = true;
    // The first lift counts when it starts: leaving the close-up at once ends the
    // motion, and a game killed or quit mid-lift must not lose it.
    const int eventNo = EVENT_FIRST_LIFT + okimonoNo;
    // Index 2 gives event 10 + 2 = 12; later lifts of the same figurine find it set and skip the
    // save.
    if (!EventIsSet(eventNo)) ApplicationController::SaveEventInfoProc(eventNo);
    PlaySound("PlaySetItemSound");
    engine::TweenManager& tweens = world().tweens();
    lift_ = tweens.CreateSequence();
    // The move and the turn run together, so the lift takes 0.2 seconds in total. The move goes to
    // a fixed local position, while the turn is added to the current rotation.
    lift_.Append(tweens.LocalMove(o, m_MovePos[static_cast<std::size_t>(okimonoNo)], kLiftSeconds))
        .Join(tweens.LocalRotate(o, kLiftTurn, kLiftSeconds, engine::RotateMode::LocalAxisAdd));
    lift_.OnComplete(WhileAlive([callback] {
        if (callback) callback();
    }));
}

// A lift still running is ended first: it would otherwise finish its turn on a figurine
// that was just put down.
void ZelShikakeNezumiOkimono::ResetPosOkimono() {
    lift_.Kill();
    for (int i = 0; i < OKIMONO_COUNT; ++i) {
        SetRest(i);
        m_OnPickUp[static_cast<std::size_t>(i)] = false;
    }
}

// Records each pose as it stands, lifted or not, before laying the figurine down. A second call
// before ModosuNezumiOkimonoForHint would overwrite the backups with rest poses and lose a lifted
// one.
void ZelShikakeNezumiOkimono::ResetNezumiOkimonoForHint() {
    for (int i = 0; i < OKIMONO_COUNT; ++i) {
        m_BackUpPose[static_cast<std::size_t>(i)].Record(Okimono(i));
        SetRest(i);
    }
}

void ZelShikakeNezumiOkimono::ModosuNezumiOkimonoForHint() {
    for (int i = 0; i < OKIMONO_COUNT; ++i) m_BackUpPose[static_cast<std::size_t>(i)].Restore(Okimono(i));
}

// Jumps straight to the raised pose with no sound, saved event or flag change, so showing a hint
// does not count as a lift by the player.
void ZelShikakeNezumiOkimono::MochiageruNezumiOkimono(int nezumiNo) {
    if (engine::Object* o = Okimono(nezumiNo)) {
        o->SetLocalPosition(m_MovePos[static_cast<std::size_t>(nezumiNo)]);
        o->SetLocalEulerAngles(kLiftTurn);
    }
}

void ZelShikakeNezumiOkimono::OrosuNezumiOkimono(int nezumiNo) { SetRest(nezumiNo); }

void ZelShikakeNezumiOkimonoScreen::Describe(engine::TypeBuilder<ZelShikakeNezumiOkimonoScreen>& t) {
    t.Op("OnOkimonoButton1", &ZelShikakeNezumiOkimonoScreen::OnOkimonoButton1);
    t.Op("OnOkimonoButton2", &ZelShikakeNezumiOkimonoScreen::OnOkimonoButton2);
    t.Op("OnOkimonoButton3", &ZelShikakeNezumiOkimonoScreen::OnOkimonoButton3);
    t.Op("ButtonProc", &ZelShikakeNezumiOkimonoScreen::ButtonProc);
    t.Op("PickUpOkimonoCallback", &ZelShikakeNezumiOkimonoScreen::PickUpOkimonoCallback);
}

// Buttons count from 1. Button 2 lifts index 1 while the lock is closed, and sends screen 215 + 2
// = 217 once event 13 is set.
void ZelShikakeNezumiOkimonoScreen::ButtonProc(int buttonNo) {
    if (EventIsSet(EVENT_DIGIT_LOCK)) {
        SendToTag("PanelWall", "OnScreenButton", engine::Value(kBaseScreenBefore + buttonNo));
        return;
    }
    if (!BeginTap()) return;
    auto* okimono = Gimmick<ZelShikakeNezumiOkimono>();
    // The tap has already begun here, so this early exit must end it itself; no callback will do
    // so.
    if (!okimono) return EndTap();
    okimono->PickUpOkimono(buttonNo - 1, WhileAlive([this] { PickUpOkimonoCallback(); }));
}

ESC_REGISTER_COMPONENT(ZelShikakeNezumiOkimono)
ESC_REGISTER_COMPONENT(ZelShikakeNezumiOkimonoScreen)

}  // namespace game::rooms
