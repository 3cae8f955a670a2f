// Both endings: the flash to white, the clear layer with its layout, texts, banner and
// buttons, the fade back; and the fade layer's own fade and flash operations. The
// clear and fade layers are the game's own templates; the controllers around them are
// stand-ins that record what they are told.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/application_controller.h"
#include "core/clear_ui.h"
#include "core/ui_controller.h"
#include "engine/outside.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/ui_input.h"
#include "engine/ui_layout.h"
#include "engine/ui_widgets.h"
#include "engine/web.h"
#include "support/game_fixture.h"
#include "support/error_lines.h"

namespace {

namespace Const = game::Const;
namespace Key = game::Const::PlayerPrefsKey;

// Build passes the host alone; the https scheme and the path are put around it by the game. Tests
// compare requests with this full address.
constexpr const char* kSwitchUrl = "https://switch.example/escape/LineControll.txt";
constexpr const char* kClear = "CanvasUI/ClearUIObj";
constexpr const char* kCanvas = "CanvasUI/ClearUIObj/ClearUICanvas";
constexpr const char* kFlash = "CanvasUI/FadeUICanvas/EscapeFlashImage";
constexpr const char* kGoTitle = "CanvasUI/ClearUIObj/ClearUICanvas/ClearButtonObj/GoTitleButton";
constexpr const char* kReview = "CanvasUI/ClearUIObj/ClearUICanvas/ClearButtonObj/ReviewButton";

// Answers what the other controllers are told and writes "<object>.<message>".
class EndingRecorder : public engine::Component {
    ESC_COMPONENT_TYPE(EndingRecorder)
public:
// The message names are listed once and expanded twice, for registration and for the methods, so
// the two can't drift apart. To record another message, add it here.
#define ENDING_RECORDED(X)                                                                                  \
    X(ClearScreen) X(MoveGameClear) X(StopMusic) X(SetClearObject) X(SetTitleObject) X(DeleteEarthAndLaser) \
    X(DeleteEarthAndSpaceTarnel) X(DispLineBanner) X(InitSoundVolume) X(PlaySystemButtonTapSound)
#define ENDING_OP(op) t.Op(#op, &EndingRecorder::op);
// An entry joins the object's name and the message, for example "PanelWall.ClearScreen". One
// component type can therefore stand in for several controllers.
#define ENDING_METHOD(op) \
    void op() { sink->push_back(object()->name() + "." #op); }
    static void Describe(engine::TypeBuilder<EndingRecorder>& t) { ENDING_RECORDED(ENDING_OP) }
    ENDING_RECORDED(ENDING_METHOD)
#undef ENDING_OP
#undef ENDING_METHOD

    std::vector<std::string>* sink = nullptr;
};

struct Shape {
    int width, height;
};
// One screen for each shape class the ending's layout tells apart. Their ratios are about 2.17,
// 1.51, 1.33 and 1.435; changing a size may move the screen into another class or into none.
constexpr Shape k919{1080, 2340};
constexpr Shape k23{1000, 1510};
constexpr Shape k34{1536, 2048};
constexpr Shape k4159{1000, 1435};

// Fixture that surrounds the real ending code with recorders. A test builds the world, sends a
// message to a tag as the game would, lets time pass, and then looks at the objects and at the
// recorded calls. The static game state outlives the world, so tests that build several worlds
// reset it in between.
class EndingTest : public testsupport::GameTest {
protected:
    // The stand-in controllers, the real clear and fade layers, the user-interface
    // controller and the game-state holder; start-up runs to the title.
    void Build(Shape shape = k919, const std::string& language = "en_US.UTF-8", const std::string& host = "switch.example") {
        testsupport::WorldOptions o;
        o.width = shape.width;
        o.height = shape.height;
        o.systemLanguage = language;
        MakeWorld(o);
        engine::World& w = world();
        w.services().settings["webHost"] = host;
        // The fake web client answers the switch file only; the banner picture's own
        // request fails whenever the layer shows.
        testsupport::AllowErrorLine("banner picture not fetched (connection): no scripted answer");
        w.services().settings["reviewUrl"] = "https://store.example/review";
        // The casts give null if the world's services are of another kind. The pointers only look
        // at the services, which belong to the world, so they are stale after the next Build.
        web = dynamic_cast<engine::FakeWebClient*>(w.services().web.get());
        opener = dynamic_cast<engine::RecordingOpener*>(w.services().opener.get());

        engine::Object* canvas = w.CreateObject("CanvasUI");
        canvas->SetTag("CanvasUI");
        // Bare objects stand in for the title and game layers. They have to exist under these
        // names before the controllers start, but nothing on them is real.
        for (const char* path : {"TitleUIObj/TitleUIStaticCanvas", "TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj",
                                 "TitleUIObj/TitleUIDynamicCanvas/TitleMenuButtonObj",
                                 "GameUIObj/GameUIMoveButtonCanvas", "GameUIObj/GameUICanvas/MenuObj/LockImageObj",
                                 "GameUIObj/GameUICanvas/MenuObj/HintButton", "GameUIObj/GameScreenShotCanvas",
                                 "GameUIObj/GameUICinemaCanvas", "PanelCanvas", "ItemCanvas"}) {
            MakePath(canvas, path);
        }
        Record(canvas->Find("TitleUIObj"));
        // These two are the layers under test, so they come from the game's templates, with the
        // layout and images the tests measure.
        w.Instantiate("Manager/UI/ClearUIObj", canvas);
        w.Instantiate("Manager/UI/FadeUICanvas", canvas);

        for (const char* tag : {"PanelWall", "GameController", "AudioMixerController"}) Record(Tagged(tag));
        engine::Object* room = Tagged("RoomController");
        Record(room);
        // The laser sits below the room and gets its own recorder, so its messages appear under
        // "ShikakeLaser" and not under the room's name.
        Record(MakePath(room, "ShikakeObj/ShikakeLaser"));

        engine::Object* camera = Tagged("MainCamera");
        mainCamera = camera->AddComponent<engine::Camera>();
        Tagged("UIController")->AddComponent<game::UIController>();
        Tagged("ApplicationController")->AddComponent<game::ApplicationController>();
        // Start-up runs in this frame and sends messages of its own. They are cleared right after
        // it, so a test counts from zero.
        Step();
        calls.clear();
    }

    // The tag doubles as the object's name, and that is why recorded messages begin with it.
    engine::Object* Tagged(const char* tag) {
        engine::Object* o = world().CreateObject(tag);
        o->SetTag(tag);
        return o;
    }
    // Walks the path and creates just the levels that are missing. The paths that begin with
    // "GameUIObj" thus share a single object instead of getting one each.
    engine::Object* MakePath(engine::Object* root, const std::string& path) {
        engine::Object* at = root;
        std::size_t from = 0;
        // For "A/B", of length 3, the steps start at 0 and 2. The last part has no slash, so its
        // end is the path's length and the next start is 4, which ends the loop.
        while (from <= path.size()) {
            const std::size_t slash = std::min(path.find('/', from), path.size());
            const std::string name = path.substr(from, slash - from);
            engine::Object* next = at->Find(name);
            at = next ? next : world().CreateObject(name, at);
            from = slash + 1;
        }
        return at;
    }
    void Record(engine::Object* o) { o->AddComponent<EndingRecorder>()->sink = &calls; }

    // The helpers below use the result directly, so they need a path that exists. A hidden object
    // is looked up here as well, which is how Shown can report it as not visible.
    engine::Object* At(const std::string& path) const { return world_->Find(path); }
    bool Shown(const std::string& path) const { return At(path)->activeInHierarchy(); }
    glm::vec3 Pos(const std::string& path) const { return At(path)->localPosition(); }
    engine::Image* ImageAt(const std::string& path) const { return At(path)->GetComponent<engine::Image>(); }
    int Count(const std::string& what) const { return static_cast<int>(std::count(calls.begin(), calls.end(), what)); }
    // The messages came in this order, others possibly between them.
    bool InOrder(const std::vector<std::string>& expected) const {
        // Searches for each expected message behind the previous match, so others may lie between
        // them. Stepping past a match means that a message expected twice must have come twice.
        auto at = calls.begin();
        for (const auto& e : expected) {
            at = std::find(at, calls.end(), e);
            if (at == calls.end()) return false;
            ++at;
        }
        return true;
    }
    void Send(const char* op) { world().SendToTag("UIController", op); }
    // Fades go to the ApplicationController, with the duration as the message's value, while
    // endings go to the UIController.
    void Fade(const char* op, float seconds) { world().SendToTag("ApplicationController", op, engine::Value(seconds)); }
    // Steps at 60 frames a second, rounded to the nearest whole frame: 0.45 s is 27 frames and 0 s
    // is none.
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
    // An ending takes about five and a half seconds, so after six the flash is gone and the clear
    // layer is left on its own.
    void RunEnding(const char* op) {
        Send(op);
        Seconds(6.0f);
    }

    std::vector<std::string> calls;
    engine::FakeWebClient* web = nullptr;
    engine::RecordingOpener* opener = nullptr;
    engine::Camera* mainCamera = nullptr;
};

// Follows one ending along its timeline. The white rises, the layers change while it covers
// everything, it holds for a while and then fades. The checks are placed between those turning
// points, so small shifts in timing don't break them.
TEST_F(EndingTest, ClearEndingFlashesSwitchesAndFadesBackInAboutFiveAndAHalfSeconds) {
    Build();
    Send("DispGameClear");
    // The cleared flag is set and stored at the request itself, before the flash. Closing the game
    // during the ending can't lose it.
    EXPECT_TRUE(state().eventInfo[0]);
    EXPECT_EQ(memoryStore().GetString(Key::EventInfo).substr(0, 1), "1");
    EXPECT_EQ(Count("GameController.MoveGameClear"), 1);
    EXPECT_FALSE(Shown("CanvasUI/TitleUIObj"));

    Seconds(0.45f);
    EXPECT_FLOAT_EQ(ImageAt(kFlash)->alpha(), 0.0f);
    Seconds(1.3f);  // 1.75 s: halfway through the flash
    EXPECT_GT(ImageAt(kFlash)->alpha(), 0.3f);
    EXPECT_LT(ImageAt(kFlash)->alpha(), 1.0f);
    // Nothing may change yet: the picture is still partly visible, and a switch now would be seen.
    EXPECT_FALSE(Shown(kClear));
    EXPECT_EQ(Count("PanelWall.ClearScreen"), 0);

    Seconds(1.35f);  // 3.1 s: switched under the full white
    EXPECT_FLOAT_EQ(ImageAt(kFlash)->alpha(), 1.0f);
    EXPECT_TRUE(Shown(kClear));
    EXPECT_FALSE(Shown("CanvasUI/GameUIObj"));
    EXPECT_FALSE(Shown("CanvasUI/TitleUIObj"));
    EXPECT_TRUE(Shown(std::string(kCanvas) + "/CongratsImage"));
    EXPECT_FALSE(Shown(std::string(kCanvas) + "/FailedImage"));
    // The panel is cleared before the room is rearranged, and the laser is told last.
    const std::vector<std::string> switched = {"PanelWall.ClearScreen", "RoomController.SetClearObject",
                                               "ShikakeLaser.DeleteEarthAndLaser"};
    EXPECT_TRUE(InOrder(switched)) << testing::PrintToString(calls);
    EXPECT_EQ(mainCamera->object()->localPosition(), glm::vec3(10.0f, 2.0f, -10.0f));  // the clear pose
    EXPECT_FLOAT_EQ(mainCamera->fieldOfView(), 70.0f);

    Seconds(0.85f);  // 3.95 s: the white holds for a second
    EXPECT_FLOAT_EQ(ImageAt(kFlash)->alpha(), 1.0f);
    Seconds(1.45f);  // 5.4 s: still fading
    EXPECT_TRUE(Shown(kFlash));
    // By now the white is nearly gone but its image is still active; it is switched off at the end
    // of the fade.
    EXPECT_LT(ImageAt(kFlash)->alpha(), 0.1f);
    Seconds(0.3f);  // 5.7 s: done
    EXPECT_FALSE(Shown(kFlash));
    EXPECT_FLOAT_EQ(ImageAt(kFlash)->alpha(), 0.0f);
    EXPECT_TRUE(Shown(kClear));
    // Counted again at the end, so a second switch during the fade would be noticed.
    EXPECT_EQ(Count("PanelWall.ClearScreen"), 1);
}

// From the moment the ending is asked for, a tap anywhere lands on the flash image
// and the input lock holds, so no menu opens and no move is made under the white.
TEST_F(EndingTest, EndingTakesNoInputFromItsStart) {
    for (const char* ending : {"DispGameClear", "DispGameClearFailed"}) {
        SCOPED_TRACE(ending);
        Build();
        // Released on purpose, so that the lock found right after the request must come from the
        // ending.
        state().onMoveLock = false;
        Send(ending);
        EXPECT_TRUE(state().onMoveLock);
        // The waits add up to 0, 0.3, 2.3 and 4.3 seconds after the request. The first one steps
        // no frame at all, so the image has to catch taps before any time has passed.
        for (float at : {0.0f, 0.3f, 2.0f, 2.0f}) {  // before, during and after the switch
            Seconds(at);
            // The point is the middle of the 1080 by 2340 screen. The flash image must be hit even
            // while it is still fully transparent.
            EXPECT_EQ(engine::ui::HitAt(world(), {540.0f, 1170.0f}), At(kFlash)) << at;
        }
        Seconds(2.0f);
        EXPECT_FALSE(Shown(kFlash));
        // Besides being hidden, the image has stopped taking taps, so it can't block the buttons
        // of the clear layer.
        EXPECT_FALSE(ImageAt(kFlash)->raycastTarget());
        world_.reset();
        game::ApplicationController::ResetState();
    }
}

TEST_F(EndingTest, FailedEndingShowsTheFailedPictureAndLeavesTheClearedFlagAlone) {
    Build();
    // Stores some other event first, so there is a real string to compare. It must come through
    // the failed ending unchanged, with the cleared flag still unset.
    game::ApplicationController::SaveEventInfoProc(5);
    const std::string stored = memoryStore().GetString(Key::EventInfo);
    RunEnding("DispGameClearFailed");
    EXPECT_FALSE(state().eventInfo[0]);
    EXPECT_EQ(memoryStore().GetString(Key::EventInfo), stored);
    EXPECT_TRUE(Shown(kClear));
    EXPECT_TRUE(Shown(std::string(kCanvas) + "/FailedImage"));
    EXPECT_FALSE(Shown(std::string(kCanvas) + "/CongratsImage"));
    // The failed ending uses its own laser message and leaves the room's clear arrangement alone,
    // while both endings send MoveGameClear.
    EXPECT_EQ(Count("ShikakeLaser.DeleteEarthAndSpaceTarnel"), 1);
    EXPECT_EQ(Count("ShikakeLaser.DeleteEarthAndLaser"), 0);
    EXPECT_EQ(Count("RoomController.SetClearObject"), 0);
    EXPECT_EQ(Count("GameController.MoveGameClear"), 1);
    EXPECT_EQ(mainCamera->object()->localPosition(), glm::vec3(10.0f, 40.0f, -10.0f));  // the failed pose
    EXPECT_FALSE(Shown(kFlash));
}

TEST_F(EndingTest, ASecondRequestWhileAnEndingPlaysIsIgnoredAndTheNextOneAfterItPlays) {
    Build();
    Send("DispGameClear");
    Seconds(1.0f);
    // One second in, the first ending is still running. Both requests must be dropped, whether
    // they ask for the other ending or the same one, and they are not queued for later.
    Send("DispGameClearFailed");
    Send("DispGameClear");
    Seconds(5.0f);
    EXPECT_EQ(Count("PanelWall.ClearScreen"), 1);
    // A dropped request must have no side effects either, so the game controller has still been
    // told just once.
    EXPECT_EQ(Count("GameController.MoveGameClear"), 1);
    EXPECT_TRUE(Shown(std::string(kCanvas) + "/CongratsImage"));
    EXPECT_FALSE(Shown(kFlash));
    EXPECT_TRUE(world().log().Contains("an ending is already playing"));

    // The block has to lift when an ending is over, otherwise this one would never play.
    RunEnding("DispGameClearFailed");
    EXPECT_EQ(Count("PanelWall.ClearScreen"), 2);
    EXPECT_TRUE(Shown(std::string(kCanvas) + "/FailedImage"));
    EXPECT_FALSE(Shown(kFlash));
}

// The second half of an ending on its own: the white holds for about a second, fades, and the
// image is switched off.
TEST_F(EndingTest, FadeOutFlashImageAloneFadesTheWhiteAwayAndSwitchesItOff) {
    Build();
    // Without a preceding flash the image isn't white, so the test sets the starting point itself.
    ImageAt(kFlash)->SetColor({1, 1, 1, 1});
    Send("FadeOutFlashImage");
    Seconds(0.95f);
    EXPECT_FLOAT_EQ(ImageAt(kFlash)->alpha(), 1.0f);
    Seconds(1.7f);
    EXPECT_FALSE(Shown(kFlash));
    EXPECT_FLOAT_EQ(ImageAt(kFlash)->alpha(), 0.0f);
}

// Three of the shapes bring a position and size of their own, and 3:4 and 41:59 share theirs. The
// 2:3 case shows what remains when no shape rule applies, namely the template's values.
TEST_F(EndingTest, CongratulationPictureFollowsTheScreenShape) {
    struct Case {
        const char* name;
        Shape shape;
        glm::vec3 position;
        glm::vec2 size;
    } cases[] = {
        {"3:4", k34, {0, 41, 0}, {800, 800}},
        {"41:59", k4159, {0, 41, 0}, {800, 800}},
        {"9:19", k919, {0, 95, 0}, {680, 680}},
        {"2:3 keeps the scene's", k23, {0, 70, 0}, {720, 720}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset before each build, because the shape flags live in the state that is kept across
        // worlds.
        game::ApplicationController::ResetState();
        Build(c.shape);
        RunEnding("DispGameClear");
        const std::string congrats = std::string(kCanvas) + "/CongratsImage";
        EXPECT_EQ(Pos(congrats), c.position);
        EXPECT_EQ(At(congrats)->GetComponent<engine::RectTransform>()->sizeDelta(), c.size);
    }
}

// The banner needs two things: a device language for which the switch file is asked at all, and
// the answer "1" from it. An answer of "0" and a failed request both leave it hidden, and the
// buttons then stay at their lower place.
TEST_F(EndingTest, MessengerBannerFollowsTheDeviceLanguageAndTheSwitchFile) {
    testsupport::ExpectErrorLine("*** Line Banner ERROR *** timed out");
    const engine::WebResult on = engine::WebResult::Success("1");
    const engine::WebResult off = engine::WebResult::Success("0");
    const engine::WebResult down = engine::WebResult::Failure(engine::WebResult::ErrorClass::Connection, "timed out");
    struct Case {
        const char* name;
        std::string language;
        Shape shape;
        std::string host;
        engine::WebResult answer;
        // Kept apart because they can differ: traditional Chinese asks and is told no, so there is
        // a request without a banner.
        bool requested, banner;
        // A shown banner moves the buttons up, from -340 to -272 on the tall screen and from -300
        // to -183 on the 2:3 one. The banner sits 127 below them in both: -272 - 127 = -399 and
        // -183 - 127 = -330.
        glm::vec3 buttons;
        glm::vec3 bannerAt;  // checked when shown
    } cases[] = {
        {"Japanese 9:19, on", "ja_JP.UTF-8", k919, "switch.example", on, true, true, {0, -272, 0}, {0, -399, 0}},
        {"Korean 2:3, on", "ko_KR.UTF-8", k23, "switch.example", on, true, true, {0, -183, 0}, {0, -330, 0}},
        {"plain Chinese, http host taken over https", "zh", k34, "http://switch.example", on, true, true,
         {0, -183, 0}, {0, -330, 0}},
        {"traditional Chinese, off", "zh_TW.UTF-8", k919, "switch.example", off, true, false, {0, -340, 0}, {}},
        {"Japanese, request failed", "ja_JP.UTF-8", k23, "switch.example", down, true, false, {0, -300, 0}, {}},
        {"German never asks", "de_DE.UTF-8", k919, "switch.example", on, false, false, {0, -340, 0}, {}},
        {"English never asks", "en_GB.UTF-8", k23, "switch.example", on, false, false, {0, -300, 0}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game::ApplicationController::ResetState();
        Build(c.shape, c.language, c.host);
        // The answer must be in place before the ending asks for it, and the client exists only
        // after Build.
        web->Script(kSwitchUrl, {c.answer, 2});
        RunEnding("DispGameClear");
        const std::vector<std::string> expected =
            c.requested ? std::vector<std::string>{kSwitchUrl} : std::vector<std::string>{};
        // The maker's banner fetches its picture beside the switch file.
        std::vector<std::string> switchRequests;
        for (const std::string& url : web->Requested()) {
            if (url.ends_with("/LineControll.txt")) switchRequests.push_back(url);
        }
        EXPECT_EQ(switchRequests, expected);
        EXPECT_EQ(Shown(std::string(kCanvas) + "/LineBannerButton"), c.banner);
        EXPECT_EQ(Pos(std::string(kCanvas) + "/ClearButtonObj"), c.buttons);
        if (c.banner) {
            EXPECT_EQ(Pos(std::string(kCanvas) + "/LineBannerButton"), c.bannerAt);
        }
        if (c.requested && c.answer.ok) {
            EXPECT_TRUE(world().log().Contains("Line Banner Controll = " + c.answer.body));
        } else if (c.requested) {
            EXPECT_TRUE(world().log().Contains("*** Line Banner ERROR *** timed out"));
        }
    }
}

// German doesn't ask for the messenger banner, so this is the tall layout without it. The failed
// ending is used to show that both endings share the layout.
TEST_F(EndingTest, TallScreensLayOutTheBannersAndButtons) {
    Build(k919, "de_DE.UTF-8");
    RunEnding("DispGameClearFailed");
    EXPECT_EQ(Pos(std::string(kCanvas) + "/MyAdsBannerButton"), glm::vec3(0, 470, 0));
    EXPECT_EQ(Pos(std::string(kCanvas) + "/ClearButtonObj"), glm::vec3(0, -340, 0));
    EXPECT_EQ(Pos(std::string(kCanvas) + "/PelmoraBannerButton"), glm::vec3(0, -500, 0));
    EXPECT_FALSE(Shown(std::string(kCanvas) + "/LineBannerButton"));
}

TEST_F(EndingTest, ClearTextFollowsTheLanguageEachTimeTheLayerShows) {
    Build();
    const std::string text = std::string(kCanvas) + "/ClearTextObj/ClearText";
    const std::string arabic = std::string(kCanvas) + "/ClearTextObj/ClearARText";
    // The language is changed while the layer is hidden. Showing it must read the current language
    // and not one remembered from start-up.
    state().language = Const::Language::ARABIC;
    At(kClear)->SetActive(true);
    EXPECT_TRUE(Shown(arabic));
    EXPECT_FALSE(Shown(text));
    // The layer has to be hidden and shown again for the texts to be chosen anew.
    At(kClear)->SetActive(false);
    state().language = Const::Language::JAPANESE;
    At(kClear)->SetActive(true);
    EXPECT_FALSE(Shown(arabic));
    EXPECT_TRUE(Shown(text));
}

// The button acts when its short punch animation ends, not at the tap. It then stays busy, so taps
// in between can't leave the ending twice.
TEST_F(EndingTest, TitleButtonActsOnceAfterItsPunchAndStaysBusyUntilTheLayerShowsAgain) {
    Build();
    RunEnding("DispGameClear");
    ASSERT_TRUE(engine::ui::TapPath(world(), kGoTitle));
    Seconds(0.1f);
    // The tap still reaches the button, hence the true result. The counts of 1 below show that it
    // had no effect.
    EXPECT_TRUE(engine::ui::TapPath(world(), kGoTitle));  // during the punch: nothing more
    EXPECT_TRUE(Shown(kClear));
    Seconds(0.2f);
    EXPECT_EQ(Count("AudioMixerController.PlaySystemButtonTapSound"), 1);
    EXPECT_EQ(Count("RoomController.SetTitleObject"), 1);
    EXPECT_TRUE(Shown("CanvasUI/TitleUIObj"));
    EXPECT_FALSE(Shown(kClear));
    // The layer is hidden as the button acts, so the punch must leave the picture at its normal
    // size or it would look wrong at the next ending.
    EXPECT_EQ(At(kGoTitle)->Find("TitleImage")->localScale(), glm::vec3(1.0f));

    // A new ending shows the layer again and frees the button, which brings the count to 2.
    RunEnding("DispGameClearFailed");
    engine::ui::TapPath(world(), kGoTitle);
    Seconds(0.3f);
    EXPECT_EQ(Count("RoomController.SetTitleObject"), 2);
}

TEST_F(EndingTest, ReviewButtonOpensTheConfiguredStorePageOnlyWhenItIsAWebAddress) {
    // An unset address is the shipped configuration (one warning for the run); an
    // address that is no web address is an error at each tap.
    testsupport::ExpectErrorLine("ClearButtonObj: the store review address is not an http or https address");
    struct Case {
        const char* url;
        bool opens;
        std::size_t errors;
        std::size_t warnings;
    } cases[] = {
        {"https://store.example/review", true, 0, 0},
        {"", false, 0, 1},
        {"file:///etc/passwd", false, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        game::ApplicationController::ResetState();
        Build();
        // Replaces the address that Build has set, so the button has to use the setting as it
        // stands after start-up.
        world().services().settings["reviewUrl"] = c.url;
        RunEnding("DispGameClear");
        // Counted before the taps, because the ending itself logs the failed banner picture.
        const std::size_t errors = world().log().CountContaining("ERROR");
        // Three taps, of which the second falls into the punch and is ignored. Two act, so a
        // usable address opens twice and a bad one logs two errors, while the unset one warns just
        // once.
        engine::ui::TapPath(world(), kReview);
        engine::ui::TapPath(world(), kReview);  // during the punch
        Seconds(0.3f);
        engine::ui::TapPath(world(), kReview);  // free again once it has acted
        Seconds(0.3f);
        const std::vector<std::string> expected =
            c.opens ? std::vector<std::string>{c.url, c.url} : std::vector<std::string>{};
        EXPECT_EQ(opener->Opened(), expected);
        EXPECT_EQ(world().log().CountContaining("ERROR"), errors + c.errors);
        EXPECT_EQ(world().log().CountContaining("no store review address is set"), c.warnings);
        // Unlike the title button, this one leaves the layer open, so it has to become free again
        // by itself.
        EXPECT_TRUE(Shown(kClear));
    }
}

// Both pairs of operations follow one rule: the image catches taps from the moment covering
// starts, while still transparent, and lets them through only when uncovering is complete.
TEST_F(EndingTest, FadeAndFlashCoverAtOnceAndLetTapsThroughOnlyWhenUncovered) {
    struct Case {
        const char* name;
        const char* cover;
        const char* uncover;
        const char* image;
        engine::Color full;
    } cases[] = {
        {"fade", "FadeOut", "FadeIn", "CanvasUI/FadeUICanvas/FadeImage", {0, 0, 0, 1}},
        {"flash", "FlashOut", "FlashIn", kFlash, {1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        game::ApplicationController::ResetState();
        Build();
        engine::Image* image = ImageAt(c.image);
        At(c.image)->SetActive(false);  // as an ending leaves the flash image
        Fade(c.cover, 1.0f);
        EXPECT_TRUE(Shown(c.image));
        EXPECT_TRUE(image->raycastTarget());
        EXPECT_FLOAT_EQ(image->alpha(), 0.0f);
        Seconds(1.1f);
        EXPECT_EQ(image->color(), c.full);

        Fade(c.uncover, 0.5f);
        Seconds(0.25f);
        // Halfway through the uncovering the screen is still partly covered, so taps must still be
        // held back.
        EXPECT_TRUE(image->raycastTarget());
        Seconds(0.35f);
        EXPECT_FLOAT_EQ(image->alpha(), 0.0f);
        EXPECT_FALSE(image->raycastTarget());

        // Covering again while an uncovering still runs: that one's end must not
        // open the cover to taps.
        Fade(c.uncover, 2.0f);
        // The uncovering would end 2 s after its start. The covering starts at 0.5 s and is done
        // at 1.0 s, and the check comes at 2.5 s, when the older one's end has passed and could
        // have done its damage.
        Seconds(0.5f);
        Fade(c.cover, 0.5f);
        Seconds(2.0f);
        EXPECT_TRUE(image->raycastTarget());
        EXPECT_EQ(image->color(), c.full);
    }
}

TEST_F(EndingTest, FadeTakesABadDurationAsNone) {
    testsupport::ExpectErrorLine("ApplicationController: FadeOut time -2.000000 is not a duration; fading at once");
    Build();
    // Taken as a baseline, so that just the line for the bad duration is counted.
    const std::size_t errors = world().log().CountContaining("ERROR");
    Fade("FadeOut", -2.0f);
    // A negative duration counts as zero, so a single frame must be enough for full black. The
    // fade back afterwards shows that the layer still works.
    Step();
    EXPECT_FLOAT_EQ(ImageAt("CanvasUI/FadeUICanvas/FadeImage")->alpha(), 1.0f);
    EXPECT_EQ(world().log().CountContaining("ERROR"), errors + 1);
    Fade("FadeIn", 0.5f);
    Seconds(0.6f);
    EXPECT_FLOAT_EQ(ImageAt("CanvasUI/FadeUICanvas/FadeImage")->alpha(), 0.0f);
}

}  // namespace

// The game's own scene: an ending played from a new game and the way back to the title.
class EndingSceneTest : public testsupport::GameTest {};

// The same way through an ending, but in the real scene with the real controllers, where missing
// objects or wrong paths would show up.
TEST_F(EndingSceneTest, ClearEndingFromANewGameAndBackToTheTitle) {
    ASSERT_TRUE(StartNewGameInScene({}, 60));
    world().SendToTag("UIController", "DispGameClear");
    Step(6 * 60);
    engine::Object* canvas = world().FindWithTag("CanvasUI");
    EXPECT_TRUE(canvas->Find("ClearUIObj")->activeSelf());
    EXPECT_FALSE(canvas->Find("GameUIObj")->activeSelf());
    EXPECT_EQ(world().services().store->GetString(Key::EventInfo).substr(0, 1), "1");

    ASSERT_TRUE(engine::ui::TapPath(world(), kGoTitle));
    // Half a second is enough for the punch to finish and the title to return.
    Step(30);
    EXPECT_TRUE(canvas->Find("TitleUIObj")->activeSelf());
    EXPECT_FALSE(canvas->Find("ClearUIObj")->activeSelf());
    // These names must not turn up in the log in any form, not even in a warning, so the layers
    // have found all they looked for.
    for (const char* own : {"ClearUIObj:", "ClearButtonObj:", "ClearObj", "EscapeFlashImage", "FadeUICanvas",
                            "CongratsImage", "reference"}) {
        EXPECT_FALSE(world().log().Contains(own)) << own;
    }
}
