// The title layer: layout by screen shape, logo and menu row, the start and continue
// pair with its switch, the title's buttons and the game layer's menu button, the
// messenger banner; and the whole title in the game's own scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/application_controller.h"
#include "engine/log.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/web.h"
#include "extras/title.h"
#include "support/game_fixture.h"
#include "support/error_lines.h"

namespace {

namespace Const = game::Const;
namespace Key = game::Const::PlayerPrefsKey;

// The full address the layer must build from the host setting "switch.test". It serves both as the
// key for the scripted answers and as the expected request, so a change of scheme or path in the
// layer shows up as a missing request.
constexpr const char* kSwitchUrl = "https://switch.test/escape/LineControll.txt";

// Answers what the title sends to the controllers and writes "<object>.<message>".
class TitleRecorder : public engine::Component {
    ESC_COMPONENT_TYPE(TitleRecorder)
public:
// One list drives two expansions: TITLETEST_OP registers each name as a message in Describe, and
// TITLETEST_METHOD defines the method behind it. A new message needs adding here alone; a message
// left out never reaches the sink.
#define TITLETEST_RECORDED(X)                                                                              \
    X(StartNewGame) X(StartLoadGame) X(DispNewGameKakuninBoard) X(DispHowToPlayBoard) X(DispLanguageBoard) \
    X(DispMenuBoard) X(DeleteDataProc) X(PlayTapSound) X(PlaySystemButtonTapSound)
#define TITLETEST_OP(op) t.Op(#op, &TitleRecorder::op);
// The name is turned into text and joined to the dot, so PlayTapSound on the object
// AudioMixerController writes "AudioMixerController.PlayTapSound". The sink is used unchecked and
// must be set before the first message arrives.
#define TITLETEST_METHOD(op) \
    void op() { sink->push_back(object()->name() + "." #op); }
    static void Describe(engine::TypeBuilder<TitleRecorder>& t) { TITLETEST_RECORDED(TITLETEST_OP) }
    TITLETEST_RECORDED(TITLETEST_METHOD)
#undef TITLETEST_OP
#undef TITLETEST_METHOD
    std::vector<std::string>* sink = nullptr;
};
ESC_REGISTER_COMPONENT(TitleRecorder)

// The real title layer under a stand-in user-interface root, with recording stand-ins
// for the controllers it talks to.
class TitleTest : public testsupport::GameTest {
protected:
    // Makes a new world with the title layer in it but leaves showing it to the test, so that
    // state, settings and web answers can be put in place between Build and Show. The language
    // goes into the options because it has to be known when the world is made.
    void Build(const std::string& systemLanguage = "en_US.UTF-8") {
        testsupport::WorldOptions o;
        o.systemLanguage = systemLanguage;
        MakeWorld(o);
        // Set again by each Build; a test that wants another host overwrites it afterwards and
        // before Show.
        world().services().settings["webHost"] = "switch.test";
        // The fake web client answers the switch file only; the banner picture's own
        // request fails whenever the layer shows.
        testsupport::AllowErrorLine("banner picture not fetched (connection): no scripted answer");
        for (const char* tag : {"UIController", "ApplicationController", "AudioMixerController"}) {
            engine::Object* stand = world().CreateObject(tag);
            stand->SetTag(tag);
            stand->AddComponent<TitleRecorder>()->sink = &calls;
        }
        engine::Object* canvas = world().CreateObject("CanvasUI");
        canvas->SetTag("CanvasUI");
        title = world().Instantiate("Manager/UI/TitleUIObj", canvas);
        ASSERT_NE(title, nullptr);
    }
    // As the user-interface controller shows and hides the layer.
    void Show() {
        title->SetActive(true);
        // Sent separately from the activation, so a second Show in a row starts the banner's
        // sequence again although the layer is already active.
        title->SendMessage("DispLineBanner");
    }
    void Hide() { title->SetActive(false); }

    engine::Object* Part(const std::string& path) const { return title->Find(path); }
    // Asks whether the part is really visible: a part switched on under a hidden parent counts as
    // not shown. The path must exist, since the result of Part is used unchecked.
    bool Shows(const std::string& path) const { return Part(path)->activeInHierarchy(); }
    engine::ui::TapResult Tap(const std::string& path) {
        return engine::ui::TapPath(world(), "CanvasUI/TitleUIObj/" + path);
    }
    // The cast is to a reference, so a world with another kind of web client ends the test with an
    // exception instead of handing back null.
    engine::FakeWebClient& web() { return dynamic_cast<engine::FakeWebClient&>(*world().services().web); }
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

    engine::Object* title = nullptr;
    std::vector<std::string> calls;
};

constexpr const char* kStart = "TitleUIDynamicCanvas/TitleButtonObj/StartButton";
constexpr const char* kLoad = "TitleUIDynamicCanvas/TitleButtonObj/LoadButton";
constexpr const char* kSwitch = "TitleUIDynamicCanvas/TitleButtonObj/MoveButtonObject";
// Ends in a slash so that a button's name can be appended directly.
constexpr const char* kRow = "TitleUIDynamicCanvas/TitleMenuButtonObj/";
constexpr const char* kBanner = "TitleUIStaticCanvas/LineObj";
// At 60 frames a second 0.2 s is 12 frames; the thirteenth lets the action that follows the punch
// run.
constexpr int kPunchFrames = 13;  // 0.2 s and a frame

// Compares positions relative to the parent, and names the part in a failure, since many parts are
// checked in a row.
void ExpectAt(const engine::Object* o, glm::vec3 local) {
    EXPECT_NEAR(o->localPosition().x, local.x, 1e-4f) << o->name();
    EXPECT_NEAR(o->localPosition().y, local.y, 1e-4f) << o->name();
    EXPECT_NEAR(o->localPosition().z, local.z, 1e-4f) << o->name();
}

TEST_F(TitleTest, FirstLaunchOffersOnlyStartAndTheFirstGameBringsContinue) {
    Build();
    Show();
    EXPECT_TRUE(Shows(kStart));
    EXPECT_FALSE(Shows(kLoad));
    EXPECT_FALSE(Shows(kSwitch));

    ASSERT_TRUE(Tap(kStart));
    // Three frames are well inside the 12 of the punch, so the tap sound must be there already and
    // the action must not.
    Step(3);
    // The button acts once its punch has played.
    EXPECT_EQ(calls, (std::vector<std::string>{"AudioMixerController.PlayTapSound"}));
    Step(kPunchFrames);
    // The whole list is compared, which fixes the order as well: the old data is deleted before
    // the new game starts.
    EXPECT_EQ(calls, (std::vector<std::string>{"AudioMixerController.PlayTapSound",
                                               "ApplicationController.DeleteDataProc", "UIController.StartNewGame"}));
    EXPECT_EQ(state().saveGameOn, Const::SaveGame::DATA_ARI);
    EXPECT_EQ(memoryStore().GetInt(Key::SaveGameOn), Const::SaveGame::DATA_ARI);
    EXPECT_FALSE(memoryStore().HasUnsavedChanges());

    // The start and continue pair is chosen when the layer is shown, so the new flag takes effect
    // at the next showing.
    Hide();
    Show();
    EXPECT_FALSE(Shows(kStart));
    EXPECT_TRUE(Shows(kLoad));
    EXPECT_TRUE(Shows(kSwitch));
}

TEST_F(TitleTest, StartAfterTheSwitchAsksBeforeAnythingIsDeleted) {
    Build();
    // The application controller is a recorder here and loads nothing, so the test sets the flag
    // in both the state and the store. This must come before Show, which picks the button to
    // offer.
    state().saveGameOn = Const::SaveGame::DATA_ARI;
    memoryStore().SetInt(Key::SaveGameOn, Const::SaveGame::DATA_ARI);
    memoryStore().Save();
    Show();
    EXPECT_TRUE(Shows(kLoad));
    EXPECT_FALSE(Shows(kStart));

    // The switch has no punch to wait for: the swap and its sound are checked without a frame in
    // between.
    ASSERT_TRUE(Tap(kSwitch));
    EXPECT_TRUE(Shows(kStart));
    EXPECT_FALSE(Shows(kLoad));
    EXPECT_TRUE(Shows(kSwitch));
    EXPECT_EQ(Count("AudioMixerController.PlaySystemButtonTapSound"), 1);

    ASSERT_TRUE(Tap(kStart));
    Step(kPunchFrames);
    // With a saved game, start asks for confirmation first. Deleting or starting at this point
    // would lose the player's progress before they answered.
    EXPECT_EQ(Count("UIController.DispNewGameKakuninBoard"), 1);
    EXPECT_EQ(Count("ApplicationController.DeleteDataProc"), 0);
    EXPECT_EQ(Count("UIController.StartNewGame"), 0);
    EXPECT_EQ(memoryStore().GetInt(Key::SaveGameOn), Const::SaveGame::DATA_ARI);

    // The switch goes both ways; showing the title again offers continue first.
    ASSERT_TRUE(Tap(kSwitch));
    EXPECT_TRUE(Shows(kLoad));
    EXPECT_FALSE(Shows(kStart));
    // Leaves start showing on purpose; otherwise the check after the next Show would pass even if
    // the choice were merely remembered.
    ASSERT_TRUE(Tap(kSwitch));
    Hide();
    Show();
    EXPECT_TRUE(Shows(kLoad));
    EXPECT_FALSE(Shows(kStart));
}

TEST_F(TitleTest, TitleButtonsPunchTheirPictureThenActAndIgnoreTapsMeanwhile) {
    struct Case {
        std::string path;
        std::string punched;  // what grows during the punch
        float peak;           // its scale half-way
        std::string action;
    } cases[] = {
        {kStart, kStart, 1.2f, "UIController.StartNewGame"},
        {kLoad, kLoad, 1.2f, "UIController.StartLoadGame"},
        {std::string(kRow) + "HowToPlayButton", std::string(kRow) + "HowToPlayButton/Image", 1.5f,
         "UIController.DispHowToPlayBoard"},
        {std::string(kRow) + "LanguageButton", std::string(kRow) + "LanguageButton/Image", 1.5f,
         "UIController.DispLanguageBoard"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The start case ends with a saved game on record, and that would change what later cases
        // see. State and recorded calls are therefore cleared before the next world is built.
        game::ApplicationController::ResetState();
        calls.clear();
        Build();
        Show();
        // Continue is hidden on a first launch, so the button under test is switched on by hand to
        // be tappable.
        Part(c.path)->SetActive(true);

        ASSERT_TRUE(Tap(c.path));
        // The peak falls between frames or on one of them, so the largest scale seen over the
        // whole punch is compared, with a tolerance of 0.05.
        float largest = 0.0f;
        for (int frame = 0; frame < kPunchFrames; ++frame) {
            Step();
            largest = std::max(largest, Part(c.punched)->localScale().x);
            // In the menu row the punch belongs to the child picture; the button itself must keep
            // its scale of 1 throughout.
            if (c.punched != c.path) {
                EXPECT_FLOAT_EQ(Part(c.path)->localScale().x, 1.0f);
            }
            // Taken by the button, ignored by its busy flag.
            if (frame == 3) {
                // Delivery alone is no proof of being ignored. The counts of exactly one after the
                // loop are: a second accepted tap would make them two.
                EXPECT_TRUE(Tap(c.path));
            }
        }
        EXPECT_NEAR(largest, c.peak, 0.05f);
        EXPECT_EQ(Count(c.action), 1);
        EXPECT_EQ(Count("AudioMixerController.PlayTapSound"), 1);
        EXPECT_FLOAT_EQ(Part(c.punched)->localScale().x, 1.0f);

        // Free again once the punch is over.
        ASSERT_TRUE(Tap(c.path));
        // The sound comes with the tap, so no frame is needed. The action is not counted again,
        // because start now finds a saved game and would ask for confirmation instead.
        EXPECT_EQ(Count("AudioMixerController.PlayTapSound"), 2);
    }
}

TEST_F(TitleTest, LayoutFollowsTheScreenShape) {
    struct Case {
        const char* shape;
        // At most one flag is set per case. The two tall shapes share one layout and 3:4 shares
        // the other with "none", so a screen that matches no flag gets the 3:4 positions, for
        // example buttons at -180 instead of -250.
        bool onAspect919, onAspect12, onAspect34;
        glm::vec3 title, buttons, row, ads, maker, logo, line;
    } cases[] = {
        {"9:19", true, false, false, {0, 5, 0}, {0, -250, 0}, {0, -350, 0}, {0, 470, 0}, {0, -500, 0}, {0, 70, 0},
         {193, 371, 0}},
        {"1:2", false, true, false, {0, 5, 0}, {0, -250, 0}, {0, -350, 0}, {0, 470, 0}, {0, -500, 0}, {0, 70, 0},
         {193, 371, 0}},
        // Other shapes leave the messenger banner where the layer's data puts it.
        {"3:4", false, false, true, {0, 0, 0}, {0, -180, 0}, {0, -290, 0}, {0, 420, 0}, {0, -420, 0}, {0, 33, 0},
         {193, 300, 0}},
        {"none", false, false, false, {0, 0, 0}, {0, -180, 0}, {0, -290, 0}, {0, 420, 0}, {0, -420, 0}, {0, 33, 0},
         {193, 300, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        game::ApplicationController::ResetState();
        Build();
        // Set after Build and before Show, because the layer reads the flags when it is shown.
        state().onAspect919 = c.onAspect919;
        state().onAspect12 = c.onAspect12;
        state().onAspect34 = c.onAspect34;
        Show();
        ExpectAt(Part("TitleUIDynamicCanvas/Title"), c.title);
        ExpectAt(Part("TitleUIDynamicCanvas/TitleButtonObj"), c.buttons);
        ExpectAt(Part("TitleUIDynamicCanvas/TitleMenuButtonObj"), c.row);
        ExpectAt(Part("TitleUIStaticCanvas/MyAdsBannerButton"), c.ads);
        ExpectAt(Part("TitleUIStaticCanvas/PelmoraBannerButton"), c.maker);
        ExpectAt(Part("TitleUIDynamicCanvas/Title/LogoImageJPN"), c.logo);
        ExpectAt(Part("TitleUIDynamicCanvas/Title/LogoImageENG"), c.logo);
        ExpectAt(Part(kBanner), c.line);
    }
}

TEST_F(TitleTest, MenuRowHasTheConsentButtonOnlyWhereTheFormWasShown) {
    Build();
    Show();
    const std::string row = kRow;
    EXPECT_FALSE(Shows(row + "GDPRConsentFormButton"));
    // Three buttons stand 200 apart, centred on 0: -200, 0, 200. With the consent button there are
    // four, 150 apart and still centred: -225, -75, 75, 225.
    ExpectAt(Part(row + "LanguageButton"), {-200, 0, 0});
    ExpectAt(Part(row + "HowToPlayButton"), {0, 0, 0});
    ExpectAt(Part(row + "PrivacyPolicyButton"), {200, 0, 0});

    // The consent flow ends later and lays the row out again.
    state().onDispConsentForm = true;
    // The layer stays visible here, so the row has to be laid out anew by the message alone,
    // without hiding and showing.
    title->SendMessage("SetTitleMunuButton");
    EXPECT_TRUE(Shows(row + "GDPRConsentFormButton"));
    ExpectAt(Part(row + "GDPRConsentFormButton"), {225, 0, 0});
    ExpectAt(Part(row + "LanguageButton"), {-225, 0, 0});
    ExpectAt(Part(row + "HowToPlayButton"), {-75, 0, 0});
    ExpectAt(Part(row + "PrivacyPolicyButton"), {75, 0, 0});

    // The way back is checked as well: the fourth button must go and the wider spacing return.
    state().onDispConsentForm = false;
    title->SendMessage("SetTitleMunuButton");
    EXPECT_FALSE(Shows(row + "GDPRConsentFormButton"));
    ExpectAt(Part(row + "LanguageButton"), {-200, 0, 0});
}

TEST_F(TitleTest, LogoFollowsThePlayersLanguage) {
    Build();
    state().language = Const::Language::JAPANESE;
    Show();
    EXPECT_TRUE(Shows("TitleUIDynamicCanvas/Title/LogoImageJPN"));
    EXPECT_FALSE(Shows("TitleUIDynamicCanvas/Title/LogoImageENG"));

    // The language board tells every object tagged "TitleLocalize".
    for (int language : {Const::Language::ENGLISH, Const::Language::KOREAN}) {
        state().language = language;
        world().SendToAllWithTag("TitleLocalize", "SetLocalize");
        EXPECT_FALSE(Shows("TitleUIDynamicCanvas/Title/LogoImageJPN"));
        EXPECT_TRUE(Shows("TitleUIDynamicCanvas/Title/LogoImageENG"));
    }
}

TEST_F(TitleTest, MessengerBannerBySwitchFileAndDeviceLanguage) {
    testsupport::ExpectErrorLine("*** Line Banner ERROR *** timed out");
    struct Case {
        const char* language;
        const char* host;
        // Just the exact text "1" turns the banner on. "0", an empty body and even "1" with a line
        // break after it leave it hidden, as a failed request does.
        std::optional<std::string> body;  // nullopt: the request fails
        // English and German devices must not ask at all, which is different from asking and then
        // hiding the banner.
        bool requested;
        const char* picture;  // nullptr: the banner stays hidden
    } cases[] = {
        {"en_US.UTF-8", "switch.test", "1", false, nullptr},
        {"de_DE.UTF-8", "switch.test", "1", false, nullptr},
        {"ja_JP.UTF-8", "switch.test", "1", true, "ImageJPN"},
        {"ko_KR.UTF-8", "switch.test", "1", true, "ImageKR"},
        {"zh_TW.UTF-8", "switch.test", "1", true, "ImageCH"},
        {"zh_CN.UTF-8", "switch.test", "1", true, "ImageCH"},
        {"zh", "switch.test", "1", true, "ImageCH"},
        {"ja_JP.UTF-8", "switch.test", "1\n", true, nullptr},
        {"ja_JP.UTF-8", "switch.test", "0", true, nullptr},
        {"ja_JP.UTF-8", "switch.test", "", true, nullptr},
        {"ja_JP.UTF-8", "switch.test", std::nullopt, true, nullptr},
        // A host written with a plain scheme is still asked over an encrypted connection.
        {"ja_JP.UTF-8", "http://switch.test", "1", true, "ImageJPN"},
        // Whoever serves the file cannot write into the log as they like.
        {"ja_JP.UTF-8", "switch.test", "\x1b[2J\r" + std::string(5000, 'x'), true, nullptr},
        // No host is the shipped configuration: nothing asked, the banner hidden.
        {"ja_JP.UTF-8", "", "1", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.host + " " + (c.body ? "\"" + *c.body + "\"" : "failure"));
        game::ApplicationController::ResetState();
        Build(c.language);
        // Replaces the host that Build has set; the sequence reads it after Show.
        world().services().settings["webHost"] = c.host;
        // The answer is scripted even where no request is expected, so a banner that stays hidden
        // there is the layer's own decision and not a lack of an answer.
        if (c.body) {
            web().ScriptBody(kSwitchUrl, *c.body);
        } else {
            web().Script(kSwitchUrl, {engine::WebResult::Failure(engine::WebResult::ErrorClass::Connection, "timed out")});
        }
        // Left over from an earlier title: the sequence hides it first.
        Part(kBanner)->SetActive(true);
        Show();
        // Checked before any frame passes: the old banner must vanish within Show itself, not once
        // the answer is in.
        EXPECT_FALSE(Shows(kBanner));
        Step(3);

        // The maker's banner fetches its picture beside the switch file.
        std::vector<std::string> switchRequests;
        for (const std::string& url : web().Requested()) {
            if (url.ends_with("/LineControll.txt")) switchRequests.push_back(url);
        }
        EXPECT_EQ(switchRequests, c.requested ? std::vector<std::string>{kSwitchUrl} : std::vector<std::string>{});
        EXPECT_EQ(Shows(kBanner), c.picture != nullptr);
        for (const char* picture : {"ImageJPN", "ImageKR", "ImageCH"}) {
            // The null check comes first because a std::string must not be built from a null
            // pointer.
            const bool expected = c.picture && std::string(c.picture) == picture;
            // Looks at the picture's own switch, since under a hidden banner each picture would
            // count as not visible and one left on would go unnoticed.
            EXPECT_EQ(Part(std::string(kBanner) + "/" + picture)->activeSelf(), expected) << picture;
        }
        if (c.body && c.requested) {
            // The body is logged through the same escaping with a limit of 80, so the expected
            // text is built with that helper instead of being spelled out.
            EXPECT_TRUE(world().log().Contains("Line Banner Controll = " + engine::EscapedForLog(*c.body, 80)));
        } else if (c.requested) {
            EXPECT_TRUE(world().log().Contains("*** Line Banner ERROR *** timed out"));
        } else if (!*c.host) {
            EXPECT_FALSE(world().log().Contains("ERROR"));
            // A missing host is reported once by the name of the setting, and not as an error.
            EXPECT_EQ(world().log().CountContaining("\"webHost\""), 1u);
        }
        for (const engine::LogLine& line : world().log().Lines()) {
            // The longest scripted body has 5005 characters (5 control and text characters, then
            // 5000 times x), so a line below 400 proves that it was cut. No raw escape or line
            // break may remain either, as it could forge or wipe log lines.
            EXPECT_LT(line.text.size(), 400u);
            EXPECT_EQ(line.text.find_first_of("\x1b\r\n"), std::string::npos) << line.text;
        }
    }
}

TEST_F(TitleTest, MessengerBannerAnswerAfterTheTitleWasLeftIsIgnored) {
    Build("ja_JP.UTF-8");
    // The answer is held back for 30 frames: later than the 5 frames before Hide, but within the
    // 40 that follow.
    web().Script(kSwitchUrl, {engine::WebResult::Success("1"), 30, 0.0});
    Show();
    Step(5);
    Hide();
    Step(40);
    // The layer is hidden now, so Shows would be false in any case; the banner's own switch tells
    // whether the late answer touched it.
    EXPECT_FALSE(Part(kBanner)->activeSelf());

    // Shown again twice in a row: one banner, from the newest answer.
    Show();
    Show();
    Step(40);
    EXPECT_TRUE(Shows(kBanner));
    // Neither the left title's sequence nor the one replaced at once wrote its answer.
    EXPECT_EQ(world().log().CountContaining("Line Banner Controll = 1"), 1);
}

TEST_F(TitleTest, MenuButtonOpensTheMenuAtOnceUnlessInputIsLocked) {
    Build();
    engine::Object* button = world().CreateObject("MenuButton");
    button->AddComponent<game::MenuButton>();

    state().onMoveLock = true;
    // The object has no picture to tap, so the handler is called by its message.
    button->SendMessage("OnMenuButton");
    // While input is locked not even the tap sound is sent.
    EXPECT_TRUE(calls.empty());

    state().onMoveLock = false;
    button->SendMessage("OnMenuButton");
    EXPECT_EQ(calls, (std::vector<std::string>{"AudioMixerController.PlaySystemButtonTapSound",
                                               "UIController.DispMenuBoard"}));
    // No frame has passed since the last press, so this also shows that the button keeps no busy
    // time of its own.
    button->SendMessage("OnMenuButton");
    EXPECT_EQ(Count("UIController.DispMenuBoard"), 2);
}

// The title in the game's own scene, with the real controllers behind it.
class TitleSceneTest : public testsupport::GameTest {
protected:
    void Start(testsupport::WorldOptions o = {}) {
        MakeWorld(o);
        ASSERT_TRUE(world().BuildScene("ManagerScene"));
        // One frame lets start-up run through to the title; tests may tap from here on.
        Step();
    }
    engine::Object* Ui(const std::string& path) { return world().Find("CanvasUI/" + path); }
    bool Tap(const std::string& path) { return static_cast<bool>(engine::ui::TapPath(world(), "CanvasUI/" + path)); }

    engine::Log storeLog;
};

TEST_F(TitleSceneTest, NewGameMenuAndContinueThroughTheButtons) {
    Start();
    ASSERT_TRUE(Ui("TitleUIObj")->activeSelf());
    // Laid out after start-up knew the screen (the default screen is 9:19).
    EXPECT_FLOAT_EQ(Ui("TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj")->localPosition().y, -250.0f);

    ASSERT_TRUE(Tap("TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/StartButton"));
    Step(kPunchFrames);
    EXPECT_FALSE(Ui("TitleUIObj")->activeSelf());
    EXPECT_TRUE(Ui("GameUIObj")->activeSelf());
    EXPECT_EQ(world().services().store->GetInt(Key::SaveGameOn), Const::SaveGame::DATA_ARI);

    // The menu button ignores presses while this lock is set, so it is cleared by hand instead of
    // waiting for the game to release it.
    state().onMoveLock = false;
    ASSERT_TRUE(Tap("GameUIObj/GameUICanvas/MenuObj/MenuButton"));
    // Exactly one child means that the press opened one board and nothing else.
    EXPECT_EQ(Ui("PanelCanvas")->ChildCount(), 1u);

    ASSERT_TRUE(Tap("PanelCanvas/MenuBoard/GoTitleButton"));
    Step(kPunchFrames);
    // The round trip matters here: the game begun above must make the title offer continue,
    // through the real controllers and store.
    EXPECT_TRUE(Ui("TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/LoadButton")->activeInHierarchy());
    EXPECT_FALSE(Ui("TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/StartButton")->activeInHierarchy());
    ASSERT_TRUE(Tap("TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/LoadButton"));
    Step(kPunchFrames);
    EXPECT_TRUE(Ui("GameUIObj")->activeSelf());

    EXPECT_FALSE(world().log().Contains("TitleUIObj:"));
    EXPECT_FALSE(world().log().Contains("TitleButtonObj:"));
}

TEST_F(TitleSceneTest, ASavedGameIsOfferedFromTheFirstTitle) {
    // Filled and saved before it is moved into the world, because start-up reads it while the
    // scene comes up. Start is not used, as it makes a world without a prepared store.
    auto store = std::make_unique<engine::MemoryStore>(storeLog);
    store->SetInt(Key::SaveGameOn, Const::SaveGame::DATA_ARI);
    store->Save();
    MakeWorld({}, std::move(store));
    ASSERT_TRUE(world().BuildScene("ManagerScene"));
    Step();
    EXPECT_TRUE(Ui("TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/LoadButton")->activeInHierarchy());
    EXPECT_TRUE(Ui("TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/MoveButtonObject")->activeInHierarchy());
    EXPECT_FALSE(Ui("TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/StartButton")->activeInHierarchy());
}

}  // namespace
