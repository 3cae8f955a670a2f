// The picture board: selecting and putting back, exchanges judged at once, moves into
// the free cell, the item piece set from the item bar, the board read from where the
// pieces lie at every entry, no taps after completion and bad piece settings.
#include <gtest/gtest.h>

#include "support/error_lines.h"

#include "core/const.h"
#include "units/picture_board_units.h"
#include "units/unit_fixture.h"

namespace {

using namespace game;
using Board = UnitShikakePicturePuzzle3x4;

constexpr int kItem = 20;
// Indexed by cell 0 to 11, four to a row: cell 4 is OnButton2a and cell 11 is OnButton3d.
constexpr const char* kTaps[] = {"OnButton1a", "OnButton1b", "OnButton1c", "OnButton1d",
                                 "OnButton2a", "OnButton2b", "OnButton2c", "OnButton2d",
                                 "OnButton3a", "OnButton3b", "OnButton3c", "OnButton3d"};

// Pieces are numbered 1 to 12 and cells 0 to 11, so piece p belongs in cell p - 1, and board()
// holds a piece number or PARTS_NASHI for each cell. SetUp lays the pieces out, a test may move
// them with Place, and Enter makes the unit read the board from their positions. A Place after
// that would move the object without telling the unit.
class PictureTest : public unittest::UnitTest {
protected:
    void SetUp() override {
        // The base has to run first, since the board is created under its room.
        UnitTest::SetUp();
        engine::Object* board = world().CreateObject("Board", room);
        for (int p = 1; p <= 12; ++p) world().CreateObject("P" + std::to_string(p), board);
        // Pieces 1 to 11 in their own cells; piece 12 is the item, off the board.
        for (int p = 1; p <= 11; ++p) Place(p, p - 1);
        Piece(12)->SetLocalPosition({3.0f, 3.0f, 0.0f});
    }
    Board* Make() {
        auto* u = Build<Board>(0);
        for (int p = 1; p <= 12; ++p) u->m_PicturePath[static_cast<std::size_t>(p - 1)] = "Board/P" + std::to_string(p);
        u->m_SetPartsNo = 12;
        u->m_SetItemNo = kItem;
        // Event 30 records that the item piece was set and event 31 that the picture is complete.
        u->m_SetItemEventNo = 30;
        u->m_EventNo = 31;
        return u;
    }
    engine::Object* Piece(int p) const { return room->Find("Board/P" + std::to_string(p)); }
    void Place(int piece, int cell) { Piece(piece)->SetLocalPosition(Board::m_PartsPos[static_cast<std::size_t>(cell)]); }
    void Tap(int cell) { Send(kTaps[cell]); }
    float Z(int piece) const { return Piece(piece)->localPosition().z; }
    int Sounds() const { return Count("AudioMixerController.PlayButtonTapSound"); }
};

TEST_F(PictureTest, APieceComesForwardWhenSelectedAndGoesBackOnASecondTap) {
    auto* u = Make();
    Enter();
    EXPECT_TRUE(screen->Find("Unit/GrpButtonObj")->activeSelf());
    Tap(2);
    EXPECT_EQ(u->selectPartsNo(), 3);
    Step(19);
    EXPECT_NEAR(Z(3), Board::m_SelectPosZ, 1e-5f);
    Tap(2);
    EXPECT_EQ(u->selectPartsNo(), 0);
    Step(9);
    // Selecting brings a piece to a smaller z, so a value below neutral means it has not landed
    // yet.
    EXPECT_LT(Z(3), Board::m_NeutralPosZ) << "still on its way back after 0.15 s";
    Step(10);
    EXPECT_NEAR(Z(3), Board::m_NeutralPosZ, 1e-5f);
    EXPECT_EQ(Sounds(), 2);
}

TEST_F(PictureTest, TheFreeCellTakesTheSelectedPieceAndIsSilentOtherwise) {
    auto* u = Make();
    Enter();
    Tap(11);  // free, nothing selected, item not selected
    EXPECT_EQ(Sounds(), 0);
    EXPECT_EQ(u->selectPartsNo(), 0);
    Tap(10);
    Step(19);
    // Piece 11 moves from cell 10 to cell 11. The board changes at the tap, while the object needs
    // the frames that follow to arrive.
    Tap(11);
    EXPECT_EQ(u->board()[11], 11);
    EXPECT_EQ(u->board()[10], picture_board::PARTS_NASHI);
    Step(25);
    EXPECT_EQ(Piece(11)->localPosition(), Board::m_PartsPos[11]);
    EXPECT_EQ(Count("UIController.UnlockLockImage"), 0);

    // The next visit reads the board from where the pieces lie.
    Leave();
    u = Make();
    Enter();
    EXPECT_EQ(u->board()[11], 11);
    EXPECT_EQ(u->board()[10], picture_board::PARTS_NASHI);
    EXPECT_FALSE(world().log().Contains("ERROR"));
}

TEST_F(PictureTest, SettingTheItemPieceInTheLastFreeCellCompletesThePicture) {
    auto* u = Make();
    u->m_OnMoveScreenAfterUnlock = true;
    u->m_MoveScreenNo = 300;
    Enter();
    Tap(4);  // piece 5 selected first: setting the item puts it back
    Step(19);
    // With the item selected, the tap on the free cell sets piece 12 there instead of moving the
    // selected piece 5. The expected list also fixes the order: the item is deleted before the
    // solving is reported.
    state().itemInfo[kItem] = Const::ItemInfo::SELECT_ITEM;
    calls.clear();
    Tap(11);
    EXPECT_EQ(calls, (std::vector<std::string>{"AudioMixerController.PlayButtonTapSound", "ItemController.DeleteItem 20",
                                               "UIController.UnlockLockImage", "PanelWall.UnDispMoveButton"}));
    EXPECT_TRUE(state().eventInfo[30]);
    EXPECT_TRUE(state().eventInfo[31]);
    EXPECT_EQ(Piece(12)->localPosition(), Board::m_PartsPos[11]) << "set at once";
    EXPECT_EQ(u->selectPartsNo(), 0);
    Step(19);
    EXPECT_NEAR(Z(5), Board::m_NeutralPosZ, 1e-5f);
    // Together with the 19 frames before, this is just over a second after completion.
    Step(45);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 300"), 1);

    calls.clear();
    for (int c : {0, 1, 0}) Tap(c);
    EXPECT_TRUE(calls.empty()) << "a complete board takes no tap";
    EXPECT_EQ(u->selectPartsNo(), 0);
}

TEST_F(PictureTest, AnExchangeThatCompletesThePictureReportsAtItsStart) {
    state().eventInfo[30] = true;  // the item piece was set on an earlier visit
    Place(12, 11);
    // Pieces 1 and 2 lie in each other's cells and the rest are in place, so one exchange
    // completes the picture.
    Place(1, 1);
    Place(2, 0);
    auto* u = Make();
    Enter();
    EXPECT_EQ(u->board()[0], 2);
    EXPECT_EQ(u->board()[11], 12);
    Tap(0);
    // No frame passes between the two taps, so the exchange is accepted while piece 2 is still
    // coming forward, and the board is judged before either piece has crossed over.
    Tap(1);
    EXPECT_TRUE(state().eventInfo[31]) << "at once";
    EXPECT_EQ(Count("UIController.UnlockLockImage"), 1);
    Step(3);
    EXPECT_LT(Z(1), Board::m_NeutralPosZ) << "the other piece steps forward first";
    Step(30);
    EXPECT_EQ(Piece(1)->localPosition(), Board::m_PartsPos[0]);
    EXPECT_EQ(Piece(2)->localPosition(), Board::m_PartsPos[1]);
}

TEST_F(PictureTest, LeavingPutsASelectedPieceBackToRestDepth) {
    Make();
    Enter();
    Tap(6);
    Step(19);
    Leave();
    // Compared exactly and without further frames: leaving sets the depth at once instead of
    // letting a move run.
    EXPECT_EQ(Z(7), Board::m_NeutralPosZ);
    EXPECT_EQ(glm::vec2(Piece(7)->localPosition()), glm::vec2(Board::m_PartsPos[6]));
}

TEST_F(PictureTest, BadPieceSettingsAreReportedAndTheItemIsNotSet) {
    testsupport::ExpectErrorLine("is no piece number (1 to 12)");
    testsupport::ExpectErrorLine("lies in no free cell of the board");
    auto* u = Make();
    u->m_SetPartsNo = 13;
    Piece(4)->SetLocalPosition({2.0f, 2.0f, 0.0f});  // off the board
    // The item is selected, so the tap on free cell 11 would set it if 13 were a valid piece
    // number. As it is not, nothing is deleted and the cell stays free.
    state().itemInfo[kItem] = Const::ItemInfo::SELECT_ITEM;
    Enter();
    EXPECT_TRUE(world().log().Contains("item piece 13 is no piece number"));
    EXPECT_TRUE(world().log().Contains("piece 4 lies in no free cell"));
    Tap(11);
    EXPECT_EQ(Count("ItemController.DeleteItem 20"), 0);
    EXPECT_EQ(u->board()[11], picture_board::PARTS_NASHI);
}

}  // namespace
