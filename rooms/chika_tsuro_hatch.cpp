/*
 * The close-up screen turns taps into calls on the hatch gimmick and stays busy until the gimmick
 * calls back. BeginTap opens a tap, and a path that stays on the screen must reach EndTap, either
 * at once or through the callback. For that reason the gimmick runs its callback even when the
 * hatch object is missing. InitHatch rebuilds the resting state from events 74 and 40 without any
 * tween.
 */
#include "rooms/chika_tsuro_hatch.h"

#include "core/application_controller.h"
#include "core/screen_controller.h"
#include "core/screen_targets.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game::rooms {

void ZelShikakeChikaTsuroHatch::Describe(engine::TypeBuilder<ZelShikakeChikaTsuroHatch>& t) {
    using H = ZelShikakeChikaTsuroHatch;
    t.Field("m_HatchObj", &H::m_HatchObj);
    t.Field("m_SetItemHimoObj", &H::m_SetItemHimoObj);
    t.Op("InitProc", &H::InitProc);
    t.Op("InitHatch", &H::InitHatch);
    t.Op("DispEffIceSmoke", &H::DispEffIceSmoke);
    t.Op("DeleteEffIceSmoke", &H::DeleteEffIceSmoke);
}

void ZelShikakeChikaTsuroHatch::InitProc() { InitHatch(); }

void ZelShikakeChikaTsuroHatch::SetHatchY(float y) {
    if (!m_HatchObj) return;
    glm::vec3 p = m_HatchObj->localPosition();
    p.y = y;
    m_HatchObj->SetLocalPosition(p);
}

void ZelShikakeChikaTsuroHatch::InitHatch() {
    const bool open = EventIsSet(EVENT_HATCH_OPEN);
    SetHatchY(open ? CONST_OPEN_POSY : CONST_CLOSE_POSY);
    if (m_SetItemHimoObj) m_SetItemHimoObj->SetActive(open);
    // Removed first, so a repeated InitProc leaves no old smoke behind when event 40 is not set.
    // The smoke does not depend on the hatch being open.
    DeleteEffIceSmoke();
    if (EventIsSet(EVENT_PEDESTAL_OPEN)) DispEffIceSmoke();
}

void ZelShikakeChikaTsuroHatch::DispEffIceSmoke() {
    DispObject(m_EffIceSmokeObj, kSmokePrefab, MovedWith(object(), glm::vec3(0.0f), kSmokeAt));
}

void ZelShikakeChikaTsuroHatch::DeleteEffIceSmoke() { DeleteObject(m_EffIceSmokeObj); }

void ZelShikakeChikaTsuroHatch::OpenCloseHatch(onOpenCloseHatchComplete _callback) {
    if (!Require(m_HatchObj, "m_HatchObj")) {
        if (_callback) _callback();
        return;
    }
    auto& tweens = world().tweens();
    engine::Sequence s = tweens.CreateSequence();
    // The rattle raises the hatch the whole way, from -7.594626 to -6.483, knocks at the top and
    // drops back. At 0.2 s each way the callback comes after about 0.4 s, and no event is saved.
    s.Append(tweens.LocalMoveY(m_HatchObj.get(), CONST_OPEN_POSY, kRattleSeconds)
                 .OnComplete(WhileAlive([this] { PlaySound("PlayHitHatchSound"); })));
    s.Append(tweens.LocalMoveY(m_HatchObj.get(), CONST_CLOSE_POSY, kRattleSeconds)
                 .OnComplete(WhileAlive([cb = std::move(_callback)] {
                     if (cb) cb();
                 })));
}

void ZelShikakeChikaTsuroHatch::UseHimoForHatch(onUseHimoForHatchComplete _callback) {
    // The callback is moved into done, so from here on only done can call it. The string appears
    // when the lift has ended, not while it runs.
    auto done = [this, cb = std::move(_callback)] {
        if (m_SetItemHimoObj) m_SetItemHimoObj->SetActive(true);
        PlaySound("PlayUseHimoSound");
        if (cb) cb();
    };
    if (!Require(m_HatchObj, "m_HatchObj")) {
        done();
        return;
    }
    world().tweens().LocalMoveY(m_HatchObj.get(), CONST_OPEN_POSY, kLiftSeconds).OnComplete(WhileAlive(done));
}

// ---- the close-up ----------------------------------------------------------------------

void ZelShikakeChikaTsuroHatchScreen::Describe(engine::TypeBuilder<ZelShikakeChikaTsuroHatchScreen>& t) {
    using S = ZelShikakeChikaTsuroHatchScreen;
    t.Op("OnHatchButton", &S::OnHatchButton);
    t.Op("OnHimoButton", &S::OnHimoButton);
}

void ZelShikakeChikaTsuroHatchScreen::OnCreate() {
    GimmickScreen::OnCreate();
    // This may be null, so the handlers test it and end the tap themselves.
    m_ZelShikakeChikaTsuroHatch = Gimmick<ZelShikakeChikaTsuroHatch>();
}

void ZelShikakeChikaTsuroHatchScreen::OnHatchButton() {
    if (!BeginTap()) return;
    if (ItemIsSelected(HIMO_ITEM_NO)) {
        UseHimo();
    } else if (!EventIsSet(ZelShikakeChikaTsuroHatch::EVENT_HATCH_OPEN)) {
        if (!m_ZelShikakeChikaTsuroHatch) return EndTap();
        // Screen and gimmick are separate components, so each wraps its own callback in
        // WhileAlive.
        m_ZelShikakeChikaTsuroHatch->OpenCloseHatch(WhileAlive([this] { OpenCloseHatchCallback(); }));
    } else {
        // Leaving through the open hatch: the screen goes, and the busy flag with it.
        SendToTag("PanelWall", "OnScreenButton", engine::Value(kLowerLevelScreenNo));
    }
}

void ZelShikakeChikaTsuroHatchScreen::OnHimoButton() {
    if (!BeginTap()) return;
    if (ItemIsSelected(HIMO_ITEM_NO)) {
        UseHimo();
    } else {
        EndTap();
    }
}

void ZelShikakeChikaTsuroHatchScreen::UseHimo() {
    // The item and the event are dealt with before the 0.8 s lift. Without a gimmick the string is
    // still used up, and InitHatch shows the hatch open at the next restore.
    UseItem(ZelShikakeChikaTsuroHatch::EVENT_HATCH_OPEN, "DeleteItem", HIMO_ITEM_NO);
    if (!m_ZelShikakeChikaTsuroHatch) return EndTap();
    m_ZelShikakeChikaTsuroHatch->UseHimoForHatch(WhileAlive([this] { UseHimoForHatchCallback(); }));
}

ESC_REGISTER_COMPONENT(ZelShikakeChikaTsuroHatch)
ESC_REGISTER_COMPONENT(ZelShikakeChikaTsuroHatchScreen)

}  // namespace game::rooms
