#pragma once
// The sound board: music and effect volume sliders that act at once and are stored
// when the board closes (the on/off switch on it is the sound controller's MusicButton).
#include "core/audio_mixer.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui_widgets.h"

namespace game {

class SoundBoard : public engine::Component {
    ESC_COMPONENT_TYPE(SoundBoard)
public:
    static void Describe(engine::TypeBuilder<SoundBoard>& t);

    // Bound to the sliders' value changes.
    void OnValueChangeMusicSlider(float value);
    void OnValueChangeSoundSlider(float value);
    void OnCloseButton();

    engine::Ref<engine::Slider> m_MusicVolumeSlider;
    engine::Ref<engine::Slider> m_EffectVolumeSlider;
    engine::Ref<engine::Object> m_CloseImageObj;
    engine::Ref<AudioMixerController> audioMixerController;
    bool m_OnButton = false;

protected:
    void OnCreate() override;
};

}  // namespace game
