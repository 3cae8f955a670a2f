// The mouse statue: arms cycling, the face and answer of each riddle variant, the lock's
// success and failure, the pedestal door, the restore, the hint poses and a broken
// variant that leaves the buttons usable.
#include "rooms/nezumi_statu.h"

#include "loft_fixture.h"
#include "rooms/chika_tsuro_hatch.h"
#include "support/error_lines.h"

namespace {

using game::rooms::ZelShikakeNezumiStatu;
using game::rooms::ZelShikakeNezumiStatuScreen;

// Every test starts from a fresh statue and hatch. The helpers judge the statue by which child
// objects are active, so they check what the player sees; a test that cares about the pose
// counters reads those separately.
class StatuTest : public roomtest::LoftTest {
protected:
    void SetUp() override {
        LoftTest::SetUp();
        gimmickObj = AddLoftGimmick("ShikakeNezumiStatu");
        hatchObj = AddGimmick("ShikakeChikaTsuroHatch");
    }
    bool Shown(const std::string& child) const { return gimmickObj->Find(child)->activeSelf(); }
    // The shown pose of each arm as "migi,hidari" ("-" for none, "+" for more than one).
    std::string Arms() const {
        // Appends the digit of each active pose from 0 to 2. Only Migi1 active gives "1"; Migi0
        // and Migi2 together give "02", which is reported as "+", so a pose left on by mistake
        // cannot pass for a valid one.
        auto arm = [this](const char* name) {
            std::string shown;
            for (int i = 0; i < 3; ++i) shown += Shown(name + std::to_string(i)) ? std::to_string(i) : "";
            return shown.empty() ? std::string("-") : shown.size() > 1 ? std::string("+") : shown;
        };
        return arm("Migi") + "," + arm("Hidari");
    }
    // One digit per part in the order of the list, so "1100" means Megane and EyeBatsu are on
    // while EyeMaru and EyeStar are off.
    std::string Face() const {
        std::string s;
        for (const char* part : {"Megane", "EyeBatsu", "EyeMaru", "EyeStar"}) s += Shown(part) ? '1' : '0';
        return s;
    }
    float DoorY() const { return gimmickObj->Find("Tobira")->localPosition().y; }
    ZelShikakeNezumiStatuScreen* Enter() {
        return EnterCloseUp<ZelShikakeNezumiStatuScreen>("Screen310", true);
    }
    // The presses add to the poses the arms already have, so migi and hidari are numbers of taps,
    // not target poses. From pose 2, two taps end at pose 1. With ok false the pair is set but not
    // answered.
    void Tap(ZelShikakeNezumiStatuScreen* s, int migi, int hidari, bool ok = true) {
        for (int i = 0; i < migi; ++i) s->OnMigiButton();
        for (int i = 0; i < hidari; ++i) s->OnHidariButton();
        if (ok) s->OnOKButton();
    }
    ZelShikakeNezumiStatu* statu() const { return gimmickObj->GetComponent<ZelShikakeNezumiStatu>(); }

    engine::Object* gimmickObj = nullptr;
    engine::Object* hatchObj = nullptr;
};

TEST_F(StatuTest, EachVariantShowsItsFaceAndOpensOnlyForItsOwnPair) {
    struct Case {
        int variant;
        const char* face;
        int migi, hidari;
    } cases[] = {{0, "1100", 2, 1}, {1, "1010", 1, 1}, {2, "0001", 2, 2}};
    for (const Case& c : cases) {
        // Event 40 from the variant before must be cleared, or the start would restore the statue
        // as solved instead of at "0,0".
        state().eventInfo.fill(false);
        state().nezumiNazoPattern = c.variant;
        InitShikake();
        EXPECT_EQ(Face(), c.face);
        EXPECT_EQ(Arms(), "0,0");
        EXPECT_NEAR(DoorY(), ZelShikakeNezumiStatu::CONST_CLOSE_POSY, 1e-6f);
        // The answers of the other two variants serve as the wrong pairs, which gives two refusals
        // per variant and proves that no variant accepts another's answer.
        for (const Case& other : cases) {
            if (other.migi == c.migi && other.hidari == c.hidari) continue;
            // Each arm press cycles 0, 1, 2, 0 and plays the statue sound once; counters
            // set from the start of the game.
            statu()->m_PoseStatusMigi = 0;
            statu()->m_PoseStatusHidari = 0;
            int sounds = 0;
            bool answered = false;
            // Only the first press carries a counting callback, so sounds must end at exactly 1;
            // the other presses show that a null callback is accepted. The loop below starts at 1
            // because this press is already one of the migi presses, which needs migi to be at
            // least 1 in each case.
            statu()->MoveStatuMigi([&] { ++sounds; });
            for (int i = 1; i < other.migi; ++i) statu()->MoveStatuMigi(nullptr);
            for (int i = 0; i < other.hidari; ++i) statu()->MoveStatuHidari(nullptr);
            // The flag turns true only when the callback runs with false. It starts as false, so a
            // callback that never runs fails the check as well.
            statu()->CheckKaijo([&](bool kaijo) { answered = !kaijo; });
            EXPECT_TRUE(answered) << c.variant << " refuses " << other.migi << other.hidari;
            EXPECT_EQ(sounds, 1);
        }
        // The refused pairs left the counters off 0. A start with event 40 clear resets them, so
        // the taps below count from "0,0", and clearing the calls leaves only the close-up's own
        // sounds to count.
        calls.clear();
        state().eventInfo.fill(false);
        InitShikake();
        auto* closeUp = Enter();
        Tap(closeUp, c.migi, c.hidari);
        EXPECT_EQ(Arms(), std::to_string(c.migi) + "," + std::to_string(c.hidari));
        EXPECT_TRUE(state().eventInfo[40]) << c.variant;
        EXPECT_EQ(Count("AudioMixerController.PlayNezumiStatuSound"), c.migi + c.hidari);
        EXPECT_EQ(Count("UIController.UnlockLockImage"), 1);
        closeUp->OnMigiButton();  // dead once solved
        EXPECT_EQ(Arms(), std::to_string(c.migi) + "," + std::to_string(c.hidari));
        Wait(1.05f);
        EXPECT_EQ(calls.back(), "PanelWall.OnScreenButton 311");
        LeaveCloseUp();
    }
    EXPECT_TRUE(NoErrors());
}

TEST_F(StatuTest, AWrongPairPlaysTheLockSoundKeepsThePosesAndTakesTheNextTap) {
    state().nezumiNazoPattern = 1;
    InitShikake();
    auto* closeUp = Enter();
    Tap(closeUp, 2, 1);
    EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), 1);
    EXPECT_EQ(Arms(), "2,1");
    EXPECT_FALSE(state().eventInfo[40]);
    // Hidari still stands at 1 from the refused pair, so moving migi alone completes variant 1's
    // answer "1,1". This works only if a refusal keeps the counters and frees the buttons.
    Tap(closeUp, 2, 0);  // 2 -> 0 -> 1
    EXPECT_TRUE(state().eventInfo[40]);
    // Leaving keeps the counters; a new game start sets them back to 0.
    LeaveCloseUp();
    // The event has to go first, because a start with it set keeps the counters and the 2 would
    // survive.
    state().eventInfo[40] = false;
    statu()->m_PoseStatusMigi = 2;
    InitShikake();
    EXPECT_EQ(statu()->m_PoseStatusMigi, 0);
}

TEST_F(StatuTest, ContinuingSolvedShowsTheAnswerAndTheOpenDoorAndKeepsTheCounters) {
    state().eventInfo[40] = true;
    state().nezumiNazoPattern = 2;
    // A counter that differs from the answer's 2 lets the test tell the restored pose from the
    // stored count.
    statu()->m_PoseStatusMigi = 1;
    InitShikake();
    EXPECT_EQ(Arms(), "2,2");
    EXPECT_EQ(Face(), "0001");
    EXPECT_NEAR(DoorY(), -0.482f, 1e-6f);
    EXPECT_EQ(statu()->m_PoseStatusMigi, 1);
    // Hint poses: each variant's answer, then the counters' poses back.
    const std::pair<const char*, const char*> poses[] = {
        {"SetSeikaiUde1ForHint", "2,1"}, {"SetSeikaiUde2ForHint", "1,1"}, {"SetSeikaiUde3ForHint", "2,2"},
        {"ModosuUdeForHint", "1,0"}};
    // Each hint message poses its own answer although the variant stays at 2. The restoring
    // message comes last and brings back "1,0", from migi's counter of 1 and hidari's untouched 0.
    for (const auto& [message, arms] : poses) {
        gimmickObj->SendMessage(message);
        EXPECT_EQ(Arms(), arms) << message;
    }
    EXPECT_EQ(statu()->m_PoseStatusMigi, 1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(StatuTest, ThePedestalDoorSlidesDownWithTheSmokeAtTheHatchThenTheWayDown) {
    state().eventInfo[40] = true;
    gimmickObj->SendMessage("OpenStatuDaiTobira");
    Step();
    EXPECT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlayOpenNezumiDaizaSound"});
    EXPECT_NE(hatchObj->GetComponent<game::rooms::ZelShikakeChikaTsuroHatch>()->m_EffIceSmokeObj.get(), nullptr);
    // The two waits bracket the end of the slide: after 1.9 seconds the opening sound is still the
    // only call, and 0.15 seconds later the door is down and the view has moved to 312.
    Wait(1.9f);
    EXPECT_EQ(calls.size(), 1u);
    Wait(0.15f);
    EXPECT_NEAR(DoorY(), -0.482f, 1e-5f);
    EXPECT_EQ(calls.back(), "PanelWall.OnScreenButton 312");
}

TEST_F(StatuTest, ABrokenVariantIsAnErrorLineAndTheButtonsStayUsable) {
    testsupport::ExpectErrorLine("InitNezumiStatuKao, ApplicationController.nezumiNazoPattern ERROR");
    testsupport::ExpectErrorLine("CheckKaijo, ApplicationController.nezumiNazoPattern ERROR");
    state().nezumiNazoPattern = 7;
    // Hiding one part gives the face a mixed pattern, so code that cleared or showed all the parts
    // for an unknown variant would be noticed.
    gimmickObj->Find("EyeStar")->SetActive(false);
    InitShikake();
    EXPECT_EQ(Face(), "1110") << "the face is left as it was";
    auto* closeUp = Enter();
    closeUp->OnOKButton();
    EXPECT_FALSE(state().eventInfo[40]);
    // The failed check must also release the close-up, or the tap below would not move the arm.
    EXPECT_FALSE(closeUp->busy());
    closeUp->OnMigiButton();
    EXPECT_EQ(Arms(), "1,0");
}

}  // namespace
