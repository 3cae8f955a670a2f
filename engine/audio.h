#pragma once
// Sound: the backend interface the audio source component plays through, the
// clip library (WAV files under <resources>/Sound/), and the headless backend
// that plays nothing but records what was played.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// ---- clips --------------------------------------------------------------

struct WavInfo {
    int format = 0;  // 1 = PCM, 3 = float, 0xFFFE = extensible, others compressed
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::uint64_t dataOffset = 0;
    std::uint64_t dataBytes = 0;  // clamped to what the file really holds
    double seconds = 0.0;
};

// Reads a RIFF/WAVE header. `bytes` may be just the start of the file as long
// as the format and data chunk headers are in it; `fileSize` is the whole
// file's size (bytes.size() when omitted). Nullopt, with the reason in
// `error`, for anything that is not a usable WAV.
std::optional<WavInfo> ParseWav(std::span<const std::uint8_t> bytes, std::optional<std::uint64_t> fileSize = {},
                                std::string* error = nullptr);
std::optional<WavInfo> ReadWavFile(const std::string& path, std::string* error = nullptr);

class ClipLibrary {
public:
    ClipLibrary(std::string resourcesRoot, Log& log);

    // <resources>/Sound/<name>.wav
    std::string PathOf(std::string_view name) const;
    // The clip's length in seconds, read from its header once. A missing or
    // unreadable clip counts as silence of length 0 and is warned about once.
    double Length(std::string_view name);
    bool IsAvailable(std::string_view name);
    // Sets a clip's length without a file (tests, generated sounds).
    void SetLength(std::string_view name, double seconds);

private:
    std::string root_;
    Log& log_;
    std::map<std::string, std::optional<double>, std::less<>> lengths_;
};

// ---- backend ------------------------------------------------------------

// A voice is one playing slot, owned by one audio source. 0 is never a voice.
using VoiceId = std::uint32_t;
constexpr VoiceId kNoVoice = 0;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // `sourceName` says who plays (the object path); it appears in records.
    virtual VoiceId CreateVoice(std::string_view sourceName) = 0;
    // Stops the voice if it plays and forgets it.
    virtual void ReleaseVoice(VoiceId voice) = 0;

    // Starts the clip from its beginning, replacing whatever the voice played.
    // A muted voice plays on silently (its time passes).
    virtual void Play(VoiceId voice, std::string_view clip, float volume, bool loop, bool muted) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual void SetMute(VoiceId voice, bool muted) = 0;
    // Turning looping off lets the clip finish its current pass.
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;

    // Moves the sound clock on; a clip that is not looping ends after its length.
    virtual void Advance(double seconds) = 0;
};

struct SoundEvent {
    enum class Kind { Play, Stop };
    Kind kind = Kind::Play;
    std::string source;
    std::string clip;
    float volume = 1.0f;
    bool muted = false;
    bool loop = false;
    double time = 0.0;  // the sound clock when it happened
};

const char* SoundEventKindName(SoundEvent::Kind kind);

// Plays nothing; keeps the state of every voice and a record of every play,
// and of every stop of a voice that was playing.
class HeadlessAudio final : public AudioBackend {
public:
    HeadlessAudio(std::string resourcesRoot, Log& log);

    VoiceId CreateVoice(std::string_view sourceName) override;
    void ReleaseVoice(VoiceId voice) override;
    void Play(VoiceId voice, std::string_view clip, float volume, bool loop, bool muted) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    void SetMute(VoiceId voice, bool muted) override;
    void SetLoop(VoiceId voice, bool loop) override;
    bool IsPlaying(VoiceId voice) const override;
    void Advance(double seconds) override;

    const std::vector<SoundEvent>& Events() const { return events_; }
    std::vector<SoundEvent> TakeEvents();
    double Now() const { return now_; }
    ClipLibrary& Clips() { return clips_; }

    // What a voice is set to; nullopt for an unknown voice.
    struct VoiceState {
        std::string source;
        std::string clip;
        float volume = 1.0f;
        bool muted = false;
        bool loop = false;
        bool playing = false;
        double position = 0.0;
        double length = 0.0;
    };
    std::optional<VoiceState> Voice(VoiceId voice) const;

private:
    VoiceState* Find(VoiceId voice, const char* action);
    void RecordStop(const VoiceState& state);

    Log& log_;
    ClipLibrary clips_;
    std::map<VoiceId, VoiceState> voices_;
    VoiceId nextVoice_ = 1;
    double now_ = 0.0;
    std::vector<SoundEvent> events_;
};

}  // namespace engine
