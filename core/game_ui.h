#pragma once
// The game layer's layout by screen shape, and the lock icon shown while a puzzle
// waits for its answer.
#include <string>

#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui_widgets.h"

namespace game {

class GameUIObj : public engine::Component {
    ESC_COMPONENT_TYPE(GameUIObj)
public:
    static void Describe(engine::TypeBuilder<GameUIObj>& t);

protected:
    void OnCreate() override;
    // The aspect class is known only after start-up, and the layer is shown again
    // at every game start, so the layout is applied at every activation.
    void OnEnable() override;

private:
    engine::Ref<engine::Object> m_MenuObj;
    engine::Ref<engine::Object> m_MoveButtonObj;
    engine::Ref<engine::Object> m_ItemObj;
    engine::Ref<engine::Object> m_MenuButton;
    engine::Ref<engine::Object> m_HintButton;
};

class LockImageObj : public engine::Component {
    ESC_COMPONENT_TYPE(LockImageObj)
public:
    static void Describe(engine::TypeBuilder<LockImageObj>& t);

    void LockKey();
    void UnlockKey();
    void UnlockKeyNoSound();

    // Editor settings: the sprites of the locked and the unlocked icon.
    std::string m_LockSprite;
    std::string m_UnLockSprite;

protected:
    void OnCreate() override;

private:
    void ShowSprite(const std::string& sprite);

    engine::Ref<engine::Image> m_Image;
    engine::Ref<engine::AudioSource> m_AudioSource;
};

}  // namespace game
