// The buttons that lead out of the game, on the real title and clear layers where
// they are placed there, and on small objects built here where they are not.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "core/application_controller.h"
#include "core/const.h"
#include "engine/image.h"
#include "engine/outside.h"
#include "engine/services.h"
#include "engine/ui_input.h"
#include "engine/ui_layout.h"
#include "engine/web.h"
#include "engine/world.h"
#include "extras/links.h"
#include "support/game_fixture.h"
#include "support/error_lines.h"

namespace Const = game::Const;

namespace {

// Taps the buttons that lead out of the game and checks which addresses reach a recording opener
// and which requests reach a fake web client. SetUp fills the settings with addresses and tags a
// LinksRecorder as the audio mixer, which turns sound messages into entries of the fixture's list.
// BuildLayers then places the title and clear layers, whose banners depend on those settings, so
// the banner tests change settings before that call. Frames are stepped by hand, which is how a
// pending request or a button's punch is caught halfway.
class LinksRecorder : public engine::Component {
    ESC_COMPONENT_TYPE(LinksRecorder)
public:
    // Registration by name lets the buttons reach these methods through messages without knowing
    // this class; a name other than the one they send would leave the tap unrecorded.
    static void Describe(engine::TypeBuilder<LinksRecorder>& t) {
        t.Op("PlayTapSound", &LinksRecorder::PlayTapSound);
        t.Op("PlaySystemButtonTapSound", &LinksRecorder::PlaySystemButtonTapSound);
    }
    void PlayTapSound() { sink->push_back("PlayTapSound"); }
    void PlaySystemButtonTapSound() { sink->push_back("PlaySystemButtonTapSound"); }
    // Borrowed from the fixture, not owned. Both sound methods use it without a null check, so it
    // must be set before the first tap.
    std::vector<std::string>* sink = nullptr;
};
ESC_REGISTER_COMPONENT(LinksRecorder)

constexpr const char* kBannerUrl = "https://maker.test/escape/pelmora_banner.png";
// Ends in a slash so that a button's name can be appended directly, as does kClear.
constexpr const char* kTitle = "CanvasUI/TitleUIObj/TitleUIStaticCanvas/";
constexpr const char* kClear = "CanvasUI/ClearUIObj/ClearUICanvas/";
// At 60 frames a second 0.2 s is 12 frames; the thirteenth gives the work that follows the punch a
// frame to run in.
constexpr int kPunchFrames = 13;  // 0.2 s and a frame

class LinksTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        MakeWorld();
        auto& s = world().services().settings;
        s["webHost"] = "maker.test";
        s["developerPageUrl"] = "https://store.test/developer";
        s["privacyPolicyUrl"] = "https://maker.test/privacy";
        s["lineAccountUrl"] = "https://messenger.test/maker";
        for (int i = 1; i <= game::MyAdsBannerButton::kTitleCount; ++i) {
            s["promoTitleUrl" + std::to_string(i)] = "https://store.test/title" + std::to_string(i);
        }
        engine::Object* mixer = world().CreateObject("AudioMixerController");
        mixer->SetTag("AudioMixerController");
        mixer->AddComponent<LinksRecorder>()->sink = &sounds;
    }

    // The real layers under a stand-in user-interface root.
    void BuildLayers() {
        engine::Object* canvas = world().CreateObject("CanvasUI");
        canvas->SetTag("CanvasUI");
        title = world().Instantiate("Manager/UI/TitleUIObj", canvas);
        clear = world().Instantiate("Manager/UI/ClearUIObj", canvas);
        // A fatal failure here returns from this helper alone; the calling test goes on.
        ASSERT_NE(title, nullptr);
        ASSERT_NE(clear, nullptr);
    }

    // The cast to a reference throws std::bad_cast if the world holds another kind of client, so
    // there is no null to check.
    engine::FakeWebClient& web() { return dynamic_cast<engine::FakeWebClient&>(*world().services().web); }
    // Taking empties the record, so a call returns just the addresses opened since the one before.
    // Tests that loop over cases in one world rely on that.
    std::vector<std::string> Opened() {
        return dynamic_cast<engine::RecordingOpener&>(*world().services().opener).TakeOpened();
    }
    bool Tap(const std::string& path) { return engine::ui::TapPath(world(), path).delivered; }

    engine::Object* title = nullptr;
    engine::Object* clear = nullptr;
    std::vector<std::string> sounds;
};

// Gives a properly encoded PNG as a string, the form in which a web answer is scripted, so the
// banner has to decode it like a real download.
std::string PngOf(int width, int height) {
    engine::PngResult png = engine::EncodePng(engine::Picture::Filled(width, height, 10, 20, 30));
    return std::string(png.bytes.begin(), png.bytes.end());
}

TEST_F(LinksTest, BannerStaysShutUntilItsPictureRequestEndsWhateverTheOutcome) {
    testsupport::ExpectErrorLine("is far larger than its frame");
    testsupport::ExpectErrorLine("PelmoraBannerButton: banner picture not fetched (connection): refused");
    testsupport::ExpectErrorLine("PelmoraBannerButton: banner picture not fetched (protocol): HTTP 404");
    testsupport::ExpectErrorLine("PelmoraBannerButton: banner picture not fetched (other): too big");
    testsupport::ExpectErrorLine("PelmoraBannerButton: the banner picture cannot be read: PNG: not a PNG file");
    using E = engine::WebResult::ErrorClass;
    struct Case {
        const char* name;
        engine::WebResult answer;
        bool shown;       // the downloaded picture is the banner's texture
        bool errorLine;
        glm::vec2 size{640, 100};  // the frame the template gives it, unless shown
    };
    // The frame is 640 by 100. A 320 by 50 picture fits and keeps its own size; 1280 by 100 is
    // twice as wide as the frame, so both sides are halved to 640 by 50; 3000 by 200 is refused
    // and, like a failed request, leaves the frame at its own size.
    const Case cases[] = {
        {"picture", engine::WebResult::Success(PngOf(320, 50)), true, false, {320, 50}},
        {"wider than its frame: scaled down", engine::WebResult::Success(PngOf(1280, 100)), true, false, {640, 50}},
        {"far larger than its frame: refused", engine::WebResult::Success(PngOf(3000, 200)), false, true},
        {"no connection", engine::WebResult::Failure(E::Connection, "refused"), false, true},
        {"not found", engine::WebResult::Failure(E::Protocol, "HTTP 404", 404), false, true},
        {"over the size limit", engine::WebResult::Failure(E::Other, "too big"), false, true},
        {"not a picture", engine::WebResult::Success("<html>moved</html>"), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world per case keeps the request, log and opened addresses of one outcome from
        // satisfying the checks of the next.
        TearDown();
        SetUp();
        web().Script(kBannerUrl, {c.answer, 5, 0.0});
        BuildLayers();
        title->SetActive(true);
        // Two frames are too few for the scripted answer to arrive, so the banner is seen while it
        // still waits.
        Step(2);
        const std::string banner = std::string(kTitle) + "PelmoraBannerButton";
        auto* raw = world().Find(banner)->GetComponent<engine::RawImage>();

        EXPECT_FALSE(raw->enabled());
        EXPECT_FALSE(Tap(banner));
        // Calls the handler directly, past the disabled picture that stops the tap, to show that
        // the handler itself also refuses while the request is pending.
        world().Find(banner)->SendMessage("OnPelmoraBannerButton");
        EXPECT_TRUE(Opened().empty());

        Step(10);
        EXPECT_EQ(web().Requested(), std::vector<std::string>{kBannerUrl});
        EXPECT_TRUE(raw->enabled());
        EXPECT_EQ(raw->texture() != nullptr, c.shown);
        const glm::vec2 size = world().Find(banner)->GetComponent<engine::RectTransform>()->sizeDelta();
        EXPECT_EQ(size, c.size);
        EXPECT_EQ(world().log().Contains("ERROR"), c.errorLine);

        // Once the request has ended, with or without a picture, the banner takes taps and opens
        // the page.
        EXPECT_TRUE(Tap(banner));
        EXPECT_EQ(Opened(), std::vector<std::string>{"https://store.test/developer"});
    }
}

TEST_F(LinksTest, BannerPictureComesOverHttpsEvenFromAPlainHost) {
    testsupport::ExpectErrorLine("PelmoraBannerButton: banner picture not fetched (connection): no scripted answer");
    // The host carries its own http scheme here, and the requested address must still be the https
    // one.
    world().services().settings["webHost"] = "http://maker.test";
    BuildLayers();
    clear->SetActive(true);
    Step(3);
    EXPECT_EQ(web().Requested(), std::vector<std::string>{kBannerUrl});
    // The unscripted request fails; the clear layer's banner still opens the page.
    EXPECT_TRUE(Tap(std::string(kClear) + "PelmoraBannerButton"));
    EXPECT_EQ(Opened(), std::vector<std::string>{"https://store.test/developer"});
}

TEST_F(LinksTest, PromotionButtonOpensEverySetTitleInOrder) {
    struct Case {
        std::vector<int> set;  // 1-based flags
    };
    const Case cases[] = {{{}}, {{2, 5}}, {{1, 20}}};
    for (const Case& c : cases) {
        engine::Object* o = world().CreateObject("MyAds");
        auto* ads = o->AddComponent<game::MyAdsBannerButton>();
        std::vector<std::string> expected;
        for (int n : c.set) {
            // Flags() gives pointers to members, and ->* applies the chosen one to this component.
            // Titles count from 1 and the list from 0, so the case {2, 5} sets entries 1 and 4 and
            // expects title2, then title5.
            ads->*game::MyAdsBannerButton::Flags()[n - 1] = true;
            expected.push_back("https://store.test/title" + std::to_string(n));
        }
        ads->OnMyAdsBannerButton();
        EXPECT_EQ(Opened(), expected) << c.set.size() << " flags";
    }
}

TEST_F(LinksTest, LayerButtonsOpenTheirAddressesAndAnUnsetOneOpensNothing) {
    BuildLayers();
    title->SetActive(true);
    clear->SetActive(true);
    world().Find(std::string(kTitle) + "LineObj")->SetActive(true);
    world().Find(std::string(kClear) + "LineBannerButton")->SetActive(true);
    Step();
    // The placed buttons come with titles already chosen, so a single tap opens three addresses in
    // this order.
    const std::vector<std::string> promoted{"https://store.test/title1", "https://store.test/title2",
                                            "https://store.test/title3"};
    struct Case {
        std::string path;
        std::vector<std::string> opens;
    };
    const Case cases[] = {
        {std::string(kTitle) + "LineObj", {"https://messenger.test/maker"}},
        {"CanvasUI/TitleUIObj/TitleUIDynamicCanvas/TitleMenuButtonObj/PrivacyPolicyButton",
         {"https://maker.test/privacy"}},
        {std::string(kTitle) + "MyAdsBannerButton", promoted},
        {std::string(kClear) + "LineBannerButton", {"https://messenger.test/maker"}},
        {std::string(kClear) + "MyAdsBannerButton", promoted},
    };
    for (const Case& c : cases) {
        // One layer shows at a time, as in play: the title's canvases lie over the clear layer's.
        title->SetActive(c.path.rfind("CanvasUI/TitleUIObj/", 0) == 0);
        EXPECT_TRUE(Tap(c.path)) << c.path;
        EXPECT_EQ(Opened(), c.opens) << c.path;
    }
    EXPECT_TRUE(sounds.empty());
    EXPECT_FALSE(world().log().Contains("ERROR"));

    // The last case switched the title layer off, so it has to come back before its button can be
    // tapped.
    title->SetActive(true);
    // The button still takes the tap without its address; nothing opens, and the log names the
    // missing setting.
    world().services().settings.erase("lineAccountUrl");
    EXPECT_TRUE(Tap(std::string(kTitle) + "LineObj"));
    EXPECT_TRUE(Opened().empty());
    EXPECT_TRUE(world().log().Contains("lineAccountUrl"));
}

// Addresses ship empty: that is the normal configuration, not an error. The banners
// stay hidden without asking the web, taps open nothing, and each unset address is
// one warning for the whole run, however often it is tapped.
TEST_F(LinksTest, UnsetAddressesHideTheBannersAndWarnOncePerAddress) {
    // Cleared before the layers are built, so that the banners start without a web host and have
    // no request to send.
    world().services().settings.clear();
    BuildLayers();
    title->SetActive(true);
    clear->SetActive(true);
    world().Find(std::string(kTitle) + "LineObj")->SetActive(true);
    Step(3);
    EXPECT_TRUE(web().Requested().empty());
    const std::vector<std::string> tappable = [&] {
        std::vector<std::string> paths;
        for (const engine::Object* o : engine::ui::TappableObjects(world())) paths.push_back(o->Path());
        return paths;
    }();
    for (const char* banner : {"MyAdsBannerButton", "PelmoraBannerButton"}) {
        for (const char* layer : {kTitle, kClear}) {
            const std::string path = std::string(layer) + banner;
            EXPECT_EQ(std::count(tappable.begin(), tappable.end(), path), 0) << path << " can be tapped";
        }
    }
    for (int round = 0; round < 3; ++round) {
        Tap(std::string(kTitle) + "LineObj");
        Tap("CanvasUI/TitleUIObj/TitleUIDynamicCanvas/TitleMenuButtonObj/PrivacyPolicyButton");
    }
    EXPECT_TRUE(Opened().empty());
    EXPECT_FALSE(world().log().Contains("ERROR"));
    for (const char* name : {"lineAccountUrl", "privacyPolicyUrl", "webHost"}) {
        // The quotes keep a longer setting name from matching. webHost belongs to no tapped
        // button, yet the banners of both layers need it and together still give one line.
        EXPECT_EQ(world().log().CountContaining(std::string("\"") + name + "\""), 1u) << name;
    }
}

TEST_F(LinksTest, MakerButtonIgnoresASecondTapDuringItsPunch) {
    engine::Object* o = world().CreateObject("PelmoraButton");
    world().CreateObject("Image", o);
    auto* button = o->AddComponent<game::PelmoraButton>();

    button->OnPelmoraButton();
    // Halfway through the 12 frames of the punch.
    Step(6);
    button->OnPelmoraButton();
    EXPECT_TRUE(Opened().empty());
    // By the end of this, 13 frames have passed since the second tap too, so a punch of its own
    // would have finished and opened the page again; a single entry proves that the tap was
    // dropped.
    Step(kPunchFrames);
    EXPECT_EQ(sounds, std::vector<std::string>{"PlayTapSound"});
    EXPECT_EQ(Opened(), std::vector<std::string>{"https://store.test/developer"});
    EXPECT_FALSE(button->m_OnButton);

    button->OnPelmoraButton();
    Step(kPunchFrames);
    EXPECT_EQ(Opened().size(), 1u);
}

TEST_F(LinksTest, ShareMessageFollowsTheLanguage) {
    auto& s = world().services().settings;
    s["shareTitle.en"] = "Escape!";
    s["shareTitle.ja"] = "JA-TITLE";
    s["shareTitle.zh-TW"] = "TW-TITLE";
    s["shareIosUrl"] = "https://ios.test/app";
    s["shareAndroidUrl"] = "https://android.test/app";
    s["shareHashtag"] = "maker";
    s["shareGenreHashtag"] = "#JA-GENRE";
    engine::Object* o = world().CreateObject("ShareButton");
    auto* share = o->AddComponent<game::ShareButton>();
    // The hashtag setting is given without its sign and the genre one with it; both must come out
    // with a single #.
    const std::string links = " iOS[https://ios.test/app] Android[https://android.test/app] #maker";
    struct Case {
        int language;
        std::string message;
    };
    // Of these languages just Japanese adds the genre tag, and 42, which has no title of its own,
    // falls back to the English text.
    const Case cases[] = {
        {Const::Language::ENGLISH, "Escape!" + links},
        {Const::Language::JAPANESE, "JA-TITLE" + links + " #JA-GENRE"},
        {Const::Language::CHINESE_TRADITIONAL, "TW-TITLE" + links},
        {42, "Escape!" + links},
    };
    for (const Case& c : cases) {
        // One component serves all the cases, so the language has to be read when the message is
        // built.
        state().language = c.language;
        EXPECT_EQ(share->GetShareMessage(), c.message) << c.language;
    }
}

TEST_F(LinksTest, ShareButtonTakesItsLookAndPictureAndBuildsTheMessageAfterItsPunch) {
    engine::Object* o = world().CreateObject("ShareButton");
    // Kept inactive while the fields are filled in, so that the component finds its picture and
    // sprite names when it starts.
    o->SetActive(false);
    engine::Object* picture = world().CreateObject("Image", o);
    auto* image = picture->AddComponent<engine::Image>();
    auto* share = o->AddComponent<game::ShareButton>();
    share->m_ShareImageObj = picture;
    share->m_ShareButtonImage = image;
    share->m_AppleShareImage = "ShareApple";
    share->m_GoogleShareImage = "ShareGoogle";
    o->SetActive(true);
    Step();
    EXPECT_EQ(image->sprite(), "ShareGoogle");
    ASSERT_NE(share->m_ShareImage, nullptr);
    EXPECT_FALSE(share->m_ShareImage->Empty());

    // Set after the component has started and still expected in the message, which is put together
    // only when the punch ends.
    world().services().settings["shareTitle.en"] = "Escape!";
    share->OnShareButton();
    // Falls within the first tap's punch and is ignored, hence one sound and one message below.
    share->OnShareButton();
    EXPECT_FALSE(world().log().Contains("Share message: Escape!"));
    Step(kPunchFrames);
    EXPECT_EQ(sounds, std::vector<std::string>{"PlaySystemButtonTapSound"});
    EXPECT_EQ(world().log().CountContaining("Share message: Escape!"), 1u);
    EXPECT_FALSE(share->m_OnButton);
    EXPECT_TRUE(Opened().empty());
}

}  // namespace
