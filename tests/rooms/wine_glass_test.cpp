// The four wine glasses: pours with the opened bottle, levels 0 to 4 and round, the
// answer opening the lock and moving on, empty glasses at every start.
#include "rooms/wine_glass.h"

#include "core/const.h"
#include "engine/audio.h"
#include "room_fixture.h"
#include "support/error_lines.h"

namespace {

using game::rooms::ZelShikakeWine;
using game::rooms::ZelShikakeWineScreen;

// Plays one world through InitShikake and a close-up per glass, then checks the wine component's
// levels against the glass objects that show. A level is kept in the ShikakeWine component and not
// in the close-up, so a test can leave one glass and enter another. Frames are stepped by hand,
// which lets the delayed unlock and the move to the next screen be pinned to a window.
class WineGlassTest : public roomtest::RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        state().soundOn = game::Const::Sound::SOUND_ON;
    }
    ZelShikakeWine* Wine() const { return Gimmick("ShikakeWine")->GetComponent<ZelShikakeWine>(); }
    // The glass number is set in the callback EnterCloseUp takes, and MoveEnd is called by hand so
    // that the close-up takes taps at once. Numbers count from 0, while the scene's glass objects
    // count from 1.
    ZelShikakeWineScreen* Enter(int wineNo) {
        auto* closeUp = EnterCloseUp<ZelShikakeWineScreen>([wineNo](ZelShikakeWineScreen& s) { s.m_WineNo = wineNo; });
        closeUp->MoveEnd();
        return closeUp;
    }
    void SelectBottle() { state().itemInfo[3] = game::Const::ItemInfo::SELECT_ITEM; }
    // Which of a glass's four level objects show, as "0100".
    std::string Shown(int wineNo) const {
        std::string out;
        for (int l = 1; l <= 4; ++l) {
            out += Gimmick("ShikakeWine/WineGlass" + std::to_string(wineNo + 1) + "/zel_hole_wine_glass_osake" +
                           std::to_string(l))->activeSelf() ? '1' : '0';
        }
        return out;
    }
    int Pours() {
        int n = 0;
        for (const auto& e : dynamic_cast<engine::HeadlessAudio&>(*world().services().audio).Events()) {
            n += e.kind == engine::SoundEvent::Kind::Play && e.clip == "Pour";
        }
        return n;
    }
    void Pour(ZelShikakeWineScreen* closeUp, int times) {
        for (int i = 0; i < times; ++i) closeUp->OnWineButton();
    }
};

TEST_F(WineGlassTest, PoursNeedTheOpenedBottleAndFivePoursEmptyTheGlassSilently) {
    InitShikake();
    ZelShikakeWineScreen* closeUp = Enter(1);
    calls.clear();
    closeUp->OnWineButton();  // nothing selected
    EXPECT_EQ(Wine()->level(1), 0);
    SelectBottle();
    // One level object shows at a time, so level 3 reads "0010" and not "1110". The fifth pour
    // wraps from 4 to 0, where none shows.
    const char* looks[] = {"1000", "0100", "0010", "0001", "0000"};
    for (int pour = 1; pour <= 5; ++pour) {
        closeUp->OnWineButton();
        EXPECT_EQ(Wine()->level(1), pour % 5);
        EXPECT_EQ(Shown(1), looks[pour - 1]);
        EXPECT_FALSE(closeUp->busy());
    }
    // Five pours but four sounds: the one that takes the glass from 4 back to 0 plays nothing.
    EXPECT_EQ(Pours(), 4);
    EXPECT_EQ(Shown(0), "0000");
    EXPECT_TRUE(calls.empty());
}

TEST_F(WineGlassTest, TheCompletingPourSavesUsesTheBottleUnlocksThenMovesOn) {
    InitShikake();
    SelectBottle();
    Pour(Enter(0), 2);
    LeaveCloseUp();
    Pour(Enter(2), 1);
    LeaveCloseUp();
    Pour(Enter(3), 3);
    LeaveCloseUp();  // the levels outlive the close-ups
    ZelShikakeWineScreen* closeUp = Enter(1);
    // The other glasses stand at 2, 1 and 3, and this one reaches 3, one short of its answer of 4.
    // The event must still be unset here.
    Pour(closeUp, 3);
    EXPECT_FALSE(state().eventInfo[8]);
    calls.clear();
    closeUp->OnWineButton();
    EXPECT_TRUE(state().eventInfo[8]);
    EXPECT_EQ(calls, (std::vector<std::string>{"ItemController.DeleteItem 3", "PanelWall.UnDispMoveButton"}));
    EXPECT_FALSE(CloseUpButtons()->activeSelf());
    closeUp->OnWineButton();  // dead from now on
    EXPECT_EQ(Wine()->level(1), 4);
    Step(31);
    EXPECT_EQ(Count("UIController.UnlockLockImage"), 1);
    // That makes 86 frames since the completing pour with no move yet; the 8 after it bring 94, so
    // the move falls between the two.
    Step(55);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 237"), 0);
    Step(8);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 237"), 1);
}

TEST_F(WineGlassTest, EveryStartEmptiesTheGlassesWhateverEvent8Says) {
    InitShikake();
    SelectBottle();
    Pour(Enter(3), 2);
    LeaveCloseUp();
    state().eventInfo[8] = true;
    InitShikake();
    for (int w = 0; w < 4; ++w) {
        EXPECT_EQ(Wine()->level(w), 0);
        EXPECT_EQ(Shown(w), "0000");
    }
}

TEST_F(WineGlassTest, HintPosesShowTheAnswerAndPutTheCurrentLevelsBack) {
    InitShikake();
    SelectBottle();
    Pour(Enter(0), 3);
    Gimmick("ShikakeWine")->SendMessage("EmptyAllWineForHint");
    EXPECT_EQ(Shown(0), "0000");
    for (int w = 1; w <= 4; ++w) Gimmick("ShikakeWine")->SendMessage("SetSeikaiWine" + std::to_string(w) + "ForHint");
    // Four digits per glass: 0100, 0001, 1000, 0010, which are levels 2, 4, 1 and 3, the same
    // answer the completing test pours.
    EXPECT_EQ(Shown(0) + Shown(1) + Shown(2) + Shown(3), "0100000110000010");
    Gimmick("ShikakeWine")->SendMessage("EmptyWine2ForHint");
    EXPECT_EQ(Shown(1), "0000");
    Gimmick("ShikakeWine")->SendMessage("ModosuWineForHint");
    // Only the first glass had been poured, to level 3, so its third object comes back and the
    // other glasses go dark.
    EXPECT_EQ(Shown(0) + Shown(1) + Shown(2) + Shown(3), "0010000000000000");
    EXPECT_EQ(Wine()->level(0), 3);
}

TEST_F(WineGlassTest, AGlassNumberOutOfRangeIsAnErrorLineAndPoursNothing) {
    testsupport::ExpectErrorLine("*** Wine No ERROR  ***");
    InitShikake();
    SelectBottle();
    // Valid numbers are 0 to 3, so 4 is the first one past the end. The bottle is selected, which
    // leaves the glass number as the only reason to refuse the pour.
    ZelShikakeWineScreen* closeUp = Enter(4);
    closeUp->OnWineButton();
    for (int w = 0; w < 4; ++w) EXPECT_EQ(Wine()->level(w), 0);
    EXPECT_EQ(Pours(), 0);
}

}  // namespace
