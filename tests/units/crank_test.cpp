// The crank handle unit: full turns of one handle recorded as left 1 and right 2, the
// forward and reversed answer, the own-source turn sound, the busy turn, the handle's
// rotation and the success sequence read from a file.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/audio.h"
#include "engine/audio_source.h"
#include "units/crank_unit.h"
#include "units/unit_fixture.h"
#include "support/error_lines.h"

namespace {

using game::UnitShikakeCrankHandle;
using game::units::DialAngle;
using unittest::UnitTest;

// Turns are stepped for two frames more than this, so the step that ends a turn and records it has
// run before anything is checked.
constexpr int kTurnFrames = 36;  // 0.6 s at 60 frames a second

class CrankTest : public UnitTest {
protected:
    // The base fixture's SetUp runs first because the crank is hung under its room. The two names
    // created here form the path "Crank/Handle" that Crank() gives the unit.
    void SetUp() override {
        UnitTest::SetUp();
        handle = world().CreateObject("Handle", world().CreateObject("Crank", room));
    }
    // A crank on "Crank/Handle" turning about z, with its own source and as many dots
    // as the answer has entries.
    UnitShikakeCrankHandle* Crank(std::vector<int> answer) {
        // The size is read before the next line moves the vector away. In the other order the dot
        // count would come from a moved-from vector.
        auto* u = Build<UnitShikakeCrankHandle>(static_cast<int>(answer.size()));
        u->m_Kaito = std::move(answer);
        u->m_HandlePass = "Crank/Handle";
        u->Type = DialAngle::z;
        auto* source = u->object()->AddComponent<engine::AudioSource>();
        source->SetClip("CrankSound");
        source->SetVolume(0.8f);
        return u;
    }
    // Taps a target and lets the turn run out.
    void Turn(const char* op) {
        // A tap sent while the handle is still turning is dropped, so tests that need a whole
        // sequence go through this helper instead of sending taps back to back.
        Send(op);
        Step(kTurnFrames + 2);
    }
    // The cast is to a reference, so a world with other audio throws std::bad_cast here instead of
    // handing on a null pointer.
    engine::HeadlessAudio& audio() { return dynamic_cast<engine::HeadlessAudio&>(*world().services().audio); }
    // Keeps only what the unit's own source played. Tests call TakeEvents() after Enter() so that
    // the count starts at the tap.
    std::vector<engine::SoundEvent> Plays() {
        std::vector<engine::SoundEvent> out;
        for (const auto& e : audio().Events()) {
            if (e.kind == engine::SoundEvent::Kind::Play && e.source == "Screen/Unit") out.push_back(e);
        }
        return out;
    }

    engine::Object* handle = nullptr;
};

// The answer 1 2 2 is not the same read backwards, so each order can open only one setting. Right,
// right, left records 2 2 1, which fails as it stands and matches once m_OnHanten reverses the
// comparison.
TEST_F(CrankTest, TurnsRecordTheirDirectionsAndOkReadsTheAnswerForwardsOrBackwards) {
    struct Case {
        bool reversed;
        std::vector<const char*> turns;
        bool right;
    } cases[] = {
        {false, {"OnLeftButton", "OnRightButton", "OnRightButton"}, true},
        {false, {"OnRightButton", "OnRightButton", "OnLeftButton"}, false},
        {true, {"OnRightButton", "OnRightButton", "OnLeftButton"}, true},
        {true, {"OnLeftButton", "OnRightButton", "OnRightButton"}, false},  // only the reversed order opens
    };
    for (const auto& c : cases) {
        auto* u = Crank({1, 2, 2});
        u->m_OnHanten = c.reversed;
        Enter();
        for (const char* t : c.turns) Turn(t);
        EXPECT_EQ(Dots(), "FFF");
        Send("OnOKButton");
        EXPECT_EQ(u->solved(), c.right) << c.reversed << " " << c.turns[0];
        EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), c.right ? 0 : 1);
        EXPECT_EQ(Count("UIController.UnlockLockImage"), c.right ? 1 : 0);
        // A failed OK empties both the input and the dots, so the player starts again from the
        // first turn.
        if (!c.right) {
            EXPECT_EQ(u->input(), (std::vector<int>{0, 0, 0}));
            EXPECT_EQ(Dots(), "...");
        }
        // Every case builds a new unit, so the old one is left and the recorded calls are dropped.
        // Otherwise the exact counts above would include earlier cases.
        Leave();
        calls.clear();
    }
}

TEST_F(CrankTest, ATurnIsOneLinearFullTurnOnTheOwnSourceAndHoldsOffOtherTaps) {
    auto* u = Crank({2, 1, 1});
    Enter();
    audio().TakeEvents();
    Send("OnRightButton");
    // This has to be an ASSERT, since the lines below index the first play and would read past an
    // empty vector.
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_EQ(Plays()[0].clip, "CrankSound");
    EXPECT_FLOAT_EQ(Plays()[0].volume, 0.8f);
    EXPECT_TRUE(calls.empty()) << "no sound message: " << (calls.empty() ? "" : calls[0]);

    // Three samples six frames apart should differ by 6 x 10 = 60 degrees. The differences cancel
    // any one-frame offset at the start, which is why the absolute check near 180 has a wider
    // tolerance than they do.
    Step(6);
    const float a = handle->eulerAngles().z;
    Step(6);
    const float b = handle->eulerAngles().z;
    Step(6);
    const float c = handle->eulerAngles().z;
    EXPECT_NEAR(b - a, 60.0f, 0.5f) << "10 degrees a frame over 0.6 s, linear";
    EXPECT_NEAR(c - b, 60.0f, 0.5f);
    EXPECT_NEAR(c, 180.0f, 12.0f) << "half-way after 0.3 s";
    EXPECT_EQ(handle->eulerAngles().x, 0.0f);

    // Both taps arrive in mid-turn but fare differently: the left turn is dropped, while OK is
    // handled, compares 0 0 0 with 2 1 1 and fails.
    Send("OnLeftButton");
    Send("OnOKButton");  // compares the input without the running turn
    EXPECT_EQ(Plays().size(), 1u) << "the dropped tap is silent";
    EXPECT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlayLockKeySound"});
    EXPECT_EQ(u->input(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(u->busy());

    // 18 frames have run, so 20 more make 38, two past the end. The failed OK emptied the input
    // before the turn was recorded, so its 2 lands in the first place.
    Step(kTurnFrames - 18 + 2);
    EXPECT_FALSE(u->busy());
    EXPECT_EQ(u->input(), (std::vector<int>{2, 0, 0})) << "the running turn is recorded at its end";
    EXPECT_NEAR(glm::length(handle->eulerAngles()), 0.0f, 1e-3f) << "a whole turn ends where it began";
}

// The axis value doubles as the index into the angle vector, so x, y and z must stay 0, 1 and 2.
// Six frames at 10 degrees read about 300, whereas a positive turn would read about 60 and miss
// the lower bound.
TEST_F(CrankTest, LeftTurnsTheNegativeWayAboutTheConfiguredAxis) {
    const DialAngle axes[] = {DialAngle::x, DialAngle::y, DialAngle::z};
    for (DialAngle axis : axes) {
        auto* u = Crank({1});
        u->Type = axis;
        Enter();
        Send("OnLeftButton");
        Step(6);
        const glm::vec3 e = handle->eulerAngles();
        const int i = static_cast<int>(axis);
        // Read back in 0..360: a tenth of a turn the negative way shows a little below 360.
        EXPECT_GT(e[i], 290.0f) << i;
        EXPECT_LT(e[i], 355.0f) << i;
        for (int other = 0; other < 3; ++other) {
            if (other == i) continue;
            EXPECT_NEAR(e[other], 0.0f, 1e-3f) << i << " " << other;
        }
        // The turn must finish before the unit is left, because the next axis uses the same handle
        // and expects its other angles to be zero.
        Step(kTurnFrames);
        EXPECT_EQ(u->input(), std::vector<int>{1});
        Leave();
    }
}

TEST_F(CrankTest, AHandleRestingOffZeroStillTurnsOneFullTurnEachWay) {
    // Resting at 350 about z: a fixed target of 360 would be a 10 degree nudge, and
    // -360 almost two turns.
    handle->SetEulerAngles({0.0f, 0.0f, 350.0f});
    Crank({2, 1});
    Enter();
    for (const char* op : {"OnRightButton", "OnLeftButton"}) {
        // The third character tells the two names apart: "OnRightButton" has R there and
        // "OnLeftButton" has L.
        const float sign = op[2] == 'R' ? 1.0f : -1.0f;
        Send(op);
        Step(kTurnFrames / 2);
        // Half a turn from 350 either way reads 170 (give or take a frame of 10 degrees).
        const float half = handle->eulerAngles().z;
        EXPECT_NEAR(half, 170.0f, 11.0f) << op;
        // At the half-way point both directions read 170, so only a later sample shows the way.
        // Nine more frames give about 260 to the right and 80 to the left, neither crossing the
        // jump between 360 and 0.
        Step(kTurnFrames / 4);
        const float later = handle->eulerAngles().z;
        EXPECT_NEAR(later - half, sign * 90.0f, 1.0f) << op << ": still turning its own way";
        Step(kTurnFrames / 4 + 2);
        EXPECT_NEAR(handle->eulerAngles().z, 350.0f, 1e-2f) << op;
    }
}

TEST_F(CrankTest, TheSixthTurnOfAFiveTurnAnswerStartsANewSequence) {
    auto* u = Crank({1, 1, 1, 1, 1});
    Enter();
    // Five left turns already match the answer, but without an OK nothing is solved. The next turn
    // therefore finds a full input and starts over in the first place.
    for (int i = 0; i < 5; ++i) Turn("OnLeftButton");
    EXPECT_EQ(Dots(), "FFFFF");
    Turn("OnRightButton");
    EXPECT_EQ(u->input(), (std::vector<int>{2, 0, 0, 0, 0}));
    EXPECT_EQ(Dots(), "F....");
}

TEST_F(CrankTest, TheTurnSoundIgnoresTheSoundSetting) {
    // Both settings would be noticeable if they applied: the expected 0.8 is the volume Crank()
    // puts on the source, far from the 0.1 set here.
    state().soundOn = 0;
    state().effectVolume = 0.1f;
    Crank({1});
    Enter();
    audio().TakeEvents();
    Send("OnLeftButton");
    ASSERT_EQ(Plays().size(), 1u);
    EXPECT_FLOAT_EQ(Plays()[0].volume, 0.8f);
    EXPECT_FALSE(Plays()[0].muted);
}

TEST_F(CrankTest, FromAFileTheReversedAnswerOpensBehindTheHintGateAndMovesOn) {
    screen = world().CreateObject("Screen");
    screen->SetActive(false);
    ASSERT_NE(world().Instantiate("Unit/CrankHandle", screen), nullptr);
    auto* u = screen->Find("Unit")->GetComponent<UnitShikakeCrankHandle>();
    Enter();
    for (const char* op : {"OnRightButton", "OnRightButton", "OnLeftButton"}) Turn(op);
    // The turns are the right ones for the reversed answer, so only the unset event makes this OK
    // fail. The failure clears the input, and the whole sequence has to be turned again below.
    Send("OnOKButton");
    EXPECT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlayLockKeySound"}) << "hint event 3 unset";
    EXPECT_EQ(Dots(), "...");

    state().eventInfo[3] = true;
    for (const char* op : {"OnRightButton", "OnRightButton", "OnLeftButton"}) Turn(op);
    calls.clear();
    Send("OnOKButton");
    EXPECT_EQ(calls, (std::vector<std::string>{"UIController.UnlockLockImage", "PanelWall.UnDispMoveButton"}));
    EXPECT_TRUE(u->solved());
    EXPECT_FALSE(screen->Find("Unit/GrpButtonObj")->activeSelf());
    EXPECT_TRUE(state().eventInfo[9]);
    calls.clear();
    // Nothing may happen within 55 frames of the OK, and the move must have come by frame 65,
    // which brackets a delay of about one second.
    Step(55);
    EXPECT_TRUE(calls.empty());
    Step(10);
    EXPECT_EQ(calls, std::vector<std::string>{"PanelWall.OnScreenButton 120"});
}

TEST_F(CrankTest, WithoutItsSourceOrHandleTheUnitSaysSoAndStillCountsTurns) {
    testsupport::ExpectErrorLine("UnitShikakeCrankHandle: no part \"Crank/Nowhere\" under \"RoomController\"");
    testsupport::ExpectErrorLine("UnitShikakeCrankHandle on Screen/Unit: no audio source on the unit's object to play its sound on");
    // Built directly instead of through Crank(), so no audio source is added to the unit's object.
    auto* u = Build<UnitShikakeCrankHandle>(2);
    u->m_Kaito = {1, 2};
    u->m_HandlePass = "Crank/Nowhere";
    Enter();
    EXPECT_TRUE(world().log().Contains("Crank/Nowhere"));
    EXPECT_TRUE(world().log().Contains("audio source"));
    // No frames are stepped between the two taps. The second is accepted only because a unit
    // without a handle never becomes busy.
    Send("OnLeftButton");  // no handle to turn: recorded at once
    Send("OnRightButton");
    EXPECT_EQ(u->input(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(calls.empty());
}

}  // namespace
