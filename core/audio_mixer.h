#pragma once
// The game's two audio channels (music and one effect channel), the named sound
// effects every part asks for, the sound on/off switch of the sound board, and
// objects that play their own clip.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "engine/audio_source.h"
#include "engine/component.h"
#include "engine/ref.h"

namespace engine {
class Object;
}

namespace game {

// An object's own clip (pick-up, unlock, a gimmick's sound): played at the effect
// volume, and not at all while sound is off. Independent of the effect channel.
void PlayOwnSourceSound(engine::AudioSource* source);

class AudioMixerController : public engine::Component {
    ESC_COMPONENT_TYPE(AudioMixerController)
public:
    static void Describe(engine::TypeBuilder<AudioMixerController>& t);

    // One sound message: its name and the clip setting it puts on the effect channel.
    struct SoundEntry {
        const char* message;
        const char* setting;
        std::string AudioMixerController::*clip;
    };
    static constexpr std::size_t kSoundCount = 40;
    static const SoundEntry kSounds[kSoundCount];
    // The entry of a sound message, or nullptr.
    static const SoundEntry* FindSound(std::string_view message);

    void InitSoundVolume();
    void MuteSoundVolume();
    void UnmuteSoundVolume();
    // Called directly by the sound board's sliders; take effect at once.
    void SetMusicVolume(float volume);
    void SetEffectVolume(float volume);
    void SetMusicVolumeValue(float volume) { SetMusicVolume(volume); }
    void SetEffectVolumeValue(float volume) { SetEffectVolume(volume); }
    // Puts a message's clip on the effect channel and starts it, cutting off the effect
    // that was playing.
    void PlaySound(std::string_view message);

    engine::AudioSource* musicChannel();
    engine::AudioSource* effectChannel();

    // Clip settings, one per sound message (see kSounds for the message of each).
    std::string m_TapSound, m_TapSystemButtonSound, m_GetItemSound, m_ButtonTapSound, m_UnlockKeySound,
        m_LockKeySound, m_BookTurnPageSound, m_OpenMemoSound, m_OpenShikakeSound, m_OpenDoorSound,
        m_OpenHikidashiSound, m_OpenHirakidoSound, m_OpenBoxSound, m_OpenShojiSound, m_SetPartsSound,
        m_SwitchSound, m_SetItemSound, m_DialSwitchSound, m_SmokeSound, m_OriruKaidanSound, m_HashigoSound,
        m_ReizokoSound, m_OpenRocketFutaSound, m_OpenDanroHatchSound, m_KanseiJigsawSound, m_MoveHondanaSound,
        m_PushButtonSound, m_SeikaiSound, m_OpenNezumiDaizaSound, m_SosoguCoffeeSound, m_UgokasuBookSound,
        m_HitIceSound, m_LaserSound, m_BombInsekiSound, m_WaterPochanSound, m_HitHatchSound,
        m_EnergyShusokuSound, m_UseHimoSound, m_OpenEnergyBallDaiHatchSound, m_NezumiStatuSound;

protected:
    void OnCreate() override;

private:
    template <std::size_t I>
    void PlaySoundAt() {
        PlayEntry(kSounds[I]);
    }
    template <std::size_t... I>
    static void DescribeSounds(engine::TypeBuilder<AudioMixerController>& t, std::index_sequence<I...>);
    void PlayEntry(const SoundEntry& entry);
    void SetBothMuted(bool muted);

    engine::Ref<engine::AudioSource> m_MusicAudioSource;
    engine::Ref<engine::AudioSource> m_AudioSource;
};

// The sound board's on/off switch.
class MusicButton : public engine::Component {
    ESC_COMPONENT_TYPE(MusicButton)
public:
    static void Describe(engine::TypeBuilder<MusicButton>& t);

    void OnMusicButton();

    engine::Ref<engine::Object> m_OnImageObj;
    engine::Ref<engine::Object> m_OffImageObj;

protected:
    void OnEnable() override;

private:
    void ShowPictures();
};

// Plays the clip of the audio source on its own object once, when the object starts.
class AudioSourcePlayController : public engine::Component {
    ESC_COMPONENT_TYPE(AudioSourcePlayController)
public:
    static void Describe(engine::TypeBuilder<AudioSourcePlayController>&) {}

protected:
    void OnStart() override;
};

}  // namespace game
