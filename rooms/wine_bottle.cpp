/*
 * Handles the table bottle and the dial box, both in play and on hint pages. The close-up passes a
 * tap on to the bottle, which saves its event and rises in a tween; StandBottle puts it back in
 * the pose recorded at creation. The box takes its lid pose from an event and opens by a tween.
 * For hints, each object's pose is recorded first, then changed freely, and restored at the end.
 */
#include "rooms/wine_bottle.h"

#include "core/application_controller.h"
#include "core/screen_controller.h"
#include "engine/world.h"

namespace game::rooms {

// ---- the table bottle --------------------------------------------------------------------

void ZelShikakeHintWineBottle::Describe(engine::TypeBuilder<ZelShikakeHintWineBottle>& t) {
    t.Field("m_HintWineBottleObj", &ZelShikakeHintWineBottle::m_HintWineBottleObj);
    t.Op("InitProc", &ZelShikakeHintWineBottle::InitProc);
    t.Op("OrosuWineBottle", &ZelShikakeHintWineBottle::OrosuWineBottle);
    t.Op("TakeWineBottle", &ZelShikakeHintWineBottle::TakeWineBottle);
    t.Op("StartHint", &ZelShikakeHintWineBottle::StartHint);
    t.Op("EndHint", &ZelShikakeHintWineBottle::EndHint);
    t.Op("TableOkuBottleForHint", &ZelShikakeHintWineBottle::TableOkuBottleForHint);
    t.Op("TakeBottleForHint", &ZelShikakeHintWineBottle::TakeBottleForHint);
}

void ZelShikakeHintWineBottle::OnCreate() {
    if (!Require(m_HintWineBottleObj, "m_HintWineBottleObj")) return;
    // This is the standing pose that StandBottle and TableOkuBottleForHint return to. If they ran
    // before it was recorded, the bottle would go to the local origin with no rotation.
    m_HintWineBottlePosBK = m_HintWineBottleObj->localPosition();
    m_HintWineBottleRotateBK = m_HintWineBottleObj->localEulerAngles();
}

// The bottle stands at every start, even when event 117 is set: the event tells that the bottle
// was lifted once, not where it is now.
void ZelShikakeHintWineBottle::InitProc() { StandBottle(); }

// The close-up's constructor refers to this method by name, so a rename must also change that
// string and the one in Describe.
void ZelShikakeHintWineBottle::OrosuWineBottle() { StandBottle(); }

// A lift still running would carry the bottle off the table again after it was put
// down, so it ends here first.
void ZelShikakeHintWineBottle::StandBottle() {
    lift_.Kill();
    if (!m_HintWineBottleObj) return;
    m_HintWineBottleObj->SetLocalPosition(m_HintWineBottlePosBK);
    m_HintWineBottleObj->SetLocalEulerAngles(m_HintWineBottleRotateBK);
}

void ZelShikakeHintWineBottle::TakeWineBottle() {
    // Saved before the object check and the motion, so the lift counts even if the player leaves
    // halfway through it.
    ApplicationController::SaveEventInfoProc(EVENT_BOTTLE_LIFTED);
    PlaySound("PlaySetItemSound");
    if (!Require(m_HintWineBottleObj, "m_HintWineBottleObj")) return;
    // End an earlier lift first, so that two sequences don't move the same bottle.
    lift_.Kill();
    engine::TweenManager& tweens = world().tweens();
    lift_ = tweens.CreateSequence();
    // Join runs the turn alongside the move, so the whole lift takes 0.5 seconds rather than 1.
    lift_.Append(tweens.LocalMove(m_HintWineBottleObj.get(), kLiftedPosition, kLiftSeconds))
        .Join(tweens.Rotate(m_HintWineBottleObj.get(), kLiftedEuler, kLiftSeconds));
}

// Records the pose of the moment, lifted or standing, apart from the creation pose, so EndHint can
// give back a lifted bottle as lifted. The bottle isn't moved here; the hint page picks a pose
// with the two methods below.
void ZelShikakeHintWineBottle::StartHint() { m_HintWineBottleBKForHint.Record(m_HintWineBottleObj.get()); }

void ZelShikakeHintWineBottle::EndHint() { m_HintWineBottleBKForHint.Restore(m_HintWineBottleObj.get()); }

void ZelShikakeHintWineBottle::TableOkuBottleForHint() {
    if (!m_HintWineBottleObj) return;
    m_HintWineBottleObj->SetLocalPosition(m_HintWineBottlePosBK);
    m_HintWineBottleObj->SetLocalEulerAngles(m_HintWineBottleRotateBK);
}

void ZelShikakeHintWineBottle::TakeBottleForHint() {
    if (!m_HintWineBottleObj) return;
    m_HintWineBottleObj->SetLocalPosition(kLiftedPosition);
    m_HintWineBottleObj->SetLocalEulerAngles(kLiftedEuler);
}

void ZelShikakeHintWineBottleScreen::Describe(engine::TypeBuilder<ZelShikakeHintWineBottleScreen>& t) {
    t.Op("OnBottleButton", &ZelShikakeHintWineBottleScreen::OnBottleButton);
}

void ZelShikakeHintWineBottleScreen::OnBottleButton() {
    // Busy for the rest of the visit: the bottle is lifted once per visit.
    if (!BeginTap()) return;
    if (engine::Object* bottle = gimmickObject()) bottle->SendMessage("TakeWineBottle");
}

// ---- the dial box ---------------------------------------------------------------------------

void ZelShikakeHoleDial::Describe(engine::TypeBuilder<ZelShikakeHoleDial>& t) {
    t.Field("m_BoxFutaObj", &ZelShikakeHoleDial::m_BoxFutaObj);
    t.Field("m_DialObj", &ZelShikakeHoleDial::m_DialObj);
    t.Op("InitProc", &ZelShikakeHoleDial::InitProc);
    t.Op("InitBoxFuta", &ZelShikakeHoleDial::InitBoxFuta);
    t.Op("OpenBoxFuta", &ZelShikakeHoleDial::OpenBoxFuta);
    t.Op("BackUpDialStatusForHint", &ZelShikakeHoleDial::BackUpDialStatusForHint);
    t.Op("ResetDialRotateForHint", &ZelShikakeHoleDial::ResetDialRotateForHint);
    t.Op("ModosuDialStatusForHint", &ZelShikakeHoleDial::ModosuDialStatusForHint);
    t.Op("SetSeikaiDialForHint", &ZelShikakeHoleDial::SetSeikaiDialForHint);
}

void ZelShikakeHoleDial::OnCreate() {
    Require(m_BoxFutaObj, "m_BoxFutaObj");
    // A wrong count is reported but not corrected. Dial() returns null for a missing entry and the
    // posing loops skip it; with three dials, indices 0 to 2 still get posed.
    if (m_DialObj.size() != DIAL_COUNT) {
        world().log().Error("ZelShikakeHoleDial on " + object()->Path() + ": m_DialObj holds " +
                            std::to_string(m_DialObj.size()) + " dials, not 4");
    }
}

engine::Object* ZelShikakeHoleDial::Dial(int i) const {
    // A negative index becomes a huge unsigned number, so the single comparison below rejects it
    // too.
    const auto n = static_cast<std::size_t>(i);
    return n < m_DialObj.size() ? m_DialObj[n].get() : nullptr;
}

void ZelShikakeHoleDial::InitProc() { InitBoxFuta(); }

void ZelShikakeHoleDial::InitBoxFuta() {
    if (!m_BoxFutaObj) return;
    m_BoxFutaObj->SetLocalEulerAngles(EventIsSet(EVENT_BOX_OPEN) ? kFutaOpen : glm::vec3(0.0f));
}

void ZelShikakeHoleDial::OpenBoxFuta() {
    PlaySound("PlayOpenBoxSound");
    if (!Require(m_BoxFutaObj, "m_BoxFutaObj")) return;
    // Added to the present angle: a shut lid at 0 ends at 130 about Z, matching InitBoxFuta, while
    // a second run would go on to 260. Event 19 is read in this class but not set here.
    world().tweens().LocalRotate(m_BoxFutaObj.get(), kFutaOpen, kFutaSeconds, engine::RotateMode::LocalAxisAdd);
}

void ZelShikakeHoleDial::BackUpDialStatusForHint() {
    // Record all four dials before the reset turns them to zero. Calling this again before
    // ModosuDialStatusForHint would record the hint pose instead of the player's.
    for (int i = 0; i < DIAL_COUNT; ++i) m_DialRotateBK[static_cast<std::size_t>(i)].Record(Dial(i));
    ResetDialRotateForHint();
}

void ZelShikakeHoleDial::ResetDialRotateForHint() {
    for (int i = 0; i < DIAL_COUNT; ++i) {
        if (engine::Object* d = Dial(i)) d->SetLocalEulerAngles(glm::vec3(0.0f));
    }
}

void ZelShikakeHoleDial::ModosuDialStatusForHint() {
    for (int i = 0; i < DIAL_COUNT; ++i) m_DialRotateBK[static_cast<std::size_t>(i)].Restore(Dial(i));
}

void ZelShikakeHoleDial::SetSeikaiDialForHint() {
    for (int i = 0; i < DIAL_COUNT; ++i) {
        // The angles are fixed constants, not worked out from the lock's answer, so a changed
        // answer needs new values here. The third dial's answer is 0, which looks the same as its
        // reset pose.
        if (engine::Object* d = Dial(i)) d->SetLocalEulerAngles(glm::vec3(kSeikaiDialX[i], 0.0f, 0.0f));
    }
}

ESC_REGISTER_COMPONENT(ZelShikakeHintWineBottle)
ESC_REGISTER_COMPONENT(ZelShikakeHintWineBottleScreen)
ESC_REGISTER_COMPONENT(ZelShikakeHoleDial)

}  // namespace game::rooms
