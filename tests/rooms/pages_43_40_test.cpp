// The two page sets that choose their pages by the game, opened on the game's own
// boards: the ladder's hint by event 21, the statue's answer by the riddle variant.
#include "rooms/pages_43_40.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/object.h"
#include "extras/hint.h"
#include "extras/scene_fixture.h"

namespace {

using game::rooms::ZelAnswer40;
using game::rooms::ZelHint43;

class RoomPagesTest : public extrastest::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Start();
        Send("StartNewGame");
        Wait(2.0f);
        state().onMoveLock = false;
    }
    // Opens the set and walks it with the arrows: the pages it shows, in order, first
    // by the right arrow to its end and then by the left arrow back to its start.
    std::string Walk(const std::string& board, const std::string& name) {
        auto shown = [&] {
            std::string s;
            for (int i = 1; i <= 6; ++i) {
                engine::Object* page = Board(board + "/" + name + "/Page" + std::to_string(i));
                if (page && page->activeInHierarchy()) s += std::to_string(i);
            }
            return s;
        };
        std::string out = shown();
        for (int guard = 0; guard < 8 && Tap(board + "/" + name + "/HintRightButton"); ++guard) {
            Wait(0.2f);
            out += shown();
        }
        out += "|";
        for (int guard = 0; guard < 8 && Tap(board + "/" + name + "/HintLeftButton"); ++guard) {
            Wait(0.2f);
            out += shown();
        }
        EXPECT_TRUE(Tap(board + "/" + name + "/HintCloseButton"));
        Wait(0.2f);
        EXPECT_EQ(Board(board), nullptr);
        return out;
    }
};

TEST_F(RoomPagesTest, TheLadderHintShowsItsFirstTwoPagesBeforeTheHalfwaySwingAndItsLastTwoAfter) {
    for (const bool tochu : {false, true}) {
        // The hint button shows the first step not done: the ladder's.
        for (int e : game::HintController::kHintOrder) {
            if (e == 43) break;
            state().eventInfo[static_cast<std::size_t>(e)] = true;
        }
        state().eventInfo[21] = tochu;
        Send("DispHintBoard");
        Step();
        engine::Object* setObj = Board("HintBoard/Hint43");
        ASSERT_NE(setObj, nullptr);
        auto* set = setObj->GetComponent<ZelHint43>();
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(Walk("HintBoard", "Hint43"), tochu ? "34|3" : "12|1") << tochu;
    }
}

TEST_F(RoomPagesTest, TheStatueAnswerOpensOnTheVariantsOwnTwoPages) {
    const std::pair<int, const char*> cases[] = {{0, "12|1"}, {1, "34|3"}, {2, "56|5"}, {5, "56|5"}};
    for (const auto& [variant, walk] : cases) {
        state().nezumiNazoPattern = variant;
        state().hintNo = 40;
        Send("DispAnswerBoard");
        Step();
        engine::Object* setObj = Board("AnswerBoard/Answer40");
        ASSERT_NE(setObj, nullptr);
        auto* set = setObj->GetComponent<ZelAnswer40>();
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(Walk("AnswerBoard", "Answer40"), walk) << variant;
    }
}

}  // namespace
