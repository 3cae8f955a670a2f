// The Mixer of sdl_audio.h on SDL_mixer.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/desktop/sdl_audio.h"
#include "engine/log.h"

namespace desktop {

namespace {

// Chunk ids are positions in chunks_ plus one, which leaves 0 free for "none". Chunks stay until
// the destructor, so an id remains valid for the mixer's life.
class SdlMixer final : public Mixer {
public:
    SdlMixer(int frequency, int channels, int bytesPerSample)
        : bytesPerSecond_(static_cast<double>(frequency) * channels * bytesPerSample) {}

    ~SdlMixer() override {
        // The order matters: -1 halts all channels, so none still reads a chunk when it is freed,
        // and the device closes last.
        Mix_HaltChannel(-1);
        for (Mix_Chunk* c : chunks_) Mix_FreeChunk(c);
        Mix_CloseAudio();
    }

    ChunkId Load(const std::string& path, std::string& error) override {
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            error = Mix_GetError();
            return 0;
        }
        chunks_.push_back(chunk);
        return static_cast<ChunkId>(chunks_.size());
    }

    double Seconds(ChunkId chunk) const override {
        const Mix_Chunk* c = Get(chunk);
        // Mix_LoadWAV converts to the device's format, so alen counts device bytes. At 44100 Hz, 2
        // channels and 2 bytes a sample, 352800 bytes / 176400 per second is 2 s.
        return c && bytesPerSecond_ > 0.0 ? c->alen / bytesPerSecond_ : 0.0;
    }

    void EnsureChannels(int count) override {
        // An argument of -1 only asks for the current count. The count is never lowered, since
        // that would stop the channels cut off.
        if (count > Mix_AllocateChannels(-1)) Mix_AllocateChannels(count);
    }

    bool PlayChannel(int channel, ChunkId chunk, bool forever) override {
        Mix_Chunk* c = Get(chunk);
        // SDL_mixer's loop count is the number of repeats: -1 is endless, 0 a single pass.
        return c && Mix_PlayChannel(channel, c, forever ? -1 : 0) == channel;
    }

    void Halt(int channel) override { Mix_HaltChannel(channel); }
    void Expire(int channel, int ms) override { Mix_ExpireChannel(channel, ms); }

    void SetVolume(int channel, float volume) override {
        // Scales to SDL_mixer's whole-number range, whose top is 128: 0.5 becomes 64.
        Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    }

    bool Playing(int channel) const override { return Mix_Playing(channel) != 0; }
    double Now() const override { return static_cast<double>(SDL_GetTicks64()) / 1000.0; }

private:
    Mix_Chunk* Get(ChunkId chunk) const {
        return chunk > 0 && static_cast<std::size_t>(chunk) <= chunks_.size() ? chunks_[chunk - 1] : nullptr;
    }

    double bytesPerSecond_;
    std::vector<Mix_Chunk*> chunks_;
};

}  // namespace

std::unique_ptr<Mixer> OpenSdlMixer(engine::Log& log) {
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log.Warning(std::string("audio: no sound device (") + Mix_GetError() + "); playing silently");
        return nullptr;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // The device may have opened with another format than the one asked for, and Seconds depends
    // on the real one.
    Mix_QuerySpec(&frequency, &format, &channels);
    const int bytesPerSample = SDL_AUDIO_BITSIZE(format) / 8;
    return std::make_unique<SdlMixer>(frequency, channels, bytesPerSample);
}

}  // namespace desktop
