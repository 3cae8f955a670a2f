#pragma once
// Real sound for the desktop game: every voice of the audio backend is one mixer
// channel of its own; clips are "<resources>/Sound/<name>.wav", loaded at first use
// and kept. The music is just a looping voice.
//
// The bookkeeping (which voice is on which channel, looping, mute, volume) lives in
// MixerAudio over the small Mixer interface; SDL_mixer stands behind it in the
// program (OpenSdlMixer), a fake in tests.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio.h"

namespace engine {
class Log;
}

namespace desktop {

// A loaded clip; 0 is none.
using ChunkId = int;

class Mixer {
public:
    virtual ~Mixer() = default;
    // 0, with the reason in `error`, when the file cannot be loaded.
    virtual ChunkId Load(const std::string& path, std::string& error) = 0;
    virtual double Seconds(ChunkId chunk) const = 0;
    // Makes channels 0..count-1 usable.
    virtual void EnsureChannels(int count) = 0;
    // From the start; forever, or one pass. False when the device would not play it.
    virtual bool PlayChannel(int channel, ChunkId chunk, bool forever) = 0;
    virtual void Halt(int channel) = 0;
    // Halts the channel after `ms` milliseconds; -1 takes a pending halt back.
    virtual void Expire(int channel, int ms) = 0;
    virtual void SetVolume(int channel, float volume) = 0;  // 0..1
    virtual bool Playing(int channel) const = 0;
    // The mixer's clock in seconds (it plays in real time, not game time).
    virtual double Now() const = 0;
};

class MixerAudio final : public engine::AudioBackend {
public:
    MixerAudio(std::unique_ptr<Mixer> mixer, std::string resourcesRoot, engine::Log& log);
    ~MixerAudio() override;

    engine::VoiceId CreateVoice(std::string_view sourceName) override;
    void ReleaseVoice(engine::VoiceId voice) override;
    void Play(engine::VoiceId voice, std::string_view clip, float volume, bool loop, bool muted) override;
    void Stop(engine::VoiceId voice) override;
    void SetVolume(engine::VoiceId voice, float volume) override;
    void SetMute(engine::VoiceId voice, bool muted) override;
    void SetLoop(engine::VoiceId voice, bool loop) override;
    bool IsPlaying(engine::VoiceId voice) const override;
    // Restarts a voice that was told to loop after its one-pass clip had begun.
    void Advance(double seconds) override;

    // The channel a voice plays on; -1 for an unknown voice.
    int ChannelOf(engine::VoiceId voice) const;

private:
    struct Voice {
        std::string source;
        int channel = -1;
        ChunkId chunk = 0;
        float volume = 1.0f;
        bool muted = false;
        bool loop = false;
        // How the channel was started: looping forever (a halt may be pending to end
        // the current pass) or for one pass.
        bool forever = false;
        bool started = false;  // played and not stopped since
        double startedAt = 0.0;
    };
    Voice* Find(engine::VoiceId voice, const char* action);
    ChunkId Chunk(std::string_view clip);
    void Apply(const Voice& v);

    std::unique_ptr<Mixer> mixer_;
    std::string soundFolder_;
    engine::Log& log_;
    std::map<engine::VoiceId, Voice> voices_;
    std::vector<int> freeChannels_;
    int channelCount_ = 0;
    engine::VoiceId nextVoice_ = 1;
    std::map<std::string, ChunkId, std::less<>> chunks_;  // 0: could not be loaded
};

// SDL_mixer on the default audio device, or nullptr (with a warning) when there is
// none; the game then falls back to silent audio. SDL's audio must be initialised.
std::unique_ptr<Mixer> OpenSdlMixer(engine::Log& log);

}  // namespace desktop
