// Screens entered by number, their start step and arrival rules, the move buttons and
// the back rules, on a fixture scene: a real screen host and main camera, move buttons
// with real Button components, and probes that record what the other controllers, the
// room's gimmicks and a screen's children are told.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/screen_shape.h"
#include "core/panel_wall.h"
#include "core/screen_controller.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "engine/ui_input.h"
#include "support/game_fixture.h"
#include "support/error_lines.h"

namespace screentest {

// The one log that every probe writes to and every test reads. It is static, so it outlives a
// world and a test; SetUp and Build empty it, and a test that wants only the later messages clears
// it itself. Entries stand in the order the messages were answered, which is what the tests
// comparing the whole list rely on.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Writes "<object>:<message>" for every message it answers.
class ScreenProbe : public engine::Component {
    ESC_COMPONENT_TYPE(ScreenProbe)
public:
// The list is expanded twice, once into op registrations in Describe and once into the methods
// themselves, so a message added here is both known by name and recorded. DispLockImage stays
// outside the list because it takes an argument and notes its value.
#define SCREENTEST_RECORDED(X)                                                                                \
    X(DispHintButton) X(UnDispHintButton) X(StartCinema) X(DispMenu) X(MoveEnd) X(StartMsg) X(EndMsg) X(EndMsg2) \
    X(EndMsg3) X(GimmickMsg) X(DestroyMsg) X(BackMsg)
#define SCREENTEST_OP(name) t.Op(#name, &ScreenProbe::name);
#define SCREENTEST_METHOD(name) \
    void name() { Note(#name); }
    static void Describe(engine::TypeBuilder<ScreenProbe>& t) {
        SCREENTEST_RECORDED(SCREENTEST_OP)
        t.Op("DispLockImage", &ScreenProbe::DispLockImage);
    }
    SCREENTEST_RECORDED(SCREENTEST_METHOD)
    void DispLockImage(bool on) { Note(on ? "DispLockImage(true)" : "DispLockImage(false)"); }
#undef SCREENTEST_OP
#undef SCREENTEST_METHOD
#undef SCREENTEST_RECORDED

private:
    // The prefix is the name of the object that carries the probe, not the tag the message was
    // sent to. An expected entry such as "Unit1:MoveEnd" therefore tells which of several
    // receivers was reached.
    void Note(const std::string& what) { Calls().push_back(object()->name() + ":" + what); }
};
ESC_REGISTER_COMPONENT(ScreenProbe)

// Finds its screen's part by tag in its creation step, as units bind their parts.
class PartLookup : public engine::Component {
    ESC_COMPONENT_TYPE(PartLookup)
public:
    // Stays null when no object had the tag at creation time, which the test reading it asserts
    // against first.
    engine::Object* found = nullptr;

protected:
    // The search covers the world, not just this object's own screen. If an outgoing screen could
    // still be found at this moment, its part with the same tag might be returned instead of the
    // new one.
    void OnCreate() override { found = world().FindWithTag("ScreenPart"); }
};
ESC_REGISTER_COMPONENT(PartLookup)

// Shows the lock icon in its creation step, as the gauge kinds of units do.
class LockShownAtCreation : public engine::Component {
    ESC_COMPONENT_TYPE(LockShownAtCreation)
protected:
    // Sending from the creation step puts the call inside the entering of the screen, before any
    // start step. Its place in the log shows whether the host hid the icon before or after
    // building the screen.
    void OnCreate() override { SendToTag("UIController", "DispLockImage", true); }
};
ESC_REGISTER_COMPONENT(LockShownAtCreation)

using game::PanelWall;
using game::ScreenController;
namespace Const = game::Const;

class ScreenTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Calls().clear();
    }

    // A fresh world and game state (tests that loop over cases build one per case).
    void Build(int width = 1080, int height = 2340) {
        // The old world goes first, so whatever its teardown does to the shared state or the call
        // log is wiped by the two resets below. After this line, pointers taken from the previous
        // world must not be used.
        world_.reset();
        game::ApplicationController::ResetState();
        Calls().clear();
        testsupport::WorldOptions o;
        o.resources = ESCAPE_FIXTURES_DIR "/core/screens";
        o.width = width;
        o.height = height;
        MakeWorld(o);
        // As start-up classifies the screen.
        const game::GetAspect aspect(width, height);
        // The flags depend only on the requested size and are set before the scene is built, so
        // components that read them while being created already see the right class.
        state().onAspect34 = aspect.CheckAspect34();
        state().onAspect4159 = aspect.CheckAspect4159();
        state().onAspect23 = aspect.CheckAspect23();
        state().onAspect919 = aspect.CheckAspect919();
        state().onAspect12 = aspect.CheckAspect12();
        ASSERT_TRUE(world().BuildScene("ScreenScene"));
        // Lets the scene's own start steps run before the test acts, so the log check below covers
        // them as well as the building.
        Step();
        ASSERT_FALSE(world().log().Contains("ERROR"));
        // Both pointers belong to the current world and are fetched again by each Build, so a loop
        // over cases may use them directly after it.
        wall = world().FindWithTag("PanelWall")->GetComponent<PanelWall>();
        camera = engine::Camera::Main(world());
    }

    void Enter(int screenNo) { world().SendToTag("PanelWall", "OnScreenButton", screenNo); }

    // Enters a screen and lets the test change its settings before its first frame.
    ScreenController& EnterConfigured(int screenNo, const std::function<void(ScreenController&)>& configure) {
        // Entering builds the screen within the call, while its start step waits for the next
        // frame. Settings written in between are the ones the start step uses; a setting already
        // read at creation comes too late here, as the room controller test explains.
        Enter(screenNo);
        ScreenController* screen = Current();
        EXPECT_NE(screen, nullptr);
        configure(*screen);
        return *screen;
    }

    // The screen under "PanelWallCanvas" that is not on its way out.
    ScreenController* Current() {
        engine::Object* canvas = world().FindWithTag("PanelWall")->Find("PanelWallCanvas");
        // A screen that was left can still hang under the canvas until its destruction is carried
        // out, so the first child is not necessarily the current one. Null means that no live
        // screen is left.
        for (engine::Object* child : canvas->Children()) {
            if (!child->IsDestroyed()) return child->GetComponent<ScreenController>();
        }
        return nullptr;
    }

    engine::Object* Button(const std::string& name) {
        return world().Find("CanvasUI/GameUIObj/GameUIMoveButtonCanvas/MoveButtonObj/" + name);
    }
    // A tap as the player makes it: a hidden button takes none.
    bool Tap(const std::string& name) { return Button(name)->GetComponent<engine::Button>()->Click(); }
    std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        // The order of this list fixes the order of the result, so expected values must be written
        // as left, right, back, up, back scene. Visibility is taken through the hierarchy: with
        // the button group hidden the result is empty even if single buttons are switched on.
        for (const char* name : {"LeftButton", "RightButton", "BackButton", "UpButton", "BackSceneButton"}) {
            if (Button(name)->activeInHierarchy()) shown.emplace_back(name);
        }
        return shown;
    }

    static bool Called(const std::string& entry) {
        return std::find(Calls().begin(), Calls().end(), entry) != Calls().end();
    }
    static int CallCount(const std::string& entry) {
        return static_cast<int>(std::count(Calls().begin(), Calls().end(), entry));
    }
    // Counts 60 frames to the second and rounds to the nearest, so 0.45 s gives 27 frames. Without
    // the added half, a product falling just below a whole number would lose a frame.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60.0f + 0.5f)); }
    std::size_t Errors() { return world().log().CountContaining("ERROR"); }

    PanelWall* wall = nullptr;
    engine::Camera* camera = nullptr;
};

TEST_F(ScreenTest, StartStepSetsUpTheGameLayerAndHandsOverTheRecord) {
    struct Case {
        bool hideHint, cinema;
        std::vector<std::string> ui;
    } cases[] = {
        {false, false, {"UIController:DispLockImage(false)", "UIController:DispHintButton", "UIController:DispMenu"}},
        {true, true, {"UIController:DispLockImage(false)", "UIController:UnDispHintButton", "UIController:StartCinema"}},
    };
    // The log is not cleared between entering and stepping, so each expected list opens with the
    // lock icon call made by the entering itself, followed by what the start step sends.
    for (const auto& c : cases) {
        Build();
        ScreenController& screen = EnterConfigured(250, [&](ScreenController& s) {
            s.m_OnUnDispHintButton = c.hideHint;
            s.m_OnCinema = c.cinema;
            s.m_LeftScreenNo = 300;
            s.m_RightScreenNo = 301;
            s.m_BackScreenNo = 100;
            s.m_UpScreenNo = 120;
            s.m_OnEventBack = true;
            s.m_EventNo = 5;
            s.m_EventBackScreenNo = 150;
            s.m_OnBackSendMessage = true;
            s.m_BackSendTag = "Probe";
            s.m_BackSendMessage = "BackMsg";
            s.m_OnBackSceneButton = true;
            s.m_OnMoveStartSendMessageObj = true;
            s.m_OnMoveStartSendTag = "Probe";
            s.m_OnMoveStartSendMessage = "StartMsg";
            s.m_OnSaveEvent = true;
            s.m_SaveEventNo = 30;
            s.m_OnSaveEvent2 = true;
            s.m_SaveEventNo2 = 31;
        });
        // Nothing of the screen runs inside the call that entered it.
        EXPECT_EQ(Calls(), std::vector<std::string>{"UIController:DispLockImage(false)"});
        // The screen number changes within the entering call, ahead of the new screen's first
        // frame.
        EXPECT_EQ(state().nowScreenNo, 250);
        Step();
        std::vector<std::string> ui;
        // The start message to the probe lands in the same log, so only the UI entries are picked
        // out before their order is compared.
        for (const auto& call : Calls()) {
            if (call.starts_with("UIController:")) ui.push_back(call);
        }
        EXPECT_EQ(ui, c.ui);
        EXPECT_TRUE(Called("Probe:StartMsg"));
        EXPECT_TRUE(state().eventInfo[30] && state().eventInfo[31]);
        // The saved string holds one character per event at the event's own index, so the two
        // characters from index 30 are events 30 and 31. This shows that the flags were stored and
        // not only set in memory.
        EXPECT_EQ(memoryStore().GetString(Const::PlayerPrefsKey::EventInfo).substr(30, 2), "11");

        const game::MoveButtonInfo expected = screen.BuildMoveButtonInfo();
        EXPECT_EQ(std::tie(wall->m_LeftNo, wall->m_RightNo, wall->m_BackNo, wall->m_UpNo), std::make_tuple(300, 301, 100, 120));
        EXPECT_TRUE(wall->m_OnEventBack);
        EXPECT_EQ(wall->m_EventNo, expected.eventNo);
        EXPECT_EQ(wall->m_EventBackNo, 150);
        EXPECT_TRUE(wall->m_OnBackSendMessage);
        EXPECT_EQ(wall->m_BackSendTag, "Probe");
        EXPECT_EQ(wall->m_BackSendMessage, "BackMsg");
        EXPECT_TRUE(wall->m_OnBackScene);
        EXPECT_FALSE(wall->m_OnBeforeBack);
        // Set at once and arrived in the same step.
        EXPECT_FALSE(state().onMoveLock);
        EXPECT_EQ(Shown(), (std::vector<std::string>{"LeftButton", "RightButton", "BackButton", "UpButton",
                                                     "BackSceneButton"}));
        EXPECT_EQ(Errors(), 0u);
    }
}

TEST_F(ScreenTest, MoveButtonsArrivingUnderAnOpenCloseUpWaitForItToClose) {
    Build();
    engine::Object* group = world().Find("CanvasUI/GameUIObj/GameUIMoveButtonCanvas");
    group->SetActive(false);  // as the close-up hides it
    world().CreateObject("CloseUp")->SetTag("ZoomItemBoard");
    EnterConfigured(250, [](ScreenController& s) { s.m_LeftScreenNo = 300; });
    Step();
    EXPECT_FALSE(group->activeSelf());
    // Looks at the button's own flag, because the hidden group above it makes it invisible in the
    // hierarchy whatever its own state is.
    EXPECT_TRUE(Button("LeftButton")->activeSelf());  // ready for when it closes
    world().Destroy(world().FindWithTag("ZoomItemBoard"));
    // The destruction needs this step to take effect; only then is the close-up's tag gone when
    // the buttons are asked for again.
    Step();
    world().SendToTag("PanelWall", "DispMoveButton");
    EXPECT_TRUE(group->activeSelf());
    EXPECT_EQ(Shown(), std::vector<std::string>{"LeftButton"});
}

// A hint or answer board hides the screen; what its parts were waiting for goes on
// once the board closes, from where it stood.
TEST_F(ScreenTest, ABoardOverTheScreenPausesItsPendingFlows) {
    Build();
    Enter(260);
    Step();
    engine::Object* bell = Current()->object()->Find("Bell");
    auto* keyImage = Current()->object()->Find("Key")->GetComponent<engine::Image>();
    // The first tap does two things: it sends EndMsg at once and starts the one-second waits
    // checked below, the bell's interval and the time until the key image takes input again.
    ASSERT_TRUE(engine::ui::TapObject(*bell).delivered);
    ASSERT_EQ(CallCount("Probe:EndMsg"), 1);
    StepSeconds(0.5f);

    world().SendToTag("PanelWall", "UnDispScreen");
    // Three seconds is well beyond what is left of the waits. If time went on counting while the
    // screen is hidden, both would be over when it is shown again, and the next checks would fail.
    StepSeconds(3.0f);
    world().SendToTag("PanelWall", "DispScreen");
    EXPECT_FALSE(keyImage->raycastTarget());  // half its second still to wait
    engine::ui::TapObject(*bell);
    EXPECT_EQ(CallCount("Probe:EndMsg"), 1);  // still in its interval

    // Half a second ran before the board and 0.6 s runs now, 1.1 s of visible time in all, so the
    // one-second waits are over only if the first half was kept.
    StepSeconds(0.6f);
    EXPECT_TRUE(keyImage->raycastTarget());
    engine::ui::TapObject(*bell);
    EXPECT_EQ(CallCount("Probe:EndMsg"), 2);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(ScreenTest, InputIsUnlockedOnArrivalOnlyWithAWayOn) {
    struct Case {
        const char* what;
        int left, right, up, back;
        bool backScene, unlockMark, unlocked;
    } cases[] = {
        {"nothing", 0, 0, 0, 0, false, false, false},  {"left", 300, 0, 0, 0, false, false, true},
        {"right", 0, 300, 0, 0, false, false, true},   {"up", 0, 0, 300, 0, false, false, true},
        {"back", 0, 0, 0, 300, false, false, true},    {"back scene", 0, 0, 0, 0, true, false, true},
        {"unlock mark", 0, 0, 0, 0, false, true, true},
    };
    // The lock is released when at least one of the four targets is not 0, or the back scene
    // button or the unlock mark is set. Each row sets a single one, so each is shown to be enough
    // alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build();
        EnterConfigured(250, [&](ScreenController& s) {
            s.m_LeftScreenNo = c.left;
            s.m_RightScreenNo = c.right;
            s.m_UpScreenNo = c.up;
            s.m_BackScreenNo = c.back;
            s.m_OnBackSceneButton = c.backScene;
            s.m_OnUnLockMoveScreen = c.unlockMark;
        });
        Step();
        // The arrival is announced in every row, also the one that stays locked, so a lock still
        // held comes from the missing way on and not from an arrival that did not happen.
        EXPECT_TRUE(Called("Unit1:MoveEnd"));
        EXPECT_EQ(state().onMoveLock, !c.unlocked);
    }
}

TEST_F(ScreenTest, CameraMoveTweensToThePoseAndArrivesWhenThePositionDoes) {
    Build();
    // The start pose differs from screen 250's in position, rotation and field of view, so each
    // tween has a distance to cover: x from 0 to 25, the y angle from 0 to 120 and the field of
    // view from 40 to 55.
    camera->object()->SetLocalPosition({0.0f, 1.0f, 2.0f});
    camera->object()->SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    camera->SetFieldOfView(40.0f);
    EnterConfigured(250, [](ScreenController& s) {
        s.m_LeftScreenNo = 300;
        s.m_OnMoveCamera = true;
        s.m_MoveCameraDelay = 0.5f;
        s.m_MoveCameraTime = 1.0f;
    });
    Step();
    EXPECT_TRUE(state().onMoveLock);
    EXPECT_FALSE(Current()->m_OnMove);
    // With the first step this makes 16 frames, a little over half of the 30 that the delay lasts.
    StepSeconds(0.25f);
    // Still waiting: nothing of the pose is applied yet.
    EXPECT_EQ(camera->object()->localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(camera->nearClipPlane(), 0.3f);

    StepSeconds(0.3f);  // the delay is over: near clip at once, the tweens start
    EXPECT_TRUE(Current()->m_OnMove);
    EXPECT_FLOAT_EQ(camera->nearClipPlane(), 0.1f);
    // 61 frames have now run, about 31 of them after the 30-frame delay, so the one-second move is
    // near its middle. The field of view is expected at 40 + 0.75 * 15 = 51.25 and the position at
    // 12.5; the tolerances absorb a frame or two.
    StepSeconds(0.45f);
    // About half way: position and rotation linear, the field of view on the default
    // out-quad ease (0.75 of the way at the half).
    EXPECT_NEAR(camera->object()->localPosition().x, 12.5f, 1.0f);
    EXPECT_NEAR(camera->object()->localEulerAngles().y, 60.0f, 5.0f);
    EXPECT_NEAR(camera->fieldOfView(), 40.0f + 0.75f * 15.0f, 1.0f);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(Called("Unit1:MoveEnd"));
    EXPECT_TRUE(state().onMoveLock);

    // Brings the total to 97 frames, past the 90 that delay and move take together, so the end
    // values can be compared exactly or nearly so.
    StepSeconds(0.6f);
    EXPECT_FALSE(Current()->m_OnMove);
    EXPECT_FALSE(state().onMoveLock);
    EXPECT_TRUE(Called("Unit1:MoveEnd"));
    EXPECT_EQ(Shown(), std::vector<std::string>{"LeftButton"});
    EXPECT_FLOAT_EQ(camera->object()->localPosition().x, 25.0f);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), 55.0f);  // the 9:19 value on this screen
    EXPECT_NEAR(camera->object()->localEulerAngles().y, 120.0f, 0.01f);
}

TEST_F(ScreenTest, ArrivingFromAnIgnoredScreenSetsThePoseAtOnce) {
    testsupport::ExpectErrorLine("SetCameraPos: \"Data/RoomCameraPos\" has no pose 301");
    struct Case {
        int from;
        bool atOnce;
    } cases[] = {{300, true}, {301, false}};
    for (const auto& c : cases) {
        Build();
        Enter(c.from);
        Step();
        EnterConfigured(250, [](ScreenController& s) {
            s.m_LeftScreenNo = 300;
            s.m_OnMoveCamera = true;
            // Screen 300 is in the list and 301 is not, so the same camera move is skipped in the
            // first case and tweened in the second. The other entry shows that the whole list is
            // searched.
            s.m_IgnoreMoveCameraScreen = {100, 300};
        });
        Step();
        EXPECT_EQ(Called("Unit1:MoveEnd"), c.atOnce) << c.from;
        EXPECT_EQ(state().onMoveLock, !c.atOnce) << c.from;
        EXPECT_EQ(camera->object()->localPosition().x == 25.0f, c.atOnce) << c.from;
        StepSeconds(0.9f);
        // Waiting past the move and counting again shows that both ways arrive exactly once: the
        // immediate one does not arrive a second time later, and the tweened one does arrive.
        EXPECT_EQ(CallCount("Unit1:MoveEnd"), 1) << c.from;
        EXPECT_FLOAT_EQ(camera->object()->localPosition().x, 25.0f);
    }
}

TEST_F(ScreenTest, SwitchRulesSendThePlayerOnAndSkipTheRest) {
    struct Case {
        bool after;  // the after-event rule, else the before-event rule
        std::vector<int> list, set;
        bool switched;
    } cases[] = {
        {true, {4, 7}, {}, false},  {true, {4, 7}, {4}, false}, {true, {4, 7}, {7}, false},
        {true, {4, 7}, {4, 7}, true}, {true, {}, {}, true},       {false, {12}, {}, true},
        {false, {12}, {12}, false}, {false, {12}, {4, 7}, true},
    };
    // The after rule switches when every listed event is set, so with 4 and 7 listed either one
    // alone is not enough, and an empty list is met at once. The before rule switches while its
    // listed event is not set; events outside the list, such as 4 and 7 beside 12, do not matter.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.after ? "after" : "before") << " list of " << c.list.size()
                                          << ", set " << c.set.size());
        Build();
        // Must come after Build, which resets the game state, and before the step in which the
        // arrival reads the events.
        for (int e : c.set) state().eventInfo[static_cast<std::size_t>(e)] = true;
        EnterConfigured(250, [&](ScreenController& s) {
            s.m_OnBackSceneButton = true;  // shown by "DispMoveButton", which a switch skips
            s.m_OnSwitchScreen = c.after;
            s.m_OnSwitchEventNo = c.list;
            s.m_OnSwitchScreenNo = 300;
            s.m_OnSwitchScreenBeforeEvent = !c.after;
            s.m_OnSwitchBeforeEventNo = c.list;
            s.m_OnSwitchBeforeEventScreenNo = 301;
            s.m_OnMoveEndSendMessageObj = true;
            s.m_OnMoveEndSendTag = "Probe";
            s.m_OnMoveEndSendMessage = "EndMsg";
        });
        Step();
        // Both targets are filled in for every case and differ, so following the wrong rule's
        // target would show up in the screen number.
        const int target = c.after ? 300 : 301;
        EXPECT_EQ(state().nowScreenNo, c.switched ? target : 250);
        EXPECT_EQ(Called("Probe:EndMsg"), !c.switched);
        EXPECT_EQ(Called("Unit1:MoveEnd"), !c.switched);
        EXPECT_EQ(Button("BackSceneButton")->activeSelf(), !c.switched);
        EXPECT_FALSE(state().onMoveLock);  // the rule 2 unlock comes first
    }
}

TEST_F(ScreenTest, ArrivalMessagesReachTheirReceivers) {
    Build();
    EnterConfigured(250, [](ScreenController& s) {
        s.m_LeftScreenNo = 300;
        s.m_OnMoveEndSendMessageObj = true;
        s.m_OnMoveEndSendTag = "Probe";
        s.m_OnMoveEndSendMessage = "EndMsg";
        s.m_OnMoveEndSendDelay = 0.5f;
        s.m_OnMoveEndSendMessageObj2 = true;
        s.m_OnMoveEndSendTag2 = "Probe";
        s.m_OnMoveEndSendMessage2 = "EndMsg2";
        s.m_OnMoveEndSendMessageObj3 = true;
        s.m_OnMoveEndSendTag3 = "UIController";
        s.m_OnMoveEndSendMessage3 = "EndMsg3";
        s.m_OnShikakeObjSendMessage = true;
        s.m_ShikakeObjName = "Gimmick";
        s.m_ShikakeObjSendMessage = "GimmickMsg";
        s.m_OnShikakeObjSendMessageDelay = 0.25f;
        s.m_OnDestroySendMessageObj = true;
        s.m_OnDestroySendTag = "Probe";
        s.m_OnDestroySendMessage = "DestroyMsg";
    });
    // The second and third messages have no delay set and go out in this step. The gimmick message
    // waits 0.25 s and the first one 0.5 s, so the two waits of 0.3 s below catch them one after
    // the other.
    Step();
    EXPECT_TRUE(Called("Probe:EndMsg2"));
    EXPECT_TRUE(Called("UIController:EndMsg3"));
    EXPECT_FALSE(Called("Probe:EndMsg"));
    EXPECT_FALSE(Called("Gimmick:GimmickMsg"));
    // "MoveEnd" reaches the direct children tagged as units, and only them.
    EXPECT_TRUE(Called("Unit1:MoveEnd"));
    EXPECT_FALSE(Called("Unit2:MoveEnd"));
    EXPECT_FALSE(Called("Plain:MoveEnd"));
    StepSeconds(0.3f);
    EXPECT_TRUE(Called("Gimmick:GimmickMsg"));
    EXPECT_FALSE(Called("Probe:EndMsg"));
    StepSeconds(0.3f);
    EXPECT_EQ(CallCount("Probe:EndMsg"), 1);
    EXPECT_FALSE(Called("Probe:DestroyMsg"));
    // The destroy message belongs to leaving the screen, so it must be absent until another screen
    // is entered and must then come exactly once.
    Enter(300);
    Step();
    EXPECT_EQ(CallCount("Probe:DestroyMsg"), 1);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(ScreenTest, TheRoomControllerMarkAndMissingReceiversOnlyLog) {
    testsupport::ExpectErrorLine("no object tagged \"NoSuchTag\" for message \"EndMsg2\"");
    testsupport::ExpectErrorLine("ScreenController: no gimmick \"ShikakeObj/NoSuchGimmick\" under \"RoomController\" for \"GimmickMsg\"");
    Build();
    // The mark is read when the screen is created, so it comes from the template's settings
    // in the game; here the screen is made by hand to set it first.
    engine::Object* canvas = world().Find("PanelWall/PanelWallCanvas");
    engine::Object* obj = world().CreateObject("Screen250", canvas);
    // Made inactive before the component is added, so the creation step waits for SetActive(true)
    // below. All settings, the mark included, have to be written between the two.
    obj->SetActive(false);
    auto* screen = obj->AddComponent<ScreenController>();
    screen->m_LeftScreenNo = 300;
    screen->m_OnMoveEndSendMessageObj = true;
    screen->m_OnMoveEndSendRC = true;
    screen->m_OnMoveEndSendTag = "Probe";
    screen->m_OnMoveEndSendMessage = "EndMsg";
    screen->m_OnMoveEndSendMessageObj2 = true;
    screen->m_OnMoveEndSendTag2 = "NoSuchTag";
    screen->m_OnMoveEndSendMessage2 = "EndMsg2";
    screen->m_OnShikakeObjSendMessage = true;
    screen->m_ShikakeObjName = "NoSuchGimmick";
    screen->m_ShikakeObjSendMessage = "GimmickMsg";
    // Set by hand because this screen does not come through OnScreenButton, which otherwise
    // records the number.
    state().nowScreenNo = 250;
    obj->SetActive(true);
    Step(2);
    // With the mark set the message goes to the room controller instead of the tag, although a tag
    // with a living receiver is filled in.
    EXPECT_TRUE(Called("RoomController:EndMsg"));
    EXPECT_FALSE(Called("Probe:EndMsg"));
    EXPECT_TRUE(world().log().Contains("NoSuchTag"));
    EXPECT_TRUE(world().log().Contains("NoSuchGimmick"));
    // The two failed sends are logged and the arrival still completes, so the player can move on.
    EXPECT_FALSE(state().onMoveLock);
}

TEST_F(ScreenTest, FollowOnMoveWithoutDelayStillRunsTheRestOfTheArrival) {
    struct Case {
        float delay;
        int framesOn250;
    } cases[] = {{0.0f, 0}, {0.5f, 32}};
    // Without a delay the follow-on move happens inside the arrival step, yet the end message and
    // the back scene button must still be handled. With 0.5 s the screen stays for 30 frames; 32
    // leaves two to spare.
    for (const auto& c : cases) {
        Build();
        EnterConfigured(250, [&](ScreenController& s) {
            s.m_OnMoveEndChangeScreen = true;
            s.m_OnMoveEndChangeScreenNo = 300;
            s.m_OnMoveEndChangeDelay = c.delay;
            s.m_OnMoveEndSendMessageObj = true;
            s.m_OnMoveEndSendTag = "Probe";
            s.m_OnMoveEndSendMessage = "EndMsg";
            s.m_OnBackSceneButton = true;
        });
        Step();
        EXPECT_TRUE(Called("Probe:EndMsg")) << c.delay;
        EXPECT_TRUE(Button("BackSceneButton")->activeSelf()) << c.delay;
        EXPECT_EQ(state().nowScreenNo, c.framesOn250 == 0 ? 300 : 250) << c.delay;
        Step(c.framesOn250);
        EXPECT_EQ(state().nowScreenNo, 300) << c.delay;
        // The follow-on move records the screen it left, just as a move made by the player does.
        EXPECT_EQ(state().beforeScreenNo, 250) << c.delay;
    }
}

TEST_F(ScreenTest, LeavingAScreenEndsWhatItStillHadToDo) {
    testsupport::ExpectErrorLine("SetCameraPos: \"Data/RoomCameraPos\" has no pose 301");
    struct Case {
        const char* what;
        std::function<void(ScreenController&)> configure;
        float leaveAfter;
        // The log entry that must not appear after leaving. Null is for the follow-on move, which
        // shows itself only in the screen number: if it survived, the player would end up on 120
        // instead of 301.
        const char* never;
        bool midMove = false;
    } cases[] = {
        {"camera move",
         [](ScreenController& s) {
             s.m_OnMoveCamera = true;
             s.m_MoveCameraTime = 1.0f;
             s.m_OnMoveEndSendMessageObj = true;
             s.m_OnMoveEndSendTag = "Probe";
             s.m_OnMoveEndSendMessage = "EndMsg";
         },
         0.5f, "Unit1:MoveEnd", true},
        {"delay before the camera move",
         [](ScreenController& s) {
             s.m_OnMoveCamera = true;
             s.m_MoveCameraDelay = 1.0f;
         },
         0.5f, "Unit1:MoveEnd"},
        {"delayed end message",
         [](ScreenController& s) {
             s.m_OnMoveEndSendMessageObj = true;
             s.m_OnMoveEndSendTag = "Probe";
             s.m_OnMoveEndSendMessage = "EndMsg";
             s.m_OnMoveEndSendDelay = 1.0f;
         },
         0.5f, "Probe:EndMsg"},
        {"delayed gimmick message",
         [](ScreenController& s) {
             s.m_OnShikakeObjSendMessage = true;
             s.m_ShikakeObjName = "Gimmick";
             s.m_ShikakeObjSendMessage = "GimmickMsg";
             s.m_OnShikakeObjSendMessageDelay = 1.0f;
         },
         0.5f, "Gimmick:GimmickMsg"},
        {"delayed follow-on move",
         [](ScreenController& s) {
             s.m_OnMoveEndChangeScreen = true;
             s.m_OnMoveEndChangeScreenNo = 120;
             s.m_OnMoveEndChangeDelay = 1.0f;
         },
         0.5f, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Build();
        EnterConfigured(250, c.configure);
        Step();
        StepSeconds(c.leaveAfter);
        const glm::vec3 stoppedAt = camera->object()->localPosition();
        // Screen 301 has no pose of its own: the camera goes to the zero pose at once.
        Enter(301);
        // Together with the 0.5 s before leaving this makes 2 s, beyond each one-second delay or
        // move in the table, so anything not cancelled would have fired by now.
        StepSeconds(1.5f);
        if (c.never) {
            EXPECT_FALSE(Called(c.never));
        }
        EXPECT_EQ(state().nowScreenNo, 301);
        // The killed camera sequence no longer pulls the camera towards screen 250.
        EXPECT_EQ(camera->object()->localPosition(), glm::vec3(0.0f));
        // Halfway through the move x should be near 12.5 of 25. The wide bounds only prove that
        // the tween was really running when the screen was left, without which the check above
        // would show little.
        if (c.midMove) {
            EXPECT_GT(stoppedAt.x, 5.0f);
            EXPECT_LT(stoppedAt.x, 20.0f);
        }
    }
}

TEST_F(ScreenTest, ANewScreensLookUpsSeeOnlyItself) {
    Build();
    Enter(270);
    Step();
    // No step follows before the lookup result is read, so the outgoing screen, whose part has the
    // same tag, has only just been left when the new one searches.
    Enter(270);  // entered again from itself
    engine::Object* fresh = Current()->object();
    engine::Object* found = fresh->Find("Looker")->GetComponent<PartLookup>()->found;
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->parent(), fresh);
    EXPECT_FALSE(found->IsDestroyed());
    Step();
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(ScreenTest, TheLockIconIsHiddenBeforeTheNewScreenIsBuilt) {
    Build();
    Enter(300);
    Step();
    // Drops what entering screen 300 logged, so the list compared below holds just the calls made
    // inside the next entering.
    Calls().clear();
    Enter(270);
    // The order is the point: hiding first and building second leaves the icon that the new screen
    // asked for. The other way round, the hide would undo it.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"UIController:DispLockImage(false)", "UIController:DispLockImage(true)"}))
        << "what the new screen shows at its creation stays";
}

TEST_F(ScreenTest, MissingOrBrokenScreenTemplatesLeaveThePlayerWhereTheyAre) {
    testsupport::ExpectErrorLine("SetCameraPos: \"Data/RoomCameraPos\" has no pose 301");
    testsupport::ExpectErrorLine("template \"Screen/Screen999\" not found");
    testsupport::ExpectErrorLine("PanelWall: screen 999 cannot be entered; staying on screen 301");
    testsupport::ExpectErrorLine("template \"Screen/Screen998\" malformed");
    testsupport::ExpectErrorLine("PanelWall: screen 998 cannot be entered; staying on screen 301");
    // 999 has no template and 998 has one that cannot be read; both must end in the same refusal.
    for (int missing : {999, 998}) {
        Build();
        Enter(300);
        Step();
        ScreenController* before = Current();
        ASSERT_NE(before, nullptr);
        // Moving on to 301 first makes the previous screen 300, so a failed entering that altered
        // either the current or the previous number would be noticed.
        ASSERT_TRUE(Tap("LeftButton"));  // to 301
        Step();
        // Screen 301 has already logged its missing pose, so the failure is measured as an
        // increase over this count and not against zero.
        const std::size_t errors = Errors();
        Enter(missing);
        EXPECT_GT(Errors(), errors);
        EXPECT_TRUE(world().log().Contains("screen " + std::to_string(missing) + " cannot be entered"));
        Step();
        EXPECT_EQ(state().nowScreenNo, 301);
        EXPECT_EQ(state().beforeScreenNo, 300);
        ASSERT_NE(Current(), nullptr);
        EXPECT_EQ(Current()->object()->name(), "Screen301");
        EXPECT_FALSE(state().onMoveLock);
        // The buttons still belong to 301, and the tap below shows that they also still work after
        // the refusal.
        EXPECT_EQ(Shown(), std::vector<std::string>{"RightButton"});
        ASSERT_TRUE(Tap("RightButton"));
        Step();
        EXPECT_EQ(state().nowScreenNo, 300);
    }
}

TEST_F(ScreenTest, MoveButtonsFollowTheTargetsAndTheLock) {
    Build();
    Enter(120);  // back to 300, with a camera move
    Step();
    EXPECT_TRUE(state().onMoveLock);
    EXPECT_TRUE(Shown().empty());
    // Hidden buttons take no taps, and the handler itself looks at the lock too.
    EXPECT_FALSE(Tap("BackButton"));
    // Sent straight to the host, past the hidden button, so that only the handler's own check of
    // the lock can refuse it.
    world().SendToTag("PanelWall", "OnBackButton");
    Step();
    EXPECT_EQ(state().nowScreenNo, 120);
    StepSeconds(0.9f);
    EXPECT_FALSE(state().onMoveLock);
    EXPECT_EQ(Shown(), std::vector<std::string>{"BackButton"});
    EXPECT_FALSE(Tap("LeftButton"));

    ASSERT_TRUE(Tap("BackButton"));
    Step();
    EXPECT_EQ(state().nowScreenNo, 300);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"LeftButton", "UpButton"}));
    world().SendToTag("PanelWall", "UnDispMoveButton");
    EXPECT_TRUE(state().onMoveLock);
    EXPECT_TRUE(Shown().empty());
    // Only the single buttons are switched off here and the group stays on, unlike under a
    // close-up, where the group itself is hidden.
    EXPECT_TRUE(world().Find("CanvasUI/GameUIObj/GameUIMoveButtonCanvas")->activeSelf());
    world().SendToTag("PanelWall", "DispMoveButton");
    EXPECT_EQ(Shown(), (std::vector<std::string>{"LeftButton", "UpButton"}));
    // The lock is released by the screen's arrival, not by showing the buttons.
    EXPECT_TRUE(state().onMoveLock);
    world().SendToTag("PanelWall", "OnUpButton");
    EXPECT_EQ(state().nowScreenNo, 300);
    // Released by hand, since no arrival follows that would do it; with the lock still held the
    // back tap below would be refused.
    state().onMoveLock = false;
    // Screen 300 has no back target of its own, as the shown buttons above tell. Setting one
    // changes only the target; the button appears once the buttons are shown again.
    world().SendToTag("PanelWall", "SetBackButton", 301);
    world().SendToTag("PanelWall", "DispMoveButton");
    ASSERT_TRUE(Tap("BackButton"));
    EXPECT_EQ(state().nowScreenNo, 301);
}

TEST_F(ScreenTest, TheBackSceneButtonsMessageHasNoReceiver) {
    testsupport::ExpectErrorLine("SendMessage \"DispExitKakuninBoard\" has no receiver on \"UIController\"");
    Build();
    EnterConfigured(250, [](ScreenController& s) { s.m_OnBackSceneButton = true; });
    Step();
    EXPECT_EQ(Shown(), std::vector<std::string>{"BackSceneButton"});
    ASSERT_TRUE(Tap("BackSceneButton"));
    // Exactly one log line for one tap: the message was sent once and found no receiver, and the
    // player stays on the screen.
    EXPECT_EQ(world().log().CountContaining("DispExitKakuninBoard"), 1u);
    EXPECT_EQ(state().nowScreenNo, 250);
}

TEST_F(ScreenTest, BackRulesRememberWhereThePlayerCameFrom) {
    Build();
    // "enter N": a move from elsewhere (a tap target); "up"/"back": the move buttons;
    // "event": event 20 is set. Each row: where the player is after it, and the
    // remembered back entry of screen 210 (0: none).
    struct Row {
        const char* action;
        int arg, now, entry210;
    } script[] = {
        {"enter", 150, 150, 0}, {"up", 0, 210, 150},  {"back", 0, 150, 0},
        {"enter", 160, 160, 0}, {"up", 0, 210, 160},  {"up", 0, 211, 160},
        {"back", 0, 210, 160},  // by the back button: nothing new is recorded
        {"back", 0, 160, 0},    {"enter", 211, 211, 0}, {"back", 0, 210, 0},  // arrived by back: no entry
        {"back", 0, 200, 0},    {"enter", 426, 426, 0}, {"up", 0, 210, 426},
        {"back", 0, 200, 0},    // never back to 426; the entry goes anyway
        {"enter", 433, 433, 0}, {"up", 0, 210, 433},  {"back", 0, 200, 0},
        {"enter", 150, 150, 0}, {"up", 0, 210, 150},  {"enter", 170, 170, 150},
        {"up", 0, 210, 150},    // a later entry from elsewhere does not replace it
        {"event", 0, 210, 150}, {"back", 0, 170, 150},  // the event back wins; the entry stays
    };
    // One continuous run in a single world, so each row starts from the position and table the
    // rows before it left, and inserting or moving a row changes what follows. With an entry of
    // 150, back from 210 leads to 150 and removes the entry; with no entry it leads to 200.
    for (const auto& row : script) {
        SCOPED_TRACE(::testing::Message() << row.action << " " << row.arg << " -> " << row.now);
        const std::string action = row.action;
        if (action == "enter") {
            Enter(row.arg);
        } else if (action == "event") {
            // Only sets the flag. The player stays on 210, and the effect shows in the next row,
            // where back leads to 170 instead of the remembered 150.
            state().eventInfo[20] = true;
        } else {
            ASSERT_TRUE(Tap(action == "up" ? "UpButton" : "BackButton"));
        }
        Step();
        EXPECT_EQ(state().nowScreenNo, row.now);
        const auto it = wall->backScreenTable.find(210);
        EXPECT_EQ(it == wall->backScreenTable.end() ? 0 : it->second, row.entry210);
        // The mark of which button was used must be cleared after each move, or a later move from
        // elsewhere would be taken for that button's.
        EXPECT_EQ(state().moveScreenButton, Const::MoveScreenButton::NONE);
    }
    // Screen 211's back button told the probe first, once per use.
    EXPECT_EQ(CallCount("Probe:BackMsg"), 2);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(ScreenTest, GameStartEmptiesTheBackTableAndEntersTheFirstScreen) {
    struct Case {
        int width, height;
        float left, right;
    } cases[] = {
        {1536, 2048, -310.0f, 310.0f},  // 3:4
        {1640, 2360, -310.0f, 310.0f},  // 41:59
        {1080, 2340, -330.0f, 330.0f},  // 9:19: as the layout has them
        {1280, 1920, -330.0f, 330.0f},  // 2:3
    };
    for (const auto& c : cases) {
        Build(c.width, c.height);
        // A planted entry, so that the empty table afterwards is the work of the game start and
        // not just the state of a new world.
        wall->backScreenTable[210] = 150;
        world().SendToTag("PanelWall", "GameStartInitProc");
        EXPECT_TRUE(wall->backScreenTable.empty());
        EXPECT_EQ(state().nowScreenNo, 100);
        // Compared exactly, since the positions are set or left as laid out, not computed. The
        // first two shapes bring the buttons in to 310 from the centre, while the other two keep
        // the layout's 330.
        EXPECT_EQ(Button("LeftButton")->localPosition().x, c.left) << c.width;
        EXPECT_EQ(Button("RightButton")->localPosition().x, c.right) << c.width;
    }
}

TEST_F(ScreenTest, TheHostHidesShowsAndClearsItsScreen) {
    Build();
    Enter(300);
    Step();
    engine::Object* screen = Current()->object();
    // Hiding only deactivates the screen, so the pointer taken above stays valid and the same
    // object comes back.
    world().SendToTag("PanelWall", "UnDispScreen");
    EXPECT_FALSE(screen->activeSelf());
    world().SendToTag("PanelWall", "DispScreen");
    EXPECT_TRUE(screen->activeSelf());
    world().SendToTag("PanelWall", "ClearScreen");
    // Clearing destroys the screen, and the canvas loses the child only when the step carries that
    // out, so the count is taken after it.
    Step();
    EXPECT_EQ(world().Find("PanelWall/PanelWallCanvas")->ChildCount(), 0u);
}

}  // namespace screentest
