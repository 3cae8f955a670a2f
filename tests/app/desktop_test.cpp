// The desktop game's parts that run without a window or a sound device: fitting the
// game's screen into the window, the frame step, the voice bookkeeping over the mixer,
// and the transparent UI picture laid over the room.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/sdl_audio.h"
#include "app/desktop/view.h"
#include "engine/log.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace {

// ---------------------------------------------------------------------------
// View

TEST(DesktopView, WindowPointsLandOnTheGamesScreenPixels) {
    const glm::ivec2 screen{540, 1170};
    struct Case {
        const char* what;
        glm::ivec2 window, drawable;
        glm::vec2 point, expected;
    };
    // The wide window leaves (1000 - 540) / 2 = 230 pixels on each side, so x 230 maps to 0 and x
    // 100 to -130: a point on a bar is not pulled to the edge. The tall window leaves (1370 -
    // 1170) / 2 = 100 above. In the high-DPI case the point (100, 200) is pixel (200, 400), and
    // the scale of 2 brings it back to (100, 200).
    const Case cases[] = {
        {"window of the screen's size", {540, 1170}, {540, 1170}, {100, 200}, {100, 200}},
        {"window scaled down to fit the display", {270, 585}, {270, 585}, {135, 292.5f}, {270, 585}},
        {"high-DPI: twice the pixels of the points", {540, 1170}, {1080, 2340}, {100, 200}, {100, 200}},
        {"wide window: bars left and right", {1000, 1170}, {1000, 1170}, {230, 0}, {0, 0}},
        {"a point on the left bar is off the screen", {1000, 1170}, {1000, 1170}, {100, 10}, {-130, 10}},
        {"tall window: bars above and below", {540, 1370}, {540, 1370}, {270, 100}, {270, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec2 p = desktop::WindowToScreen(c.point, c.window, c.drawable, screen);
        EXPECT_NEAR(p.x, c.expected.x, 0.01f) << c.what;
        EXPECT_NEAR(p.y, c.expected.y, 0.01f) << c.what;
    }
    // A minimised window has no pixels: nothing to tap.
    const glm::vec2 none = desktop::WindowToScreen({10, 10}, {0, 0}, {0, 0}, screen);
    // Only the sign is checked: a negative x already lies off the screen, whatever its exact
    // value.
    EXPECT_LT(none.x, 0.0f);
}

TEST(DesktopView, WindowFitsTheDisplayKeepingTheScreensShape) {
    // A display 1200 high could take a window about 553 wide, so this also shows that the window
    // is never enlarged past the screen's own size.
    EXPECT_EQ(desktop::FitWindow({540, 1170}, {1920, 1200}), glm::ivec2(540, 1170));
    // The height is the limit: 540 * 1050 / 1170 is 484.6, and the width is cut down to 484, not
    // rounded up.
    EXPECT_EQ(desktop::FitWindow({540, 1170}, {1920, 1050}), glm::ivec2(484, 1050));
    EXPECT_EQ(desktop::FitWindow({540, 1170}, {0, 0}), glm::ivec2(540, 1170));  // display unknown

    const desktop::Viewport vp = desktop::FitViewport({1000, 1170}, {540, 1170});
    // The same 230 pixel bar as in the wide-window case above. The picture and the taps have to
    // agree on it, or taps would land beside what they point at.
    EXPECT_EQ(vp.x, 230);
    EXPECT_EQ(vp.width, 540);
    EXPECT_EQ(vp.height, 1170);
}

TEST(DesktopView, FrameStepIsRealTimeHeldToATwentiethOfASecond) {
    EXPECT_FLOAT_EQ(desktop::FrameStep(0.016), 0.016f);
    EXPECT_FLOAT_EQ(desktop::FrameStep(3.0), desktop::kMaxFrameStep);
    EXPECT_EQ(desktop::FrameStep(-1.0), 0.0f);
    // Comparisons with NaN are false, so limits tested with < and > alone could let it through
    // into the game's clock.
    EXPECT_EQ(desktop::FrameStep(std::numeric_limits<double>::quiet_NaN()), 0.0f);
}

TEST(DesktopView, RedrawGateDrawsTheFirstFrameThenOnlyWhatChanged) {
    // The gate remembers the last picture and window size it drew, so the order of the calls below
    // is part of the test.
    desktop::RedrawGate gate;
    const glm::ivec2 window{540, 1170};
    EXPECT_TRUE(gate.ShouldDraw(7, window, false)) << "the first frame";
    EXPECT_FALSE(gate.ShouldDraw(7, window, false)) << "the same picture";
    EXPECT_TRUE(gate.ShouldDraw(8, window, false)) << "another picture";
    EXPECT_FALSE(gate.ShouldDraw(8, window, false));
    EXPECT_TRUE(gate.ShouldDraw(8, window, true)) << "the window was uncovered";
    EXPECT_TRUE(gate.ShouldDraw(8, {600, 1300}, false)) << "the window was resized";
    // The new size was remembered by the call before, so one resize costs one redraw.
    EXPECT_FALSE(gate.ShouldDraw(8, {600, 1300}, false));
}

// ---------------------------------------------------------------------------
// Audio

// A mixer that plays in a clock the test moves; what each channel does is visible.
struct FakeMixerState {
    double now = 0.0;
    std::map<std::string, double> files;  // path -> seconds; others fail to load
    std::vector<std::string> loads;
    // Chunk ids start at 1 because Load returns 0 for a failure; chunk 1 has its length at index
    // 0.
    std::vector<double> seconds;  // by chunk - 1
    int channels = 0;
    struct Channel {
        int chunk = 0;
        bool playing = false;
        bool forever = false;
        double startedAt = 0.0;
        // Milliseconds counted from startedAt, with -1 for no pending halt.
        int expireMs = -1;
        float volume = 1.0f;
        int plays = 0;
    };
    std::map<int, Channel> channel;

    // startedAt stays put while a channel loops, so played runs on past the clip's length. A
    // looping channel therefore stops here only through its expiry, while a single pass also stops
    // at the clip's end.
    void Tick(double s) {
        now += s;
        for (auto& [id, c] : channel) {
            if (!c.playing) continue;
            const double played = now - c.startedAt;
            if (c.expireMs >= 0 && played * 1000.0 >= c.expireMs) c.playing = false;
            if (!c.forever && played >= seconds[c.chunk - 1]) c.playing = false;
        }
    }
};

class FakeMixer final : public desktop::Mixer {
public:
    // The test keeps a second pointer to the same state, so it can still look inside after the
    // mixer has been handed over to MixerAudio.
    explicit FakeMixer(std::shared_ptr<FakeMixerState> s) : s_(std::move(s)) {}
    desktop::ChunkId Load(const std::string& path, std::string& error) override {
        // Recorded before the lookup, so failed loads count too and a test can see a retry.
        s_->loads.push_back(path);
        auto it = s_->files.find(path);
        if (it == s_->files.end()) {
            error = "no such file";
            return 0;
        }
        s_->seconds.push_back(it->second);
        return static_cast<desktop::ChunkId>(s_->seconds.size());
    }
    double Seconds(desktop::ChunkId chunk) const override { return s_->seconds.at(chunk - 1); }
    void EnsureChannels(int count) override { s_->channels = std::max(s_->channels, count); }
    bool PlayChannel(int channel, desktop::ChunkId chunk, bool forever) override {
        // Fails the test when a voice plays on a channel that was not first asked for through
        // EnsureChannels.
        EXPECT_LT(channel, s_->channels);
        auto& c = s_->channel[channel];
        c.chunk = chunk;
        c.playing = true;
        c.forever = forever;
        c.startedAt = s_->now;
        c.expireMs = -1;  // as SDL_mixer: a new play replaces a pending halt
        ++c.plays;
        return true;
    }
    void Halt(int channel) override { s_->channel[channel].playing = false; }
    // A halt asked for 1000 ms ahead, one second into a play, is stored as 2000.
    void Expire(int channel, int ms) override {
        auto& c = s_->channel[channel];
        // Counted from now, as the real one does.
        c.expireMs = ms < 0 ? -1 : static_cast<int>((s_->now - c.startedAt) * 1000.0) + ms;
    }
    void SetVolume(int channel, float volume) override { s_->channel[channel].volume = volume; }
    bool Playing(int channel) const override {
        // find is used because operator[] would add an entry and cannot be called in a const
        // method; a channel that was never used counts as not playing.
        auto it = s_->channel.find(channel);
        return it != s_->channel.end() && it->second.playing;
    }
    double Now() const override { return s_->now; }

private:
    std::shared_ptr<FakeMixerState> s_;
};

struct AudioFixture {
    AudioFixture() {
        // The full path that the clip name "Music" has to turn into under the root "res". Files
        // left out of this map fail to load.
        state->files["res/Sound/Music.wav"] = 2.0;
        state->files["res/Sound/Tap.wav"] = 0.5;
    }
    // Members are built in the order they are declared, and audio's initialiser uses both state
    // and log, so it has to stay last.
    std::shared_ptr<FakeMixerState> state = std::make_shared<FakeMixerState>();
    engine::Log log;
    desktop::MixerAudio audio{std::make_unique<FakeMixer>(state), "res", log};
    FakeMixerState::Channel& On(engine::VoiceId v) { return state->channel[audio.ChannelOf(v)]; }
};

TEST(DesktopAudio, VoicesHaveChannelsOfTheirOwnAndFreedOnesAreReused) {
    AudioFixture f;
    const engine::VoiceId music = f.audio.CreateVoice("Music");
    const engine::VoiceId effect = f.audio.CreateVoice("Effect");
    EXPECT_NE(f.audio.ChannelOf(music), f.audio.ChannelOf(effect));
    f.audio.Play(music, "Music", 0.5f, true, false);
    f.audio.Play(effect, "Tap", 1.0f, false, false);
    EXPECT_TRUE(f.audio.IsPlaying(music));
    EXPECT_TRUE(f.audio.IsPlaying(effect));
    EXPECT_FLOAT_EQ(f.On(music).volume, 0.5f);

    // Music ends its loop: a halt is pending on its channel at the end of the pass.
    f.state->Tick(1.0);
    // One second into a pass of two, so the halt falls a second ahead and is still pending when
    // the voice is released.
    f.audio.SetLoop(music, false);
    const int freed = f.audio.ChannelOf(music);
    f.audio.ReleaseVoice(music);
    EXPECT_FALSE(f.state->channel[freed].playing);

    const engine::VoiceId next = f.audio.CreateVoice("Next");
    EXPECT_EQ(f.audio.ChannelOf(next), freed);
    // Checked before the new voice plays anything. The fake's PlayChannel would clear the expiry
    // too and hide a halt left behind by the release.
    EXPECT_EQ(f.state->channel[freed].expireMs, -1) << "the new voice must not inherit the old halt";
    EXPECT_EQ(f.state->channels, 2);
    // The clip was loaded once for both plays.
    f.audio.Play(next, "Music", 1.0f, false, false);
    // Three plays, but only two different clips. The loaded music outlives the voice that first
    // played it.
    EXPECT_EQ(f.state->loads.size(), 2u);
}

TEST(DesktopAudio, LoopTurnedOffFinishesThePassItIsIn) {
    AudioFixture f;
    const engine::VoiceId v = f.audio.CreateVoice("Music");
    f.audio.Play(v, "Music", 1.0f, true, false);  // 2 s a pass
    f.state->Tick(5.5);                            // half a second into the third pass
    // Passes end at 2, 4 and 6 seconds, so at 5.5 the current one has 0.5 left: still playing at
    // 5.9, over at 6.1.
    f.audio.SetLoop(v, false);
    f.state->Tick(0.4);
    EXPECT_TRUE(f.audio.IsPlaying(v));
    f.state->Tick(0.2);
    EXPECT_FALSE(f.audio.IsPlaying(v));

    // Turned back on before the pass ends, it loops on.
    f.audio.Play(v, "Music", 1.0f, true, false);
    f.state->Tick(1.0);
    f.audio.SetLoop(v, false);
    // Has to withdraw the halt set by the line before, which would otherwise stop the music at 2
    // seconds, well before the check at 6.
    f.audio.SetLoop(v, true);
    f.state->Tick(5.0);
    EXPECT_TRUE(f.audio.IsPlaying(v));
}

TEST(DesktopAudio, OnePassClipToldToLoopStartsAgainWhenItEnds) {
    AudioFixture f;
    const engine::VoiceId v = f.audio.CreateVoice("Effect");
    f.audio.Play(v, "Tap", 1.0f, false, false);
    // The channel was started for a single pass and the mixer interface has no call to change
    // that, so the loop can only come from playing the clip again.
    f.audio.SetLoop(v, true);
    f.state->Tick(0.6);
    EXPECT_TRUE(f.audio.IsPlaying(v)) << "between the end of the pass and the restart";
    // The tap ended at 0.5 seconds and the clock stands at 0.6; the restart happens in this call,
    // not in SetLoop.
    f.audio.Advance(0.016);
    EXPECT_EQ(f.On(v).plays, 2);
    // The second play is itself endless, so the three seconds after it need no further Advance,
    // although the clip lasts half a second.
    EXPECT_TRUE(f.On(v).forever);
    f.state->Tick(3.0);
    EXPECT_TRUE(f.audio.IsPlaying(v));
}

TEST(DesktopAudio, MutePlaysOnSilentlyAndMissingClipsAreSilence) {
    AudioFixture f;
    const engine::VoiceId v = f.audio.CreateVoice("Effect");
    f.audio.Play(v, "Tap", 0.8f, false, true);
    EXPECT_TRUE(f.audio.IsPlaying(v));
    // The mute reaches the mixer as volume 0 while the voice keeps its 0.8, which the unmute below
    // brings back.
    EXPECT_EQ(f.On(v).volume, 0.0f);
    f.audio.SetMute(v, false);
    EXPECT_FLOAT_EQ(f.On(v).volume, 0.8f);
    f.audio.SetVolume(v, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(f.On(v).volume, 0.0f);

    f.audio.Play(v, "Gone", 1.0f, false, false);
    f.audio.Play(v, "Gone", 1.0f, true, false);
    f.audio.Play(v, "../Secret", 1.0f, false, false);
    // The clock has not moved since Tap was started, so Tap would still be sounding: a play that
    // fails also ends what the voice played before.
    EXPECT_FALSE(f.audio.IsPlaying(v));
    f.audio.Advance(0.016);  // a missing looping clip is not retried every frame
    EXPECT_FALSE(f.audio.IsPlaying(v));
    // Two plays of the missing clip give one log line, so a sound that is asked for often does not
    // flood the log.
    EXPECT_EQ(f.log.CountContaining("'Gone' unavailable"), 1u);
    EXPECT_EQ(f.state->loads.size(), 2u) << "Tap and Gone once each; no path outside the sound folder";

    // A voice id that was never created is reported and otherwise ignored.
    f.audio.Stop(12345);
    EXPECT_EQ(f.log.CountContaining("unknown voice 12345"), 1u);
}

}  // namespace
