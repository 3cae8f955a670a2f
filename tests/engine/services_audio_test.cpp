// Clips, the headless audio backend, and the outside services (addresses,
// consent, tracking permission).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/main_queue.h"
#include "engine/outside.h"
#include "support/error_lines.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Root folder of the clip fixtures, given to the clip library and the audio backend alike. The
// tests rely on its "click" clip lasting 0.25 s.
const std::string kFixtures = std::string(ESCAPE_FIXTURES_DIR) + "/services";

// ---- WAV headers --------------------------------------------------------------

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Copies exactly four characters and no terminator, so the tag must be at least four long; "fmt "
// needs its trailing space.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}
// The declared and the real size are separate so that a header can disagree with its content.
// Chunk bodies are padded to an even length without counting the pad: a size of 7 is declared as 7
// but followed by 8 zero bytes.
void PutChunk(std::vector<std::uint8_t>& out, const char* id, std::uint32_t declaredSize, std::size_t realSize) {
    PutTag(out, id);
    Put32(out, declaredSize);
    out.insert(out.end(), realSize + (realSize & 1), 0);
}

// The defaults describe one second of 16-bit stereo: 44100 frames of 2 channels and 2 bytes give
// 176400 bytes, both per second and in the data chunk. Each test case changes only the fields it
// is about.
struct WavLayout {
    std::uint16_t channels = 2;
    std::uint32_t sampleRate = 44100;
    std::uint32_t byteRate = 44100 * 4;
    std::uint16_t blockAlign = 4;
    bool format = true;
    std::size_t oddChunk = 0;  // an extra chunk of this size before the data
    std::uint32_t declaredData = 44100 * 4;
    // Number of zero bytes written after the data header, whatever declaredData says.
    std::size_t realData = 44100 * 4;
    const char* magic = "RIFF";
};

std::vector<std::uint8_t> MakeWav(const WavLayout& layout) {
    std::vector<std::uint8_t> out;
    PutTag(out, layout.magic);
    // The overall RIFF size stays 0, so the valid cases also show that the parser does not rely on
    // it.
    Put32(out, 0);
    PutTag(out, "WAVE");
    if (layout.format) {
        PutTag(out, "fmt ");
        // The format fields that follow add up to 16 bytes: 2 + 2 + 4 + 4 + 2 + 2.
        Put32(out, 16);
        // Format 1 is plain PCM.
        Put16(out, 1);
        Put16(out, layout.channels);
        Put32(out, layout.sampleRate);
        Put32(out, layout.byteRate);
        Put16(out, layout.blockAlign);
        Put16(out, 16);
    }
    if (layout.oddChunk > 0) PutChunk(out, "LIST", static_cast<std::uint32_t>(layout.oddChunk), layout.oddChunk);
    PutTag(out, "data");
    Put32(out, layout.declaredData);
    out.insert(out.end(), layout.realData, 0);
    return out;
}

TEST(WavTest, LengthComesFromTheHeader) {
    struct Case {
        const char* name;
        WavLayout layout;
        // Expected length, or nullopt where parsing must fail with an error text.
        std::optional<double> seconds;
    };
    // The length is the data bytes really present over the byte rate: 44100 / 176400 is 0.25 s,
    // and 88200 bytes behind an unknown size are 0.5 s. Without a byte rate it can still be had
    // from sample rate times block align, 44100 * 4, so only losing both is an error.
    const Case cases[] = {
        {"one second of stereo", {}, 1.0},
        {"odd-sized chunk before data", {.oddChunk = 7}, 1.0},
        {"data shorter than declared", {.declaredData = 44100 * 4, .realData = 44100}, 0.25},
        {"streamed, size unknown", {.declaredData = 0xFFFFFFFFu, .realData = 44100 * 2}, 0.5},
        {"byte rate missing", {.byteRate = 0, .realData = 44100 * 4}, 1.0},
        {"no format chunk", {.format = false}, std::nullopt},
        {"no channels", {.channels = 0}, std::nullopt},
        {"no rates at all", {.byteRate = 0, .blockAlign = 0}, std::nullopt},
        {"not RIFF", {.magic = "RIFX"}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::string error;
        auto info = ParseWav(MakeWav(c.layout), std::nullopt, &error);
        if (c.seconds) {
            ASSERT_TRUE(info.has_value()) << c.name << ": " << error;
            EXPECT_DOUBLE_EQ(info->seconds, *c.seconds) << c.name;
        } else {
            EXPECT_FALSE(info.has_value()) << c.name;
            EXPECT_FALSE(error.empty()) << c.name;
        }
    }
    // Every cut through a valid header fails cleanly.
    const auto whole = MakeWav({.oddChunk = 3, .realData = 0});
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        EXPECT_FALSE(ParseWav(std::span(whole).first(cut)).has_value()) << "cut at " << cut;
    }
}

TEST(WavTest, ReadsAClipFileFromTheSoundFolder) {
    Log log;
    ClipLibrary clips(kFixtures, log);
    EXPECT_DOUBLE_EQ(clips.Length("click"), 0.25);
    auto info = ReadWavFile(clips.PathOf("click"));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->channels, 1);
    EXPECT_EQ(info->sampleRate, 8000);
    EXPECT_EQ(info->bitsPerSample, 16);
    // Reading a clip that exists must leave no audio message in the log.
    EXPECT_FALSE(log.Contains("audio"));
}

// ---- HeadlessAudio -----------------------------------------------------------

TEST(HeadlessAudioTest, ClipEndsAfterItsLengthUnlessLooping) {
    Log log;
    HeadlessAudio audio(kFixtures, log);
    VoiceId once = audio.CreateVoice("Room/Door");
    VoiceId looped = audio.CreateVoice("Bgm");
    audio.Play(once, "click", 0.8f, false, false);
    audio.Play(looped, "click", 1.0f, true, true);
    // The clip lasts 0.25 s: 0.2 s is inside it, and the next 0.06 s bring the total to 0.26 s.
    audio.Advance(0.2);
    EXPECT_TRUE(audio.IsPlaying(once));
    audio.Advance(0.06);
    EXPECT_FALSE(audio.IsPlaying(once));
    audio.Advance(10.0);
    EXPECT_TRUE(audio.IsPlaying(looped));

    // Looping switched off: the current pass finishes, then silence.
    audio.SetLoop(looped, false);
    EXPECT_TRUE(audio.IsPlaying(looped));
    // After 10.26 s the looping voice is 0.01 s into its 42nd pass, so the 0.24 s left end within
    // this step.
    audio.Advance(0.25);
    EXPECT_FALSE(audio.IsPlaying(looped));

    // Playing again starts from the beginning.
    audio.Play(once, "click", 0.5f, false, false);
    audio.Advance(0.2);
    audio.Play(once, "click", 0.5f, false, false);
    // The two steps add up to 0.4 s, past the clip's end, so the voice can only still be playing
    // if the second Play started it over.
    audio.Advance(0.2);
    EXPECT_TRUE(audio.IsPlaying(once));
}

TEST(HeadlessAudioTest, RecordsPlaysAndStopsOfPlayingVoices) {
    Log log;
    HeadlessAudio audio(kFixtures, log);
    VoiceId voice = audio.CreateVoice("UI/Button");
    // Moves the clock off zero first, so the event times below show the backend's own clock and
    // not a default.
    audio.Advance(1.0);
    audio.Play(voice, "click", 2.0f, true, true);  // volume clamped
    audio.Advance(0.5);
    audio.Stop(voice);
    audio.Stop(voice);  // already stopped: nothing to record
    audio.Play(voice, "click", 0.3f, false, false);
    audio.ReleaseVoice(voice);  // releasing a playing voice stops it

    const auto& events = audio.Events();
    // Play, Stop, Play and the Stop caused by the release. The second explicit Stop adds nothing.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, SoundEvent::Kind::Play);
    EXPECT_EQ(events[0].source, "UI/Button");
    EXPECT_EQ(events[0].clip, "click");
    EXPECT_EQ(events[0].volume, 1.0f);
    EXPECT_TRUE(events[0].muted);
    EXPECT_TRUE(events[0].loop);
    EXPECT_DOUBLE_EQ(events[0].time, 1.0);
    EXPECT_EQ(events[1].kind, SoundEvent::Kind::Stop);
    EXPECT_DOUBLE_EQ(events[1].time, 1.5);
    EXPECT_EQ(events[2].volume, 0.3f);
    EXPECT_EQ(events[3].kind, SoundEvent::Kind::Stop);

    // Taking the events hands them over and empties the record, while Events above only looks.
    EXPECT_EQ(audio.TakeEvents().size(), 4u);
    EXPECT_TRUE(audio.Events().empty());
    // A released voice has no state left to ask for.
    EXPECT_FALSE(audio.Voice(voice).has_value());
}

TEST(HeadlessAudioTest, MissingClipIsSilenceWarnedOncePerName) {
    Log log;
    HeadlessAudio audio(kFixtures, log);
    VoiceId voice = audio.CreateVoice("Box");
    // Repeats the same name so that the count of one below proves the warning is given once per
    // name and not once per call.
    for (int i = 0; i < 3; ++i) {
        audio.Play(voice, "no_such_clip", 1.0f, true, false);
        EXPECT_FALSE(audio.IsPlaying(voice));
    }
    audio.Play(voice, "../escape", 1.0f, false, false);
    audio.Play(voice, "another_missing", 1.0f, false, false);
    EXPECT_EQ(log.CountContaining("no_such_clip"), 1u);
    EXPECT_EQ(log.CountContaining("'../escape'"), 1u);
    EXPECT_EQ(log.CountContaining("another_missing"), 1u);
    // A missing clip is a warning and never an error, so this test declares no expected error
    // lines.
    EXPECT_FALSE(log.Contains("ERROR"));
    // The attempt is still on record for tests that check what was asked for.
    EXPECT_EQ(audio.Events().size(), 5u);

    // Gives a length to a name that has no file, which lets the voice play for 2 s like a real
    // clip.
    audio.Clips().SetLength("generated", 2.0);
    audio.Play(voice, "generated", 1.0f, false, false);
    audio.Advance(1.9);
    EXPECT_TRUE(audio.IsPlaying(voice));
}

// ---- addresses ----------------------------------------------------------------

TEST(UrlOpenerTest, RecordingOpenerKeepsAddressesInOrder) {
    RecordingOpener opener;
    opener.Open("https://a.example/1");
    opener.Open("https://a.example/2");
    EXPECT_EQ(opener.Opened().size(), 2u);
    EXPECT_EQ(opener.TakeOpened(), (std::vector<std::string>{"https://a.example/1", "https://a.example/2"}));
    EXPECT_TRUE(opener.Opened().empty());
}

// A throwaway folder with a shell script that stands in for the system's address opener and writes
// down what it was called with. The folder and everything in it go with the object.
struct ScriptFolder {
    ScriptFolder() {
        std::string pattern = (fs::temp_directory_path() / "opener-test-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer.
        path = mkdtemp(pattern.data());
        script = path + "/opener";
        // Records how many arguments arrived and the first one, verbatim.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.out.tmp\"\nmv \"$0.out.tmp\" \"$0.out\"\n";
        // The opener starts the script as a program, which needs the execute permission.
        chmod(script.c_str(), 0755);
    }
    ~ScriptFolder() { fs::remove_all(path); }
    // The script runs in its own process and may finish after Open returns, so this polls for its
    // file: 500 tries of 10 ms, about five seconds, then nullopt.
    std::optional<std::string> WaitForOutput() const {
        for (int i = 0; i < 500; ++i) {
            std::ifstream in(script + ".out");
            if (in) {
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }
    std::string path, script;
};

TEST(UrlOpenerTest, SystemOpenerPassesTheAddressAsOneUninterpretedArgument) {
    testsupport::ExpectErrorLine("open address: refused 'https://example.com/a b?x=1&y=$(touch");
    ScriptFolder folder;
    Log log;
    SystemOpener opener(log, folder.script);
    // Spaces are refused in an address; the other shell tricks are passed on untouched.
    const std::string url = "https://example.com/a b?x=1&y=$(touch " + folder.path + "/pwned)";
    // ${IFS} stands for whitespace in a shell, which keeps the address free of spaces. If a shell
    // interpreted any of it, the touch command would create the file "pwned".
    const std::string tricky = "https://example.com/a?x=1&y=$(touch${IFS}" + folder.path + "/pwned);z=`id`'\"";
    EXPECT_FALSE(opener.Open(url));
    ASSERT_TRUE(opener.Open(tricky));
    // The "1" is the argument count, so the address arrived unsplit, and the rest must match it
    // character for character.
    EXPECT_EQ(folder.WaitForOutput(), "1|" + tricky);
    // Checked after the script's output has arrived, when a command hidden in the address would
    // have had its chance to run.
    EXPECT_FALSE(fs::exists(folder.path + "/pwned"));
}

TEST(UrlOpenerTest, SystemOpenerRefusesOtherSchemesAndReportsAMissingProgram) {
    testsupport::ExpectErrorLine("only http and https addresses are opened");
    testsupport::ExpectErrorLine("no-such-program");
    ScriptFolder folder;
    Log log;
    SystemOpener opener(log, folder.script);
    // Besides foreign schemes, the list has http and https addresses without a host, an empty one,
    // and one with a leading dash that a program could take for an option.
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.c", "", "http://",
                            "https:///path", "-https://x", "ftp://example.com"}) {
        EXPECT_FALSE(opener.Open(url)) << url;
    }
    // One error for each of the eight addresses above.
    EXPECT_EQ(log.CountContaining("ERROR"), 8u);
    EXPECT_FALSE(fs::exists(folder.script + ".out"));

    Log missingLog;
    SystemOpener missing(missingLog, folder.path + "/no-such-program");
    // The address itself is fine here, so the refusal comes from the program that cannot be
    // started.
    EXPECT_FALSE(missing.Open("https://example.com"));
    EXPECT_TRUE(missingLog.Contains("ERROR"));
}

// ---- consent and tracking ---------------------------------------------------------

struct Completions {
    MainQueue queue;
    PostToMain post = [this](MainQueue::Job job) { queue.Post(std::move(job)); };
    std::vector<std::optional<std::string>> results;
    // Makes a completion that appends its outcome; an empty optional means success, a string is
    // the error.
    ConsentCompletion Record() {
        return [this](std::optional<std::string> error) { results.push_back(std::move(error)); };
    }
};

TEST(ConsentTest, ScriptedFlowsEndInTheScriptedState) {
    struct Case {
        const char* name;
        ConsentScript script;
        std::vector<std::optional<std::string>> results;  // update, load, show
        ConsentStatus finalStatus;
    };
    // Left empty on purpose: this is what a successful step reports.
    const std::optional<std::string> ok;
    // The second case sets no status for after the form and still ends as Obtained, so that is the
    // script's default. A failed update leaves NotDetermined, and a failed show keeps the status
    // from the update.
    const Case cases[] = {
        {"not required, no form", {}, {ok, "no consent form available", "consent form not loaded"},
         ConsentStatus::NotRequired},
        {"required and given", {.statusAfterUpdate = ConsentStatus::Required, .formAvailable = true},
         {ok, ok, ok}, ConsentStatus::Obtained},
        {"required, refused in the form",
         {.statusAfterUpdate = ConsentStatus::Required, .formAvailable = true,
          .statusAfterShow = ConsentStatus::Required},
         {ok, ok, ok}, ConsentStatus::Required},
        {"update fails", {.updateError = "offline"}, {"offline", "no consent form available", "consent form not loaded"},
         ConsentStatus::NotDetermined},
        {"load fails",
         {.statusAfterUpdate = ConsentStatus::Required, .formAvailable = true, .loadError = "load failed"},
         {ok, "load failed", "consent form not loaded"}, ConsentStatus::Required},
        {"show fails",
         {.statusAfterUpdate = ConsentStatus::Required, .formAvailable = true, .showError = "show failed"},
         {ok, ok, "show failed"}, ConsentStatus::Required},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Completions completions;
        ScriptedConsent consent(completions.post, c.script);
        consent.RequestUpdate({.debugGeography = DebugGeography::Eea, .testDeviceIds = {"device"}}, completions.Record());
        EXPECT_TRUE(completions.results.empty()) << "completion ran inside the call";
        // The status changes only when the queued job runs, not when the request is made.
        EXPECT_EQ(consent.Status(), ConsentStatus::NotDetermined);
        // The queue is run after each step, so the next one starts from the finished result of the
        // one before.
        completions.queue.RunPending();
        consent.LoadForm(completions.Record());
        completions.queue.RunPending();
        consent.ShowForm(completions.Record());
        completions.queue.RunPending();
        EXPECT_EQ(completions.results, c.results);
        EXPECT_EQ(consent.Status(), c.finalStatus);
        // The parameters are kept even when the scripted update fails.
        ASSERT_TRUE(consent.LastParams().has_value());
        EXPECT_EQ(consent.LastParams()->debugGeography, DebugGeography::Eea);
    }
}

TEST(ConsentTest, FormIsUsedUpByShowingAndResetForgetsEverything) {
    Completions completions;
    ScriptedConsent consent(completions.post,
                            {.statusAfterUpdate = ConsentStatus::Required, .formAvailable = true});
    // All four requests are made before the queue runs once, and they complete in the order they
    // were made. The first show uses the form up, so the second one fails.
    consent.RequestUpdate({}, completions.Record());
    consent.LoadForm(completions.Record());
    consent.ShowForm(completions.Record());
    consent.ShowForm(completions.Record());
    completions.queue.RunPending();
    ASSERT_EQ(completions.results.size(), 4u);
    EXPECT_EQ(completions.results[3], "consent form not loaded");
    EXPECT_EQ(consent.Status(), ConsentStatus::Obtained);

    consent.Reset();
    EXPECT_EQ(consent.Status(), ConsentStatus::NotDetermined);
    EXPECT_FALSE(consent.IsFormAvailable());
    // Both shows count, the refused one too, and Reset does not clear the count.
    EXPECT_EQ(consent.ShowCount(), 2);
}

TEST(ConsentTest, CompletionQueuedAfterTheServiceIsGoneStillRunsSafely) {
    Completions completions;
    {
        ScriptedConsent consent(completions.post, {.statusAfterUpdate = ConsentStatus::Required});
        // The service is destroyed at the end of this scope while its job still waits in the
        // queue. The job must therefore hold what it needs itself and not reach back into the
        // service.
        consent.RequestUpdate({}, completions.Record());
    }
    completions.queue.RunPending();
    // The caller still gets its answer, exactly once.
    EXPECT_EQ(completions.results.size(), 1u);
}

TEST(TrackingTest, StubAlwaysAnswersNotDeterminedLater) {
    Completions completions;
    StubTrackingAuthorization tracking(completions.post);
    std::optional<TrackingStatus> answer;
    // The callback writes to a local by reference, so the queue has to run before this test
    // returns.
    tracking.Request([&](TrackingStatus status) { answer = status; });
    // Nothing may arrive inside the call; the answer comes only once the queue runs.
    EXPECT_FALSE(answer.has_value());
    completions.queue.RunPending();
    EXPECT_EQ(answer, TrackingStatus::NotDetermined);
    EXPECT_EQ(tracking.Status(), TrackingStatus::NotDetermined);
}

}  // namespace
}  // namespace engine
