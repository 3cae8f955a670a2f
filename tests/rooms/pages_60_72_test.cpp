// The two answer sets that pose the room themselves, opened on the game's own board:
// the test-tube sliders at their solution heights and the bed board's dials set page
// by page, each put back as it stood when the board closes.
#include "rooms/pages_60_72.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/object.h"
#include "page_set_fixture.h"

namespace {

using game::rooms::ZelAnswer60;
using game::rooms::ZelAnswer72;

// Dial and slider numbers start at 1, as in the object names, so the tests subtract 1 to index
// their arrays.
class AnswerPagesTest : public roomtest::PageSetTest {
protected:
    template <class T>
    T* Open(int hintNo) {
        return OpenAnswer<T>(hintNo);
    }
    // A failed ASSERT inside CloseSet ends only CloseSet, so the caller still runs its put-back
    // checks.
    void Close(int hintNo) { CloseSet("AnswerBoard/Answer" + std::to_string(hintNo)); }
    // Only the sign of `by` counts: each call presses one arrow handler once, so going back two
    // pages takes two calls.
    void Turn(game::PageSet* set, int by) {
        by > 0 ? set->OnRightButton() : set->OnLeftButton();
        Wait(0.2f);
    }
    engine::Object* Dial(int n) {
        return world().FindWithTag("Hiraki7")->Find("zel_tenmon_bed_board_hiraki/zel_tenmon_bed_board_hiraki_dial" +
                                                     std::to_string(n));
    }
    engine::Object* Slide(int n) {
        return world().FindWithTag("Hiraki6")->Find("zel_shikake_takasa_slide" + std::to_string(n));
    }
    // Angles above 180 become negative, so a dial read as 359.9995 gives -0.0005 and still passes
    // as 0 within the 1e-3 tolerance.
    static float DialZ(engine::Object* d) {
        const float z = d->localEulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }
};

TEST_F(AnswerPagesTest, AnswerSeventyTwoSetsOneMoreScrewEachPageAndPutsThemBack) {
    std::array<glm::quat, 4> before;
    for (int n = 1; n <= 4; ++n) {
        ASSERT_NE(Dial(n), nullptr);
        // The dials start at 90, 180, 270 and 360 degrees, so the first three visibly differ from
        // the zeros expected on page 0. The rotation is read back after the set, because the final
        // comparison is exact.
        Dial(n)->SetLocalEulerAngles({0.0f, 0.0f, 90.0f * static_cast<float>(n)});
        before[static_cast<std::size_t>(n - 1)] = Dial(n)->localRotation();
    }
    auto* set = Open<ZelAnswer72>(72);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->m_LastPageNo, 4) << "a page for the chart, then one per screw";
    // Per page, the four screws as the page shows them: each later page adds one answer.
    const std::array<std::array<float, 4>, 5> shown{{
        {0, 0, 0, 0}, {45, 0, 0, 0}, {45, 135, 0, 0}, {45, 135, 0, 0}, {45, 135, 0, 90}}};
    // Rows 2 and 3 are equal because the third screw's expected angle is 0, where it already
    // stands.
    for (int page = 0; page <= 4; ++page) {
        if (page > 0) Turn(set, +1);
        for (int n = 1; n <= 4; ++n) {
            EXPECT_NEAR(DialZ(Dial(n)), shown[static_cast<std::size_t>(page)][static_cast<std::size_t>(n - 1)], 1e-3f)
                << "page " << page << ", screw " << n;
        }
    }
    // Two turns from page 4 lead to page 2: screw 2 keeps its 135 while screw 4 goes from 90 back
    // to 0.
    Turn(set, -1);
    Turn(set, -1);
    EXPECT_NEAR(DialZ(Dial(2)), 135.0f, 1e-3f);
    EXPECT_NEAR(DialZ(Dial(4)), 0.0f, 1e-3f) << "shown again by the left arrow, a page undoes the screws set after it";
    Close(72);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(Dial(n)->localRotation(), before[static_cast<std::size_t>(n - 1)]) << n;
}

TEST_F(AnswerPagesTest, AnswerSixtySetsTheSolutionHeightsAndPutsTheSlidersBack) {
    std::array<glm::vec3, 5> before;
    for (int n = 1; n <= 5; ++n) {
        ASSERT_NE(Slide(n), nullptr);
        before[static_cast<std::size_t>(n - 1)] = Slide(n)->localPosition();
    }
    // Moved before the set opens, so restoring a fixed built height instead of the height found on
    // opening would fail for this slider.
    Slide(2)->SetLocalPosition(before[1] + glm::vec3(0.0f, 0.05f, 0.0f));
    before[1] = Slide(2)->localPosition();
    // The heights are checked after the single Step inside OpenAnswer, so they must be in place by
    // then.
    ASSERT_NE(Open<ZelAnswer60>(60), nullptr);
    for (int n = 1; n <= 5; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        EXPECT_FLOAT_EQ(Slide(n)->localPosition().y, ZelAnswer60::m_SeikaiPosY[i]);
        EXPECT_FLOAT_EQ(Slide(n)->localPosition().x, before[i].x) << "x and z kept";
        EXPECT_FLOAT_EQ(Slide(n)->localPosition().z, before[i].z);
    }
    Close(60);
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(Slide(n)->localPosition(), before[static_cast<std::size_t>(n - 1)]) << n;
}

}  // namespace
