// Letter and digit wheels: wrapping both ways, small letters, kept words and numbers,
// the comparison by the shown text.
#include <gtest/gtest.h>

#include "units/unit_fixture.h"
#include "units/wheel_units.h"
#include "support/error_lines.h"

namespace {

using game::UnitShikakeMoji3;
using game::UnitShikakeMoji4;
using game::UnitShikakeMoji5;
using game::UnitShikakeSuji4;
using unittest::UnitTest;

class WheelTest : public UnitTest {
protected:
    // The display goes under the unit Build() has just made, and before Enter() runs the creation
    // step. No guide dots are built: the wheels show their state in Text1 to Textn.
    template <class T>
    T* Wheels(const std::string& answer, int n) {
        auto* u = Build<T>(0);
        u->m_KaitoText = answer;
        AddDisplay("GrpTextObj", "Text", n, true);
        return u;
    }
    // No frames pass between the taps, so the tests rely on each tap being taken at once.
    void Taps(const std::string& op, int times) {
        for (int i = 0; i < times; ++i) Send(op.c_str());
    }
};

TEST_F(WheelTest, LettersWrapBothWaysInEitherCase) {
    for (bool small : {false, true}) {
        auto* u = Wheels<UnitShikakeMoji3>("ZBa", 3);
        u->m_OnKomoji = small;
        Enter();
        EXPECT_EQ(Shown("GrpTextObj", 3), small ? "aaa" : "AAA");
        // Up steps back and down steps forward: A goes back to Z on wheel 1 and on to B on wheel
        // 2.
        Send("OnUpButton1");
        Send("OnDownButton2");
        EXPECT_EQ(Shown("GrpTextObj", 3), small ? "zba" : "ZBA");
        Send("OnDownButton1");
        EXPECT_EQ(Shown("GrpTextObj", 1), small ? "a" : "A");
        Send("OnUpButton1");
        // The shown ZBA misses the answer at its third letter and zba at its first, so neither
        // case is solved.
        Send("OnOKButton");
        // "ZBa" is met by capitals only where the answer has them.
        EXPECT_EQ(u->solved(), false);
        EXPECT_EQ(Count("AudioMixerController.PlayButtonTapSound"), 4);
        Leave();
    }
    auto* u = Wheels<UnitShikakeMoji5>("ZBAAAEXTRA", 5);
    Enter();
    Send("OnUpButton1");
    Send("OnDownButton2");
    Send("OnOKButton");
    EXPECT_TRUE(u->solved()) << "characters past the wheels are never compared";
}

TEST_F(WheelTest, TheFourLetterWordIsKeptTwoDigitsAWheel) {
    Wheels<UnitShikakeMoji4>("JAZE", 4);
    Enter();
    Taps("OnDownButton1", 9);
    Send("OnUpButton3");
    Taps("OnDownButton4", 4);
    // Each wheel is kept as its distance from A: J is 09, A 00, Z 25 and E 04.
    EXPECT_EQ(state().shikakePass["Moji4"], "09002504");
    Leave();
    // The state outlives the screen, so the new unit starts from the kept word.
    auto* u = Wheels<UnitShikakeMoji4>("JAZE", 4);
    Enter();
    EXPECT_EQ(Shown("GrpTextObj", 4), "JAZE");
    Send("OnOKButton");
    EXPECT_TRUE(u->solved());
    EXPECT_EQ(state().shikakePass.count("Moji4"), 0u);
}

TEST_F(WheelTest, AShortAnswerIsNeverMetAndSaysSo) {
    testsupport::ExpectErrorLine("has fewer characters than the unit");
    // The wheels start on AAA, whose first two letters match the answer; the missing third still
    // makes OK fail.
    auto* u = Wheels<UnitShikakeMoji3>("AA", 3);
    Enter();
    EXPECT_TRUE(world().log().Contains("can never be met"));
    Send("OnOKButton");
    EXPECT_FALSE(u->solved());
}

TEST_F(WheelTest, DigitsCountUpAndAreKept) {
    Wheels<UnitShikakeSuji4>("0395", 4);
    Enter();
    Taps("OnButton2", 3);
    Taps("OnButton3", 9);
    // Fifteen taps wrap once past 9 and end on 5.
    Taps("OnButton4", 15);
    EXPECT_EQ(state().shikakePass["Suji4"], "0395");
    EXPECT_EQ(Shown("GrpTextObj", 4), "0395");
    Leave();
    auto* u = Wheels<UnitShikakeSuji4>("0395", 4);
    u->m_OnDeleteItem = true;
    u->m_DeleteItemNo = 5;
    Enter();
    EXPECT_EQ(Shown("GrpTextObj", 4), "0395");
    Send("OnOKButton");
    EXPECT_EQ(Count("ItemController.DeleteItem 5"), 1);
    EXPECT_TRUE(state().shikakePass.empty());
    Leave();
    // With nothing kept an all-zero answer is right at once.
    auto* zero = Wheels<UnitShikakeSuji4>("0000", 4);
    // Solving the unit above dropped the kept 0395, so these wheels start at 0000.
    Enter();
    Send("OnOKButton");
    EXPECT_TRUE(zero->solved());
}

}  // namespace
