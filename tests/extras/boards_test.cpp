// The sound, language and how-to-play boards, in the game's own scene.
#include <gtest/gtest.h>

#include <string>

#include "core/application_controller.h"
#include "core/audio_mixer.h"
#include "core/const.h"
#include "engine/audio_source.h"
#include "engine/locale.h"
#include "engine/text.h"
#include "engine/ui_input.h"
#include "engine/ui_widgets.h"
#include "extras/how_to_play.h"
#include "extras/language_board.h"
#include "extras/scene_fixture.h"
#include "support/error_lines.h"

namespace {

namespace Const = game::Const;
namespace Key = game::Const::PlayerPrefsKey;

// ---- sound board -------------------------------------------------------------------

class SoundBoardTest : public extrastest::SceneTest {
protected:
    // Music and Effects look up their sources by tag on each call and use the result unchecked, so
    // Start must have built the scene first. Two separate sources let a test tell which slider
    // moved which volume.
    engine::AudioSource* Music() { return world().FindWithTag("GameController")->GetComponent<engine::AudioSource>(); }
    engine::AudioSource* Effects() {
        return world().FindWithTag("AudioMixerController")->GetComponent<engine::AudioSource>();
    }
    // Takes a slider's name below SoundBoard. The board has to be open, since Board gives null
    // once it has closed.
    engine::Slider* Slider(const char* name) {
        return Board(std::string("SoundBoard/") + name)->GetComponent<engine::Slider>();
    }
};

TEST_F(SoundBoardTest, SlidersActAtOnceAndAreStoredOnlyOnClose) {
    Start();
    // Two different values, neither of them the 1.0 the music source plays at, so swapped sliders
    // or a default reading would show. They are set before the board opens because it fills its
    // sliders from the state.
    state().musicVolume = 0.3f;
    state().effectVolume = 0.6f;
    Send("DispSoundBoard");
    EXPECT_FLOAT_EQ(Slider("MusicVolumeSlider")->value(), 0.3f);
    EXPECT_FLOAT_EQ(Slider("EffectVolumeSlider")->value(), 0.6f);
    EXPECT_FLOAT_EQ(Music()->volume(), 1.0f);  // showing the volumes applies nothing

    ASSERT_TRUE(Tap("SoundBoard/MusicVolumeSlider"));  // a tap by path lands mid-slider
    EXPECT_FLOAT_EQ(Music()->volume(), 0.5f);
    EXPECT_FLOAT_EQ(state().musicVolume, 0.5f);
    Slider("EffectVolumeSlider")->SetValue(0.25f);
    EXPECT_FLOAT_EQ(Effects()->volume(), 0.25f);
    EXPECT_FLOAT_EQ(state().effectVolume, 0.25f);
    // The change has reached the source and the state by now, but the store has no key until the
    // board closes.
    EXPECT_FALSE(memoryStore().HasKey(Key::MusicVolume));
    EXPECT_FALSE(memoryStore().HasKey(Key::EffectVolume));

    ASSERT_TRUE(Tap("SoundBoard/CloseButton"));
    // The result of this second tap is ignored on purpose; the sound count of 1 below shows that
    // it started nothing.
    Tap("SoundBoard/CloseButton");
    EXPECT_EQ(Played("TapSystemButtonSound"), 1);
    // The close takes about 0.2 s. At 0.15 s the board still stands and nothing is stored; at 0.25
    // s it is gone and both volumes are written.
    Wait(0.15f);
    EXPECT_NE(Board("SoundBoard"), nullptr);
    EXPECT_FALSE(memoryStore().HasKey(Key::MusicVolume));
    Wait(0.1f);
    EXPECT_EQ(Board("SoundBoard"), nullptr);
    EXPECT_FLOAT_EQ(memoryStore().GetFloat(Key::MusicVolume), 0.5f);
    EXPECT_FLOAT_EQ(memoryStore().GetFloat(Key::EffectVolume), 0.25f);
    // The values must be saved as well as set, or a restart could still lose them.
    EXPECT_FALSE(memoryStore().HasUnsavedChanges());
}

TEST_F(SoundBoardTest, AFingerDragsTheKnobAndTheValueItLeavesIsStoredOnClose) {
    Start();
    state().effectVolume = 0.5f;
    Send("DispSoundBoard");
    engine::Slider* slider = Slider("EffectVolumeSlider");
    const engine::RectTransform* handle = slider->m_HandleRect.get();
    const engine::RectTransform* fill = slider->m_FillRect.get();
    ASSERT_TRUE(handle && fill) << "the value shows on a knob and a fill";
    // Knob and fill are placed by anchors, as fractions of the bar: a volume of 0.5 puts the
    // knob's anchor and the fill's right edge both at 0.5.
    EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.5f) << "the shown volume, before any change";
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.5f);

    const engine::UiRect bar = *slider->GetComponent<engine::RectTransform>()->ScreenRect();
    // Turns a slider value into a screen point at half the bar's height. With a bar starting at x
    // 100 and 200 wide, at(0.8) is x 260 and at(1.4) is x 380, beyond its right end at 300.
    auto at = [&](float t) { return glm::vec2(bar.x + t * bar.width, bar.y + bar.height * 0.5f); };
    engine::ui::Pointer finger;
    // The press has to come first, because a move counts as a drag only while the finger is down.
    ASSERT_TRUE(finger.Press(world(), at(0.5f)).delivered);
    EXPECT_TRUE(finger.Move(world(), at(0.8f)).delivered);
    EXPECT_TRUE(finger.Move(world(), at(0.2f)).delivered);
    EXPECT_TRUE(finger.Move(world(), at(1.4f)).delivered) << "past the end the knob stays at the end";
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    // Coming back from past the end must take up the finger's position again, not stay stuck at 1.
    finger.Move(world(), at(0.7f));
    finger.Release(world(), at(0.7f));
    EXPECT_FALSE(finger.Move(world(), at(0.1f)).delivered) << "a lifted finger drags nothing";
    // The value went through screen coordinates and back, so it is compared with a small tolerance
    // instead of exactly.
    EXPECT_NEAR(slider->value(), 0.7f, 1e-4f);
    EXPECT_NEAR(state().effectVolume, 0.7f, 1e-4f);
    EXPECT_NEAR(Effects()->volume(), 0.7f, 1e-4f);
    EXPECT_NEAR(handle->anchorMin().x, 0.7f, 1e-4f);
    EXPECT_NEAR(fill->anchorMax().x, 0.7f, 1e-4f);

    ASSERT_TRUE(Tap("SoundBoard/CloseButton"));
    Wait(0.25f);
    EXPECT_EQ(Board("SoundBoard"), nullptr);
    EXPECT_NEAR(memoryStore().GetFloat(Key::EffectVolume), 0.7f, 1e-4f);
}

TEST_F(SoundBoardTest, LeavingWithoutClosingLosesTheNewVolumeAtTheNextStart) {
    Start();
    Send("DispSoundBoard");
    Slider("MusicVolumeSlider")->SetValue(0.2f);
    EXPECT_FLOAT_EQ(Music()->volume(), 0.2f);
    // Stands for the game ending with the board still open. The slider had changed just the source
    // and the state, so no key comes back.
    memoryStore().SimulateRestart();
    EXPECT_FALSE(memoryStore().HasKey(Key::MusicVolume));
}

TEST_F(SoundBoardTest, TheSwitchOnTheBoardTurnsSoundOffAndOn) {
    Start();
    Send("DispSoundBoard");
    // Sound must be on to begin with; otherwise the tap would turn it on and the checks below
    // would test the wrong direction.
    ASSERT_TRUE(Board("SoundBoard/MusicButton/OnImage")->activeSelf());
    ASSERT_TRUE(Tap("SoundBoard/MusicButton"));
    EXPECT_EQ(state().soundOn, Const::Sound::SOUND_OFF);
    EXPECT_FALSE(Board("SoundBoard/MusicButton/OnImage")->activeSelf());
    EXPECT_TRUE(Board("SoundBoard/MusicButton/OffImage")->activeSelf());
    // Unlike the sliders, the switch is stored at the tap, without waiting for the close.
    EXPECT_EQ(memoryStore().GetInt(Key::SoundOn), Const::Sound::SOUND_OFF);
    // Sound off shows as the source's mute flag, which is separate from the volume the slider
    // sets.
    EXPECT_TRUE(Effects()->mute());
}

// ---- language board ----------------------------------------------------------------

class LanguageBoardTest : public extrastest::SceneTest {
protected:
    // The buttons whose picture shows the checked look.
    std::vector<std::string> Checked() {
        // Looks at the board's direct children and skips those without an Image child. Returning a
        // list lets a test comparing it with one name fail both when no button is marked and when
        // two are.
        std::vector<std::string> out;
        for (engine::Object* button : Board("LanguageBoard")->Children()) {
            engine::Object* picture = button->Find("Image");
            if (!picture) continue;
            if (picture->GetComponent<engine::Image>()->sprite() == "LanguageChecked") out.push_back(button->name());
        }
        return out;
    }
    using Names = std::vector<std::string>;
};

TEST_F(LanguageBoardTest, ATapSwitchesStoresAndMarksTheLanguage) {
    // English comes last because it is the language at the start; in this order every tap is a
    // real change from the row before.
    struct Case {
        const char* button;
        int language;
        const char* code;
    } cases[] = {
        {"JapaneseButton", Const::Language::JAPANESE, "ja"},
        {"CTButton", Const::Language::CHINESE_TRADITIONAL, "zh-TW"},
        {"KoreanButton", Const::Language::KOREAN, "ko"},
        {"PortugueseButton", Const::Language::PORTUGUESE, "pt"},
        {"ArabicButton", Const::Language::ARABIC, "ar"},
        {"EnglishButton", Const::Language::ENGLISH, "en"},
    };
    Start();
    Send("DispLanguageBoard");
    EXPECT_EQ(Checked(), Names{"EnglishButton"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Calls recorded by the previous row would otherwise satisfy the SetLocalize check below.
        calls.clear();
        Played("");
        ASSERT_TRUE(Tap(std::string("LanguageBoard/") + c.button));
        EXPECT_EQ(state().language, c.language);
        // The default of -1 is no language number, so a missing key cannot pass for a stored
        // language.
        EXPECT_EQ(memoryStore().GetInt(Key::Language, -1), c.language);
        EXPECT_FALSE(memoryStore().HasUnsavedChanges());
        EXPECT_EQ(world().services().locale->CurrentLanguage(), c.code);
        EXPECT_EQ(Checked(), Names{c.button});
        EXPECT_EQ(Played("TapSystemButtonSound"), 1);
        EXPECT_TRUE(Called("TitleUIObj.SetLocalize"));
    }
}

TEST_F(LanguageBoardTest, TheMarkedLanguageAgainIsStoredAgainAndChangesNothingElse) {
    Start();
    // Set in the state alone, so the stored value checked below can come only from the tap.
    state().language = Const::Language::FRENCH;
    Send("DispLanguageBoard");
    EXPECT_EQ(Checked(), Names{"FrenchButton"});
    // Counted after the board has opened, so the difference of one belongs to the tap alone.
    const auto saves = memoryStore().SaveCount();
    ASSERT_TRUE(Tap("LanguageBoard/FrenchButton"));
    EXPECT_EQ(memoryStore().SaveCount(), saves + 1);
    EXPECT_EQ(memoryStore().GetInt(Key::Language, -1), Const::Language::FRENCH);
    EXPECT_EQ(Checked(), Names{"FrenchButton"});
}

TEST_F(LanguageBoardTest, AnUnknownLanguageMarksEnglishAndIsNotTaken) {
    // Announced before the message that causes the error line is sent.
    testsupport::ExpectErrorLine("LanguageBoard: no language 12; ignored");
    Start();
    // 42 in the state and 12 in the message are different unknown numbers, so the checks can tell
    // a kept value from a taken one.
    state().language = 42;
    Send("DispLanguageBoard");
    EXPECT_EQ(Checked(), Names{"EnglishButton"});
    // Sent straight to the board instead of through a button, so that the number can be one it has
    // to refuse.
    world().Find("CanvasUI/PanelCanvas/LanguageBoard")->SendMessage("ChangeLanguage", 12);
    // Falling back to English concerns the mark alone; the state keeps its 42 and nothing is
    // stored.
    EXPECT_EQ(state().language, 42);
    EXPECT_FALSE(memoryStore().HasKey(Key::Language));
    EXPECT_TRUE(world().log().Contains("ERROR"));
}

// The language board's close is quicker than the sound board's.
TEST_F(LanguageBoardTest, ClosePunchLengthsDiffer) {
    struct Case {
        const char* open;
        const char* board;
        float punch;
    } cases[] = {{"DispLanguageBoard", "LanguageBoard", 0.1f}, {"DispSoundBoard", "SoundBoard", 0.2f}};
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board);
        Send(c.open);
        ASSERT_TRUE(Tap(std::string(c.board) + "/CloseButton"));
        // Each board is checked 0.05 s before and 0.05 s after its punch should end: at 0.05 and
        // 0.15 s for the language board, at 0.15 and 0.25 s for the sound board. Swapped lengths
        // would fail at 0.15 s.
        Wait(c.punch - 0.05f);
        EXPECT_NE(Board(c.board), nullptr);
        Wait(0.1f);
        EXPECT_EQ(Board(c.board), nullptr);
    }
}

// ---- how-to-play board ---------------------------------------------------------------

class HowToPlayTest : public extrastest::SceneTest {
protected:
    void Open(testsupport::WorldOptions o = {}) {
        Start(o);
        Send("DispHowToPlayBoard");
        Step();
    }
    // The page shown, 1 to 5, or 0 when not exactly one shows.
    int ShownPage() {
        int shown = 0;
        for (int n = 1; n <= 5; ++n) {
            // The first active page stores its number and any further one turns it to -1, which
            // then stays. With pages 2 and 4 active, shown goes 0, 2, -1 and the result is 0.
            if (Page(n)->activeSelf()) shown = shown ? -1 : n;
        }
        return shown < 0 ? 0 : shown;
    }
    engine::Object* Page(int n) { return Board("HowToPlayBoard/Pages/Page" + std::to_string(n)); }
    // The page changes when the arrow's punch ends, about 0.1 s after the tap, so the wait returns
    // with the new page already showing. A failed ASSERT here leaves only this helper; the calling
    // test goes on.
    void Turn(const char* arrow) {
        ASSERT_TRUE(Tap(std::string("HowToPlayBoard/") + arrow));
        Wait(0.15f);
    }
    // Compares x and y; z is ignored.
    static void ExpectAt(const engine::Object* o, glm::vec3 p) {
        EXPECT_NEAR(o->localPosition().x, p.x, 0.01f);
        EXPECT_NEAR(o->localPosition().y, p.y, 0.01f);
    }
};

TEST_F(HowToPlayTest, ArrowsTurnThePagesInACircle) {
    Open();
    EXPECT_EQ(ShownPage(), 1);
    // Both wraps are tried first, from 1 back to 5 and from 5 on to 1, before the full round
    // forwards.
    Turn("LeftButton");
    EXPECT_EQ(ShownPage(), 5);
    Turn("RightButton");
    EXPECT_EQ(ShownPage(), 1);
    for (int expected : {2, 3, 4, 5, 1}) {
        Turn("RightButton");
        EXPECT_EQ(ShownPage(), expected);
    }
}

TEST_F(HowToPlayTest, AnArrowWaitsForItsPunchAndTakesOneTapAtATime) {
    Open();
    Played("");
    ASSERT_TRUE(Tap("HowToPlayBoard/RightButton"));
    // This tap and the one on the close button fall within the first arrow's punch. Both must be
    // ignored: one sound, one page turned, and the board still open.
    Tap("HowToPlayBoard/RightButton");
    Tap("HowToPlayBoard/CloseButton");
    EXPECT_EQ(Played("TapSystemButtonSound"), 1);
    EXPECT_EQ(ShownPage(), 1);
    Wait(0.15f);
    EXPECT_EQ(ShownPage(), 2);
    EXPECT_NE(Board("HowToPlayBoard"), nullptr);
    Turn("RightButton");  // free again once the page turned
    EXPECT_EQ(ShownPage(), 3);
    ASSERT_TRUE(Tap("HowToPlayBoard/CloseButton"));
    Wait(0.15f);
    EXPECT_NE(Board("HowToPlayBoard"), nullptr);
    Wait(0.1f);
    EXPECT_EQ(Board("HowToPlayBoard"), nullptr);
}

TEST_F(HowToPlayTest, OnlyThreeByFourScreensMoveTheArrowsAndThePageMark) {
    struct Case {
        int width, height;
        bool moved;
    } cases[] = {{1536, 2048, true}, {1000, 1435, false}, {1080, 2340, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Each row opens its own scene within one test, so the state left by the row before is
        // reset here.
        game::ApplicationController::ResetState();
        testsupport::WorldOptions o;
        o.width = c.width;
        o.height = c.height;
        Open(o);
        // On a moved layout the arrows go 60 outwards and 60 up, the close button just 60 up, and
        // the page mark 90 to the left at the same height.
        ExpectAt(Board("HowToPlayBoard/LeftButton"), c.moved ? glm::vec3(-310, -340, 0) : glm::vec3(-250, -400, 0));
        ExpectAt(Board("HowToPlayBoard/RightButton"), c.moved ? glm::vec3(310, -340, 0) : glm::vec3(250, -400, 0));
        ExpectAt(Board("HowToPlayBoard/CloseButton"), c.moved ? glm::vec3(0, -340, 0) : glm::vec3(0, -400, 0));
        Turn("RightButton");
        ExpectAt(Page(2)->Find("PageMark"), c.moved ? glm::vec3(-340, 390, 0) : glm::vec3(-250, 390, 0));
    }
}

// TextX is called on the class itself with a page and a language, so no scene is needed.
TEST(HowToPlayTextX, ByPageAndLanguage) {
    namespace L = Const::Language;
    struct Case {
        int page, language;
        float x;
    } cases[] = {
        {3, L::RUSSIAN, 77},  {3, L::JAPANESE, 77},          {1, L::KOREAN, 37},
        {2, L::CHINESE_TRADITIONAL, 140}, {2, L::CHINESE_SIMPLIFIED, 140}, {4, L::ARABIC, 204},
        {5, L::ENGLISH, 57},  {1, 42, 115},  // an unknown language takes the English column
        {4, L::GERMAN, 22},   {5, L::PORTUGUESE, 68},        {1, L::ITALIAN, 133},
        {3, L::FRENCH, 57},   {2, L::SPANISH, 125},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(game::HowToPlayPage::TextX(c.page, c.language), c.x) << c.page << " " << c.language;
    }
}

TEST_F(HowToPlayTest, TextFollowsTheLanguageWhenThePageIsShown) {
    Open();
    engine::Object* text = Page(3)->Find("LocalizeObj/Text");
    state().language = Const::Language::RUSSIAN;
    // Two turns lead from page 1 to page 3, whose Russian x is 77 in the table above.
    Turn("RightButton");
    Turn("RightButton");
    ExpectAt(text, {77, 160, 0});
    state().language = Const::Language::ARABIC;
    // The language changed while page 3 was showing, so the page is left and shown again to have
    // its text placed anew.
    Turn("LeftButton");
    Turn("RightButton");
    ExpectAt(text, {163, 160, 0});
}

// Every page's explanation, in every language, stands inside the board and fits its
// rect (best fit and wrapping, not cut off) wherever the language places it.
TEST_F(HowToPlayTest, EveryTextFitsItsBoardInEveryLanguage) {
    Open();
    const auto panel = Board("HowToPlayBoard/Panel")->GetComponent<engine::RectTransform>()->ScreenRect();
    ASSERT_TRUE(panel.has_value());
    engine::FontLibrary fonts;
    // Relies on the language numbers running from 0 without gaps, with ARABIC the highest.
    for (int language = 0; language <= Const::Language::ARABIC; ++language) {
        const char* code = game::ApplicationController::LanguageCode(language);
        SCOPED_TRACE(code);
        // State, locale and the test's own fonts are all switched before the first turn, because a
        // page places its text when it is shown.
        state().language = language;
        world().services().locale->SetCurrentLanguage(code);
        fonts.SetLanguage(code);
        // Five turns to the right show pages 2, 3, 4, 5 and 1, so every language starts from page
        // 1 again.
        for (int turn = 0; turn < 5; ++turn) {
            Turn("RightButton");
            SCOPED_TRACE("page " + std::to_string(ShownPage()));
            engine::Object* text = Page(ShownPage())->Find("LocalizeObj/Text");
            auto* rt = text->GetComponent<engine::RectTransform>();
            const auto rect = rt->ScreenRect();
            ASSERT_TRUE(rect.has_value());
            // Inside the board's rim (a twentieth of its width).
            const float rim = panel->width / 20;
            // With a panel at x 100 and 600 wide the rim is 30, and the text's rect must lie
            // between 130 and 670.
            EXPECT_GE(rect->x, panel->x + rim);
            EXPECT_LE(rect->x + rect->width, panel->x + panel->width - rim);
            // Without fonts the text cannot be measured, but the placement checks above still
            // count.
            if (!fonts.HasFonts()) continue;
            const auto* label = text->GetComponent<engine::Text>();
            // Measured in the rect's own units, not in screen pixels like the rim check, so that
            // the label's font sizes apply unscaled.
            const engine::UiRect box{0, 0, rt->sizeDelta().x, rt->sizeDelta().y};
            const auto block = fonts.Layout(label->text(), box,
                                            {float(label->fontSize()), label->alignment(), label->bestFit(),
                                             float(label->minSize())});
            EXPECT_LE(block.width, box.width + 0.5f) << label->text();
            EXPECT_LE(block.height, box.height + 0.5f) << label->text();
        }
    }
}

TEST_F(HowToPlayTest, PageOneBlinksItsTapMark) {
    Open();
    auto* mark = Page(1)->Find("TapImage")->GetComponent<engine::Image>();
    EXPECT_EQ(mark->sprite(), "HowToPlayTapOff");
    // The waits add up to 0.6, 0.8 and 1.5 s, so the picture must change between the first two and
    // change back before the last.
    Wait(0.6f);
    EXPECT_EQ(mark->sprite(), "HowToPlayTapOff");
    Wait(0.2f);
    EXPECT_EQ(mark->sprite(), "HowToPlayTap");
    Wait(0.7f);
    EXPECT_EQ(mark->sprite(), "HowToPlayTapOff");
}

// Times below count from the moment the page shows; Turn returns 0.05 s after it.
TEST_F(HowToPlayTest, PageTwoOpensTheDoorAndLoops) {
    // The waits add up, so changing one shifts every later check. Several sit 0.05 s either side
    // of a step and leave little room.
    Open();
    Turn("RightButton");
    engine::Object* page = Page(2);
    engine::Object* mark = page->Find("TapImage");
    auto shown = [&](const char* name) { return page->Find(name)->activeSelf(); };
    Wait(0.9f);  // 0.95 s: the first delay holds the mark
    ExpectAt(mark, {0, -70, 0});
    Wait(1.5f);  // 2.45 s: the glide to the move button is all but over
    EXPECT_NEAR(mark->localPosition().y, -275.0f, 1.0f);
    EXPECT_FALSE(shown("SelectImage"));
    Wait(0.1f);  // 2.55 s
    EXPECT_TRUE(shown("SelectImage"));
    EXPECT_TRUE(shown("DoorImage"));
    Wait(1.5f);  // 4.05 s: back up to the door, which opens
    EXPECT_NEAR(mark->localPosition().y, -70.0f, 1.0f);
    EXPECT_FALSE(shown("DoorImage"));
    EXPECT_TRUE(shown("OpenDoorImage"));
    Wait(1.9f);  // 5.95 s: the pause at the end
    EXPECT_TRUE(shown("OpenDoorImage"));
    Wait(0.1f);  // 6.05 s: everything back for the next round
    EXPECT_FALSE(shown("SelectImage"));
    EXPECT_TRUE(shown("DoorImage"));
    EXPECT_FALSE(shown("OpenDoorImage"));
    ExpectAt(mark, {0, -70, 0});
    Wait(2.5f);  // 8.55 s: the second round's first step, after its delay again
    EXPECT_TRUE(shown("SelectImage"));
}

TEST_F(HowToPlayTest, PageFourStartsOverWhenShownAgain) {
    Open();
    // Three turns from page 1 reach page 4, and the last returns 0.05 s into its demonstration.
    for (int i = 0; i < 3; ++i) Turn("RightButton");
    engine::Object* page = Page(4);
    engine::Object* mark = page->Find("TapImage");
    auto shown = [&](const char* name) { return page->Find(name)->activeSelf(); };
    auto leaveAndComeBack = [&] {
        Turn("RightButton");
        Wait(3.0f);  // hidden, its demonstration waits where it was
        Turn("LeftButton");
    };
    // The item picture counts as shown although its parent ScaleUpImage is off, because activeSelf
    // reads an object's own flag and not its parent's.
    auto expectBeginning = [&] {
        ExpectAt(mark, {0, -90, 0});
        EXPECT_TRUE(shown("ScaleUpImage/ItemImage"));
        EXPECT_FALSE(shown("ScaleUpImage/JoinItemImage"));
        EXPECT_FALSE(shown("ScaleUpImage"));
        EXPECT_FALSE(shown("SelectImage1"));
        EXPECT_FALSE(shown("SelectImage2"));
    };
    Wait(8.1f);  // 8.15 s: past the join
    // These two must hold before leaving, or finding the beginning afterwards would prove nothing.
    ASSERT_TRUE(shown("ScaleUpImage/JoinItemImage"));
    ASSERT_FALSE(shown("ScaleUpImage/ItemImage"));
    leaveAndComeBack();
    expectBeginning();

    // The page was shown anew 0.05 s ago, so its times count from zero again.
    Wait(5.0f);  // 5.05 s: gliding to the second item
    ASSERT_TRUE(shown("SelectImage1"));
    ASSERT_GT(mark->localPosition().x, -90.0f);
    leaveAndComeBack();
    expectBeginning();
    // Checks that the demonstration really runs from its start, not just that the pictures were
    // put back: the mark is still held at 0.95 s and has reached the first item at 2.55 s.
    Wait(0.9f);  // the first delay holds the mark
    ExpectAt(mark, {0, -90, 0});
    Wait(1.6f);
    EXPECT_NEAR(mark->localPosition().x, -90.0f, 1.0f);
    EXPECT_TRUE(shown("SelectImage1"));
}

TEST_F(HowToPlayTest, ClosingMidDemonstrationLeavesNothingRunning) {
    Open();
    Turn("RightButton");
    // Taken before the close, so that lines logged while opening and turning are left out of the
    // check at the end.
    const std::size_t logMark = world().log().Count();
    ASSERT_TRUE(Tap("HowToPlayBoard/CloseButton"));
    Wait(0.3f);
    ASSERT_EQ(Board("HowToPlayBoard"), nullptr);
    // Longer than one 6 s round of page two, so a demonstration still running would have reached
    // its steps by now.
    Wait(8.0f);
    // Completing every tween would run a leftover demonstration's callbacks on the
    // freed page.
    world().tweens().KillAll(true);
    EXPECT_TRUE(world().log().LinesSince(logMark).empty());
    EXPECT_FALSE(world().IsBusy());
}

}  // namespace
