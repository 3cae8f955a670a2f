// Rearrangement units: lift and set down, the three-stage exchange and its 0.6 s busy
// time, the order table read from where the objects stand (also after earlier
// exchanges and along a reversed row), the OK log line, rest places on leaving and an
// exchange that outlives a close-up.
#include <gtest/gtest.h>

#include "units/rearrangement_units.h"
#include "units/unit_fixture.h"

namespace {

using namespace game;

constexpr int kStage = 12;  // 0.2 s at 60 frames a second

class RearrangeTest : public unittest::UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        engine::Object* row = world().CreateObject("Row", room);
        for (int i = 0; i < 5; ++i) {
            world().CreateObject("O" + std::to_string(i), row)->SetLocalPosition({-0.4f + 0.2f * i, 0.0f, 0.5f});
        }
    }
    template <class T>
    T* Row(std::vector<int> answer = {}) {
        auto* u = Build<T>(0);
        u->m_PartPass.clear();
        for (int i = 0; i < T::kShape.input.fixedLength; ++i) u->m_PartPass.push_back("Row/O" + std::to_string(i));
        if (!answer.empty()) u->m_Kaito = std::move(answer);
        u->m_EventNo = 13;
        return u;
    }
    engine::Object* O(int n) const { return room->Find("Row/O" + std::to_string(n)); }
    void Tap(int slot) { Send(("OnButton" + std::to_string(slot)).c_str()); }
};

TEST_F(RearrangeTest, TheSameSlotLiftsAndSetsDown) {
    auto* u = Row<UnitShikakeNarabikae4>();
    Enter();
    Tap(2);
    EXPECT_TRUE(u->busy());
    Step(kStage / 2);
    Tap(3);  // dropped while the lift runs
    EXPECT_EQ(Count("AudioMixerController.PlayButtonTapSound"), 1);
    Step(kStage / 2 + 1);
    EXPECT_NEAR(O(1)->localPosition().y, 0.05f, 1e-5f);
    EXPECT_EQ(u->pickUpObjNo(), 1);
    EXPECT_FALSE(u->busy());
    Tap(2);
    Step(kStage + 1);
    EXPECT_NEAR(O(1)->localPosition().y, 0.0f, 1e-5f);
    EXPECT_EQ(u->pickUpObjNo(), rearrangement::PICK_UP_NASHI);
}

TEST_F(RearrangeTest, AnExchangeSwapsXAndZInThreeStagesAndHoldsOffTaps) {
    auto* u = Row<UnitShikakeNarabikae4>();
    O(2)->SetLocalPosition({0.0f, 0.0f, 0.7f});
    Enter();
    Tap(1);
    Step(kStage + 1);
    Tap(3);
    Step(kStage + 1);
    EXPECT_NEAR(O(2)->localPosition().y, 0.1f, 1e-5f) << "first above the lifted object";
    Step(kStage / 2);
    Tap(4);
    EXPECT_EQ(Count("AudioMixerController.PlayButtonTapSound"), 2) << "no tap taken during the exchange";
    Step(14);  // 0.55 s after the tap
    EXPECT_TRUE(u->busy());
    Step(7);
    EXPECT_FALSE(u->busy()) << "over about 0.6 s after the tap";
    EXPECT_EQ(O(0)->localPosition(), (glm::vec3{0.0f, 0.0f, 0.7f}));
    EXPECT_NEAR(O(2)->localPosition().x, -0.4f, 1e-5f);
    EXPECT_NEAR(O(2)->localPosition().y, 0.0f, 1e-5f);
    EXPECT_NEAR(O(2)->localPosition().z, 0.5f, 1e-5f);
    EXPECT_EQ(u->order(), (std::vector<int>{2, 1, 0, 3}));

    // The new places are the rest places: leaving moves nothing, and the next visit
    // reads the same order from the room.
    Leave();
    EXPECT_EQ(O(0)->localPosition(), (glm::vec3{0.0f, 0.0f, 0.7f}));
    u = Row<UnitShikakeNarabikae4>({2, 1, 0, 3});
    Enter();
    EXPECT_EQ(u->order(), (std::vector<int>{2, 1, 0, 3}));
    Send("OnOKButton");
    EXPECT_TRUE(state().eventInfo[13]);
}

TEST_F(RearrangeTest, OkWritesTheTableAndJudgesEverySlot) {
    // Objects standing 2, 0, 1, 3 along the row.
    O(2)->SetLocalPosition({-0.5f, 0.0f, 0.5f});
    auto* u = Row<UnitShikakeNarabikae4>({2, 0, 1, 3});
    Enter();
    EXPECT_EQ(u->order(), (std::vector<int>{2, 0, 1, 3}));
    Send("OnOKButton");
    EXPECT_TRUE(world().log().Contains("pass = 2 0 1 3"));
    EXPECT_TRUE(state().eventInfo[13]);
    Leave();

    state().eventInfo[13] = false;
    auto* reversed = Row<UnitShikakeNarabikae4>({2, 0, 1, 3});
    reversed->m_RowAxis = {-1.0f, 0.0f, 0.0f};
    Enter();
    EXPECT_EQ(reversed->order(), (std::vector<int>{3, 1, 0, 2}));
    Send("OnOKButton");
    EXPECT_FALSE(state().eventInfo[13]);
    EXPECT_EQ(Count("AudioMixerController.PlayLockKeySound"), 1);
    EXPECT_EQ(O(2)->localPosition().x, -0.5f) << "nothing moves on a wrong OK";
}

TEST_F(RearrangeTest, LeavingWithAnObjectLiftedSetsItDown) {
    for (bool five : {false, true}) {
        SCOPED_TRACE(five);
        if (five) {
            Row<UnitShikakeNarabikae5>();
        } else {
            Row<UnitShikakeNarabikae4>();
        }
        Enter();
        Tap(five ? 5 : 4);
        Step(kStage + 1);
        const int lifted = five ? 4 : 3;
        EXPECT_NEAR(O(lifted)->localPosition().y, 0.05f, 1e-5f);
        Leave();
        EXPECT_EQ(O(lifted)->localPosition().y, 0.0f);
    }
    EXPECT_FALSE(world().log().Contains("ERROR")) << "a room that does not answer the five-object kind is fine";
}

TEST_F(RearrangeTest, AnExchangeThatOutlivesACloseUpStillSwapsTheObjectsThatMoved) {
    auto* u = Row<UnitShikakeNarabikae4>();
    Enter();
    Tap(2);
    Step(kStage + 1);
    Tap(4);
    Step(kStage + 2);
    // A close-up opens and closes: the unit is disabled and enabled, resetting its marker.
    screen->Find("Unit")->SetActive(false);
    screen->Find("Unit")->SetActive(true);
    EXPECT_EQ(u->pickUpObjNo(), rearrangement::PICK_UP_NASHI);
    Step(2 * kStage);
    EXPECT_FALSE(u->busy());
    EXPECT_EQ(u->order(), (std::vector<int>{0, 3, 2, 1}));
    EXPECT_NEAR(O(3)->localPosition().x, -0.2f, 1e-5f);
}

}  // namespace
