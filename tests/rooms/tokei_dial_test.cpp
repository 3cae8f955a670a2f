// The clock's lock: two dials from the start, the third inserted as an item, and an OK
// that needs the three clues and the answer.
#include "rooms/tokei_dial.h"

#include "gimmick_probes.h"

namespace {

using game::rooms::ZelShikakeTokeiDial;
using game::rooms::ZelShikakeTokeiDialScreen;

class TokeiDialTest : public roomtest::ProbeTest {
protected:
    void SetUp() override {
        ProbeTest::SetUp();
        dial = AddGimmick("ShikakeTokeiDial")->GetComponent<ZelShikakeTokeiDial>();
        ASSERT_NE(dial, nullptr);
        InitShikake();
    }
    ZelShikakeTokeiDialScreen* Enter() {
        auto* closeUp = EnterCloseUp<ZelShikakeTokeiDialScreen>({"GrpButtonObj/OKButton", "GrpButtonObj/Button1"});
        closeUp->MoveEnd();
        return closeUp;
    }
    engine::Object* OK() const { return screen->Find("CloseUp/GrpButtonObj/OKButton"); }
    engine::Object* Dial(int i) const { return dial->m_DialObj[i].get(); }
    // Taps a dial n times, each turn let run to its end.
    void Turn(void (ZelShikakeTokeiDialScreen::*button)(), ZelShikakeTokeiDialScreen* closeUp, int n) {
        for (int i = 0; i < n; ++i) {
            (closeUp->*button)();
            Step(9);
        }
    }

    ZelShikakeTokeiDial* dial = nullptr;
};

TEST_F(TokeiDialTest, BeforeTheThirdDialOnlyTwoTurnAndInsertingItShowsTheLockAtOnce) {
    EXPECT_FALSE(Dial(2)->activeSelf());
    ZelShikakeTokeiDialScreen* closeUp = Enter();
    EXPECT_FALSE(OK()->activeSelf());
    EXPECT_TRUE(calls.empty());  // no lock icon either
    closeUp->OnButton1();
    EXPECT_TRUE(state().onMoveLock);
    closeUp->OnButton2();  // ignored while the first turns
    Step(9);
    EXPECT_FALSE(state().onMoveLock);
    EXPECT_EQ(dial->shikakeDial3Pass, (std::array<int, 3>{1, 0, 0}));
    ExpectLocalEuler(Dial(0), {0.0f, 0.0f, 30.0f});
    Select(25);
    closeUp->OnButton3();  // another item: nothing
    EXPECT_FALSE(state().eventInfo[54]);
    Select(26);
    calls.clear();
    closeUp->OnButton3();
    EXPECT_TRUE(state().eventInfo[54]);
    EXPECT_EQ(calls, (std::vector<std::string>{"ItemController.DeleteItem 26", "AudioMixerController.PlaySetItemSound",
                                               "UIController.DispLockImage true", "AudioMixerController.PlayLockKeySound"}));
    EXPECT_TRUE(Dial(2)->activeSelf());
    EXPECT_TRUE(OK()->activeSelf());
    // Now the third dial turns, and from position 11 a tap comes round to position 0.
    Turn(&ZelShikakeTokeiDialScreen::OnButton3, closeUp, 12);
    EXPECT_EQ(dial->shikakeDial3Pass[2], 0);
    ExpectLocalEuler(Dial(2), {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(Count("AudioMixerController.PlayButtonTapSound"), 12);
}

TEST_F(TokeiDialTest, OkOpensOnlyWithTheThreeCluesAndTheAnswer) {
    Set({54});
    InitShikake();
    ZelShikakeTokeiDialScreen* closeUp = Enter();
    EXPECT_TRUE(OK()->activeSelf());
    Turn(&ZelShikakeTokeiDialScreen::OnButton1, closeUp, 2);
    Turn(&ZelShikakeTokeiDialScreen::OnButton2, closeUp, 9);
    Turn(&ZelShikakeTokeiDialScreen::OnButton3, closeUp, 9);
    // The right answer with one clue unseen: the lock sound, and the dials stay.
    Set({55, 56});
    calls.clear();
    closeUp->OnOKButton();
    EXPECT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlayLockKeySound"});
    EXPECT_EQ(dial->shikakeDial3Pass, (std::array<int, 3>{2, 9, 9}));
    EXPECT_FALSE(closeUp->busy());
    Set({57});
    calls.clear();
    closeUp->OnOKButton();
    EXPECT_EQ(calls, (std::vector<std::string>{"UIController.UnlockLockImage", "PanelWall.UnDispMoveButton"}));
    EXPECT_TRUE(state().eventInfo[58]);
    EXPECT_FALSE(OK()->activeSelf());
    closeUp->OnButton1();  // dead after the answer
    EXPECT_EQ(dial->shikakeDial3Pass[0], 2);
    Wait(1.0f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 612"), 1);
}

TEST_F(TokeiDialTest, PositionsLastWhileTheProgramRunsAndEveryStartResetsThem) {
    Set({54});
    InitShikake();
    ZelShikakeTokeiDialScreen* closeUp = Enter();
    Turn(&ZelShikakeTokeiDialScreen::OnButton2, closeUp, 3);
    LeaveCloseUp();
    EXPECT_EQ(dial->shikakeDial3Pass[1], 3);
    ExpectLocalEuler(Dial(1), {0.0f, 0.0f, 90.0f});
    // A hint page poses the answer and puts the look back without touching positions.
    Gimmick("ShikakeTokeiDial")->SendMessage("BackUpDialRotateForHint");
    Gimmick("ShikakeTokeiDial")->SendMessage("SetSeikaiDial3ForHint");
    ExpectLocalEuler(Dial(1), {0.0f, 0.0f, -90.0f});
    Gimmick("ShikakeTokeiDial")->SendMessage("ModosuDialForHint");
    ExpectLocalEuler(Dial(1), {0.0f, 0.0f, 90.0f});
    EXPECT_EQ(dial->shikakeDial3Pass[1], 3);
    state().eventInfo.fill(false);
    InitShikake();
    EXPECT_EQ(dial->shikakeDial3Pass, (std::array<int, 3>{0, 0, 0}));
    ExpectLocalEuler(Dial(1), {0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(Dial(2)->activeSelf());
    EXPECT_TRUE(NoErrors());
}

}  // namespace
