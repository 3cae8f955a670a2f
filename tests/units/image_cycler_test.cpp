// Image cyclers: pictures cycling per cell, the turning cells, per-cell lists, numeral
// answers counted from 1, kept numbers and the key's width.
#include <gtest/gtest.h>

#include "units/image_cycler_units.h"
#include "units/unit_fixture.h"
#include "support/error_lines.h"

namespace {

using game::UnitShikakeRomanSuji4;
using game::UnitShikakeZukei2x2;
using game::UnitShikakeZukei4;
using game::UnitShikakeZukei5;
using game::UnitShikakeZukeiKaiten4;
using game::UnitShikakeZukeiSuji2x2;
using unittest::UnitTest;

// A test builds a unit with Cells, fills its picture lists, calls Enter, taps through the numbered
// button messages, and reads the result from the image objects, from solved() or from the kept
// input in state(). Lists and answers have to be in place before Enter. Leave ends a visit, so
// that a second unit of the same kind can show what was kept.
class CyclerTest : public UnitTest {
protected:
    template <class T>
    T* Cells(std::vector<int> answer, const char* group = "GrpZukei") {
        auto* u = Build<T>(0);
        u->m_Kaito = std::move(answer);
        // The comparison adds 1 for the five-cell kind, so it gets Image1 to Image5 and the others
        // Image1 to Image4; Sprite needs the cell's object to exist.
        AddDisplay(group, "Image", 4 + (std::is_same_v<T, UnitShikakeZukei5> ? 1 : 0), false);
        return u;
    }
    std::string Sprite(int cell, const char* group = "GrpZukei") {
        return screen->Find(std::string("Unit/") + group + "/Image" + std::to_string(cell))
            ->GetComponent<engine::Image>()
            ->sprite();
    }
    // No frames pass between the taps, so the expectations also need each tap of a burst to count.
    void Taps(int cell, int times) {
        for (int i = 0; i < times; ++i) Send(("OnButton" + std::to_string(cell)).c_str());
    }
};

TEST_F(CyclerTest, PicturesWrapAtTheListsLength) {
    auto* u = Cells<UnitShikakeZukei4>({0, 0, 0, 0});
    u->m_SpriteList = {"a", "b", "c", "d"};
    Enter();
    EXPECT_EQ(Sprite(1), "a");
    Taps(1, 3);
    EXPECT_EQ(Sprite(1), "d");
    Taps(1, 1);
    EXPECT_EQ(Sprite(1), "a");
    Leave();
    auto* one = Cells<UnitShikakeZukei4>({0, 0, 0, 0});
    one->m_SpriteList = {"only"};
    Enter();
    Taps(2, 3);
    EXPECT_EQ(Sprite(2), "only");
    EXPECT_EQ(state().shikakePass["Zukei4"], "0000");
}

TEST_F(CyclerTest, KeptCellsComeBackAndTheFiveCellUnitStartsFresh) {
    auto* u = Cells<UnitShikakeZukei2x2>({1, 0, 3, 2});
    u->m_SpriteList = {"a", "b", "c", "d"};
    Enter();
    Taps(1, 1);
    Taps(3, 3);
    Taps(4, 2);
    // Two digits per cell here: indexes 1, 0, 3 and 2 are kept as 01, 00, 03 and 02. The next
    // visit turns them back into b, a, d, c.
    EXPECT_EQ(state().shikakePass["Zukei2x2"], "01000302");
    Leave();
    auto* again = Cells<UnitShikakeZukei2x2>({1, 0, 3, 2});
    again->m_SpriteList = {"a", "b", "c", "d"};
    Enter();
    EXPECT_EQ(Sprite(1) + Sprite(2) + Sprite(3) + Sprite(4), "badc");
    Send("OnOKButton");
    EXPECT_TRUE(again->solved());
    EXPECT_TRUE(state().shikakePass.empty());
    Leave();

    auto* five = Cells<UnitShikakeZukei5>({0, 0, 0, 0, 0});
    five->m_SpriteList = {"a", "b"};
    Enter();
    Taps(5, 1);
    Leave();
    Cells<UnitShikakeZukei5>({0, 0, 0, 0, 0})->m_SpriteList = {"a", "b"};
    Enter();
    EXPECT_EQ(Sprite(5), "a");
    EXPECT_TRUE(state().shikakePass.empty());
}

TEST_F(CyclerTest, TurningCellsMeetTheirAnswerByQuarterTurns) {
    auto* u = Cells<UnitShikakeZukeiKaiten4>({0, 2, 1, 3});
    Enter();
    Taps(2, 2);
    Taps(3, 1);
    Taps(4, 3);
    // A tap turns by -90 degrees about z, which reads back as 270 after one tap and 180 after two.
    EXPECT_NEAR(screen->Find("Unit/GrpZukei/Image3")->localEulerAngles().z, 270.0f, 1e-3f);
    EXPECT_NEAR(screen->Find("Unit/GrpZukei/Image2")->localEulerAngles().z, 180.0f, 1e-3f);
    Send("OnOKButton");
    EXPECT_TRUE(u->solved());
}

TEST_F(CyclerTest, PerCellListsWrapAtTheFirstAndAShortListShowsNothingPastItsEnd) {
    testsupport::ExpectErrorLine("cell 2 has 2 pictures for 3 steps");
    auto* u = Cells<UnitShikakeZukeiSuji2x2>({2, 0, 0, 0});
    u->m_SpriteList = {"a0", "a1", "a2"};
    u->m_Zukei2Sprite = {"b0", "b1"};
    u->m_Zukei3Sprite = {"c0", "c1", "c2", "c3"};
    u->m_Zukei4Sprite = {"d0", "d1", "d2"};
    Enter();
    EXPECT_TRUE(world().log().Contains("cell 2 has 2 pictures for 3 steps"));
    Taps(3, 3);
    EXPECT_EQ(Sprite(3), "c0") << "wraps at the first list's three";
    // Two taps put cell 2 on step 2, past its b0 and b1, so the image is empty. The third tap
    // below wraps it to 0, because the first list's length of 3 sets the cycle for this cell too.
    Taps(2, 2);
    EXPECT_EQ(Sprite(2), "");
    Taps(1, 2);
    Taps(2, 1);
    Send("OnOKButton");
    EXPECT_TRUE(u->solved());
}

TEST_F(CyclerTest, NumeralAnswersCountFromOne) {
    auto* u = Cells<UnitShikakeRomanSuji4>({1, 1, 1, 12}, "GrpRomanSuji");
    u->m_SpriteList.clear();
    for (int i = 1; i <= 12; ++i) u->m_SpriteList.push_back("R" + std::to_string(i));
    Enter();
    // The cell starts at index 0, so eleven taps reach index 11, which is R12 and matches the
    // answer 12; the three untouched cells match 1.
    Taps(4, 11);
    EXPECT_EQ(Sprite(4, "GrpRomanSuji"), "R12");
    Send("OnOKButton");
    EXPECT_TRUE(u->solved());
}

TEST_F(CyclerTest, MorePicturesThanAOneDigitKeyHoldsAreCut) {
    testsupport::ExpectErrorLine("is longer than its kept input holds; only the first 10 are used");
    auto* u = Cells<UnitShikakeZukei4>({0, 0, 0, 0});
    u->m_SpriteList.clear();
    for (int i = 0; i < 12; ++i) u->m_SpriteList.push_back("p" + std::to_string(i));
    Enter();
    EXPECT_TRUE(world().log().Contains("only the first 10"));
    // One digit holds indexes 0 to 9, so the tenth tap wraps to p0; with all twelve pictures in
    // use it would show p10.
    Taps(1, 10);
    EXPECT_EQ(Sprite(1), "p0");
}

}  // namespace
