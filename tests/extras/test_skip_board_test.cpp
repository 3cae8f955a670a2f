// The developer step skipper on the shipped board: its pages and labels, what a skip
// leaves in the state and the store, and that every skipped-to state asks the hint
// for the step that lies ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/const.h"
#include "engine/object.h"
#include "engine/ui_widgets.h"
#include "extras/hint.h"
#include "extras/scene_fixture.h"
#include "extras/test_skip_board.h"

namespace {

namespace Key = game::Const::PlayerPrefsKey;
namespace ItemInfo = game::Const::ItemInfo;
using game::HintController;
using game::TestSkipBoard;

// Each test drives the skipper through its buttons, then compares the live game state with what
// the memory store holds, so a step that is set but not saved is noticed. Open, Skip and Step run
// in that order; the small readers below turn state and store into the same shape so that one
// expected value serves both.
class TestSkipBoardTest : public extrastest::SceneTest {
protected:
    // Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, not
    // the test that called it.
    void Open() {
        Send("DispTestSkipBoard");
        Step();
        ASSERT_NE(Board("TestSkipBoard"), nullptr);
    }
    // Needs an open board, as the lookup is used without a null check. The reference is good only
    // while the board exists.
    TestSkipBoard& Skipper() { return *Board("TestSkipBoard")->GetComponent<TestSkipBoard>(); }
    // Opens the board and taps button n, turning to page 2 first where it lives.
    void Skip(int n) {
        Open();
        // Numbering runs on across the pages, so the button keeps its own number in the path: 38
        // becomes "TestSkipBoard/P2Obj/SkipButton38", reached after one turn of the page.
        if (n > TestSkipBoard::kButtonsPerPage) {
            ASSERT_TRUE(Tap("TestSkipBoard/P1Obj/NextButton"));
        }
        const std::string page = n > TestSkipBoard::kButtonsPerPage ? "P2Obj" : "P1Obj";
        ASSERT_TRUE(Tap("TestSkipBoard/" + page + "/SkipButton" + std::to_string(n))) << n;
        Step();
    }
    // The marker keeps a key that was never written apart from one holding an empty string.
    std::string Stored(const char* key) { return memoryStore().TryGetString(key).value_or("<none>"); }
    std::vector<int> Slots() { return {state().itemTBL.begin(), state().itemTBL.end()}; }
    // A slot without a stored value reads as -1, which matches neither an item number nor the 99
    // of an empty slot, so a missing key fails the comparison.
    std::vector<int> StoredSlots() {
        std::vector<int> out;
        for (const char* key : Key::Item) out.push_back(memoryStore().TryGetInt(key).value_or(-1));
        return out;
    }
    int EventCount() { return static_cast<int>(std::count(state().eventInfo.begin(), state().eventInfo.end(), true)); }
    bool TitleShown() { return world().Find("CanvasUI/TitleUIObj")->activeSelf(); }
};

TEST_F(TestSkipBoardTest, ShowsTheGivenLabelsHidesTheEmptyOnesAndTurnsPages) {
    Start();
    Open();
    engine::Object* first = Board("TestSkipBoard/P1Obj/SkipButton1");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->Find("Text")->GetComponent<engine::Text>()->text(), "ボタン押し\nロケット");
    EXPECT_TRUE(Board("TestSkipBoard/P1Obj")->activeSelf());
    EXPECT_FALSE(Board("TestSkipBoard/P2Obj")->activeSelf());
    EXPECT_TRUE(Tap("TestSkipBoard/P1Obj/NextButton"));
    EXPECT_FALSE(Board("TestSkipBoard/P1Obj")->activeSelf());
    // Asks for the whole chain of parents, so this also proves that page 2 is on; the unlabelled
    // buttons below are asked for their own flag alone, since their page is open.
    EXPECT_TRUE(Board("TestSkipBoard/P2Obj/SkipButton38")->activeInHierarchy());
    EXPECT_EQ(Board("TestSkipBoard/P2Obj/SkipButton38/Text")->GetComponent<engine::Text>()->text(), "全クリア");
    for (int n : {39, 50, 64}) {
        EXPECT_FALSE(Board("TestSkipBoard/P2Obj/SkipButton" + std::to_string(n))->activeSelf()) << n;
    }
    EXPECT_TRUE(Tap("TestSkipBoard/P2Obj/BackButton"));
    EXPECT_TRUE(Board("TestSkipBoard/P1Obj")->activeSelf());
    EXPECT_FALSE(Board("TestSkipBoard/P2Obj")->activeSelf());
    EXPECT_FALSE(world().log().Contains("TestSkipBoard:"));
}

TEST_F(TestSkipBoardTest, SkipsLeaveTheStepsStateStoredAndGoToTheTitle) {
    // Comparing whole vectors also fixes the slot count at 20.
    const std::vector<int> empty(20, 99);
    struct Case {
        int button;
        int events;
        std::vector<int> slots;
        std::string sockets;
    };
    // The index is the slot and the value the item: after step 22, slot 0 holds 21, slot 2 holds
    // 24 and slot 3 holds 25, with slot 1 left as a gap. After step 38 only slot 1 is filled.
    std::vector<int> after22(20, 99), after38(20, 99);
    after22[0] = 21, after22[2] = 24, after22[3] = 25;
    after38[1] = 24;
    // All cases run in one world, so each skip starts from what the last one left. Button 38 must
    // therefore empty slots 0, 2 and 3 that button 22 filled. The last field has one digit for
    // each of the six sockets.
    const std::vector<Case> cases = {
        {1, 0, empty, "999999"}, {3, 4, empty, "999999"}, {22, 55, after22, "999999"}, {38, 106, after38, "012345"}};
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        Skip(c.button);
        EXPECT_EQ(Board("TestSkipBoard"), nullptr);
        EXPECT_TRUE(TitleShown());
        EXPECT_EQ(EventCount(), c.events);
        EXPECT_EQ(Slots(), c.slots);
        EXPECT_EQ(StoredSlots(), c.slots);
        // The store gives an optional here, so a missing key fails instead of passing as a default
        // number.
        EXPECT_EQ(memoryStore().TryGetInt(Key::SaveGameOn), game::Const::SaveGame::DATA_ARI);
        EXPECT_EQ(Stored(Key::EnergyBallPassPos), c.sockets);
        // Builds the expected save text from the live flags: character e is '1' when event e is
        // set, and the length is the full event count.
        std::string flags(game::Const::EVENT_COUNT, '0');
        for (std::size_t e = 0; e < flags.size(); ++e) flags[e] = state().eventInfo[e] ? '1' : '0';
        EXPECT_EQ(Stored(Key::EventInfo), flags);
    }
    EXPECT_FALSE(world().log().Contains("TestSkipBoard:"));
}

TEST_F(TestSkipBoardTest, StepStatesOfTheEdgeButtons) {
    Start();
    Skip(1);
    EXPECT_EQ(EventCount(), 0);
    // Item states are stored as one digit per item, indexed by item number; with nothing touched
    // that is 60 zeros.
    EXPECT_EQ(Stored(Key::ItemInfo), std::string(60, '0'));

    Skip(3);
    // Together with the count of 4 in the test above, this pins the set to exactly events 1 to 4.
    for (int e = 1; e <= 4; ++e) EXPECT_TRUE(state().eventInfo[static_cast<std::size_t>(e)]) << e;
    EXPECT_EQ(state().itemInfo[1], ItemInfo::DELETE_ITEM);
    EXPECT_EQ(Stored(Key::ItemInfo)[1], '9');

    Skip(22);
    // The held items are the same three that fill the slots after this skip, so the item states
    // and the slot table agree.
    for (int item : {21, 24, 25}) EXPECT_EQ(state().itemInfo[static_cast<std::size_t>(item)], ItemInfo::GET_ITEM) << item;
    for (int item : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 22, 23}) {
        EXPECT_EQ(state().itemInfo[static_cast<std::size_t>(item)], ItemInfo::DELETE_ITEM) << item;
    }
    for (int item : {13, 26, 30}) EXPECT_EQ(state().itemInfo[static_cast<std::size_t>(item)], ItemInfo::NO_ITEM) << item;

    Skip(38);
    EXPECT_EQ(state().energyBallPassPos, (std::array<int, 6>{0, 1, 2, 3, 4, 5}));
    // Goes through every item number, so an item wrongly left in hand is found as well as a
    // missing 24.
    for (int item = 0; item < game::Const::ITEM_COUNT; ++item) {
        const bool held = state().itemInfo[static_cast<std::size_t>(item)] == ItemInfo::GET_ITEM;
        EXPECT_EQ(held, item == 24) << item;
    }
}

TEST_F(TestSkipBoardTest, ASkipDuringAGameDiscardsItsProgress) {
    Start();
    Send("StartNewGame");
    Wait(2.0f);
    // These three marks lie outside what step 3 sets, so if any survives, the skip was laid over
    // the running game instead of replacing it.
    state().eventInfo[100] = true;
    state().hintInfo[41] = true;
    state().itemTBL[5] = 13;
    Skip(3);
    EXPECT_FALSE(state().eventInfo[100]);
    EXPECT_FALSE(state().hintInfo[41]);
    EXPECT_EQ(state().itemTBL[5], 99);
    // The hint record must be gone from the store, not written as a row of zeros.
    EXPECT_EQ(Stored(Key::HintInfo), "<none>");
    EXPECT_TRUE(TitleShown());
}

TEST_F(TestSkipBoardTest, AfterEverySkipTheHintButtonAsksForTheNextStep) {
    Start();
    // Takes a copy, because the board is destroyed before the table is used.
    Open();
    // The board's own table says what lies ahead: the first hint-order event of step N+1.
    const std::vector<std::vector<int>> steps = Skipper().m_StepEventNo;
    world().Destroy(Board("TestSkipBoard"));
    Step();
    ASSERT_EQ(steps.size(), 38u);
    const auto& order = HintController::kHintOrder;
    // Picks the event that stands earliest in the hint order, whatever its place in the list. An
    // event outside the order gives end(), which is never less than bestAt, so it is passed over;
    // a list with no match gives 0.
    auto firstInOrder = [&order](const std::vector<int>& events) {
        int best = 0;
        auto bestAt = order.end();
        for (int e : events) {
            auto at = std::find(order.begin(), order.end(), e);
            if (at < bestAt) bestAt = at, best = e;
        }
        return best;
    };
    for (int n = 1; n <= 38; ++n) {
        SCOPED_TRACE(n);
        Skip(n);
        // Goes in through continue, so the hint is worked out after the normal way into a saved
        // game.
        Send("StartLoadGame");
        Wait(2.0f);
        state().onMoveLock = false;
        ASSERT_TRUE(engine::ui::TapPath(world(), "CanvasUI/GameUIObj/GameUICanvas/MenuObj/HintButton").delivered);
        Wait(0.3f);
        // The table counts from zero, so steps[n] is step n+1: after button 1 the hint must come
        // from steps[1]. After button 38 nothing lies ahead and 0 is expected.
        EXPECT_EQ(state().hintNo, n < 38 ? firstInOrder(steps[static_cast<std::size_t>(n)]) : 0);
        // Clears away a hint board if one opened and returns to the title, so the next round
        // starts from the same place.
        if (engine::Object* board = world().FindWithTag("HintBoard")) board->SendMessage("CloseProc");
        Step();
        Send("DispTitle");
        Step();
    }
}

TEST_F(TestSkipBoardTest, CloseButtonPunchesThenClosesAndKeepsTheProgress) {
    Start();
    state().eventInfo[5] = true;
    Open();
    EXPECT_TRUE(Tap("TestSkipBoard/CloseButton"));
    EXPECT_TRUE(Tap("TestSkipBoard/CloseButton"));  // busy: no second sound
    EXPECT_EQ(Played("TapSystemButtonSound"), 1);
    Wait(0.1f);
    // The board is still there after 0.1 s and gone after 0.25 s in total, which brackets the
    // length of the punch without fixing its exact frame.
    EXPECT_NE(Board("TestSkipBoard"), nullptr);
    Wait(0.15f);
    EXPECT_EQ(Board("TestSkipBoard"), nullptr);
    EXPECT_TRUE(state().eventInfo[5]);
}

}  // namespace
