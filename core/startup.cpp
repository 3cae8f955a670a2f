/*
 * Runs the loading bar and adjusts canvases, images and objects as each of them starts. The bar's
 * coroutine requests the scene load once, then copies the load's progress to the slider every
 * frame until it is done. Canvas scaling reads the screen-shape flags of the shared game state, so
 * those flags must be set before a canvas starts.
 */
#include "core/startup.h"

#include <algorithm>

#include "core/application_controller.h"
#include "engine/services.h"

namespace game {

void NowLoading::Describe(engine::TypeBuilder<NowLoading>& t) { t.Field("m_Slider", &NowLoading::m_Slider); }

// A progress of 0.45 shows as a half-full bar, 0.9 fills it, and 1.0 is clamped to the same full
// bar.
float NowLoading::BarValue(float progress) { return std::clamp(progress / 0.9f, 0.0f, 1.0f); }

void NowLoading::OnStart() { StartCoroutine(CoLoadScene()); }

engine::Co NowLoading::CoLoadScene() {
    co_await engine::NextFrame();
    auto load = world().LoadSceneAsync("ManagerScene");
    while (!load->done) {
        if (engine::Slider* slider = m_Slider.get()) slider->SetValue(BarValue(load->progress));
        co_await engine::NextFrame();
    }
}

void NowLoadingTitle::Describe(engine::TypeBuilder<NowLoadingTitle>& t) {
    t.Field("m_JPNObj", &NowLoadingTitle::m_JPNObj);
    t.Field("m_ENGObj", &NowLoadingTitle::m_ENGObj);
}

void NowLoadingTitle::OnStart() {
    // The game's own language is not loaded yet; the device's decides.
    const bool japanese = world().services().systemLanguage.language == engine::Language::Japanese;
    if (engine::Object* jp = m_JPNObj.get()) jp->SetActive(japanese);
    if (engine::Object* en = m_ENGObj.get()) en->SetActive(!japanese);
}

void SetCanvasScale::OnStart() {
    auto* scaler = object()->GetComponent<engine::CanvasScaler>();
    if (!scaler) return;
    const GameState& s = ApplicationController::State();
    auto match = [&](float value) {
        scaler->SetScreenMatchMode(engine::ScreenMatchMode::MatchWidthOrHeight);
        scaler->SetMatchWidthOrHeight(value);
    };
    // The first flag that is set decides, so the order of the branches counts.
    if (s.onAspect34) {
        match(1.0f);
    } else if (s.onAspect12 || s.onAspect919) {
        match(0.0f);
    } else if (s.onAspect4159 || s.onAspect23) {
        match(1.0f);
    } else {
        scaler->SetScreenMatchMode(engine::ScreenMatchMode::Expand);
    }
}

void SetThemeColor::OnStart() {
    if (auto* image = object()->GetComponent<engine::Image>()) {
        const auto c = Const::ThemeColor::COLOR;
        // The float divisor keeps the fraction: a component of 51 becomes 0.2.
        image->SetColor({c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f});
    }
}

void DontDestroyObject::OnCreate() { object()->SetPersistent(true); }

ESC_REGISTER_COMPONENT(NowLoading)
ESC_REGISTER_COMPONENT(NowLoadingTitle)
ESC_REGISTER_COMPONENT(SetCanvasScale)
ESC_REGISTER_COMPONENT(SetThemeColor)
ESC_REGISTER_COMPONENT(DontDestroyObject)

}  // namespace game
