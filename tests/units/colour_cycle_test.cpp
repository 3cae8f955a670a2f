// Colour-cycling units: buttons stepping through the room's or their own palette and
// painted in it, palette colour 0 at every entry, OK over every button without a
// reset, the press option's busy time and palettes of one colour or none.
#include <gtest/gtest.h>

#include "support/error_lines.h"

#include <functional>

#include "core/room_controller.h"
#include "units/colour_cycle_units.h"
#include "units/unit_fixture.h"

namespace {

using namespace game;
using units::PuzzleUnit;

// The palettes vary one channel each (red here, green in kThree, blue in kOwn) and share no
// colour, so a unit painted from another kind's palette reads as "?" in Shown(). Their sizes
// differ too: 6, 3 and 4.
const std::vector<engine::Color32> kSix = {{10, 0, 0, 255}, {20, 0, 0, 255}, {30, 0, 0, 255},
                                           {40, 0, 0, 255}, {50, 0, 0, 255}, {60, 0, 0, 255}};
const std::vector<engine::Color32> kThree = {{0, 10, 0, 255}, {0, 20, 0, 255}, {0, 30, 0, 255}};
const std::vector<engine::Color32> kOwn = {{0, 0, 10, 255}, {0, 0, 20, 255}, {0, 0, 30, 255}, {0, 0, 40, 255}};

class ColourTest : public unittest::UnitTest {
protected:
    void SetUp() override {
        // The base goes first, since the next lines already use room. Both room palettes are then
        // there in every test, so a kind has to pick the one that is its own.
        UnitTest::SetUp();
        room->AddComponent<ShikakeIroAwaseColor>()->m_Color = kSix;
        room->AddComponent<ShikakeIroAwaseColor3>()->m_Color = kThree;
    }
    // A unit of kind T on its own buttons (under "Panel" for the kind with a root tag
    // setting); the own-palette kinds get kOwn.
    template <class T>
    T* Colours(std::vector<int> answer = {}) {
        auto* u = Build<T>(0);
        // Shown(), Tap() and the lamp lookups work on what is set here, so Colours() has to run
        // before them in a test.
        buttons = T::kShape.input.fixedLength;
        root = T::kShape.controls.rootTagField ? panel : room;
        if (T::kShape.controls.rootTagField) u->m_TagName = "Panel";
        u->m_PartPass = AddLamps(root, buttons);
        // Without an answer m_Kaito stays as built. The hint and palette tests rely on that
        // matching untouched buttons, all at 0.
        if (!answer.empty()) u->m_Kaito = std::move(answer);
        if constexpr (std::is_same_v<T, UnitShikakeIroAwase4> || std::is_same_v<T, UnitShikakeIroAwase10>) {
            u->m_OwnPalette = kOwn;
        }
        // Event 9 is the solved flag the tests look at in eventInfo.
        u->m_EventNo = 9;
        return u;
    }
    // The palette index each button is painted in, "?" for a colour of no palette entry.
    std::string Shown(const std::vector<engine::Color32>& palette) const {
        // One character for each button, in button order: kThree's second, third and first colours
        // give "120". The inner loop doesn't stop at a match, so of two equal palette entries the
        // later index would show, and an index reads as a digit only up to 9.
        std::string out;
        for (int i = 1; i <= buttons; ++i) {
            char ch = '?';
            for (std::size_t k = 0; k < palette.size(); ++k) {
                if (LampColor(i, root) == palette[k].ToColor()) ch = static_cast<char>('0' + k);
            }
            out += ch;
        }
        return out;
    }
    // The 8 frames after each tap let a press finish, so that the next tap counts. A test that
    // wants to act during the press uses Send() itself.
    void Tap(int n, int times = 1) {
        for (int i = 0; i < times; ++i) {
            Send(("OnButton" + std::to_string(n)).c_str());
            Step(8);
        }
    }

    int buttons = 0;
    engine::Object* root = nullptr;
};

template <class T>
class ColourKindTest : public ColourTest {
protected:
    const std::vector<engine::Color32>& Palette() const {
        // Has to agree with the palettes that SetUp() and Colours() hand out; the kinds not named
        // here read the room's six colours.
        if constexpr (std::is_same_v<T, UnitShikakeIroAwase3>) return kThree;
        if constexpr (std::is_same_v<T, UnitShikakeIroAwase4> || std::is_same_v<T, UnitShikakeIroAwase10>) return kOwn;
        return kSix;
    }
};
using ColourKinds = ::testing::Types<UnitShikakeIroAwase3, UnitShikakeIroAwase4, UnitShikakeIroAwase6,
                                     UnitShikakeIroAwase8, UnitShikakeIroAwase10>;
TYPED_TEST_SUITE(ColourKindTest, ColourKinds);

TYPED_TEST(ColourKindTest, TapsStepThroughThePaletteAndEveryEntryStartsOnItsFirstColour) {
    const auto& palette = this->Palette();
    const std::string first(static_cast<std::size_t>(TypeParam::kShape.input.fixedLength), '0');
    auto* u = this->template Colours<TypeParam>();
    this->Enter();
    EXPECT_EQ(this->Shown(palette), first);
    this->Tap(1);
    this->Tap(2, 2);
    // One tap on button 1, two on button 2 and none on button 3. Only three characters are
    // compared because the kinds differ in how many buttons they have.
    EXPECT_EQ(this->Shown(palette).substr(0, 3), "120");
    EXPECT_EQ(u->input()[1], 2);
    // Button 1 has had one tap, so size - 1 more make a full round: with kThree 1 + 2 = 3 taps,
    // back at 0.
    this->Tap(1, static_cast<int>(palette.size()) - 1);
    EXPECT_EQ(this->Shown(palette)[0], '0') << "n taps of an n-colour palette come back to colour 0";
    // 1 + 2 + (size - 1) taps in all, so 5 sounds for three colours, 6 for four and 8 for six.
    EXPECT_EQ(this->Count("AudioMixerController.PlayButtonTapSound"), static_cast<int>(palette.size()) + 2);
    this->Leave();
    this->template Colours<TypeParam>();
    this->Enter();
    EXPECT_EQ(this->Shown(palette), first) << "the colours left on the last visit are gone";
}

TYPED_TEST(ColourKindTest, OkComparesEveryButtonAndAWrongOkChangesNothing) {
    const int n = TypeParam::kShape.input.fixedLength;
    std::vector<int> answer(static_cast<std::size_t>(n), 0);
    // Only the last button has to leave 0, so a comparison that stopped short of it would accept
    // the first OK. With four buttons the answer is 0002, the first OK sees 0001 and one more tap
    // solves it.
    answer.back() = 2;
    auto* u = this->template Colours<TypeParam>(answer);
    this->Enter();
    this->Tap(n);
    this->Send("OnOKButton");
    EXPECT_EQ(this->Count("AudioMixerController.PlayLockKeySound"), 1);
    EXPECT_EQ(u->input().back(), 1) << "no reset";
    EXPECT_EQ(this->Shown(this->Palette()).back(), '1');
    this->Tap(n);
    this->Send("OnOKButton");
    EXPECT_TRUE(this->state().eventInfo[9]);
    EXPECT_EQ(this->Count("UIController.UnlockLockImage"), 1);
    EXPECT_FALSE(this->screen->Find("Unit/GrpButtonObj")->activeSelf());
}

TEST_F(ColourTest, OnlyThePressOptionHoldsOffTheNextTap) {
    struct Case {
        const char* name;
        // A function, so that each unit is built in its own turn of the loop: Colours() adds lamps
        // and overwrites buttons and root.
        std::function<PuzzleUnit*()> make;
        bool presses;
    } cases[] = {
        {"3 without press", [this] { return Colours<UnitShikakeIroAwase3>(); }, false},
        {"3 pressing",
         [this] {
             auto* u = Colours<UnitShikakeIroAwase3>();
             u->m_OnMoveButton = true;
             return u;
         },
         true},
        {"4 pressing",
         [this] {
             auto* u = Colours<UnitShikakeIroAwase4>();
             u->m_OnMoveButton = true;
             u->OsuHoko = units::Hoko::right;
             return u;
         },
         true},
        {"6", [this] { return Colours<UnitShikakeIroAwase6>(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PuzzleUnit* u = c.make();
        Enter();
        const glm::vec3 rest = Lamp(1, root)->localPosition();
        // Sent without stepping, so the second tap below falls within the press time.
        Send("OnButton1");
        EXPECT_EQ(u->input()[0], 1) << "the colour changes at the tap";
        // The comparison is true when the button hasn't moved, so it must be the opposite of
        // presses.
        EXPECT_NE(Lamp(1, root)->localPosition() == rest, c.presses);
        Send("OnButton1");
        EXPECT_EQ(u->input()[0], c.presses ? 1 : 2);
        EXPECT_EQ(Count("AudioMixerController.PlayButtonTapSound"), c.presses ? 1 : 2);
        Send("OnOKButton");  // judged on the colours shown, press or not
        EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), 1);
        Step(8);
        EXPECT_EQ(Lamp(1, root)->localPosition(), rest);
        EXPECT_FALSE(u->busy());
        Leave();
        // Count() must start from nothing for the next case.
        calls.clear();
    }
}

TEST_F(ColourTest, HintGateOfOneEventOrOfAList) {
    auto* three = Colours<UnitShikakeIroAwase3>();
    three->m_OnHint = true;
    three->m_HintEventNo = 4;
    Enter();
    // No button is tapped in this test, so the input already matches and the hint events alone
    // decide.
    Send("OnOKButton");
    EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), 1);
    state().eventInfo[4] = true;
    Send("OnOKButton");
    EXPECT_TRUE(state().eventInfo[9]);
    Leave();

    // Cleared so that the second unit's result can be seen. Event 4 stays set from the first half.
    state().eventInfo[9] = false;
    auto* eight = Colours<UnitShikakeIroAwase8>();
    eight->m_OnHint = true;
    // With 4 already set and 5 not, the first OK is refused: one event of the list isn't enough.
    eight->m_HintNo = {4, 5};
    Enter();
    Send("OnOKButton");
    EXPECT_FALSE(state().eventInfo[9]);
    state().eventInfo[5] = true;
    Send("OnOKButton");
    EXPECT_TRUE(state().eventInfo[9]);
}

TEST_F(ColourTest, APaletteOfOneColourStaysAndAnEmptyOneIsReported) {
    testsupport::ExpectErrorLine("no palette colours");
    auto* one = Colours<UnitShikakeIroAwase4>();
    one->m_OwnPalette = {{1, 2, 3, 255}};
    Enter();
    Tap(2, 3);
    EXPECT_EQ(one->input(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(LampColor(2, root), (engine::Color32{1, 2, 3, 255}.ToColor()));
    // Checked before the empty palette below writes its error line.
    EXPECT_FALSE(world().log().Contains("ERROR"));
    Leave();

    auto* none = Colours<UnitShikakeIroAwase10>();
    none->m_OwnPalette.clear();
    // A colour of no palette here, set before Enter(), so any repaint would show.
    Lamp(3, root)->GetComponent<engine::MeshRenderer>()->material().color = engine::Color{0, 1, 0, 1};
    Enter();
    EXPECT_TRUE(world().log().Contains("no palette colours"));
    Tap(3, 2);
    EXPECT_EQ(none->input()[2], 0);
    EXPECT_EQ(LampColor(3, root), (engine::Color{0, 1, 0, 1})) << "left as it was";
    Send("OnOKButton");
    EXPECT_TRUE(state().eventInfo[9]) << "all 0 is still the one input there is";
}

TEST_F(ColourTest, SettingsFromAFile) {
    // The unit comes from a file and not from Colours(), so the lamps, buttons and root are set by
    // hand.
    AddLamps(room, 3);
    buttons = 3;
    root = room;
    screen = world().CreateObject("Screen");
    screen->SetActive(false);
    ASSERT_NE(world().Instantiate("Unit/IroAwase3", screen), nullptr);
    Enter();
    Send("OnButton2");
    EXPECT_NEAR(Lamp(2, room)->localPosition().x, 1.0f - 0.02f, 1e-5f) << "pressed left by 0.02";
    // Ends the press; otherwise the next tap on button 2 would be dropped. That tap is its second,
    // which gives the 2 in "021".
    Step(8);
    Tap(2);
    Tap(3);
    EXPECT_EQ(Shown(kThree), "021");
    Send("OnOKButton");
    EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), 1) << "hint event 2 unset";
    state().eventInfo[2] = true;
    // The list below is compared whole and in order, so the earlier taps and the refused OK must
    // be out of it.
    calls.clear();
    Send("OnOKButton");
    EXPECT_EQ(calls, (std::vector<std::string>{"UIController.UnlockLockImage", "PanelWall.UnDispMoveButton"}));
    // The move to screen 106 isn't among the calls made at OK; it follows within these frames, and
    // once only.
    Step(70);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 106"), 1);
    EXPECT_FALSE(world().log().Contains("ERROR"));
}

}  // namespace
