#pragma once
// An object's own sound: one clip on one voice of the audio backend.
#include <string>

#include "engine/audio.h"
#include "engine/component.h"

namespace engine {

class AudioSource : public Component {
    ESC_COMPONENT_TYPE(AudioSource)
public:
    static void Describe(TypeBuilder<AudioSource>& t);
    ~AudioSource() override;

    const std::string& clip() const { return m_Clip; }
    void SetClip(std::string clip) { m_Clip = std::move(clip); }
    float volume() const { return m_Volume; }
    void SetVolume(float volume);
    bool mute() const { return m_Mute; }
    void SetMute(bool mute);
    bool loop() const { return m_Loop; }
    void SetLoop(bool loop);

    // From the start of the clip, replacing what this source played.
    void Play();
    void Stop();
    bool IsPlaying() const;

    std::string m_Clip;
    float m_Volume = 1.0f;
    bool m_Mute = false;
    bool m_Loop = false;
    bool m_PlayOnStart = false;

protected:
    void OnStart() override;
    void OnDisable() override;

private:
    AudioBackend* Backend() const;
    VoiceId Voice();
    VoiceId voice_ = kNoVoice;
    AudioBackend* backend_ = nullptr;
};

}  // namespace engine
