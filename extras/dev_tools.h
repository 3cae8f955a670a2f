#pragma once
// Developer-mode tools: the progress snapshot buttons and the tap-area switch on the
// menu board's developer group, the tint of the tap areas, and the overlay with the
// frame rate and the current screen number. Players never see any of them.
#include <functional>

#include "engine/component.h"
#include "engine/fields.h"
#include "engine/ref.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

namespace game {

class DebugSaveButton : public engine::Component {
    ESC_COMPONENT_TYPE(DebugSaveButton)
public:
    static void Describe(engine::TypeBuilder<DebugSaveButton>& t);
    void OnSaveButton();
};

class DebugLoadButton : public engine::Component {
    ESC_COMPONENT_TYPE(DebugLoadButton)
public:
    static void Describe(engine::TypeBuilder<DebugLoadButton>& t);
    // After the load the game goes back to the title, so the menu board closes.
    void OnLoadButton();

    engine::Ref<engine::Object> m_MenuBoardObj;
};

class DispButtonAreaButton : public engine::Component {
    ESC_COMPONENT_TYPE(DispButtonAreaButton)
public:
    static void Describe(engine::TypeBuilder<DispButtonAreaButton>& t);
    void OnDispButtonAreaButton();
};

// On an image: shows it as a tap area while the developer switch is on.
class DebugColorForButton : public engine::Component {
    ESC_COMPONENT_TYPE(DebugColorForButton)
public:
    static void Describe(engine::TypeBuilder<DebugColorForButton>& t);

protected:
    void OnCreate() override;
};

class DebugUIObj : public engine::Component {
    ESC_COMPONENT_TYPE(DebugUIObj)
public:
    static void Describe(engine::TypeBuilder<DebugUIObj>& t);
    static constexpr double kRateInterval = 0.5;

    // Seconds since start-up; the world's real clock from the overlay's creation unless
    // replaced (tests pace it).
    std::function<double()> clock;

    int m_FrameCount = 0;
    double m_PrevTime = 0.0;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    double SinceCreated() const;

    engine::Text* m_FpsText = nullptr;
    engine::Text* m_ScreenText = nullptr;
    double m_StartTime = 0.0;
};

}  // namespace game
