// The table bottle (lifted once per visit of its close-up, stood back when it goes) and
// the dial box (lid from event 19, dial poses for hint pages).
#include "rooms/wine_bottle.h"

#include "hall_fixture.h"

namespace {

using game::rooms::ZelShikakeHintWineBottle;
using game::rooms::ZelShikakeHintWineBottleScreen;
using game::rooms::ZelShikakeHoleDial;

class WineBottleTest : public roomtest::HallTest {
protected:
    engine::Object* Bottle() const { return Gimmick("ShikakeHintWineBottle/WineBottle"); }
    void ExpectStanding() const {
        EXPECT_EQ(Bottle()->localPosition(), glm::vec3(0.1f, 0.25f, -0.2f));
        ExpectLocalEuler(Bottle(), {0.0f, 30.0f, 0.0f});
    }
    void ExpectLifted() const {
        EXPECT_EQ(Bottle()->localPosition(), ZelShikakeHintWineBottle::kLiftedPosition);
        ExpectLocalEuler(Bottle(), ZelShikakeHintWineBottle::kLiftedEuler);
    }
    engine::Object* Dial(int i) const { return Gimmick("ShikakeHoleDial/Dial" + std::to_string(i)); }
    engine::Object* Futa() const { return Gimmick("ShikakeHoleDial/Futa"); }
};

TEST_F(WineBottleTest, OneLiftPerVisitAndLeavingStandsTheBottleBack) {
    InitShikake();
    for (int visit = 0; visit < 2; ++visit) {
        calls.clear();
        auto* closeUp = EnterCloseUp<ZelShikakeHintWineBottleScreen>();
        closeUp->OnBottleButton();
        closeUp->OnBottleButton();  // the bottle is up already: nothing more this visit
        Step(32);
        ExpectLifted();
        closeUp->OnBottleButton();
        EXPECT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlaySetItemSound"});
        EXPECT_TRUE(state().eventInfo[117]);
        LeaveCloseUp();
        ExpectStanding();
    }
    EXPECT_TRUE(NoErrors());
}

TEST_F(WineBottleTest, LeavingDuringTheLiftLeavesTheBottleStandingAndAStartRestoresIt) {
    InitShikake();
    auto* closeUp = EnterCloseUp<ZelShikakeHintWineBottleScreen>();
    closeUp->OnBottleButton();
    Step(10);
    LeaveCloseUp();
    Step(40);  // the rest of the lift must not carry the bottle off again
    ExpectStanding();
    // Continuing a game with event 117 finds the bottle on the table too.
    Gimmick("ShikakeHintWineBottle")->SendMessage("TakeBottleForHint");
    InitShikake();
    ExpectStanding();
}

TEST_F(WineBottleTest, HintPosesPutTheBottleBackAsItWas) {
    InitShikake();
    engine::Object* g = Gimmick("ShikakeHintWineBottle");
    g->SendMessage("StartHint");
    g->SendMessage("TakeBottleForHint");
    ExpectLifted();
    g->SendMessage("TableOkuBottleForHint");
    ExpectStanding();
    g->SendMessage("TakeBottleForHint");
    g->SendMessage("EndHint");
    ExpectStanding();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(state().eventInfo[117]);
}

TEST_F(WineBottleTest, TheLidFollowsEvent19AndOpensOnceWithoutDrifting) {
    for (const bool open : {true, false}) {
        state().eventInfo[19] = open;
        InitShikake();
        ExpectLocalEuler(Futa(), open ? ZelShikakeHoleDial::kFutaOpen : glm::vec3(0.0f));
    }
    Gimmick("ShikakeHoleDial")->SendMessage("OpenBoxFuta");
    EXPECT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlayOpenBoxSound"});
    Step(50);
    ExpectLocalEuler(Futa(), ZelShikakeHoleDial::kFutaOpen);
    state().eventInfo[19] = true;
    InitShikake();  // the restore sets the lid, it does not turn it further
    ExpectLocalEuler(Futa(), ZelShikakeHoleDial::kFutaOpen);
}

TEST_F(WineBottleTest, DialHintPosesShowTheAnswerAndRestoreTheDialsExactly) {
    engine::Object* g = Gimmick("ShikakeHoleDial");
    const float before[] = {-72.0f, 0.0f, -216.0f, -288.0f};
    g->SendMessage("BackUpDialStatusForHint");
    for (int i = 1; i <= 4; ++i) ExpectLocalEuler(Dial(i), glm::vec3(0.0f));
    g->SendMessage("SetSeikaiDialForHint");
    for (int i = 1; i <= 4; ++i) ExpectLocalEuler(Dial(i), {ZelShikakeHoleDial::kSeikaiDialX[i - 1], 0.0f, 0.0f});
    g->SendMessage("ModosuDialStatusForHint");
    for (int i = 1; i <= 4; ++i) ExpectLocalEuler(Dial(i), {before[i - 1], 0.0f, 0.0f});
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(NoErrors());
}

}  // namespace
