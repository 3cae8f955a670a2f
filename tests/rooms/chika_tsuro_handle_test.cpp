// The passage's valve handles: every order of the four turns reaches "all turned" once,
// after the last turn whichever it is, and each handle stands where a restore puts it;
// the pond is lowered by its own call and restored lowered.
#include "rooms/chika_tsuro_handle.h"

#include <algorithm>
#include <array>

#include "lab_fixture.h"

namespace {

using game::rooms::ZelShikakeChikaTsuroHandle;

class HandleTest : public roomtest::LabTest {
protected:
    void SetUp() override {
        LabTest::SetUp();
        AddGimmick("ShikakeChikaTsuroHandle");
    }
    engine::Object* Part(const char* name) const { return Gimmick(std::string("ShikakeChikaTsuroHandle/") + name); }
    void Send(const char* op) { Gimmick("ShikakeChikaTsuroHandle")->SendMessage(op); }
};

constexpr std::array<const char*, 4> kTurnOps{"TurnHandle1", "TurnHandle2", "TurnHandle3", "TurnSetItemHandle"};
constexpr std::array<const char*, 4> kParts{"Handle1", "Handle2", "Handle3", "SetItemHandle"};

TEST_F(HandleTest, EveryOrderMovesOnAfterEachTurnAndReachesAllTurnedOnceAfterTheLast) {
    std::array<int, 4> order{0, 1, 2, 3};
    do {
        state().eventInfo.fill(false);
        calls.clear();
        InitShikake();
        for (std::size_t k = 0; k < order.size(); ++k) {
            const int h = order[k];
            const auto& row = ZelShikakeChikaTsuroHandle::kTurns[static_cast<std::size_t>(h)];
            const bool last = k + 1 == order.size();
            Send(kTurnOps[static_cast<std::size_t>(h)]);
            EXPECT_TRUE(state().eventInfo[row.eventNo]) << "saved when the turn starts";
            // The last turn stands for all four turned from its start: a game ended in its
            // three seconds must not continue with every handle done and the pond still out
            // of reach.
            EXPECT_EQ(state().eventInfo[86], last) << "saved with the last turn's own event";
            Wait(3.05f);
            // The turn ends exactly on the pose a restore gives the turned handle.
            ExpectLocalEuler(Part(kParts[static_cast<std::size_t>(h)]), row.rest);
            EXPECT_EQ(Count("PanelWall.OnScreenButton " + std::to_string(row.nextScreen)), last ? 0 : 1);
            EXPECT_EQ(state().eventInfo[86], last);
        }
        EXPECT_EQ(Count("Room.SizeUpSkyTarnel"), 1);
        Wait(0.9f);
        EXPECT_EQ(Count("PanelWall.OnScreenButton 361"), 0);
        Wait(0.15f);
        EXPECT_EQ(Count("PanelWall.OnScreenButton 361"), 1);
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_TRUE(NoErrors());
}

TEST_F(HandleTest, ContinuingPosesTheHandlesFromTheirEventsAndTheFittedOneFromItsOwn) {
    Part("Handle2")->SetLocalEulerAngles({30.0f, 0.0f, 0.0f});
    InitShikake();
    for (const char* p : kParts) ExpectLocalEuler(Part(p), glm::vec3(0.0f));
    EXPECT_FALSE(Part("SetItemHandle")->activeSelf());
    EXPECT_NEAR(Part("Water")->localPosition().y, ZelShikakeChikaTsuroHandle::CONST_UP_WATER_POSY, 1e-6f);

    for (int ev = 81; ev <= 86; ++ev) state().eventInfo[ev] = true;
    InitShikake();
    for (std::size_t i = 0; i < kParts.size(); ++i) ExpectLocalEuler(Part(kParts[i]), ZelShikakeChikaTsuroHandle::kTurns[i].rest);
    EXPECT_TRUE(Part("SetItemHandle")->activeSelf());
    // The pond stands lowered although it was never lowered in this game; x and z stay.
    EXPECT_EQ(Part("Water")->localPosition(), glm::vec3(0.5f, -0.3f, 0.25f));
    EXPECT_TRUE(calls.empty()) << "a restore sends nothing";
}

TEST_F(HandleTest, FittedHandleShowsOnItsCallAndThePondLowersLinearlyThenMovesOn) {
    InitShikake();
    Send("DispSetItemHandle");
    EXPECT_TRUE(Part("SetItemHandle")->activeSelf());
    EXPECT_FALSE(state().eventInfo[81]);

    Send("SageruTokeiTowerIkeWater");
    EXPECT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlayOpenNezumiDaizaSound"});
    Wait(2.5f);
    EXPECT_NEAR(Part("Water")->localPosition().y, (-0.05078f - 0.3f) / 2.0f, 2e-3f) << "linear: halfway at half time";
    Wait(2.55f);
    EXPECT_NEAR(Part("Water")->localPosition().y, -0.3f, 1e-6f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 400"), 0);
    Wait(1.0f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 400"), 1);
    EXPECT_FALSE(state().eventInfo[86]);
}

}  // namespace
