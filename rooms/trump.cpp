/*
 * Swings two lids open, one over the card buttons and one on the card box, and sets their poses
 * directly at start and for hints. Both go through OpenLid, which plays the sound, turns the lid
 * and then changes the screen. The hint methods skip sound and screen change; BackUpFutaForHint
 * comes first and ModosuFutaForHint last.
 */
#include "rooms/trump.h"

#include "core/screen_controller.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game::rooms {

void TrumpLid::OpenLid(const engine::Ref<engine::Object>& lid, const char* field, const glm::vec3& by, int screenNo) {
    PlaySound("PlayOpenBoxSound");
    auto opened = WhileAlive([this, screenNo] { MoveScreen(screenNo); });
    // Without a lid there is no tween to wait for, so the screen change runs at once and the
    // player still gets to the next view.
    if (!Require(lid, field)) return opened();
    // The angle is added to the lid's present one, so a lid has to be shut when this starts or it
    // turns too far.
    world().tweens().LocalRotate(lid.get(), by, kOpenSeconds, engine::RotateMode::LocalAxisAdd).OnComplete(opened);
}

// ---- the card-button lid ---------------------------------------------------------------

void ZelShikakeTrumpSuji::Describe(engine::TypeBuilder<ZelShikakeTrumpSuji>& t) {
    using S = ZelShikakeTrumpSuji;
    t.Field("m_ShikakeTrumpFutaObj", &S::m_ShikakeTrumpFutaObj);
    t.Op("InitProc", &S::InitProc);
    t.Op("InitShikakeTrumpFuta", &S::InitShikakeTrumpFuta);
    t.Op("OpenShikakeTrumpFuta", &S::OpenShikakeTrumpFuta);
}

void ZelShikakeTrumpSuji::InitShikakeTrumpFuta() {
    if (!Require(m_ShikakeTrumpFutaObj, "m_ShikakeTrumpFutaObj")) return;
    const bool open = EventIsSet(EVENT_FUTA_OPEN);
    // Sets an absolute angle, so repeated calls are harmless. The open value equals a shut lid
    // plus the turn in OpenShikakeTrumpFuta: 0 - 160 = -160.
    m_ShikakeTrumpFutaObj->SetLocalEulerAngles(glm::vec3(open ? kOpenAngleX : 0.0f, 0.0f, 0.0f));
}

void ZelShikakeTrumpSuji::OpenShikakeTrumpFuta() {
    OpenLid(m_ShikakeTrumpFutaObj, "m_ShikakeTrumpFutaObj", glm::vec3(kOpenAngleX, 0.0f, 0.0f), kOpenScreenNo);
}

// ---- the card box ----------------------------------------------------------------------

void ZelShikakeTrumpBox::Describe(engine::TypeBuilder<ZelShikakeTrumpBox>& t) {
    using B = ZelShikakeTrumpBox;
    t.Field("m_TrumpBoxFutaObj", &B::m_TrumpBoxFutaObj);
    t.Field("m_SetItemHeartObj", &B::m_SetItemHeartObj);
    t.Op("InitProc", &B::InitProc);
    t.Op("CloseTrumpBoxFuta", &B::CloseTrumpBoxFuta);
    t.Op("OpenTrumpBoxFuta", &B::OpenTrumpBoxFuta);
    t.Op("DispSetItemHeart", &B::DispSetItemHeart);
    t.Op("BackUpFutaForHint", &B::BackUpFutaForHint);
    t.Op("SetCloseStatusFutaForHint", &B::SetCloseStatusFutaForHint);
    t.Op("SetOpenStatusFutaForHint", &B::SetOpenStatusFutaForHint);
    t.Op("ModosuFutaForHint", &B::ModosuFutaForHint);
}

void ZelShikakeTrumpBox::InitProc() {
    // The box is shut at every start, open or not before: only the heart follows an event.
    CloseTrumpBoxFuta();
    if (Require(m_SetItemHeartObj, "m_SetItemHeartObj")) m_SetItemHeartObj->SetActive(EventIsSet(EVENT_HEART_SET));
}

void ZelShikakeTrumpBox::SetFuta(const glm::vec3& euler) {
    if (Require(m_TrumpBoxFutaObj, "m_TrumpBoxFutaObj")) m_TrumpBoxFutaObj->SetLocalEulerAngles(euler);
}

void ZelShikakeTrumpBox::CloseTrumpBoxFuta() { SetFuta(glm::vec3(0.0f)); }

void ZelShikakeTrumpBox::OpenTrumpBoxFuta() {
    // InitProc left the lid at 0, so the added turn ends at -110 about Z, the same pose
    // SetOpenStatusFutaForHint sets directly.
    OpenLid(m_TrumpBoxFutaObj, "m_TrumpBoxFutaObj", glm::vec3(0.0f, 0.0f, kOpenAngleZ), kOpenScreenNo);
}

void ZelShikakeTrumpBox::DispSetItemHeart() {
    if (Require(m_SetItemHeartObj, "m_SetItemHeartObj")) m_SetItemHeartObj->SetActive(true);
}

void ZelShikakeTrumpBox::BackUpFutaForHint() {
    // Record before shutting, or the shut pose would be what gets restored. A second call before
    // ModosuFutaForHint would replace the record with a hint pose.
    if (m_TrumpBoxFutaObj) m_TrumpBoxFutaRotateBK = m_TrumpBoxFutaObj->localRotation();
    SetCloseStatusFutaForHint();
}

void ZelShikakeTrumpBox::SetCloseStatusFutaForHint() { SetFuta(glm::vec3(0.0f)); }

void ZelShikakeTrumpBox::SetOpenStatusFutaForHint() { SetFuta(glm::vec3(0.0f, 0.0f, kOpenAngleZ)); }

void ZelShikakeTrumpBox::ModosuFutaForHint() {
    // With no backup taken, the stored value is the identity rotation, which is the shut pose.
    if (m_TrumpBoxFutaObj) m_TrumpBoxFutaObj->SetLocalRotation(m_TrumpBoxFutaRotateBK);
}

ESC_REGISTER_COMPONENT(ZelShikakeTrumpSuji4)
ESC_REGISTER_COMPONENT(ZelShikakeTrumpSuji)
ESC_REGISTER_COMPONENT(ZelShikakeTrumpBox)

}  // namespace game::rooms
