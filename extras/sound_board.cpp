/*
 * Slider moves act at once on the mixer and on the shared GameState, while the store is written
 * only when the board closes. Opening sets the sliders from that same state, so it carries the
 * volumes from one visit to the next. Without a mixer the sliders still change the state, and
 * closing still stores it.
 */
#include "extras/sound_board.h"

#include "core/application_controller.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/world.h"
#include "core/button_feedback.h"

namespace game {

void SoundBoard::Describe(engine::TypeBuilder<SoundBoard>& t) {
    t.Field("m_MusicVolumeSlider", &SoundBoard::m_MusicVolumeSlider);
    t.Field("m_EffectVolumeSlider", &SoundBoard::m_EffectVolumeSlider);
    t.Field("m_CloseImageObj", &SoundBoard::m_CloseImageObj);
    t.Op("OnValueChangeMusicSlider", &SoundBoard::OnValueChangeMusicSlider);
    t.Op("OnValueChangeSoundSlider", &SoundBoard::OnValueChangeSoundSlider);
    t.Op("OnCloseButton", &SoundBoard::OnCloseButton);
}

void SoundBoard::OnCreate() {
    if (engine::Object* mixer = world().FindWithTag("AudioMixerController")) {
        audioMixerController = mixer->GetComponent<AudioMixerController>();
    }
    if (!audioMixerController) world().log().Error("SoundBoard: no sound controller on \"AudioMixerController\"");
    // Showing the saved volumes is not a change: nothing is applied or stored for it.
    const GameState& s = ApplicationController::State();
    if (m_MusicVolumeSlider) m_MusicVolumeSlider->SetValueWithoutNotify(s.musicVolume);
    if (m_EffectVolumeSlider) m_EffectVolumeSlider->SetValueWithoutNotify(s.effectVolume);
}

void SoundBoard::OnValueChangeMusicSlider(float value) {
    if (audioMixerController) audioMixerController->SetMusicVolume(value);
    ApplicationController::State().musicVolume = value;
}

void SoundBoard::OnValueChangeSoundSlider(float value) {
    if (audioMixerController) audioMixerController->SetEffectVolume(value);
    ApplicationController::State().effectVolume = value;
}

void SoundBoard::OnCloseButton() {
    // The flag is not cleared again, because closing ends with the board's destruction; a second
    // tap during the punch must not start a second save.
    if (m_OnButton) return;
    PlaySystemButtonTapSound(*this);
    m_OnButton = true;
    PunchThen(*this, m_CloseImageObj.get(), kPunchTime, [this] {
        // The state is read when the punch ends, not at the tap, so a slider moved during the
        // animation is stored too.
        const GameState& s = ApplicationController::State();
        if (auto& store = world().services().store) {
            store->SetFloat(Const::PlayerPrefsKey::MusicVolume, s.musicVolume);
            store->SetFloat(Const::PlayerPrefsKey::EffectVolume, s.effectVolume);
            store->Save();
        }
        world().Destroy(object());
    });
}

ESC_REGISTER_COMPONENT(SoundBoard)

}  // namespace game
