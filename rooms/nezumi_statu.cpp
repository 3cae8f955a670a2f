/*
 * Runs a two-armed pose lock whose answer depends on the saved riddle variant. The close-up's arm
 * buttons step a counter per arm and swap the visible pose object, and its OK button compares both
 * counters with the variant. A match goes to LockSuccess with EVENT_KAIJO, and from then on the
 * init methods show the answer and the lowered door. OpenStatuDaiTobira is a separate operation
 * that animates the door and then changes the screen. Hint operations change only the visible
 * poses, never the counters.
 */
#include "rooms/nezumi_statu.h"

#include "core/application_controller.h"
#include "core/screen_controller.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game::rooms {

void ZelShikakeNezumiStatu::Describe(engine::TypeBuilder<ZelShikakeNezumiStatu>& t) {
    using N = ZelShikakeNezumiStatu;
    t.Field("m_MigiObj", &N::m_MigiObj);
    t.Field("m_HidariObj", &N::m_HidariObj);
    t.Field("m_MeganeObj", &N::m_MeganeObj);
    t.Field("m_EyeBatsuObj", &N::m_EyeBatsuObj);
    t.Field("m_EyeMaruObj", &N::m_EyeMaruObj);
    t.Field("m_EyeStarObj", &N::m_EyeStarObj);
    t.Field("m_StatuDaiTobiraObj", &N::m_StatuDaiTobiraObj);
    t.Op("InitProc", &N::InitProc);
    t.Op("UnDispUdeObj", &N::UnDispUdeObj);
    t.Op("OpenStatuDaiTobira", &N::OpenStatuDaiTobira);
    t.Op("ModosuUdeForHint", &N::ModosuUdeForHint);
    t.Op("SetSeikaiUde1ForHint", &N::SetSeikaiUde1ForHint);
    t.Op("SetSeikaiUde2ForHint", &N::SetSeikaiUde2ForHint);
    t.Op("SetSeikaiUde3ForHint", &N::SetSeikaiUde3ForHint);
}

// The value is checked before it indexes kVariants, so 3 or -1 gives null and an error line.
// Callers must handle null.
const ZelShikakeNezumiStatu::Variant* ZelShikakeNezumiStatu::CurrentVariant(const char* where) const {
    const int v = ApplicationController::State().nezumiNazoPattern;
    if (v >= 0 && v < static_cast<int>(kVariants.size())) return &kVariants[static_cast<std::size_t>(v)];
    world().log().Error(std::string("*** ZelShikakeNezumiStatu, ") + where +
                        ", ApplicationController.nezumiNazoPattern ERROR !!!");
    return nullptr;
}

// Each step rebuilds its part from saved state, so this can be called again; while the lock is
// unsolved, that also returns both arms to pose 0.
void ZelShikakeNezumiStatu::InitProc() {
    InitNezumiStatuUde();
    InitNezumiStatuKao();
    InitStatuDaiTobira();
}

void ZelShikakeNezumiStatu::UnDispUdeObj() {
    for (auto* arm : {&m_MigiObj, &m_HidariObj}) {
        for (auto& pose : *arm) {
            if (pose) pose->SetActive(false);
        }
    }
}

void ZelShikakeNezumiStatu::ShowPose(Arm& arm, int pose, bool shown) {
    const auto i = static_cast<std::size_t>(pose);
    // A negative pose turns into a huge index and fails the range test, so a bad pose or a short
    // list shows nothing.
    if (i < arm.size() && arm[i]) arm[i]->SetActive(shown);
}

void ZelShikakeNezumiStatu::ShowPoses(int migi, int hidari) {
    // Hiding everything first leaves at most one pose visible per arm, whatever was shown before.
    UnDispUdeObj();
    ShowPose(m_MigiObj, migi, true);
    ShowPose(m_HidariObj, hidari, true);
}

void ZelShikakeNezumiStatu::InitNezumiStatuUde() {
    if (!EventIsSet(EVENT_KAIJO)) {
        m_PoseStatusMigi = 0;
        m_PoseStatusHidari = 0;
        ShowPoses(0, 0);
        return;
    }
    // Solved: the answer stands; the counters keep what they held.
    UnDispUdeObj();
    // If the variant is broken, the arms stay hidden, because the call above has already cleared
    // them.
    if (const Variant* v = CurrentVariant("InitNezumiStatuUde")) ShowPoses(v->migi, v->hidari);
}

void ZelShikakeNezumiStatu::InitNezumiStatuKao() {
    const Variant* v = CurrentVariant("InitNezumiStatuKao");
    // Without a valid variant the face keeps whatever the scene shows.
    if (!v) return;
    const std::pair<engine::Ref<engine::Object>*, bool> parts[] = {
        {&m_MeganeObj, v->megane}, {&m_EyeBatsuObj, v->eyeBatsu}, {&m_EyeMaruObj, v->eyeMaru}, {&m_EyeStarObj, v->eyeStar}};
    for (const auto& [part, shown] : parts) {
        if (*part) (*part)->SetActive(shown);
    }
}

void ZelShikakeNezumiStatu::SetDoorY(float y) {
    // Only the height changes; x and z stay as placed in the scene.
    if (!Require(m_StatuDaiTobiraObj, "m_StatuDaiTobiraObj")) return;
    glm::vec3 p = m_StatuDaiTobiraObj->localPosition();
    p.y = y;
    m_StatuDaiTobiraObj->SetLocalPosition(p);
}

void ZelShikakeNezumiStatu::InitStatuDaiTobira() { SetDoorY(EventIsSet(EVENT_KAIJO) ? CONST_OPEN_POSY : CONST_CLOSE_POSY); }

void ZelShikakeNezumiStatu::MoveArm(Arm& arm, int& pose, onMoveStatuComplete& callback) {
    // The old pose must be hidden before the counter changes, as the counter is the only record of
    // which object is visible.
    ShowPose(arm, pose, false);
    // Steps 0, 1, 2 and back to 0. The callback below runs before this method returns, so the
    // close-up's tap ends within the same call.
    pose = pose >= kPoseCount - 1 ? 0 : pose + 1;
    ShowPose(arm, pose, true);
    PlaySound("PlayNezumiStatuSound");
    if (callback) callback();
}

void ZelShikakeNezumiStatu::MoveStatuMigi(onMoveStatuComplete _callback) { MoveArm(m_MigiObj, m_PoseStatusMigi, _callback); }

void ZelShikakeNezumiStatu::MoveStatuHidari(onMoveStatuComplete _callback) {
    MoveArm(m_HidariObj, m_PoseStatusHidari, _callback);
}

void ZelShikakeNezumiStatu::CheckKaijo(onCheckKaijoComplete _callback) {
    const Variant* v = CurrentVariant("CheckKaijo");
    // A broken variant answers "not solved", so the close-up's buttons stay usable.
    const bool kaijo = v && m_PoseStatusMigi == v->migi && m_PoseStatusHidari == v->hidari;
    if (_callback) _callback(kaijo);
}

void ZelShikakeNezumiStatu::OpenStatuDaiTobira() {
    // The smoke belongs to another gimmick and is optional: if that object is not found, the door
    // still opens.
    if (engine::Object* hatch = FindGimmickObject(world(), "ShikakeChikaTsuroHatch", type().name)) {
        hatch->SendMessage("DispEffIceSmoke");
    }
    PlaySound("PlayOpenNezumiDaizaSound");
    auto opened = WhileAlive([this] { MoveScreen(kOpenScreenNo); });
    // Without a door object there is no tween to wait for, so the screen change runs at once
    // instead of being lost.
    if (!Require(m_StatuDaiTobiraObj, "m_StatuDaiTobiraObj")) return opened();
    // The door slides from about 0.945 down to -0.482 in two seconds, and the screen changes only
    // when it has arrived. InitStatuDaiTobira uses the same end height, so a later init leaves the
    // door in place.
    world().tweens().LocalMoveY(m_StatuDaiTobiraObj.get(), CONST_OPEN_POSY, kDoorSeconds).OnComplete(opened);
}

// Works because the SetSeikaiUde operations leave the counters alone, so these still hold the
// poses the player had set.
void ZelShikakeNezumiStatu::ModosuUdeForHint() { ShowPoses(m_PoseStatusMigi, m_PoseStatusHidari); }

// ---- the close-up ----------------------------------------------------------------------

void ZelShikakeNezumiStatuScreen::Describe(engine::TypeBuilder<ZelShikakeNezumiStatuScreen>& t) {
    using S = ZelShikakeNezumiStatuScreen;
    t.Op("MoveEnd", &S::MoveEnd);
    t.Op("OnMigiButton", &S::OnMigiButton);
    t.Op("OnHidariButton", &S::OnHidariButton);
    t.Op("OnOKButton", &S::OnOKButton);
}

void ZelShikakeNezumiStatuScreen::OnCreate() {
    GimmickScreen::OnCreate();
    // Looked up once and not owned. It may be null, which is why each button tests it.
    m_ZelShikakeNezumiStatu = Gimmick<ZelShikakeNezumiStatu>();
}

void ZelShikakeNezumiStatuScreen::OnMigiButton() {
    if (!BeginTap()) return;
    // BeginTap has already succeeded here, so leaving without EndTap would keep the tap open.
    if (!m_ZelShikakeNezumiStatu) return EndTap();
    m_ZelShikakeNezumiStatu->MoveStatuMigi(WhileAlive([this] { MoveStatuCallback(); }));
}

void ZelShikakeNezumiStatuScreen::OnHidariButton() {
    if (!BeginTap()) return;
    if (!m_ZelShikakeNezumiStatu) return EndTap();
    m_ZelShikakeNezumiStatu->MoveStatuHidari(WhileAlive([this] { MoveStatuCallback(); }));
}

void ZelShikakeNezumiStatuScreen::OnOKButton() {
    if (!BeginTap()) return;
    if (!m_ZelShikakeNezumiStatu) return EndTap();
    // Unlike the arm buttons, this callback does not call EndTap itself; it hands the outcome to
    // LockSuccess or LockFailure.
    m_ZelShikakeNezumiStatu->CheckKaijo(WhileAlive([this](bool kaijo) { CheckKaijoCallback(kaijo); }));
}

void ZelShikakeNezumiStatuScreen::CheckKaijoCallback(bool _kaijo) {
    if (_kaijo) {
        // Passes event 40 and screen 311. The door is not moved from here, as OpenStatuDaiTobira
        // does that.
        LockSuccess(ZelShikakeNezumiStatu::EVENT_KAIJO, kKaijoScreenNo);
    } else {
        LockFailure();
    }
}

ESC_REGISTER_COMPONENT(ZelShikakeNezumiStatu)
ESC_REGISTER_COMPONENT(ZelShikakeNezumiStatuScreen)

}  // namespace game::rooms
