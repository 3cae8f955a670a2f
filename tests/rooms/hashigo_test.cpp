// The ladder: its three positions and the pillar restored from the events, the two
// buttons' rules, the three swings with their view changes, and the vanishing pillar.
#include "rooms/hashigo.h"

#include "core/const.h"
#include "loft_fixture.h"

namespace {

using game::rooms::ZelShikakeHashigo;
using game::rooms::ZelShikakeStartHashigoScreen;
using game::rooms::ZelShikakeTochuHashigoScreen;

// Sound events carry this path as their source, and OwnSound compares it exactly, so it has to
// follow the gimmick if that moves in the scene.
constexpr const char* kSource = "Room/ShikakeObj/ShikakeHashigo";

class HashigoTest : public roomtest::LoftTest {
protected:
    // The base set-up has to run first, since AddLoftGimmick hangs the ladder in the room. Sound
    // is on because the swing test reads plays and stops.
    void SetUp() override {
        LoftTest::SetUp();
        gimmickObj = AddLoftGimmick("ShikakeHashigo");
        state().soundOn = game::Const::Sound::SOUND_ON;
        // A clip longer than any swing, so only the swing's end stops it.
        dynamic_cast<engine::HeadlessAudio&>(*world().services().audio).Clips().SetLength("Hashigo", 20.0);
    }
    engine::Object* Ladder() const { return gimmickObj->Find("Hashigo"); }
    bool PillarShown() const { return gimmickObj->Find("Hashira")->activeSelf(); }
    // Starts a case from exactly these events: the old ones are cleared, the gimmick restores
    // itself from the new ones, and the calls are emptied last so that a case sees just its own
    // messages.
    void Reset(std::initializer_list<int> events) {
        state().eventInfo.fill(false);
        Set(events);
        InitShikake();
        calls.clear();
    }

    engine::Object* gimmickObj = nullptr;
};

// Event 43 puts the ladder at the end (0 degrees) and wins over 21, which puts it midway (25.9);
// with neither it is at the start (87.9). The pillar depends on 23 alone, so with 21 and 23 set it
// is gone while the ladder stays midway.
TEST_F(HashigoTest, ContinuingPosesTheLadderAndThePillarFromTheEventsAlone) {
    struct Case {
        std::initializer_list<int> events;
        float angle;
        bool pillar;
    } cases[] = {
        {{}, 87.9f, true},          {{21}, 25.9f, true},     {{23}, 87.9f, false},
        {{21, 23}, 25.9f, false},   {{23, 43}, 0.0f, false}, {{21, 22, 23, 43}, 0.0f, false},
    };
    for (const Case& c : cases) {
        Ladder()->SetLocalEulerAngles({0.0f, 40.0f, 0.0f});  // wherever a swing left it
        Reset(c.events);
        ExpectLocalEuler(Ladder(), {0.0f, c.angle, 0.0f});
        EXPECT_EQ(PillarShown(), c.pillar) << c.angle;
    }
    EXPECT_TRUE(calls.empty()) << "a restore sends nothing";
    EXPECT_TRUE(NoErrors());
}

TEST_F(HashigoTest, TheButtonsSetTheEventsOfHowFarTheLadderMayGoAndThenDoNothing) {
    // Pillar present: the start button sends the ladder to midway only.
    Reset({});
    auto* startButton = EnterCloseUp<ZelShikakeStartHashigoScreen>("Screen132");
    startButton->OnHashigoButton();
    EXPECT_TRUE(state().eventInfo[21]);
    EXPECT_FALSE(state().eventInfo[43]);
    EXPECT_EQ(calls, std::vector<std::string>{"PanelWall.OnScreenButton 176"});
    calls.clear();
    // Event 21 is set by now, so this press must do nothing; the empty calls checked at the midway
    // button cover it too.
    startButton->OnHashigoButton();
    LeaveCloseUp();
    auto* midway = EnterCloseUp<ZelShikakeTochuHashigoScreen>("Screen135");
    midway->OnHashigoButton();  // the pillar still stands in the way
    EXPECT_TRUE(calls.empty());
    // Event 23 arrives while the close-up is open, so the button has to read it at the press, not
    // once on entry.
    Set({23});
    midway->OnHashigoButton();
    EXPECT_TRUE(state().eventInfo[43]);
    EXPECT_EQ(calls, std::vector<std::string>{"PanelWall.OnScreenButton 133"});
    calls.clear();
    midway->OnHashigoButton();
    LeaveCloseUp();
    startButton = EnterCloseUp<ZelShikakeStartHashigoScreen>("Screen132");
    startButton->OnHashigoButton();
    EXPECT_TRUE(calls.empty());

    // Pillar gone first: the start button sends it to the end at once.
    Reset({23});
    // Still the close-up entered before the reset: the press that did nothing has left its button
    // usable.
    startButton->OnHashigoButton();
    EXPECT_TRUE(state().eventInfo[43]);
    // The direct way skips 21, so 43 has to be enough to restore the end position.
    EXPECT_FALSE(state().eventInfo[21]);
    EXPECT_EQ(calls, std::vector<std::string>{"PanelWall.OnScreenButton 134"});
    LeaveCloseUp();
    midway = EnterCloseUp<ZelShikakeTochuHashigoScreen>("Screen135");
    midway->OnHashigoButton();
    EXPECT_TRUE(calls.empty());
}

// The views are checked just before and just after they are due. For start to midway: nothing at
// 1.95 s, screen 177 by 2.05 s, still just that one at 6.95 s, and screen 100 by 7.05 s.
TEST_F(HashigoTest, EachSwingTurnsByItsAngleChangesTheViewOnTimeAndStopsItsSound) {
    struct Case {
        const char* message;
        std::initializer_list<int> before;
        // A negative midAt marks a swing without a middle view; seconds is the length of the whole
        // swing.
        float from, to, seconds, midAt;
        std::vector<std::string> screens;  // in order
    } cases[] = {
        {"MoveHashigoStartToTochu", {}, 87.9f, 25.9f, 7.0f, 2.0f, {"PanelWall.OnScreenButton 177", "PanelWall.OnScreenButton 100"}},
        {"MoveHashigoTochuToEnd", {21, 43}, 25.9f, 0.0f, 3.0f, 1.5f, {"PanelWall.OnScreenButton 136", "PanelWall.OnScreenButton 105"}},
        {"MoveHashigoStartToEnd", {23}, 87.9f, 0.0f, 8.0f, -1.0f, {"PanelWall.OnScreenButton 100"}},
    };
    for (const Case& c : cases) {
        Reset(c.before);
        // Reset to the start of the swing: its sending screen comes before its event.
        Ladder()->SetLocalEulerAngles({0.0f, c.from, 0.0f});
        // Sound events pile up over the cases, so the new play shows as one more than before the
        // message.
        const std::size_t plays = OwnSound(kSource).size();
        gimmickObj->SendMessage(c.message);
        EXPECT_EQ(OwnSound(kSource).size(), plays + 1) << c.message;
        if (c.midAt > 0.0f) {
            Wait(c.midAt - 0.05f);
            EXPECT_TRUE(calls.empty()) << c.message;
            Wait(0.1f);
            EXPECT_EQ(calls, std::vector<std::string>{c.screens.front()}) << c.message;
            Wait(c.seconds - c.midAt - 0.1f);
        } else {
            Wait(c.seconds - 0.05f);
        }
        EXPECT_EQ(calls.size(), c.screens.size() - 1) << c.message << ": the end screen comes at the end";
        Wait(0.1f);
        EXPECT_EQ(calls, c.screens) << c.message;
        ExpectLocalEuler(Ladder(), {0.0f, c.to, 0.0f});
        EXPECT_EQ(OwnSound(kSource).back(), "Stop") << c.message;
    }
    EXPECT_TRUE(NoErrors());
}

TEST_F(HashigoTest, ThePillarVanishesInSmokeAndTheViewMovesOnWithoutAnEvent) {
    // Event 22 without 23 leaves the pillar standing, so there is one to vanish.
    Reset({22});
    gimmickObj->SendMessage("KakureruHashira");
    Step();
    EXPECT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlaySmokeSound"});
    engine::Object* smoke = gimmickObj->Find("Smoke");
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(smoke->position(), glm::vec3(-2.32f, 2.17f, -3.22f));
    EXPECT_TRUE(PillarShown());
    Wait(0.5f);
    EXPECT_FALSE(PillarShown());
    // The pillar is already gone, but the view waits: it changes between 1.45 and 1.55 s after the
    // first step.
    Wait(0.95f);
    EXPECT_EQ(calls.size(), 1u);
    Wait(0.1f);
    EXPECT_EQ(calls.back(), "PanelWall.OnScreenButton 130");
    EXPECT_FALSE(state().eventInfo[23]) << "the clue view sets the event, not the pillar";
}

}  // namespace
