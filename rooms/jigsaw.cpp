/*
 * Shows the jigsaw from the saved events and handles the taps that fill it. A tap in the close-up
 * saves the selected piece's event, has the room object show that piece, and then checks all six
 * events in a callback. When they are all set, the finished event is saved and the screen changes.
 * The burn run by DispKanseiJigsaw ends by showing the finished picture and moving the screen once
 * more.
 */
#include "rooms/jigsaw.h"

#include "core/application_controller.h"
#include "core/screen_controller.h"
#include "engine/render.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game::rooms {

void ZelShikakeJigsaw::Describe(engine::TypeBuilder<ZelShikakeJigsaw>& t) {
    using J = ZelShikakeJigsaw;
    t.Field("m_JigsawObj", &J::m_JigsawObj);
    t.Field("m_JigsawKanseiObj", &J::m_JigsawKanseiObj);
    t.Field("m_JigsawKanseiMoeruObj", &J::m_JigsawKanseiMoeruObj);
    t.Op("InitProc", &J::InitProc);
    t.Op("InitJigsawProc", &J::InitJigsawProc);
    t.Op("UnDispJigsaw", &J::UnDispJigsaw);
    t.Op("DispKanseiJigsaw", &J::DispKanseiJigsaw);
}

void ZelShikakeJigsaw::UnDispJigsaw() {
    for (auto& piece : m_JigsawObj) {
        if (piece) piece->SetActive(false);
    }
}

// Pieces and pictures are hidden first, so going back to an earlier state leaves no stray piece.
// With event 34 set only the finished picture comes back; otherwise piece k shows when event 28 +
// k is set, so event 30 shows m_JigsawObj[2].
void ZelShikakeJigsaw::InitJigsawProc() {
    UnDispJigsaw();
    if (m_JigsawKanseiMoeruObj) m_JigsawKanseiMoeruObj->SetActive(false);
    if (m_JigsawKanseiObj) m_JigsawKanseiObj->SetActive(false);
    if (EventIsSet(EVENT_KANSEI)) {
        if (Require(m_JigsawKanseiObj, "m_JigsawKanseiObj")) m_JigsawKanseiObj->SetActive(true);
        return;
    }
    for (std::size_t k = 0; k < m_JigsawObj.size(); ++k) {
        if (m_JigsawObj[k]) m_JigsawObj[k]->SetActive(EventIsSet(FIRST_PLACED_EVENT + static_cast<int>(k)));
    }
}

void ZelShikakeJigsaw::DispJigsaw(int _jigsawNo, onDispJigsawComplete _callback) {
    if (_jigsawNo >= 0 && static_cast<std::size_t>(_jigsawNo) < m_JigsawObj.size() && m_JigsawObj[_jigsawNo]) {
        m_JigsawObj[_jigsawNo]->SetActive(true);
    } else {
        world().log().Error("ZelShikakeJigsaw: no piece " + std::to_string(_jigsawNo) + " in \"m_JigsawObj\"");
    }
    // The callback runs even when the piece is missing, because the close-up ends its tap or moves
    // on from there.
    if (_callback) _callback();
}

void ZelShikakeJigsaw::SetProgress(float value) {
    if (!m_JigsawKanseiMoeruObj) return;
    if (auto* r = m_JigsawKanseiMoeruObj->GetComponent<engine::MeshRenderer>()) r->material().SetFloat(kProgress, value);
}

void ZelShikakeJigsaw::DispKanseiJigsaw() {
    // Shared by the tween's end and the early exit below, so a missing burning picture still leads
    // to the finished one and the screen change.
    auto finished = WhileAlive([this] {
        if (m_JigsawKanseiObj) m_JigsawKanseiObj->SetActive(true);
        if (m_JigsawKanseiMoeruObj) m_JigsawKanseiMoeruObj->SetActive(false);
        MoveScreen(kKanseiScreenNo);
    });
    PlaySound("PlayKanseiJigsawSound");
    if (!Require(m_JigsawKanseiMoeruObj, "m_JigsawKanseiMoeruObj")) return finished();
    // Set before the object is shown, or a second burn would begin with the 1.0 left by the first.
    // Going from 0.25 to 1.0 in 2 seconds, the dissolve gains 0.375 a second.
    SetProgress(kProgressFrom);
    m_JigsawKanseiMoeruObj->SetActive(true);
    engine::Ref<engine::Object> burning(m_JigsawKanseiMoeruObj.get());
    world()
        .tweens()
        .FloatTo(
            burning.get(),
            [this] {
                auto* r = m_JigsawKanseiMoeruObj ? m_JigsawKanseiMoeruObj->GetComponent<engine::MeshRenderer>() : nullptr;
                return r ? r->material().GetFloat(kProgress, kProgressFrom) : kProgressFrom;
            },
            [this](float v) { SetProgress(v); }, 1.0f, kBurnSeconds)
        .SetEase(engine::Ease::Linear)
        .OnComplete(finished);
}

// ---- the close-up ----------------------------------------------------------------------

void ZelShikakeJigsawScreen::Describe(engine::TypeBuilder<ZelShikakeJigsawScreen>& t) {
    t.Op("OnJigsawButton", &ZelShikakeJigsawScreen::OnJigsawButton);
}

void ZelShikakeJigsawScreen::OnCreate() {
    GimmickScreen::OnCreate();
    m_ShikakeJigsaw = Gimmick<ZelShikakeJigsaw>();
}

void ZelShikakeJigsawScreen::OnJigsawButton() {
    if (!BeginTap()) return;
    const int item = FirstSelectedItem({4, 5, 6, 7, 8, 9});
    if (item == 0) return EndTap();
    // Item 6 gives piece 2, which SetJigsaw records as event 30.
    SetJigsaw(item - ZelShikakeJigsaw::FIRST_ITEM_NO);
}

void ZelShikakeJigsawScreen::SetJigsaw(int _jigsawNo) {
    // The event has to be saved before the callback runs, as the callback counts this piece by its
    // event.
    UseItem(ZelShikakeJigsaw::FIRST_PLACED_EVENT + _jigsawNo, "DeleteItem", ZelShikakeJigsaw::FIRST_ITEM_NO + _jigsawNo);
    SendToTag("AudioMixerController", "PlaySetItemSound");
    if (!m_ShikakeJigsaw) return SetJigsawCallback();
    m_ShikakeJigsaw->DispJigsaw(_jigsawNo, WhileAlive([this] { SetJigsawCallback(); }));
}

void ZelShikakeJigsawScreen::SetJigsawCallback() {
    for (int k = 0; k < ZelShikakeJigsaw::kPieceCount; ++k) {
        if (!EventIsSet(ZelShikakeJigsaw::FIRST_PLACED_EVENT + k)) return EndTap();
    }
    ApplicationController::SaveEventInfoProc(ZelShikakeJigsaw::EVENT_KANSEI);
    SendToTag("PanelWall", "OnScreenButton", engine::Value(kKanseiScreenNo));
}

ESC_REGISTER_COMPONENT(ZelShikakeJigsaw)
ESC_REGISTER_COMPONENT(ZelShikakeJigsawScreen)

}  // namespace game::rooms
