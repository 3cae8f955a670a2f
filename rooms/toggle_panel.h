#pragma once
// Panels of on/off buttons behind a hinged lid: the memo panel (sixteen buttons) and
// the moon panel (nine). Each tap in the close-up flips one button with a short pulse;
// OK opens only once the panel's clues were seen and every button matches the answer,
// and a wrong OK turns every button off. The pattern lives in the room object while
// the program runs, so leaving the close-up and coming back shows it again. Both
// panels are one class pair; a PanelKind row says how they differ.
#include <array>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/color.h"
#include "engine/ref.h"
#include "engine/render.h"
#include "rooms/gimmick.h"

namespace game::rooms {

struct PanelKind {
    const char* childName;     // the room object under "ShikakeObj"
    const char* buttonPrefix;  // button i is this name followed by i, under m_ButtonObj
    int buttonCount;
    int firstHandler;  // the close-up's handlers are OnButton<firstHandler> on
    std::array<int, 3> requiredEvents;  // 0: none
    int eventNo;
    int nextScreen;
    glm::vec3 lidClosed;
    glm::vec3 lidOpen;
    glm::vec3 lidSwing;
    const char* lidSound;
};

inline constexpr PanelKind kMemoPanel{"ShikakeMemoButton", "zel_shikake_memo_button", 16, 0, {76, 77, 78}, 79, 752,
                                      {0.0f, 5.0f, 0.0f}, {0.0f, 115.0f, 0.0f}, {0.0f, 110.0f, 0.0f},
                                      "PlayOpenHirakidoSound"};
inline constexpr PanelKind kMoonPanel{"ShikakeMoonButton", "zel_shikake_moon_button", 9, 1, {66, 67, 0}, 68, 581,
                                      {0.0f, 45.0f, 0.0f}, {0.0f, 45.0f, 90.0f}, {0.0f, 0.0f, 90.0f},
                                      "PlayOpenBoxSound"};

class ToggleButtonPanel : public RoomGimmick {
public:
    using onTapButtonComplete = std::function<void()>;
    using onTapOKButtonComplete = std::function<void(bool)>;

    static constexpr int CONST_BUTTON_OFF = 0;
    static constexpr int CONST_BUTTON_ON = 1;
    static constexpr float kPulseSeconds = 0.05f;
    static constexpr float kLidSeconds = 0.8f;

    const PanelKind& kind() const { return kind_; }

    void InitProc();
    void DispButtonGrp();
    void DispButton();
    void ClearButtonTexture();
    void TapButton(int _buttonNo, onTapButtonComplete _callback);
    void TapOKButton(onTapOKButtonComplete _callback);
    bool CheckKaito() const;
    void OpenHiraki();

    engine::Ref<engine::Object> m_ButtonGrpObj;
    engine::Ref<engine::Object> m_ButtonObj;
    std::vector<engine::Ref<engine::Object>> m_KoButtonObj;
    std::vector<engine::Ref<engine::MeshRenderer>> m_KoButtonRenderer;
    // Each button's scale as the room gives it: the stand-ins carry their size there, so
    // a pulse goes out from it and back to it.
    std::vector<glm::vec3> m_KoButtonRestScale;
    // The off and on pictures; the renderer draws flat colours, so each picture comes
    // with the colour it shows as.
    std::vector<std::string> m_ButtonTexture{"ButtonOff", "ButtonOn"};
    std::vector<engine::Color> m_ButtonColor{{0.35f, 0.35f, 0.4f, 1.0f}, {1.0f, 0.85f, 0.3f, 1.0f}};
    std::vector<int> m_InputAngo;
    std::vector<int> m_Kaito;
    float m_ScaleUpSize = 1.2f;
    engine::Ref<engine::Object> m_HirakiObj;

protected:
    explicit ToggleButtonPanel(const PanelKind& kind) : kind_(kind) { m_InputAngo.assign(kind.buttonCount, 0); }

    template <class T>
    static void DescribePanel(engine::TypeBuilder<T>& t);

    void OnCreate() override;

private:
    void PaintButton(int index);
    bool RequiredEventsSet() const;

    const PanelKind& kind_;
};

class ToggleButtonPanelScreen : public GimmickScreen {
public:
    void MoveEnd() { LockArrived(); }
    void ButtonProc(int _buttonNo);
    void OnOKButton();
    void TapButtonCallback() { EndTap(); }
    void TapOKButtonCallback(bool _kaijo);

protected:
    explicit ToggleButtonPanelScreen(const PanelKind& kind)
        : GimmickScreen({kind.childName, true, "DispButton", "DispButtonGrp"}), kind_(kind) {}

    template <class T>
    static void DescribeScreen(engine::TypeBuilder<T>& t, const PanelKind& kind);

    void OnCreate() override;

    static constexpr int kMaxButtons = 16;
    template <int I>
    void OnButton() { ButtonProc(I); }

private:
    const PanelKind& kind_;
    ToggleButtonPanel* m_ZelShikakeButton = nullptr;
};

class ZelShikakeMemoButton : public ToggleButtonPanel {
    ESC_COMPONENT_TYPE(ZelShikakeMemoButton)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeMemoButton>& t) { DescribePanel(t); }
    ZelShikakeMemoButton() : ToggleButtonPanel(kMemoPanel) {}
};

class ZelShikakeMoonButton : public ToggleButtonPanel {
    ESC_COMPONENT_TYPE(ZelShikakeMoonButton)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeMoonButton>& t) { DescribePanel(t); }
    ZelShikakeMoonButton() : ToggleButtonPanel(kMoonPanel) {}
};

class ZelShikakeMemoButtonScreen : public ToggleButtonPanelScreen {
    ESC_COMPONENT_TYPE(ZelShikakeMemoButtonScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeMemoButtonScreen>& t) { DescribeScreen(t, kMemoPanel); }
    ZelShikakeMemoButtonScreen() : ToggleButtonPanelScreen(kMemoPanel) {}
};

class ZelShikakeMoonButtonScreen : public ToggleButtonPanelScreen {
    ESC_COMPONENT_TYPE(ZelShikakeMoonButtonScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeMoonButtonScreen>& t) { DescribeScreen(t, kMoonPanel); }
    ZelShikakeMoonButtonScreen() : ToggleButtonPanelScreen(kMoonPanel) {}
};

// ---- settings and operations, for both panels --------------------------------------------

template <class T>
void ToggleButtonPanel::DescribePanel(engine::TypeBuilder<T>& t) {
    using P = ToggleButtonPanel;
    auto field = [&t](const char* name, auto P::*member) {
        using F = std::remove_reference_t<decltype(std::declval<P&>().*member)>;
        t.Field(name, static_cast<F T::*>(member));
    };
    auto op = [&t](const char* name, void (P::*fn)()) { t.Op(name, static_cast<void (T::*)()>(fn)); };
    field("m_ButtonGrpObj", &P::m_ButtonGrpObj);
    field("m_ButtonObj", &P::m_ButtonObj);
    field("m_ButtonTexture", &P::m_ButtonTexture);
    field("m_ButtonColor", &P::m_ButtonColor);
    field("m_Kaito", &P::m_Kaito);
    field("m_ScaleUpSize", &P::m_ScaleUpSize);
    field("m_HirakiObj", &P::m_HirakiObj);
    op("InitProc", &P::InitProc);
    op("DispButtonGrp", &P::DispButtonGrp);
    op("DispButton", &P::DispButton);
    op("ClearButtonTexture", &P::ClearButtonTexture);
    op("OpenHiraki", &P::OpenHiraki);
}

template <class T>
void ToggleButtonPanelScreen::DescribeScreen(engine::TypeBuilder<T>& t, const PanelKind& kind) {
    using S = ToggleButtonPanelScreen;
    t.Op("MoveEnd", static_cast<void (T::*)()>(&S::MoveEnd));
    t.Op("OnOKButton", static_cast<void (T::*)()>(&S::OnOKButton));
    // OnButton<first> ... for buttons 0 ... count-1.
    [&t, &kind]<int... I>(std::integer_sequence<int, I...>) {
        ((I < kind.buttonCount ? (void)t.Op(("OnButton" + std::to_string(kind.firstHandler + I)).c_str(),
                                            static_cast<void (T::*)()>(&S::template OnButton<I>))
                               : (void)0),
         ...);
    }(std::make_integer_sequence<int, kMaxButtons>{});
}

}  // namespace game::rooms
