/*
 * Turns named sound messages into clips on one shared effect channel, and sets that channel and
 * the music channel from the sound switch and volumes in the application state. One table ties
 * each message to its clip setting; registration expands it into a field and an operation per row,
 * and look-up by name scans the same rows, so both routes end in PlayEntry. The on/off button
 * changes the shared state, messages the mixer to mute or unmute, redraws its pictures and stores
 * the value. Objects with their own audio source bypass the mixer and read switch and volume when
 * they play.
 */
#include "core/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "core/application_controller.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/world.h"

namespace game {

using AMC = AudioMixerController;

// The sound vocabulary, in the controller's order. Each message puts its own clip on
// the effect channel; the settings are the clip names given with the scene.
const AMC::SoundEntry AMC::kSounds[AMC::kSoundCount] = {
    {"PlayTapSound", "m_TapSound", &AMC::m_TapSound},
    {"PlaySystemButtonTapSound", "m_TapSystemButtonSound", &AMC::m_TapSystemButtonSound},
    {"PlayGetItemSound", "m_GetItemSound", &AMC::m_GetItemSound},
    {"PlayButtonTapSound", "m_ButtonTapSound", &AMC::m_ButtonTapSound},
    {"PlayUnlockKeySound", "m_UnlockKeySound", &AMC::m_UnlockKeySound},
    {"PlayLockKeySound", "m_LockKeySound", &AMC::m_LockKeySound},
    {"PlayBookTurnPageSound", "m_BookTurnPageSound", &AMC::m_BookTurnPageSound},
    {"PlayOpenMemoSound", "m_OpenMemoSound", &AMC::m_OpenMemoSound},
    {"PlayOpenShikakeSound", "m_OpenShikakeSound", &AMC::m_OpenShikakeSound},
    {"PlayOpenDoorSound", "m_OpenDoorSound", &AMC::m_OpenDoorSound},
    {"PlayOpenHikidashiSound", "m_OpenHikidashiSound", &AMC::m_OpenHikidashiSound},
    {"PlayOpenHirakidoSound", "m_OpenHirakidoSound", &AMC::m_OpenHirakidoSound},
    {"PlayOpenBoxSound", "m_OpenBoxSound", &AMC::m_OpenBoxSound},
    {"PlayOpenShojiSound", "m_OpenShojiSound", &AMC::m_OpenShojiSound},
    {"PlaySetPartsSound", "m_SetPartsSound", &AMC::m_SetPartsSound},
    {"PlaySwitchSound", "m_SwitchSound", &AMC::m_SwitchSound},
    {"PlaySetItemSound", "m_SetItemSound", &AMC::m_SetItemSound},
    {"PlayDialSwitchSound", "m_DialSwitchSound", &AMC::m_DialSwitchSound},
    {"PlaySmokeSound", "m_SmokeSound", &AMC::m_SmokeSound},
    {"PlayOriruKaidanSound", "m_OriruKaidanSound", &AMC::m_OriruKaidanSound},
    {"PlayHashigoSound", "m_HashigoSound", &AMC::m_HashigoSound},
    {"PlayReizokoSound", "m_ReizokoSound", &AMC::m_ReizokoSound},
    {"PlayOpenRocketFutaSound", "m_OpenRocketFutaSound", &AMC::m_OpenRocketFutaSound},
    {"PlayOpenDanroHatchSound", "m_OpenDanroHatchSound", &AMC::m_OpenDanroHatchSound},
    {"PlayKanseiJigsawSound", "m_KanseiJigsawSound", &AMC::m_KanseiJigsawSound},
    {"PlayMoveHondanaSound", "m_MoveHondanaSound", &AMC::m_MoveHondanaSound},
    {"PlayPushButtonSound", "m_PushButtonSound", &AMC::m_PushButtonSound},
    {"PlaySeikaiSound", "m_SeikaiSound", &AMC::m_SeikaiSound},
    {"PlayOpenNezumiDaizaSound", "m_OpenNezumiDaizaSound", &AMC::m_OpenNezumiDaizaSound},
    {"PlaySosoguCoffeeSound", "m_SosoguCoffeeSound", &AMC::m_SosoguCoffeeSound},
    {"PlayUgokasuBookSound", "m_UgokasuBookSound", &AMC::m_UgokasuBookSound},
    {"PlayHitIceSound", "m_HitIceSound", &AMC::m_HitIceSound},
    {"PlayLaserSound", "m_LaserSound", &AMC::m_LaserSound},
    {"PlayBombInsekiSound", "m_BombInsekiSound", &AMC::m_BombInsekiSound},
    {"PlayWaterPochanSound", "m_WaterPochanSound", &AMC::m_WaterPochanSound},
    {"PlayHitHatchSound", "m_HitHatchSound", &AMC::m_HitHatchSound},
    {"PlayEnergyShusokuSound", "m_EnergyShusokuSound", &AMC::m_EnergyShusokuSound},
    {"PlayUseHimoSound", "m_UseHimoSound", &AMC::m_UseHimoSound},
    {"PlayOpenEnergyBallDaiHatchSound", "m_OpenEnergyBallDaiHatchSound", &AMC::m_OpenEnergyBallDaiHatchSound},
    {"PlayNezumiStatuSound", "m_NezumiStatuSound", &AMC::m_NezumiStatuSound},
};

namespace {

// Only the exact SOUND_ON value counts as on. InitSoundVolume and the button's pictures both rely
// on this test, so they agree on what the state means.
bool SoundIsOn() { return ApplicationController::State().soundOn == Const::Sound::SOUND_ON; }

}  // namespace

// The volume is read from the state on each call, so a later slider move reaches this source only
// when it is played again through here.
void PlayOwnSourceSound(engine::AudioSource* source) {
    if (!source) return;
    if (ApplicationController::State().soundOn == Const::Sound::SOUND_OFF) return;
    source->SetVolume(ApplicationController::State().effectVolume);
    source->Play();
}

// ---- AudioMixerController -------------------------------------------------------

template <std::size_t... I>
void AMC::DescribeSounds(engine::TypeBuilder<AMC>& t, std::index_sequence<I...>) {
    (t.Field(kSounds[I].setting, kSounds[I].clip), ...);
    (t.Op(kSounds[I].message, &AMC::PlaySoundAt<I>), ...);
}

// With kSoundCount at 40 the index sequence runs 0 to 39: DescribeSounds registers the clip fields
// first, then the operations. Each operation is its own PlaySoundAt<I> instance, because the
// message brings no index along. Change kSoundCount together with the table: a spare row would
// hold null names, which registration and FindSound would both read.
void AMC::Describe(engine::TypeBuilder<AMC>& t) {
    DescribeSounds(t, std::make_index_sequence<kSoundCount>{});
    t.Op("InitSoundVolume", &AMC::InitSoundVolume);
    t.Op("MuteSoundVolume", &AMC::MuteSoundVolume);
    t.Op("UnmuteSoundVolume", &AMC::UnmuteSoundVolume);
    t.Op("SetMusicVolume", &AMC::SetMusicVolume);
    t.Op("SetEffectVolume", &AMC::SetEffectVolume);
    t.Op("SetMusicVolumeValue", &AMC::SetMusicVolumeValue);
    t.Op("SetEffectVolumeValue", &AMC::SetEffectVolumeValue);
}

// Compares the text exactly, case included, and stops at the first match. The returned pointer
// refers to the static table, so it stays valid and must not be freed.
const AMC::SoundEntry* AMC::FindSound(std::string_view message) {
    for (const SoundEntry& e : kSounds) {
        if (message == e.message) return &e;
    }
    return nullptr;
}

void AMC::OnCreate() {
    m_AudioSource = GetComponent<engine::AudioSource>();
    if (!m_AudioSource) world().log().Error("AudioMixerController: no audio source for the effect channel");
    // An early look-up whose result is dropped, since the call caches what it finds. A miss is not
    // logged, because later uses search again.
    musicChannel();
}

// Can return null, so callers test the result each time. The tag search is repeated on each call
// while the cached Ref is empty, and skipped once it is filled.
engine::AudioSource* AMC::musicChannel() {
    // The music lives on the game controller's object; look again if it came later.
    if (!m_MusicAudioSource) {
        if (engine::Object* game = world().FindWithTag("GameController")) {
            m_MusicAudioSource = game->GetComponent<engine::AudioSource>();
        }
    }
    return m_MusicAudioSource.get();
}

engine::AudioSource* AMC::effectChannel() { return m_AudioSource.get(); }

// The channels are handled separately, so a missing one does not keep the other from being muted.
void AMC::SetBothMuted(bool muted) {
    if (auto* music = musicChannel()) music->SetMute(muted);
    if (auto* effect = effectChannel()) effect->SetMute(muted);
}

// Brings both channels in line with the state without starting or stopping anything. Volumes are
// set even when sound is off, so a later unmute needs to clear only the mute flag to have the
// right levels.
void AMC::InitSoundVolume() {
    const auto& s = ApplicationController::State();
    SetBothMuted(!SoundIsOn());
    SetMusicVolume(s.musicVolume);
    SetEffectVolume(s.effectVolume);
}

void AMC::MuteSoundVolume() {
    SetBothMuted(true);
    // Only the music is stopped as well as muted; the effect channel gets the mute flag alone.
    // UnmuteSoundVolume therefore has to start the music again.
    if (auto* music = musicChannel()) music->Stop();
}

void AMC::UnmuteSoundVolume() {
    SetBothMuted(false);
    // Comes after the mute flag is cleared, so the music is already audible when it starts.
    if (auto* music = musicChannel()) music->Play();
}

namespace {
// Volumes come from sliders and the store; a value outside 0..1 is held at the edge.
bool SaneVolume(engine::World& world, const char* what, float& volume) {
    // Must come before the clamp: comparisons with NaN are false, so clamp would hand it back
    // unchanged. Infinities are refused here too, not held at an edge. Of the finite values, 1.4
    // becomes 1.0 and -0.2 becomes 0.0.
    if (!std::isfinite(volume)) {
        world.log().Error(std::string("AudioMixerController: ") + what + " volume is not a number; ignored");
        return false;
    }
    volume = std::clamp(volume, 0.0f, 1.0f);
    return true;
}
}  // namespace

// SaneVolume corrects the local copy through its reference, so the channel gets the clamped value.
// The application state is not written here; a caller that wants the level remembered has to store
// it there itself.
void AMC::SetMusicVolume(float volume) {
    if (!SaneVolume(world(), "music", volume)) return;
    if (auto* music = musicChannel()) music->SetVolume(volume);
}

void AMC::SetEffectVolume(float volume) {
    if (!SaneVolume(world(), "effect", volume)) return;
    if (auto* effect = effectChannel()) effect->SetVolume(volume);
}

// The route for callers that hold a message name at run time. An unknown name is logged and leaves
// the effect that is playing alone.
void AMC::PlaySound(std::string_view message) {
    if (const SoundEntry* e = FindSound(message)) {
        PlayEntry(*e);
    } else {
        world().log().Error("AudioMixerController: no sound message \"" + std::string(message) + "\"");
    }
}

// The sound switch is not checked here: while sound is off, silence depends on the channel's mute
// flag. The clip is read from this instance through the table's member pointer, so a changed
// setting counts from the next play.
void AMC::PlayEntry(const SoundEntry& entry) {
    engine::AudioSource* effect = effectChannel();
    if (!effect) return;
    // One channel, no queue: a new request always ends the effect before it, even one
    // whose clip is not set (that one then plays nothing).
    const std::string& clip = this->*entry.clip;
    if (clip.empty()) effect->Stop();
    effect->SetClip(clip);
    effect->Play();
}

ESC_REGISTER_COMPONENT(AudioMixerController)

// ---- MusicButton -----------------------------------------------------------------

void MusicButton::Describe(engine::TypeBuilder<MusicButton>& t) {
    t.Field("m_OnImageObj", &MusicButton::m_OnImageObj);
    t.Field("m_OffImageObj", &MusicButton::m_OffImageObj);
    t.Op("OnMusicButton", &MusicButton::OnMusicButton);
}

// Refreshed on each enable, so the pictures also match a state that changed while the button was
// hidden.
void MusicButton::OnEnable() { ShowPictures(); }

// Shows one picture and hides the other. Either may be left unset without affecting its partner.
void MusicButton::ShowPictures() {
    const bool on = SoundIsOn();
    if (m_OnImageObj) m_OnImageObj->SetActive(on);
    if (m_OffImageObj) m_OffImageObj->SetActive(!on);
}

// Any value other than SOUND_ON is switched to SOUND_ON, so a tap always leaves one of the two
// known values. The state must change before ShowPictures and the store write, since both read it
// back.
void MusicButton::OnMusicButton() {
    GameState& s = ApplicationController::State();
    if (s.soundOn != Const::Sound::SOUND_ON) {
        s.soundOn = Const::Sound::SOUND_ON;
        SendToTag("AudioMixerController", "UnmuteSoundVolume");
    } else {
        s.soundOn = Const::Sound::SOUND_OFF;
        SendToTag("AudioMixerController", "MuteSoundVolume");
    }
    ShowPictures();
    // Without a store the switch still works through the state, but nothing is kept. Save follows
    // at once, so the choice does not wait for another write.
    if (auto& store = world().services().store) {
        store->SetInt(Const::PlayerPrefsKey::SoundOn, s.soundOn);
        store->Save();
    }
}

ESC_REGISTER_COMPONENT(MusicButton)

// ---- AudioSourcePlayController ---------------------------------------------------------

void AudioSourcePlayController::OnStart() { PlayOwnSourceSound(GetComponent<engine::AudioSource>()); }

ESC_REGISTER_COMPONENT(AudioSourcePlayController)

}  // namespace game
