/*
 * Keeps one object's sound settings and forwards them to a backend voice that is first created
 * when Play needs it. The setters store their value and pass it on only if a voice exists, while
 * Play hands over the full set, so changes made before the first Play still count. Starting may
 * trigger Play, disabling stops the sound, and destruction gives the voice back.
 */
#include "engine/audio_source.h"

#include "engine/services.h"
#include "engine/world.h"

namespace engine {

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
    t.Field("m_Clip", &AudioSource::m_Clip);
    t.Field("m_Volume", &AudioSource::m_Volume);
    t.Field("m_Mute", &AudioSource::m_Mute);
    t.Field("m_Loop", &AudioSource::m_Loop);
    t.Field("m_PlayOnStart", &AudioSource::m_PlayOnStart);
    t.Op("Play", &AudioSource::Play);
    t.Op("Stop", &AudioSource::Stop);
}

AudioSource::~AudioSource() {
    // Goes through the pointer saved when the voice was created, so no lookup through the world is
    // needed here.
    if (voice_ != kNoVoice && backend_) backend_->ReleaseVoice(voice_);
}

AudioBackend* AudioSource::Backend() const { return world().services().audio.get(); }

// Without a backend the id stays kNoVoice, so Play does nothing and the next call tries again.
VoiceId AudioSource::Voice() {
    if (voice_ == kNoVoice) {
        backend_ = Backend();
        if (backend_) voice_ = backend_->CreateVoice(object()->Path());
    }
    return voice_;
}

void AudioSource::SetVolume(float volume) {
    m_Volume = volume;
    if (voice_ != kNoVoice && backend_) backend_->SetVolume(voice_, volume);
}

void AudioSource::SetMute(bool mute) {
    m_Mute = mute;
    if (voice_ != kNoVoice && backend_) backend_->SetMute(voice_, mute);
}

void AudioSource::SetLoop(bool loop) {
    m_Loop = loop;
    if (voice_ != kNoVoice && backend_) backend_->SetLoop(voice_, loop);
}

void AudioSource::Play() {
    if (IsDestroyed() || m_Clip.empty()) return;
    const VoiceId v = Voice();
    if (v != kNoVoice) backend_->Play(v, m_Clip, m_Volume, m_Loop, m_Mute);
}

void AudioSource::Stop() {
    if (voice_ != kNoVoice && backend_) backend_->Stop(voice_);
}

bool AudioSource::IsPlaying() const { return voice_ != kNoVoice && backend_ && backend_->IsPlaying(voice_); }

void AudioSource::OnStart() {
    if (m_PlayOnStart) Play();
}

void AudioSource::OnDisable() { Stop(); }

ESC_REGISTER_COMPONENT(AudioSource)

}  // namespace engine
