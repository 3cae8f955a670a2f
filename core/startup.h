#pragma once
// Small display components of start-up: the loading scene's bar and title, canvas
// scaling by screen shape, the theme colour, and objects that outlive scene loads.
#include "engine/ui.h"
#include "engine/world.h"

namespace game {

// The loading bar: loads "ManagerScene" in the background and shows its progress.
class NowLoading : public engine::Component {
    ESC_COMPONENT_TYPE(NowLoading)
public:
    static void Describe(engine::TypeBuilder<NowLoading>& t);
    // Progress / 0.9, clamped to 0..1: the loader holds at 0.9 until the scene goes live.
    static float BarValue(float progress);

    engine::Ref<engine::Slider> m_Slider;

protected:
    void OnStart() override;

private:
    engine::Co CoLoadScene();
};

// Shows the Japanese loading title on a Japanese device, the other one elsewhere.
class NowLoadingTitle : public engine::Component {
    ESC_COMPONENT_TYPE(NowLoadingTitle)
public:
    static void Describe(engine::TypeBuilder<NowLoadingTitle>& t);
    engine::Ref<engine::Object> m_JPNObj;
    engine::Ref<engine::Object> m_ENGObj;

protected:
    void OnStart() override;
};

class SetCanvasScale : public engine::Component {
    ESC_COMPONENT_TYPE(SetCanvasScale)
protected:
    void OnStart() override;
};

class SetThemeColor : public engine::Component {
    ESC_COMPONENT_TYPE(SetThemeColor)
protected:
    void OnStart() override;
};

class DontDestroyObject : public engine::Component {
    ESC_COMPONENT_TYPE(DontDestroyObject)
protected:
    void OnCreate() override;
};

}  // namespace game
