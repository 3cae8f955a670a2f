// The two page sets that choose their pages by the game, opened on the game's own
// boards: the ladder's hint by event 21, the statue's answer by the riddle variant.
#include "rooms/pages_43_40.h"

#include <gtest/gtest.h>

#include <string>

#include "extras/hint.h"
#include "page_set_fixture.h"

namespace {

using game::rooms::ZelAnswer40;
using game::rooms::ZelHint43;

class RoomPagesTest : public roomtest::PageSetTest {
protected:
    // The pages the set at `setPath` shows, walked by the right arrow to its end and then
    // by the left arrow back to its start ("12|1"); then it is closed.
    std::string Walk(const std::string& setPath) {
        auto shown = [&] {
            std::string s;
            for (int i = 1; i <= 6; ++i) {
                engine::Object* page = Board(setPath + "/Page" + std::to_string(i));
                if (page && page->activeInHierarchy()) s += std::to_string(i);
            }
            return s;
        };
        std::string out = shown();
        for (int guard = 0; guard < 8 && Tap(setPath + "/HintRightButton"); ++guard) {
            Wait(0.2f);
            out += shown();
        }
        out += "|";
        for (int guard = 0; guard < 8 && Tap(setPath + "/HintLeftButton"); ++guard) {
            Wait(0.2f);
            out += shown();
        }
        CloseSet(setPath);
        return out;
    }
};

TEST_F(RoomPagesTest, TheLadderHintShowsItsFirstTwoPagesBeforeTheHalfwaySwingAndItsLastTwoAfter) {
    // The hint button shows the first step not done: the ladder's.
    for (int e : game::HintController::kHintOrder) {
        if (e == 43) break;
        state().eventInfo[static_cast<std::size_t>(e)] = true;
    }
    for (const bool tochu : {false, true}) {
        state().eventInfo[21] = tochu;
        ASSERT_NE(OpenHint<ZelHint43>(43), nullptr);
        EXPECT_EQ(Walk("HintBoard/Hint43"), tochu ? "34|3" : "12|1") << tochu;
    }
}

TEST_F(RoomPagesTest, TheStatueAnswerOpensOnTheVariantsOwnTwoPages) {
    const std::pair<int, const char*> cases[] = {{0, "12|1"}, {1, "34|3"}, {2, "56|5"}, {5, "56|5"}};
    for (const auto& [variant, walk] : cases) {
        state().nezumiNazoPattern = variant;
        ASSERT_NE(OpenAnswer<ZelAnswer40>(40), nullptr);
        EXPECT_EQ(Walk("AnswerBoard/Answer40"), walk) << variant;
    }
}

TEST_F(RoomPagesTest, TheStatueAnswerPosesTheArmsAndPutsThePlayersPosesBack) {
    engine::Object* statue = world().FindWithTag("RoomController")->Find("ShikakeObj/ShikakeNezumiStatu");
    ASSERT_NE(statue, nullptr);
    auto arms = [statue] {
        std::string s;
        for (const char* arm : {"Migi", "Hidari"}) {
            for (int i = 0; i < 3; ++i) s += statue->Find(arm + std::to_string(i))->activeSelf() ? std::to_string(i) : "";
        }
        return s;
    };
    EXPECT_EQ(arms(), "00");
    state().nezumiNazoPattern = 1;
    ASSERT_NE(OpenAnswer<ZelAnswer40>(40), nullptr);
    Wait(0.2f);
    EXPECT_EQ(arms(), "11") << "variant 1's answer on its first page";
    CloseSet("AnswerBoard/Answer40");
    EXPECT_EQ(arms(), "00");
}

}  // namespace
