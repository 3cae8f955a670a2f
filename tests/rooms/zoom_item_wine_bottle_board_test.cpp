// The wine bottle's close-up in the game's own scene: the bottle picked up, its lock
// worked by the board's buttons, the bottle turning into the opened bottle, and the
// bar answering again once the board is closed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/item_cell.h"
#include "core/item_controller.h"
#include "core/ui_controller.h"
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/ui.h"
#include "engine/ui_widgets.h"
#include "rooms/zoom_item_wine_bottle_board.h"
#include "support/game_fixture.h"

namespace {

using Board = game::ZoomItemWineBottleBoard;
namespace Item = game::Const::ItemInfo;

class WineBottleBoardTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(StartNewGameInScene());
        logStart = world().log().Count();  // the game start's own lines are not the board's
        itemCameraGrp = world().FindWithTag("RoomController")->Find("ItemCameraGrp");
        world().SendToTag("ItemController", "GetItem", Board::BOTTLE_ITEM_NO);
        Step();
        ASSERT_NE(board(), nullptr);
    }

    Board* board() {
        engine::Object* o = world().FindWithTag("ZoomItemBoard");
        return o ? o->GetComponent<Board>() : nullptr;
    }
    engine::Object* Part(const char* path) { return board()->object()->Find(path); }
    bool Tap(const char* path) { return engine::ui::TapObject(*Part(path)).delivered; }
    // Opens the lock and turns each dial to the given position, one turn at a time.
    void Dial(const std::vector<int>& target) {
        if (Part("ItemArea")->activeInHierarchy()) {
            ASSERT_TRUE(Tap("ItemArea"));
        }
        for (int i = 0; i < Board::DIAL_COUNT; ++i) {
            const std::string button = "ShikakeUI/GrpButtonObj/Button" + std::to_string(i + 1);
            while (board()->positions()[static_cast<std::size_t>(i)] != target[static_cast<std::size_t>(i)]) {
                ASSERT_TRUE(Tap(button.c_str()));
                Step(9);  // one eighth of a second and a frame to spare
            }
        }
    }
    // The numbers shown over the six buttons, left to right.
    std::string Numbers() {
        std::string shown;
        for (int i = 1; i <= Board::DIAL_COUNT; ++i) {
            const std::string path = "ShikakeUI/GrpTextObj/Text" + std::to_string(i);
            shown += Part(path.c_str())->GetComponent<engine::Text>()->text();
        }
        return shown;
    }
    int Plays(const std::string& clip) {
        int n = 0;
        for (const auto& e : dynamic_cast<engine::HeadlessAudio&>(*world().services().audio).Events()) {
            n += e.kind == engine::SoundEvent::Kind::Play && e.clip == clip;
        }
        return n;
    }
    game::ItemCell* Cell() { return game::ItemController::Find(world())->Cells().at(0); }
    int& info(int itemNo) { return state().itemInfo[static_cast<std::size_t>(itemNo)]; }
    bool ev(int n) { return state().eventInfo[static_cast<std::size_t>(n)]; }
    void Close() {
        ASSERT_TRUE(Tap("CloseButton"));
        Step(15);  // the 0.2 s punch
    }
    std::vector<int> Answer() { return board()->m_Ango; }
    std::string Errors() {
        std::string out;
        for (const auto& line : world().log().LinesSince(logStart)) {
            if (line.text.find("ERROR") != std::string::npos) out += line.text + "\n";
        }
        return out;
    }

    engine::Object* itemCameraGrp = nullptr;
    std::size_t logStart = 0;
};

TEST_F(WineBottleBoardTest, OpensOnTheBottleWithItsDialsAndTheLockHidden) {
    EXPECT_EQ(board()->m_ItemNo, 2);
    EXPECT_TRUE(itemCameraGrp->activeSelf());
    ASSERT_NE(board()->itemObject(), nullptr);
    EXPECT_EQ(board()->itemObject()->name(), "Model2");
    for (int i = 0; i < Board::DIAL_COUNT; ++i) EXPECT_NE(board()->dial(i), nullptr) << i;
    EXPECT_TRUE(Part("ItemArea")->activeSelf());
    EXPECT_FALSE(Part("ShikakeUI")->activeSelf());

    ASSERT_TRUE(Tap("ItemArea"));
    EXPECT_EQ(board()->itemObject()->localPosition(), Board::kLockViewPosition);
    EXPECT_EQ(board()->itemObject()->localScale(), glm::vec3(1.0f));
    EXPECT_FALSE(Part("ItemArea")->activeSelf());
    EXPECT_TRUE(Part("ShikakeUI/GrpButtonObj")->activeInHierarchy());
    EXPECT_EQ(Errors(), "");
}

TEST_F(WineBottleBoardTest, ADialTurnsAStepAboutItsOwnYHoldingTheInputLock) {
    ASSERT_TRUE(Tap("ItemArea"));
    const int clicks = Plays("DialSwitchSound");
    ASSERT_TRUE(Tap("ShikakeUI/GrpButtonObj/Button3"));
    EXPECT_TRUE(state().onMoveLock);
    EXPECT_EQ(state().shikakePass["Dial6"], "001000");
    EXPECT_EQ(Numbers(), "001000");  // the number changes with the tap, before the turn ends
    EXPECT_EQ(Plays("DialSwitchSound"), clicks + 1);
    ASSERT_TRUE(Tap("ShikakeUI/GrpButtonObj/Button4"));  // dropped: a dial turns
    EXPECT_EQ(state().shikakePass["Dial6"], "001000");
    Step(9);
    EXPECT_FALSE(state().onMoveLock);
    EXPECT_FALSE(board()->turning());
    const glm::quat expected = glm::quat(glm::radians(glm::vec3(0.0f, -45.0f, 0.0f)));
    EXPECT_NEAR(std::abs(glm::dot(board()->dial(2)->localRotation(), expected)), 1.0f, 1e-4f);
}

TEST_F(WineBottleBoardTest, OkBeforeTheClueOnlyPlaysTheLockSoundEvenWhileADialTurns) {
    Dial(Answer());
    // Moves the first dial one past its answer and leaves it turning, so that OK is tapped in
    // mid-turn. The Dial call further down brings it round again with seven more steps.
    ASSERT_TRUE(Tap("ShikakeUI/GrpButtonObj/Button1"));
    ASSERT_TRUE(board()->turning());
    const int locks = Plays("LockKeySound");
    ASSERT_TRUE(Tap("ShikakeUI/GrpButtonObj/OKButton"));
    EXPECT_EQ(Plays("LockKeySound"), locks + 1);
    Dial(Answer());
    ASSERT_TRUE(Tap("ShikakeUI/GrpButtonObj/OKButton"));
    EXPECT_EQ(Plays("LockKeySound"), locks + 2);
    EXPECT_FALSE(ev(Board::BOTTLE_OPENED_EVENT_NO));
    // The combination is logged when OK compares it. Its absence shows that without the clue event
    // even the right dials are not compared.
    EXPECT_FALSE(world().log().Contains("ango = "));
}

TEST_F(WineBottleBoardTest, WrongDialsPlayTheLockSoundAndStay) {
    game::ApplicationController::SaveEventInfoProc(Board::LOCK_CLUE_EVENT_NO);
    std::vector<int> wrong = Answer();
    // Only the last dial is off, by one step; the remainder keeps it within 0 to 7, so an answer
    // of 7 becomes 0.
    wrong[5] = (wrong[5] + 1) % 8;
    Dial(wrong);
    const int locks = Plays("LockKeySound");
    ASSERT_TRUE(Tap("ShikakeUI/GrpButtonObj/OKButton"));
    EXPECT_EQ(Plays("LockKeySound"), locks + 1);
    EXPECT_FALSE(ev(Board::BOTTLE_OPENED_EVENT_NO));
    EXPECT_EQ(board()->positions(), wrong);
    EXPECT_FALSE(board()->busy());
    std::string digits;
    for (int p : wrong) digits += std::to_string(p);
    EXPECT_TRUE(world().log().Contains("ango = " + digits));
    EXPECT_EQ(state().shikakePass["Dial6"], digits);
}

// The right dials open the bottle with its event, in one commit: item 2 is used up and
// item 3 takes its slot and its cell at once; the close-up shows the opened bottle, with
// its sound, a second later.
TEST_F(WineBottleBoardTest, RightDialsOpenTheBottleAndAfterASecondItShowsItem3) {
    game::ApplicationController::SaveEventInfoProc(Board::LOCK_CLUE_EVENT_NO);
    Dial(Answer());
    const int gets = Plays("GetItemSound");
    ASSERT_TRUE(Tap("ShikakeUI/GrpButtonObj/OKButton"));
    EXPECT_TRUE(ev(Board::BOTTLE_OPENED_EVENT_NO));
    EXPECT_EQ(state().shikakePass.count("Dial6"), 0u);
    EXPECT_FALSE(Part("CloseButton")->activeSelf());
    EXPECT_FALSE(Part("ShikakeUI/GrpButtonObj")->activeSelf());
    EXPECT_TRUE(board()->busy());
    EXPECT_EQ(info(2), Item::DELETE_ITEM);
    EXPECT_EQ(info(3), Item::ZOOM_ITEM);
    EXPECT_EQ(state().itemTBL[0], 3);
    EXPECT_EQ(Cell()->itemNo(), 3);
    EXPECT_EQ(board()->m_ItemNo, 3);
    EXPECT_FALSE(memoryStore().HasUnsavedChanges());

    Step(55);  // not yet a second: still the closed bottle on show
    EXPECT_EQ(board()->itemObject()->name(), "Model2");
    EXPECT_EQ(Plays("GetItemSound"), gets);
    Step(10);
    Step();
    ASSERT_NE(board()->itemObject(), nullptr);
    EXPECT_EQ(board()->itemObject()->name(), "Model3");
    EXPECT_EQ(itemCameraGrp->Find("itemObj")->Children().size(), 1u);
    EXPECT_EQ(Plays("GetItemSound"), gets + 1);
    EXPECT_TRUE(Part("CloseButton")->activeSelf());
    EXPECT_FALSE(board()->busy());

    // The opened bottle has no lock any more.
    ASSERT_TRUE(Tap("ItemArea"));
    EXPECT_FALSE(Part("ShikakeUI")->activeSelf());
    Close();
    EXPECT_EQ(info(3), Item::GET_ITEM);
    EXPECT_EQ(board(), nullptr);
    EXPECT_EQ(Errors(), "");
}

// The board may be gone within that second (the game quit or killed, another item's
// close-up opened): what the store holds is the opened bottle all the same, so that the
// continued game has item 3 and the glasses can be filled.
TEST_F(WineBottleBoardTest, ABoardGoneInTheSecondAfterTheRightDialsLeavesTheOpenedBottleSaved) {
    game::ApplicationController::SaveEventInfoProc(Board::LOCK_CLUE_EVENT_NO);
    Dial(Answer());
    ASSERT_TRUE(Tap("ShikakeUI/GrpButtonObj/OKButton"));
    world().Destroy(board()->object());
    Step(90);
    memoryStore().SimulateRestart();
    const std::string items = memoryStore().GetString(game::Const::PlayerPrefsKey::ItemInfo);
    ASSERT_EQ(items.size(), 60u);
    EXPECT_EQ(items[2] - '0', Item::DELETE_ITEM);
    EXPECT_EQ(items[3] - '0', Item::ZOOM_ITEM);
    EXPECT_EQ(memoryStore().GetInt("Item1"), 3);
    EXPECT_EQ(memoryStore().GetString(game::Const::PlayerPrefsKey::EventInfo)[Board::BOTTLE_OPENED_EVENT_NO], '1');
}

TEST_F(WineBottleBoardTest, ClosingGivesTheCellBackAndTheDialsAreKeptForTheNextOpening) {
    Dial({2, 0, 0, 0, 0, 7});
    EXPECT_EQ(Numbers(), "200007");
    Close();
    EXPECT_EQ(board(), nullptr);
    EXPECT_FALSE(itemCameraGrp->activeSelf());
    EXPECT_EQ(info(2), Item::GET_ITEM);
    EXPECT_TRUE(world().FindWithTag("CanvasUI")->Find("GameUIObj/GameUIMoveButtonCanvas")->activeSelf());

    // The cell answers: a first tap selects the bottle, a second zooms it again.
    ASSERT_TRUE(engine::ui::TapObject(*Cell()->object()).delivered);
    EXPECT_EQ(info(2), Item::SELECT_ITEM);
    ASSERT_TRUE(engine::ui::TapObject(*Cell()->object()).delivered);
    Step();
    ASSERT_NE(board(), nullptr);
    EXPECT_EQ(board()->positions(), (std::vector<int>{2, 0, 0, 0, 0, 7}));
    EXPECT_EQ(Numbers(), "200007");  // a dial past the last step is read back as it stands
    const glm::quat two = glm::quat(glm::radians(glm::vec3(0.0f, -90.0f, 0.0f)));
    EXPECT_NEAR(std::abs(glm::dot(board()->dial(0)->localRotation(), two)), 1.0f, 1e-4f);
    const glm::quat seven = glm::quat(glm::radians(glm::vec3(0.0f, -315.0f, 0.0f)));
    EXPECT_NEAR(std::abs(glm::dot(board()->dial(5)->localRotation(), seven)), 1.0f, 1e-4f);
    EXPECT_EQ(itemCameraGrp->Find("itemObj")->Children().size(), 1u);
}

}  // namespace
