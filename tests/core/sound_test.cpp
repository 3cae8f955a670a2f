// Sound: the named effects on the one effect channel, the music channel, mute and
// volumes, the sound switch, and objects that play their own clip.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "core/audio_mixer.h"
#include "engine/audio.h"
#include "engine/audio_source.h"
#include "engine/services.h"
#include "support/game_fixture.h"
#include "support/error_lines.h"

namespace {

using game::AudioMixerController;
namespace Const = game::Const;

// These tests drive the sound controller by tagged messages and direct calls, then read back what
// the headless audio service recorded. MakeMixer must come first: it builds a world, puts the
// sound settings into the shared state, adds a music source and the controller, and applies the
// settings. Each event carries the name of the object that made it, so Plays tells the effect
// channel ("AudioMixerController") from the music ("GameController") and from objects with their
// own clip. Events pile up until TakeEvents, so a test that counts plays either clears them first
// or counts from MakeMixer on.
class SoundTest : public testsupport::GameTest {
protected:
    // The sound controller as the scene builds it, and the music source it drives.
    AudioMixerController& MakeMixer(int soundOn = Const::Sound::SOUND_ON) {
        // The settings go into the state before InitSoundVolume runs below, because the channels
        // are expected to carry them by the time this returns.
        MakeWorld();
        state().soundOn = soundOn;
        state().musicVolume = 0.4f;
        state().effectVolume = 0.6f;
        engine::Object* game = world().CreateObject("GameController");
        game->SetTag("GameController");
        music_ = game->AddComponent<engine::AudioSource>();
        music_->SetClip("GameMusic");
        music_->SetLoop(true);
        engine::Object* obj = world().Instantiate("Manager/AudioMixerController");
        EXPECT_TRUE(obj);
        mixer_ = obj->GetComponent<AudioMixerController>();
        mixer_->InitSoundVolume();
        Step();
        return *mixer_;
    }
    // The cast is to a reference, so a service of another kind throws std::bad_cast and fails the
    // test instead of yielding a null pointer.
    engine::HeadlessAudio& audio() { return dynamic_cast<engine::HeadlessAudio&>(*world().services().audio); }
    // Returns copies in the order they were recorded: back() is the latest, and the result stays
    // usable after TakeEvents.
    std::vector<engine::SoundEvent> EventsFrom(const std::string& source, engine::SoundEvent::Kind kind) {
        std::vector<engine::SoundEvent> out;
        for (const auto& e : audio().Events()) {
            if (e.kind == kind && e.source == source) out.push_back(e);
        }
        return out;
    }
    std::vector<engine::SoundEvent> Plays(const std::string& source) {
        return EventsFrom(source, engine::SoundEvent::Kind::Play);
    }
    void Sound(const char* message) { world().SendToTag("AudioMixerController", message); }

    // Both point into the world built last. Every MakeMixer call sets them again, so pointers kept
    // from an earlier round must not be used.
    AudioMixerController* mixer_ = nullptr;
    engine::AudioSource* music_ = nullptr;
};

TEST_F(SoundTest, EverySoundMessagePlaysItsOwnClipOnTheEffectChannel) {
    MakeMixer();
    std::set<std::string> messages, clips;
    for (const auto& entry : AudioMixerController::kSounds) {
        // Emptied before each message, so that the count of one below belongs to this message
        // alone.
        audio().TakeEvents();
        Sound(entry.message);
        const auto plays = Plays("AudioMixerController");
        ASSERT_EQ(plays.size(), 1u) << entry.message;
        // The scene names each clip after its setting, and the clip file is there.
        EXPECT_EQ("m_" + plays[0].clip, entry.setting) << entry.message;
        EXPECT_FLOAT_EQ(plays[0].volume, 0.6f) << entry.message;
        EXPECT_TRUE(audio().Clips().IsAvailable(plays[0].clip)) << plays[0].clip;
        messages.insert(entry.message);
        clips.insert(plays[0].clip);
    }
    // Sets drop duplicates, so 40 in both means 40 different messages with 40 different clips. Two
    // messages sharing one clip would leave 39 in the second set.
    EXPECT_EQ(messages.size(), 40u);
    EXPECT_EQ(clips.size(), 40u);
    // A few names other parts send, spelled as they send them.
    for (const char* m : {"PlaySystemButtonTapSound", "PlayLockKeySound", "PlayOpenEnergyBallDaiHatchSound",
                          "PlayNezumiStatuSound", "PlayTapSound"}) {
        EXPECT_TRUE(AudioMixerController::FindSound(m)) << m;
    }
    // The fixture gives the music its clip directly, not through a message, so the loop above has
    // not checked this file.
    EXPECT_TRUE(audio().Clips().IsAvailable("GameMusic"));
    EXPECT_FALSE(world().log().Contains("ERROR"));
}

TEST_F(SoundTest, ANewEffectCutsOffTheOneBefore) {
    // The misspelling is deliberate; the last step sends it, and the line it causes is declared
    // here beforehand.
    testsupport::ExpectErrorLine("SendMessage \"PlayLockKeySond\" has no receiver on \"AudioMixerController\"");
    MakeMixer();
    Sound("PlayOpenDoorSound");
    Sound("PlayLockKeySound");
    EXPECT_EQ(mixer_->effectChannel()->clip(), "LockKeySound");
    EXPECT_TRUE(mixer_->effectChannel()->IsPlaying());
    const auto plays = Plays("AudioMixerController");
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].clip, "LockKeySound");

    // An empty clip setting plays nothing, and the effect before it is over as well.
    mixer_->m_LockKeySound.clear();
    Sound("PlayLockKeySound");
    EXPECT_FALSE(mixer_->effectChannel()->IsPlaying());
    EXPECT_EQ(Plays("AudioMixerController").size(), 2u);

    // A name the controller lacks is only an error line.
    EXPECT_FALSE(world().log().Contains("ERROR"));
    // The log was just shown to hold no error, so the one found next comes from this send.
    Sound("PlayLockKeySond");
    EXPECT_TRUE(world().log().Contains("PlayLockKeySond"));
}

TEST_F(SoundTest, MuteStopsTheMusicAndUnmuteStartsItAgainFromTheStart) {
    MakeMixer();
    music_->Play();
    // Moves the music on from its beginning before the mute. The restart is later seen as a fresh
    // Play event.
    Step(30);
    mixer_->MuteSoundVolume();
    EXPECT_TRUE(music_->mute());
    EXPECT_TRUE(mixer_->effectChannel()->mute());
    EXPECT_FALSE(music_->IsPlaying());

    // Requests still replace and start clips while muted; nothing is heard.
    Sound("PlaySeikaiSound");
    const auto plays = Plays("AudioMixerController");
    ASSERT_FALSE(plays.empty());
    EXPECT_TRUE(plays.back().muted);

    // Drops the Play from the top of the test, so the single music play counted below is the one
    // that unmuting causes.
    audio().TakeEvents();
    mixer_->UnmuteSoundVolume();
    EXPECT_FALSE(music_->mute());
    EXPECT_FALSE(mixer_->effectChannel()->mute());
    EXPECT_TRUE(music_->IsPlaying());
    const auto musicPlays = Plays("GameController");
    ASSERT_EQ(musicPlays.size(), 1u);
    EXPECT_EQ(musicPlays[0].clip, "GameMusic");
    EXPECT_FALSE(musicPlays[0].muted);
}

TEST_F(SoundTest, StartUpAppliesTheSavedSettings) {
    struct Case {
        int soundOn;
        bool muted;
    } cases[] = {{Const::Sound::SOUND_OFF, true}, {Const::Sound::SOUND_ON, false}};
    // Each round builds a new world. Mute and volume are separate settings: with sound off the
    // channels are muted but still hold 0.4 and 0.6.
    for (const auto& c : cases) {
        MakeMixer(c.soundOn);
        EXPECT_EQ(music_->mute(), c.muted) << c.soundOn;
        EXPECT_EQ(mixer_->effectChannel()->mute(), c.muted) << c.soundOn;
        EXPECT_FLOAT_EQ(music_->volume(), 0.4f);
        EXPECT_FLOAT_EQ(mixer_->effectChannel()->volume(), 0.6f);
    }
}

TEST_F(SoundTest, VolumeSettersActAtOnce) {
    testsupport::ExpectErrorLine("AudioMixerController: effect volume is not a number; ignored");
    MakeMixer();
    music_->Play();
    Sound("PlayTapSound");
    mixer_->SetMusicVolume(0.25f);
    mixer_->SetEffectVolume(0.75f);
    EXPECT_FLOAT_EQ(music_->volume(), 0.25f);
    EXPECT_FLOAT_EQ(mixer_->effectChannel()->volume(), 0.75f);
    // The second pair of setters must reach the sources just as directly as the first, without a
    // new play.
    mixer_->SetMusicVolumeValue(0.5f);
    mixer_->SetEffectVolumeValue(0.1f);
    EXPECT_FLOAT_EQ(music_->volume(), 0.5f);
    EXPECT_FLOAT_EQ(mixer_->effectChannel()->volume(), 0.1f);
    // A later play takes the volume set last, 0.1, and not the 0.6 the fixture started with.
    Sound("PlayTapSound");
    EXPECT_FLOAT_EQ(Plays("AudioMixerController").back().volume, 0.1f);

    // Outside 0..1 is held at the edge; not a number is refused.
    mixer_->SetMusicVolume(1.5f);
    EXPECT_FLOAT_EQ(music_->volume(), 1.0f);
    // A NaN compares false with both bounds, so holding to 0..1 cannot be relied on to catch it.
    // The earlier 0.1 has to survive.
    mixer_->SetEffectVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(mixer_->effectChannel()->volume(), 0.1f);
    EXPECT_TRUE(world().log().Contains("ERROR"));
}

TEST_F(SoundTest, TheSoundSwitchTogglesSavesAndSwapsItsPictures) {
    MakeMixer();
    music_->Play();
    engine::Object* button = world().CreateObject("MusicButton");
    engine::Object* on = world().CreateObject("On", button);
    engine::Object* off = world().CreateObject("Off", button);
    // The button stays inactive until both pictures are assigned, so that the switch does not wake
    // with null references.
    button->SetActive(false);
    auto* sw = button->AddComponent<game::MusicButton>();
    sw->m_OnImageObj = on;
    sw->m_OffImageObj = off;
    button->SetActive(true);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());

    // One press must change the state, the store and the sources together. No unsaved changes
    // means the value was also saved, not just set.
    sw->OnMusicButton();
    EXPECT_EQ(state().soundOn, Const::Sound::SOUND_OFF);
    EXPECT_EQ(world().services().store->GetInt("SoundOn"), Const::Sound::SOUND_OFF);
    EXPECT_FALSE(memoryStore().HasUnsavedChanges());
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    EXPECT_FALSE(music_->IsPlaying());
    EXPECT_TRUE(music_->mute());

    sw->OnMusicButton();
    EXPECT_EQ(state().soundOn, Const::Sound::SOUND_ON);
    EXPECT_EQ(world().services().store->GetInt("SoundOn"), Const::Sound::SOUND_ON);
    EXPECT_TRUE(on->activeSelf());
    EXPECT_TRUE(music_->IsPlaying());
    EXPECT_FALSE(music_->mute());
}

TEST_F(SoundTest, OwnSourcesPlayAtTheEffectVolumeOnlyWithSoundOn) {
    struct Case {
        int soundOn;
        bool played;
    } cases[] = {{Const::Sound::SOUND_ON, true}, {Const::Sound::SOUND_OFF, false}};
    for (const auto& c : cases) {
        MakeMixer(c.soundOn);
        engine::Object* effect = world().CreateObject("Sparkle");
        effect->AddComponent<engine::AudioSource>()->SetClip("SmokeSound");
        effect->AddComponent<game::AudioSourcePlayController>();
        // The object plays its clip by itself during this step; nobody sends it a message.
        Step();
        const auto plays = Plays("Sparkle");
        // Asserted rather than expected, because plays[0] is read next and must exist.
        ASSERT_EQ(plays.size(), c.played ? 1u : 0u) << c.soundOn;
        if (c.played) {
            EXPECT_FLOAT_EQ(plays[0].volume, 0.6f);
            EXPECT_FALSE(plays[0].muted);
            // Not cut off by the effect channel.
            Sound("PlayTapSound");
            EXPECT_TRUE(effect->GetComponent<engine::AudioSource>()->IsPlaying());
        }
    }
}

}  // namespace
