/*
 * Works out clip lengths from WAV headers and plays voices on a simulated clock, without producing
 * sound. Play asks the clip library for a length, which comes from its cache or from the file, and
 * that length decides when the voice ends. Time moves only through Advance, so positions and event
 * times depend on the caller's steps alone. Starts and stops gather in one list until TakeEvents
 * hands them over.
 */
#include "engine/audio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/log.h"

namespace engine {

namespace {

using ReadAt = std::function<bool(std::uint64_t offset, std::uint8_t* out, std::size_t count)>;

// Builds the value from the lowest byte up, whatever the host's byte order: 0x44 0xAC 0 0 gives
// 0xAC44, or 44100. The bytes are widened to unsigned before the shift, as a high top byte shifted
// by 24 would not fit a signed int.
std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::optional<WavInfo> Fail(std::string* error, const char* why) {
    // The reason is optional, so callers that only need success or failure can pass null.
    if (error != nullptr) *error = why;
    return std::nullopt;
}

// Walks the chunks through a reader, so memory and files share one parser. The size is that of the
// whole file and may exceed what the reader can supply.
std::optional<WavInfo> ParseWavFrom(const ReadAt& read, std::uint64_t size, std::string* error) {
    std::uint8_t riff[12];
    if (!read(0, riff, sizeof riff)) return Fail(error, "too short for a WAV header");
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return Fail(error, "not a RIFF/WAVE file");
    }
    WavInfo info;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    bool haveFormat = false, haveData = false;
    std::uint64_t offset = 12;
    // Bounded so a file of many tiny chunks cannot keep us here.
    for (int chunks = 0; offset + 8 <= size && chunks < 4096 && !(haveFormat && haveData); ++chunks) {
        std::uint8_t header[8];
        // A failed read ends the walk but not the parse; what was found so far decides the result
        // below.
        if (!read(offset, header, sizeof header)) break;
        const std::uint32_t chunkSize = Le32(header + 4);
        const std::uint64_t body = offset + 8;
        if (std::memcmp(header, "fmt ", 4) == 0) {
            std::uint8_t fmt[16];
            // Only the first 16 bytes are used. A longer format chunk is accepted, and its extra
            // bytes are stepped over with the chunk.
            if (chunkSize < sizeof fmt || !read(body, fmt, sizeof fmt)) return Fail(error, "short format chunk");
            info.format = Le16(fmt);
            info.channels = Le16(fmt + 2);
            // Capped at 2^30 so the value stays positive as an int.
            info.sampleRate = static_cast<int>(std::min<std::uint32_t>(Le32(fmt + 4), 1u << 30));
            byteRate = Le32(fmt + 8);
            blockAlign = Le16(fmt + 12);
            info.bitsPerSample = Le16(fmt + 14);
            haveFormat = true;
        } else if (std::memcmp(header, "data", 4) == 0) {
            info.dataOffset = body;
            // The sound data itself is not read, only measured. A chunk that claims 1000 bytes
            // with 600 left in the file counts as 600.
            const std::uint64_t available = size > body ? size - body : 0;
            // Writers that stream often leave the size as 0 or all ones.
            info.dataBytes = (chunkSize == 0 || chunkSize == 0xFFFFFFFFu) ? available
                                                                           : std::min<std::uint64_t>(chunkSize, available);
            haveData = true;
        }
        // Chunks are padded to an even length, so one of 5 bytes moves the offset by 6 past its
        // header. The sum is 64-bit, so a huge chunk size ends the loop instead of wrapping round.
        offset = body + chunkSize + (chunkSize & 1u);
    }
    if (!haveFormat) return Fail(error, "no format chunk");
    if (!haveData) return Fail(error, "no data chunk");
    if (info.channels == 0 || info.sampleRate == 0) return Fail(error, "no channels or no sample rate");
    // A missing byte rate is rebuilt from the block size: 4 bytes at 44100 a second give 176400.
    // At that rate 352800 bytes of data last 2 seconds.
    if (byteRate == 0) byteRate = static_cast<std::uint32_t>(blockAlign) * static_cast<std::uint32_t>(info.sampleRate);
    if (byteRate == 0) return Fail(error, "no byte rate");
    info.seconds = static_cast<double>(info.dataBytes) / static_cast<double>(byteRate);
    return info;
}

bool IsSafeClipName(std::string_view name) {
    // Subfolders are allowed, so "se/tap" passes. A leading slash would replace the root when the
    // path is joined, and a null character would cut the path short when the file is opened.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // The end position is included so that a trailing slash is noticed: "se/" leaves an empty last
    // part and is refused, as is "se//tap".
    while (start <= name.size()) {
        std::size_t end = std::min(name.find('/', start), name.size());
        std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

// The bytes may be just the start of a file. Given the full size as well, the length still comes
// out right, because the data chunk is measured, not read.
std::optional<WavInfo> ParseWav(std::span<const std::uint8_t> bytes, std::optional<std::uint64_t> fileSize,
                                std::string* error) {
    auto read = [&](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
        // Compares by subtraction, since adding a large offset and count could wrap and pass.
        if (offset > bytes.size() || count > bytes.size() - offset) return false;
        std::memcpy(out, bytes.data() + offset, count);
        return true;
    };
    return ParseWavFrom(read, fileSize.value_or(bytes.size()), error);
}

std::optional<WavInfo> ReadWavFile(const std::string& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Fail(error, "cannot open the file");
    struct stat st {};
    // Checked on the open descriptor, so the answer is about the very file that is read next.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(error, "not a regular file");
    }
    auto read = [fd](std::uint64_t offset, std::uint8_t* out, std::size_t count) {
        std::size_t done = 0;
        while (done < count) {
            ssize_t n = ::pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
            // An interrupted read is tried again and a short one continues where it stopped. End
            // of file before the full count is a failure.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    };
    auto info = ParseWavFrom(read, static_cast<std::uint64_t>(st.st_size), error);
    ::close(fd);
    return info;
}

// ---- ClipLibrary --------------------------------------------------------

ClipLibrary::ClipLibrary(std::string resourcesRoot, Log& log) : root_(std::move(resourcesRoot)), log_(log) {}

std::string ClipLibrary::PathOf(std::string_view name) const {
    return (std::filesystem::path(root_) / "Sound" / (std::string(name) + ".wav")).string();
}

double ClipLibrary::Length(std::string_view name) {
    // Failures are cached as empty entries, so a missing clip is looked up and warned about once,
    // then reads as 0 seconds.
    if (auto it = lengths_.find(name); it != lengths_.end()) return it->second.value_or(0.0);
    std::optional<double> length;
    std::string why;
    if (!IsSafeClipName(name)) {
        why = "not a clip name";
    } else if (auto info = ReadWavFile(PathOf(name), &why)) {
        length = info->seconds;
    }
    if (!length) log_.Warning("audio: clip '" + std::string(name) + "' unavailable (" + why + "); playing silence");
    lengths_.emplace(std::string(name), length);
    return length.value_or(0.0);
}

bool ClipLibrary::IsAvailable(std::string_view name) {
    // Called for its side effect: it leaves an entry for the name, so the lookup below always
    // finds one.
    Length(name);
    return lengths_.find(name)->second.has_value();
}

void ClipLibrary::SetLength(std::string_view name, double seconds) {
    // Replaces any cached result, including a failure, so the clip counts as available without a
    // file. Negative lengths become 0.
    lengths_.insert_or_assign(std::string(name), std::max(0.0, seconds));
}

// ---- HeadlessAudio ------------------------------------------------------

const char* SoundEventKindName(SoundEvent::Kind kind) { return kind == SoundEvent::Kind::Play ? "play" : "stop"; }

HeadlessAudio::HeadlessAudio(std::string resourcesRoot, Log& log) : log_(log), clips_(std::move(resourcesRoot), log) {}

VoiceId HeadlessAudio::CreateVoice(std::string_view sourceName) {
    // Numbers are not handed out again after a release, so an old id does not reach a newer voice.
    const VoiceId id = nextVoice_++;
    voices_[id].source = std::string(sourceName);
    return id;
}

HeadlessAudio::VoiceState* HeadlessAudio::Find(VoiceId voice, const char* action) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) return &it->second;
    log_.Warning(std::string("audio: ") + action + " on unknown voice " + std::to_string(voice));
    return nullptr;
}

void HeadlessAudio::RecordStop(const VoiceState& state) {
    // Copies the voice as it is now, so it must run before the state is reset or erased. A clip
    // that simply runs out in Advance records no stop.
    events_.push_back({SoundEvent::Kind::Stop, state.source, state.clip, state.volume, state.muted, state.loop, now_});
}

void HeadlessAudio::ReleaseVoice(VoiceId voice) {
    auto it = voices_.find(voice);
    // Releasing an unknown voice is quiet, unlike the calls that go through Find.
    if (it == voices_.end()) return;
    if (it->second.playing) RecordStop(it->second);
    voices_.erase(it);
}

void HeadlessAudio::Play(VoiceId voice, std::string_view clip, float volume, bool loop, bool muted) {
    VoiceState* state = Find(voice, "play");
    if (state == nullptr) return;
    state->clip = std::string(clip);
    // NaN is handled apart because clamp would let it through; other values are held to 0 to 1, so
    // 1.4 becomes 1.
    state->volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    state->loop = loop;
    state->muted = muted;
    state->position = 0.0;
    state->length = clips_.Length(clip);
    // Silence of length 0 is over as soon as it starts, looping or not.
    state->playing = state->length > 0.0;
    // Recorded even when the clip is unavailable, so the list shows what was asked for. Playing
    // over a sounding voice restarts it without a stop event.
    events_.push_back({SoundEvent::Kind::Play, state->source, state->clip, state->volume, muted, loop, now_});
}

void HeadlessAudio::Stop(VoiceId voice) {
    VoiceState* state = Find(voice, "stop");
    // A voice that is already silent adds no second stop event.
    if (state == nullptr || !state->playing) return;
    RecordStop(*state);
    state->playing = false;
    state->position = 0.0;
}

void HeadlessAudio::SetVolume(VoiceId voice, float volume) {
    // Changes to volume, mute or loop record no event of their own; a later stop event carries the
    // new values.
    if (VoiceState* state = Find(voice, "set volume")) state->volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

void HeadlessAudio::SetMute(VoiceId voice, bool muted) {
    if (VoiceState* state = Find(voice, "mute")) state->muted = muted;
}

void HeadlessAudio::SetLoop(VoiceId voice, bool loop) {
    if (VoiceState* state = Find(voice, "set loop")) state->loop = loop;
}

bool HeadlessAudio::IsPlaying(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.playing;
}

void HeadlessAudio::Advance(double seconds) {
    // Written this way round so that NaN is refused along with zero and negative steps.
    if (!(seconds > 0.0)) return;
    now_ += seconds;
    for (auto& [id, state] : voices_) {
        if (!state.playing) continue;
        state.position += seconds;
        if (state.position < state.length) continue;
        if (state.loop) {
            // Keeps the overshoot: a 2-second loop at 1.5 advanced by 3 reaches 4.5 and wraps to
            // 0.5. The length cannot be 0 here, since Play marks only longer clips as playing.
            state.position = std::fmod(state.position, state.length);
        } else {
            state.playing = false;
            state.position = state.length;
        }
    }
}

std::vector<SoundEvent> HeadlessAudio::TakeEvents() {
    std::vector<SoundEvent> taken;
    // The swap empties the list, so an event is handed over once.
    taken.swap(events_);
    return taken;
}

std::optional<HeadlessAudio::VoiceState> HeadlessAudio::Voice(VoiceId voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return std::nullopt;
    // A copy, so it does not follow later changes to the voice.
    return it->second;
}

}  // namespace engine
