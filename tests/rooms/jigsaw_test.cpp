// The jigsaw frame: the placed pieces and the finished picture restored from the
// events, pieces placed in any order with the first selected one taken, the move on
// after the sixth, and the burning dissolve to the finished picture.
#include "rooms/jigsaw.h"

#include "engine/render.h"
#include "loft_fixture.h"

namespace {

using game::rooms::ZelShikakeJigsaw;
using game::rooms::ZelShikakeJigsawScreen;

class JigsawTest : public roomtest::LoftTest {
protected:
    void SetUp() override {
        LoftTest::SetUp();
        gimmickObj = AddLoftGimmick("ShikakeJigsaw");
    }
    bool Shown(const std::string& child) const { return gimmickObj->Find(child)->activeSelf(); }
    // The six pieces as one string, piece 1 first, with 1 for shown: pieces 1, 4 and 6 give
    // "100101".
    std::string Pieces() const {
        std::string s;
        for (int k = 1; k <= 6; ++k) s += Shown("Piece" + std::to_string(k)) ? '1' : '0';
        return s;
    }
    // Held but not selected, which is not enough for the frame to take a piece.
    void Hold(int item) { state().itemInfo[item] = game::Const::ItemInfo::GET_ITEM; }

    engine::Object* gimmickObj = nullptr;
};

// Events 28 to 33 stand for pieces 1 to 6, so 28, 31 and 33 show the first, fourth and sixth.
// Event 34 overrides them: the pieces are hidden and the finished picture stands alone.
TEST_F(JigsawTest, ContinuingShowsExactlyThePlacedPiecesOrOnlyTheFinishedPicture) {
    struct Case {
        std::initializer_list<int> events;
        const char* pieces;
        bool kansei;
    } cases[] = {{{}, "000000", false},
                 {{28, 31, 33}, "100101", false},
                 {{28, 29, 30, 31, 32, 33, 34}, "000000", true}};
    for (const Case& c : cases) {
        state().eventInfo.fill(false);
        Set(c.events);
        // Switched on beforehand, so that the restore itself has to hide the burning picture.
        gimmickObj->Find("Moeru")->SetActive(true);
        InitShikake();
        EXPECT_EQ(Pieces(), c.pieces);
        EXPECT_EQ(Shown("Kansei"), c.kansei);
        EXPECT_FALSE(Shown("Moeru"));
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(JigsawTest, PiecesGoInInAnyOrderAndTheSixthMovesOnToTheCompletion) {
    InitShikake();
    auto* frame = EnterCloseUp<ZelShikakeJigsawScreen>("Screen114");
    for (int item = 4; item <= 9; ++item) Hold(item);
    frame->OnJigsawButton();  // nothing selected: nothing, and the frame stays usable
    Select(12);
    frame->OnJigsawButton();  // not a piece
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(frame->busy());
    // Takes the selection off item 12 again, so that the pieces below are the sole selected items.
    state().itemInfo[12] = game::Const::ItemInfo::GET_ITEM;

    // Offsets from the first piece: k = 5 means item 9, event 33 and piece 6, so the first round
    // turns "000000" into "000001".
    const int order[] = {5, 0, 3, 1, 4, 2};
    std::string pieces = "000000";
    for (int i = 0; i < 6; ++i) {
        const int k = order[i];
        Select(4 + k);
        calls.clear();
        frame->OnJigsawButton();
        EXPECT_TRUE(state().eventInfo[static_cast<std::size_t>(28 + k)]) << k;
        std::vector<std::string> want{"ItemController.DeleteItem " + std::to_string(4 + k),
                                      "AudioMixerController.PlaySetItemSound"};
        // The sixth piece adds the move to screen 116 after the usual two messages; their order is
        // checked too.
        if (i == 5) want.push_back("PanelWall.OnScreenButton 116");
        EXPECT_EQ(calls, want) << k;
        pieces[static_cast<std::size_t>(k)] = '1';
        EXPECT_EQ(Pieces(), pieces);
        EXPECT_EQ(state().eventInfo[34], i == 5);
        EXPECT_EQ(frame->busy(), i == 5) << "free for the next piece until the sixth";
        // The test marks the used piece as gone itself; left selected, it would compete with the
        // piece of the next round.
        state().itemInfo[4 + k] = game::Const::ItemInfo::DELETE_ITEM;
    }
    EXPECT_EQ(Pieces(), "111111");
    calls.clear();
    frame->OnJigsawButton();
    EXPECT_TRUE(calls.empty()) << "dead after the sixth";
    EXPECT_TRUE(NoErrors());
}

// The dissolve runs from 0.25 to 1 over two seconds, so halfway it stands at 0.25 + 0.75 / 2 =
// 0.625. The finished picture replaces the burning one, and the view moves on, at the end of it.
TEST_F(JigsawTest, TheCompletionBurnsThePictureAwayInTwoSecondsThenShowsTheFinishedOne) {
    Set({28, 29, 30, 31, 32, 33});
    InitShikake();
    // Set after the restore on purpose: with 34 already there, InitShikake would show the finished
    // picture straight away.
    Set({34});  // the sixth piece's tap sets it on the way to the screen that sends the completion
    gimmickObj->SendMessage("DispKanseiJigsaw");
    auto& material = gimmickObj->Find("Moeru")->GetComponent<engine::MeshRenderer>()->material();
    EXPECT_FLOAT_EQ(material.GetFloat("_Progress"), 0.25f);
    EXPECT_TRUE(Shown("Moeru"));
    EXPECT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlayKanseiJigsawSound"});
    Wait(1.0f);
    EXPECT_NEAR(material.GetFloat("_Progress"), 0.625f, 0.02f) << "linear";
    EXPECT_FALSE(Shown("Kansei"));
    // Together with the first wait this makes 2.05 s, just past the end of the dissolve.
    Wait(1.05f);
    EXPECT_FLOAT_EQ(material.GetFloat("_Progress"), 1.0f);
    EXPECT_TRUE(Shown("Kansei"));
    EXPECT_FALSE(Shown("Moeru"));
    EXPECT_EQ(calls.back(), "PanelWall.OnScreenButton 115");
}

}  // namespace
