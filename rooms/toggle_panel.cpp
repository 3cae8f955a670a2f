/*
 * Keeps a panel's on/off pattern in the room object and lets a close-up screen drive it. A tap or
 * OK goes from the screen to the panel, and the result comes back through a callback. The screen
 * holds its tap from BeginTap until that callback, so the panel has to call back on every early
 * exit too. m_InputAngo is the one record of the pattern, and the buttons' looks are painted from
 * it.
 */
#include "rooms/toggle_panel.h"

#include <algorithm>

#include "core/screen_controller.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game::rooms {

void ToggleButtonPanel::OnCreate() {
    // All four lists get their full size before the first early return, so a button index below
    // buttonCount stays valid when objects are missing. A button not found leaves an empty entry
    // in its own slot, and the later buttons keep their numbers.
    m_InputAngo.assign(static_cast<std::size_t>(kind_.buttonCount), CONST_BUTTON_OFF);
    m_KoButtonObj.assign(m_InputAngo.size(), {});
    m_KoButtonRenderer.assign(m_InputAngo.size(), {});
    m_KoButtonRestScale.assign(m_InputAngo.size(), glm::vec3(1.0f));
    if (!Require(m_ButtonObj, "m_ButtonObj")) return;
    for (int i = 0; i < kind_.buttonCount; ++i) {
        const std::string name = kind_.buttonPrefix + std::to_string(i);
        engine::Object* button = m_ButtonObj->Find(name);
        if (!button) {
            world().log().Error(std::string(type().name) + ": no button \"" + name + "\" under m_ButtonObj");
            continue;
        }
        m_KoButtonObj[static_cast<std::size_t>(i)] = button;
        m_KoButtonRestScale[static_cast<std::size_t>(i)] = button->localScale();
        m_KoButtonRenderer[static_cast<std::size_t>(i)] = button->GetComponent<engine::MeshRenderer>();
    }
    // PaintButton indexes both lists with 0 or 1, so they must hold two looks each.
    if (m_ButtonTexture.size() < 2 || m_ButtonColor.size() < 2) {
        world().log().Error(std::string(type().name) + ": m_ButtonTexture and m_ButtonColor expect an off and an on look");
        m_ButtonTexture.resize(2);
        m_ButtonColor.resize(2, engine::Color::White());
    }
}

void ToggleButtonPanel::InitProc() {
    // A pulse cut off by the last game's end must not leave a button grown.
    for (std::size_t i = 0; i < m_KoButtonObj.size(); ++i) {
        if (engine::Object* button = m_KoButtonObj[i].get()) {
            // The tween goes first, as a pulse still running would write its own scale over the
            // restored one.
            world().tweens().KillTweensOf(button);
            button->SetLocalScale(m_KoButtonRestScale[i]);
        }
    }
    DispButtonGrp();
    ClearButtonTexture();
    // The lid's pose comes from the saved event alone: the memo lid stands at Y 115 once event 79
    // is set, otherwise at Y 5.
    if (m_HirakiObj) m_HirakiObj->SetLocalEulerAngles(EventIsSet(kind_.eventNo) ? kind_.lidOpen : kind_.lidClosed);
}

void ToggleButtonPanel::DispButtonGrp() {
    if (m_ButtonGrpObj) m_ButtonGrpObj->SetActive(true);
    if (m_ButtonObj) m_ButtonObj->SetActive(false);
}

void ToggleButtonPanel::DispButton() {
    for (int i = 0; i < kind_.buttonCount; ++i) PaintButton(i);
    if (m_ButtonGrpObj) m_ButtonGrpObj->SetActive(false);
    if (m_ButtonObj) m_ButtonObj->SetActive(true);
}

void ToggleButtonPanel::PaintButton(int index) {
    const auto i = static_cast<std::size_t>(index);
    engine::MeshRenderer* r = i < m_KoButtonRenderer.size() ? m_KoButtonRenderer[i].get() : nullptr;
    if (!r) return;
    // Any state other than on takes the off look, which keeps the index at 0 or 1.
    const auto look = static_cast<std::size_t>(m_InputAngo[i] == CONST_BUTTON_ON ? CONST_BUTTON_ON : CONST_BUTTON_OFF);
    r->material().texture = m_ButtonTexture[look];
    r->material().color = m_ButtonColor[look];
}

void ToggleButtonPanel::ClearButtonTexture() {
    std::fill(m_InputAngo.begin(), m_InputAngo.end(), CONST_BUTTON_OFF);
    for (int i = 0; i < kind_.buttonCount; ++i) PaintButton(i);
}

void ToggleButtonPanel::TapButton(int _buttonNo, onTapButtonComplete _callback) {
    PlaySound("PlayButtonTapSound");
    if (_buttonNo < 0 || _buttonNo >= kind_.buttonCount) {
        world().log().Error(std::string(type().name) + ": no button " + std::to_string(_buttonNo));
        // The caller still waits for its completion, so a refused number reports back as well.
        if (_callback) _callback();
        return;
    }
    int& state = m_InputAngo[static_cast<std::size_t>(_buttonNo)];
    // The pattern changes before the pulse starts; the callback follows when the pulse ends.
    state = state == CONST_BUTTON_ON ? CONST_BUTTON_OFF : CONST_BUTTON_ON;
    PaintButton(_buttonNo);
    engine::Object* button = m_KoButtonObj[static_cast<std::size_t>(_buttonNo)].get();
    if (!button) {
        if (_callback) _callback();
        return;
    }
    world()
        .tweens()
        .ScalePulse(button, m_KoButtonRestScale[static_cast<std::size_t>(_buttonNo)], m_ScaleUpSize, kPulseSeconds)
        .OnComplete(WhileAlive([cb = std::move(_callback)] {
            if (cb) cb();
        }));
}

bool ToggleButtonPanel::RequiredEventsSet() const {
    // A 0 fills an unused place and counts as met: the moon panel's {66, 67, 0} needs just events
    // 66 and 67.
    return std::all_of(kind_.requiredEvents.begin(), kind_.requiredEvents.end(),
                       [](int ev) { return ev == 0 || EventIsSet(ev); });
}

bool ToggleButtonPanel::CheckKaito() const {
    // Only as many places as the panel has buttons: a longer answer from the scene cannot
    // read past the pattern.
    const std::size_t n = std::min(m_Kaito.size(), m_InputAngo.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (m_InputAngo[i] != m_Kaito[i]) return false;
    }
    return true;
}

void ToggleButtonPanel::TapOKButton(onTapOKButtonComplete _callback) {
    // The pattern is judged before it is cleared. A matching pattern also fails, and is wiped,
    // while a required event is unset.
    const bool kaijo = RequiredEventsSet() && CheckKaito();
    if (!kaijo) ClearButtonTexture();
    if (_callback) _callback(kaijo);
}

void ToggleButtonPanel::OpenHiraki() {
    PlaySound(kind_.lidSound);
    if (!Require(m_HirakiObj, "m_HirakiObj")) return;
    // The swing is added to the lid's present turn, so it must start closed: memo 5 + 110 gives
    // 115, moon 0 + 90 gives 90, the same open poses InitProc sets.
    world().tweens().LocalRotate(m_HirakiObj.get(), kind_.lidSwing, kLidSeconds, engine::RotateMode::LocalAxisAdd);
}

// ---- the close-up ----------------------------------------------------------------------

void ToggleButtonPanelScreen::OnCreate() {
    GimmickScreen::OnCreate();
    if (engine::Object* o = gimmickObject()) {
        m_ZelShikakeButton = o->GetComponent<ZelShikakeMemoButton>();
        if (!m_ZelShikakeButton) m_ZelShikakeButton = o->GetComponent<ZelShikakeMoonButton>();
        // Kinds are compared by address, which works because each PanelKind is a single inline
        // constant that panel and screen both refer to.
        if (!m_ZelShikakeButton || &m_ZelShikakeButton->kind() != &kind_) {
            world().log().Error(std::string(type().name) + ": the room object \"ShikakeObj/" + kind_.childName +
                                "\" has no panel of its kind");
            m_ZelShikakeButton = nullptr;
        }
    }
}

void ToggleButtonPanelScreen::ButtonProc(int _buttonNo) {
    if (!BeginTap()) return;
    // Without a panel no callback will come, so the tap is ended here.
    if (!m_ZelShikakeButton) return EndTap();
    m_ZelShikakeButton->TapButton(_buttonNo, WhileAlive([this] { TapButtonCallback(); }));
}

void ToggleButtonPanelScreen::OnOKButton() {
    if (!BeginTap()) return;
    if (!m_ZelShikakeButton) return EndTap();
    m_ZelShikakeButton->TapOKButton(WhileAlive([this](bool kaijo) { TapOKButtonCallback(kaijo); }));
}

void ToggleButtonPanelScreen::TapOKButtonCallback(bool _kaijo) {
    if (_kaijo) {
        // This is the event InitProc reads to pose the lid open.
        LockSuccess(kind_.eventNo, kind_.nextScreen);
    } else {
        LockFailure();
    }
}

ESC_REGISTER_COMPONENT(ZelShikakeMemoButton)
ESC_REGISTER_COMPONENT(ZelShikakeMoonButton)
ESC_REGISTER_COMPONENT(ZelShikakeMemoButtonScreen)
ESC_REGISTER_COMPONENT(ZelShikakeMoonButtonScreen)

}  // namespace game::rooms
