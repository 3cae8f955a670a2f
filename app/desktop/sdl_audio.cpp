/*
 * Keeps the table of voices and drives the mixer from it. A voice takes a channel when created,
 * holds it through each Play and Stop, and gives it back on release. The mixer runs in real time,
 * so the voice's flags record how its channel was started, and IsPlaying, SetLoop and Advance
 * combine them with the mixer's own state. Advance has to be called regularly, because a loop
 * asked for during a one-pass clip begins only there. Unknown voices and clips that cannot be
 * loaded lead to a warning and silence, not to an error for the caller.
 */
#include "app/desktop/sdl_audio.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace desktop {

MixerAudio::MixerAudio(std::unique_ptr<Mixer> mixer, std::string resourcesRoot, engine::Log& log)
    : mixer_(std::move(mixer)), soundFolder_(std::move(resourcesRoot) + "/Sound/"), log_(log) {}

MixerAudio::~MixerAudio() {
    // Runs before the members are destroyed, so the mixer still exists here.
    for (const auto& [id, v] : voices_) mixer_->Halt(v.channel);
}

engine::VoiceId MixerAudio::CreateVoice(std::string_view sourceName) {
    int channel = 0;
    if (!freeChannels_.empty()) {
        // The lowest free channel, so channel numbers stay small.
        auto lowest = std::min_element(freeChannels_.begin(), freeChannels_.end());
        channel = *lowest;
        freeChannels_.erase(lowest);
    } else {
        // Channels are added only when no released one is free, so channelCount_ is the largest
        // number of voices held at once.
        channel = channelCount_++;
        mixer_->EnsureChannels(channelCount_);
    }
    // Ids count up and are not handed out again, unlike channels, so a stale id cannot reach the
    // voice that later took its channel.
    const engine::VoiceId id = nextVoice_++;
    Voice v;
    v.source = std::string(sourceName);
    v.channel = channel;
    voices_.emplace(id, std::move(v));
    return id;
}

void MixerAudio::ReleaseVoice(engine::VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    mixer_->Halt(it->second.channel);
    // A halt may still be pending from an ended loop; the next voice on this channel
    // must not inherit it.
    mixer_->Expire(it->second.channel, -1);
    freeChannels_.push_back(it->second.channel);
    voices_.erase(it);
}

void MixerAudio::Play(engine::VoiceId voice, std::string_view clip, float volume, bool loop, bool muted) {
    Voice* v = Find(voice, "play");
    if (!v) return;
    // Ends the previous clip even if the new one turns out to be unavailable.
    mixer_->Halt(v->channel);
    mixer_->Expire(v->channel, -1);
    v->volume = volume;
    v->muted = muted;
    v->loop = loop;
    v->forever = loop;
    v->chunk = Chunk(clip);
    v->started = false;
    // With started left false, IsPlaying answers false and Advance passes the voice over.
    if (v->chunk == 0) return;
    // Volume belongs to the channel, which may still carry another voice's level, so it is set
    // before the first sample plays.
    Apply(*v);
    v->started = mixer_->PlayChannel(v->channel, v->chunk, loop);
    v->startedAt = mixer_->Now();
}

void MixerAudio::Stop(engine::VoiceId voice) {
    Voice* v = Find(voice, "stop");
    if (!v) return;
    mixer_->Halt(v->channel);
    mixer_->Expire(v->channel, -1);
    v->started = false;
}

void MixerAudio::SetVolume(engine::VoiceId voice, float volume) {
    if (Voice* v = Find(voice, "set volume")) {
        v->volume = volume;
        Apply(*v);
    }
}

void MixerAudio::SetMute(engine::VoiceId voice, bool muted) {
    // Muting is a volume of 0, so the clip plays on silently and its time passes.
    if (Voice* v = Find(voice, "mute")) {
        v->muted = muted;
        Apply(*v);
    }
}

void MixerAudio::SetLoop(engine::VoiceId voice, bool loop) {
    Voice* v = Find(voice, "set loop");
    if (!v || v->loop == loop) return;
    v->loop = loop;
    if (!v->started || !v->forever) return;  // a one-pass clip that should loop restarts in Advance
    if (loop) {
        // Takes back a halt set by an earlier switch to no looping, so the running loop simply
        // goes on.
        mixer_->Expire(v->channel, -1);
        return;
    }
    // The channel loops forever; let it finish the pass it is in.
    const double length = mixer_->Seconds(v->chunk);
    // Written as a negation so that NaN is caught too; fmod by a zero length would give NaN.
    if (!(length > 0.0)) {
        mixer_->Halt(v->channel);
        return;
    }
    const double elapsed = std::max(0.0, mixer_->Now() - v->startedAt);
    // With a 2 s clip started 5.5 s ago, fmod gives 1.5, so 0.5 s is left and the channel halts in
    // 500 ms. Exactly on a pass boundary the result is one whole further pass, never 0.
    const double left = length - std::fmod(elapsed, length);
    mixer_->Expire(v->channel, std::max(1, static_cast<int>(std::ceil(left * 1000.0))));
}

bool MixerAudio::IsPlaying(engine::VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.started) return false;
    const Voice& v = it->second;
    // The second half bridges the gap between the end of a one-pass clip and the Advance that
    // restarts it as a loop.
    return mixer_->Playing(v.channel) || (v.loop && !v.forever);
}

void MixerAudio::Advance(double) {
    for (auto& [id, v] : voices_) {
        if (!v.started || !v.loop || v.forever || mixer_->Playing(v.channel)) continue;
        v.forever = true;
        // A refused start clears started, so the voice counts as ended and is not tried again on
        // the next call.
        v.started = mixer_->PlayChannel(v.channel, v.chunk, true);
        v.startedAt = mixer_->Now();
    }
}

int MixerAudio::ChannelOf(engine::VoiceId voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? -1 : it->second.channel;
}

MixerAudio::Voice* MixerAudio::Find(engine::VoiceId voice, const char* action) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) return &it->second;
    log_.Warning(std::string("audio: ") + action + " on unknown voice " + std::to_string(voice));
    return nullptr;
}

ChunkId MixerAudio::Chunk(std::string_view clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    ChunkId chunk = 0;
    const bool safe = !clip.empty() && clip.find("..") == std::string_view::npos && clip.front() != '/';
    std::string why = "not a clip name";
    if (safe) chunk = mixer_->Load(soundFolder_ + std::string(clip) + ".wav", why);
    if (chunk == 0) log_.Warning("audio: clip '" + std::string(clip) + "' unavailable (" + why + "); playing silence");
    // Failures are stored as 0 too, so a missing clip is looked up and warned about once, not at
    // each Play.
    chunks_.emplace(std::string(clip), chunk);
    return chunk;
}

void MixerAudio::Apply(const Voice& v) {
    // clamp would let NaN through, so a volume that is not finite becomes silence; 1.7 becomes 1.
    const float volume = std::isfinite(v.volume) ? std::clamp(v.volume, 0.0f, 1.0f) : 0.0f;
    mixer_->SetVolume(v.channel, v.muted ? 0.0f : volume);
}

}  // namespace desktop
