// Press-order units: each button once, lit at the tap, the input filled in press order
// up to its last entry, OK over the answer's length with an all-off reset, the press
// and its busy time, the empty answer, the unfilled tenth entry and darkening on leave.
#include <gtest/gtest.h>

#include <functional>

#include "units/press_order_units.h"
#include "units/unit_fixture.h"

namespace {

using namespace game;

// Two opaque colours that differ in all three colour channels, so Lit can tell the states apart by
// exact comparison.
const engine::Color32 kOff{0, 0, 255, 255};
const engine::Color32 kOn{255, 255, 0, 255};

class OrderTest : public unittest::UnitTest {
protected:
    // Tap and Lit depend on the state set here: until Order has run, buttons is 0 and Lit returns
    // an empty string. The count comes from the kind's own shape, so the same test body serves
    // kinds with five to ten buttons.
    template <class T>
    T* Order(std::vector<int> answer) {
        auto* u = Build<T>(0);
        buttons = T::kShape.controls.count;
        u->m_ButtonPass = AddLamps(room, buttons);
        u->m_Kaito = std::move(answer);
        u->m_OffColor = kOff;
        u->m_OnColor = kOn;
        u->m_EventNo = 11;
        return u;
    }
    // Eight frames of 1/60 s last longer than a press. Without them, the next tap on a pressing
    // kind would arrive while the unit is busy and be dropped.
    void Tap(int n) {
        Send(("OnButton" + std::to_string(n)).c_str());
        Step(8);
    }
    // "1" for a lit button, "0" for a dark one.
    std::string Lit() const {
        std::string out;
        for (int i = 1; i <= buttons; ++i) {
            const engine::Color c = LampColor(i);
            // Any third colour becomes '?', so a half-changed or unpainted lamp fails a comparison
            // instead of passing for a dark one.
            out += c == kOn.ToColor() ? '1' : c == kOff.ToColor() ? '0' : '?';
        }
        return out;
    }
    int buttons = 0;
};

template <class T>
class OrderKindTest : public OrderTest {};
using OrderKinds = ::testing::Types<UnitShikakeJunbanOshi5, UnitShikakeJunbanOshi6, UnitShikakeJunbanOshi8,
                                    UnitShikakeJunbanOshi9, UnitShikakeJunbanOshi10>;
TYPED_TEST_SUITE(OrderKindTest, OrderKinds);

// The answer is 3, 1, 5 but the taps are 1, 3, 1. The repeat adds nothing, so the input stays 1,
// 3, 0 and OK fails. CheckInputAngo(b) reports whether b is in the input: true for 3 before the
// reset, false for 1 after it.
TYPED_TEST(OrderKindTest, EachButtonOnceInOrderAndAWrongOkDarkensEverything) {
    auto* u = this->template Order<TypeParam>({3, 1, 5});
    this->Enter();
    const std::string dark(static_cast<std::size_t>(this->buttons), '0');
    EXPECT_EQ(this->Lit(), dark);
    this->Tap(1);
    this->Tap(3);
    this->Tap(1);  // lit: ignored without sound
    EXPECT_EQ(this->Count("AudioMixerController.PlayButtonTapSound"), 2);
    // Only the first five lamps are compared, because the smallest kind has just five.
    EXPECT_EQ(this->Lit().substr(0, 5), "10100");
    EXPECT_EQ(u->input()[0], 1);
    EXPECT_EQ(u->input()[1], 3);
    EXPECT_TRUE(u->CheckInputAngo(3));
    this->Send("OnOKButton");
    EXPECT_EQ(this->Count("AudioMixerController.PlayLockKeySound"), 1);
    EXPECT_EQ(this->Lit(), dark);
    EXPECT_FALSE(u->CheckInputAngo(1));

    // Buttons 1 and 3 were already used before the failed OK. That they can be pressed again shows
    // the reset frees the buttons as well as the entries.
    for (int b : {3, 1, 5}) this->Tap(b);
    EXPECT_EQ(u->input()[0], 3) << "after the reset the input starts at entry 0 again";
    this->Send("OnOKButton");
    EXPECT_TRUE(this->state().eventInfo[11]);
    EXPECT_EQ(this->Lit().substr(0, 5), "10101") << "a solved unit stays lit";
}

// Traced: 2, 4 and 1 fill the entries, then 5 replaces 1 to give 2, 4, 5. Tapping 1 gives 2, 4, 1,
// which pushes 5 out, so the final tap on 5 is accepted although its lamp is still lit, and the
// input matches again.
TEST_F(OrderTest, AFullInputTakesNewPressesInItsLastEntry) {
    // Five buttons and a three-entry answer: the fourth and fifth presses replace entry 3.
    auto* u = Order<UnitShikakeJunbanOshi5>({2, 4, 5});
    Enter();
    for (int b : {2, 4, 1, 5}) Tap(b);
    EXPECT_EQ(u->input(), (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(Lit(), "11011") << "the replaced button stays lit";
    Tap(1);
    EXPECT_EQ(u->input(), (std::vector<int>{2, 4, 1})) << "and, out of the input, can be pressed again";
    Tap(5);
    Send("OnOKButton");
    EXPECT_TRUE(state().eventInfo[11]);
}

// Nine buttons that count once each leave the tenth entry at 0. A nine-entry answer does not
// compare it, a tenth entry of 0 matches it, and a tenth entry of 1 can never be met.
TEST_F(OrderTest, NineButtonsNeverFillTheTenthEntry) {
    struct Case {
        std::vector<int> answer;
        bool right;
    } cases[] = {
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, true},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 0}, true},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 1}, false},
    };
    for (const Case& c : cases) {
        auto* u = Order<UnitShikakeJunbanOshi9>(c.answer);
        u->m_ButtonPass.push_back("Lamps/L10");  // the kind's ten paths; the tenth is not read
        Enter();
        for (int b = 1; b <= 9; ++b) Tap(b);
        // The last entry is 0 even for the nine-entry answer, so this kind's input does not take
        // its length from the answer.
        EXPECT_EQ(u->input().back(), 0);
        Send("OnOKButton");
        EXPECT_EQ(state().eventInfo[11], c.right) << c.answer.size();
        // Cleared by hand, since a true value left by one case would hide a failure in the next.
        state().eventInfo[11] = false;
        Leave();
    }
    EXPECT_FALSE(world().log().Contains("ERROR"));
}

// A repeat is recognised by its place in the input. With no entries, the second tap on button 2 is
// not seen as one, which is why two sounds are counted here.
TEST_F(OrderTest, AnEmptyAnswerLightsTheButtonsAndOpensAtOnce) {
    // No input entries at all: a press lights its button and is heard, nothing is written.
    auto* u = Order<UnitShikakeJunbanOshi6>({});
    Enter();
    Tap(2);
    Tap(2);
    EXPECT_TRUE(u->input().empty());
    EXPECT_EQ(Lit(), "010000");
    EXPECT_EQ(Count("AudioMixerController.PlayButtonTapSound"), 2);
    Send("OnOKButton");
    EXPECT_TRUE(state().eventInfo[11]);
}

// Order sets no press distance, so 0.01 from the rest depth of 3 is the units' default. No frame
// passes between the taps and OK: a pressing kind holds 1, 0 and fails against 1, 2, while kind 10
// has already taken both.
TEST_F(OrderTest, PressingKindsHoldOffTapsWhileTheButtonMoves) {
    struct Case {
        const char* name;
        std::function<units::PuzzleUnit*()> make;
        bool presses;
    } cases[] = {
        {"5", [this] { return Order<UnitShikakeJunbanOshi5>({1, 2}); }, true},
        {"8", [this] { return Order<UnitShikakeJunbanOshi8>({1, 2}); }, true},
        {"10", [this] { return Order<UnitShikakeJunbanOshi10>({1, 2}); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        units::PuzzleUnit* u = c.make();
        Enter();
        Send("OnButton1");
        EXPECT_EQ(u->input()[0], 1) << "recorded and lit at the tap";
        EXPECT_NEAR(Lamp(1)->localPosition().z, 3.0f + (c.presses ? 0.01f : 0.0f), 1e-5f);
        Send("OnButton2");
        EXPECT_EQ(Lit().substr(0, 2), c.presses ? "10" : "11");
        Send("OnOKButton");
        EXPECT_EQ(state().eventInfo[11], !c.presses) << "OK sees the input of the moment";
        Step(8);
        EXPECT_FALSE(u->busy());
        state().eventInfo[11] = false;
        Leave();
    }
}

// Both kinds are solved first, so the lamp is lit because of the success and not because of a
// pending input. Only then does leaving the screen show the difference.
TEST_F(OrderTest, OnlyTheSixButtonKindDarkensWhenItsScreenIsLeft) {
    for (bool six : {false, true}) {
        units::PuzzleUnit* u = six ? static_cast<units::PuzzleUnit*>(Order<UnitShikakeJunbanOshi6>({1}))
                                   : Order<UnitShikakeJunbanOshi5>({1});
        u->m_OnDeleteItem = true;
        u->m_DeleteItemNo = 14;
        Enter();
        Tap(1);
        Send("OnOKButton");
        EXPECT_EQ(Count("ItemController.DeleteItem 14"), 1);
        EXPECT_EQ(Lit()[0], '1');
        Leave();
        EXPECT_EQ(Lit()[0], six ? '0' : '1') << six;
        // Without this, the deletion logged for the first kind would make the second count 2.
        calls.clear();
        state().eventInfo[11] = false;
    }
}

// The input 4 is right from the start, yet with event 6 unset OK ends like a wrong answer, with
// the lock sound and the reset. Button 4 therefore has to be tapped again once the event is set.
TEST_F(OrderTest, HintGateUnmetDarkensTheButtons) {
    auto* u = Order<UnitShikakeJunbanOshi8>({4});
    u->m_OnHint = true;
    u->m_HintEventNo = 6;
    Enter();
    Tap(4);
    Send("OnOKButton");
    EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), 1);
    EXPECT_EQ(Lit(), "00000000");
    state().eventInfo[6] = true;
    Tap(4);
    Send("OnOKButton");
    EXPECT_TRUE(state().eventInfo[11]);
}

}  // namespace
