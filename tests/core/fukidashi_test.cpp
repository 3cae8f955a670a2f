// The speech bubble's timeline and hand-over, and the pooled effects giving
// themselves back to the pool "Effect".
#include <gtest/gtest.h>

#include <array>

#include "core/effects.h"
#include "core/fukidashi.h"
#include "engine/pool.h"
#include "engine/render.h"
#include "tap_target_fixture.h"
#include "support/error_lines.h"

namespace taptest {
namespace {

using game::FukidashiController;

class FukidashiTest : public TapTargetTest {
protected:
    static constexpr int kEvent = 70;
    static constexpr int kItem = 9;

    // A character with its bubble: "FukidashiObj" is the bubble's button and holds the
    // three pictures.
    FukidashiController* Bubble(const std::function<void(FukidashiController&)>& setup = {}) {
        engine::Object* root = world().CreateObject("Mouse", canvas);
        root->SetActive(false);
        engine::Object* bubble = world().CreateObject("FukidashiObj", root);
        bubble->AddComponent<engine::RectTransform>();
        bubble->AddComponent<engine::Image>();
        for (int i = 1; i <= 3; ++i) {
            engine::Object* picture = world().CreateObject("FukidashiImage" + std::to_string(i), bubble);
            picture->AddComponent<engine::RectTransform>();
            picture->AddComponent<engine::Image>()->SetRaycastTarget(false);
        }
        auto* controller = root->AddComponent<FukidashiController>();
        controller->m_EventNo = kEvent;
        controller->m_WatasuItemNo = kItem;
        if (setup) setup(*controller);
        BindClick(bubble, "FukidashiController", "OnItemButton", root);
        root->SetActive(true);
        return controller;
    }

    // Bubble shown, then pictures 1 to 3.
    static std::array<bool, 4> Looks(const FukidashiController* c) {
        const engine::Object* b = c->bubble();
        return {b->activeSelf(), b->Find("FukidashiImage1")->activeSelf(), b->Find("FukidashiImage2")->activeSelf(),
                b->Find("FukidashiImage3")->activeSelf()};
    }
};

struct LookCase {
    int frame;  // since the screen was entered, 60 a second
    std::array<bool, 4> looks;
};

TEST_F(FukidashiTest, PicturesShowOneAfterAnotherAfterTheScreenIsEntered) {
    FukidashiController* c = Bubble();
    const std::vector<LookCase> timeline = {
        {0, {false, true, true, true}},  // the pictures as the template has them, the bubble hidden
        {59, {false, true, true, true}},
        {60, {true, true, false, false}},
        {89, {true, true, false, false}},
        {90, {true, true, true, false}},
        {119, {true, true, true, false}},
        {120, {true, true, true, true}},
        {300, {true, true, true, true}},
    };
    int at = 0;
    for (const LookCase& step : timeline) {
        SCOPED_TRACE("frame " + std::to_string(step.frame));
        Step(step.frame - at);
        at = step.frame;
        EXPECT_EQ(Looks(c), step.looks);
    }
}

TEST_F(FukidashiTest, BubbleWhoseEventIsSetNeverShows) {
    SetEvent(kEvent);
    FukidashiController* c = Bubble();
    for (int i = 0; i < 4; ++i) {
        Step(40);
        EXPECT_FALSE(c->bubble()->activeSelf());
    }
}

TEST_F(FukidashiTest, TapWithoutTheAskedItemDoesNothingAtAll) {
    FukidashiController* c = Bubble();
    Step(72);
    state().itemInfo[kItem] = game::Const::ItemInfo::GET_ITEM;
    SelectItem(kItem + 1);
    ASSERT_TRUE(Tap(c->bubble()));
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_FALSE(state().eventInfo[kEvent]);
    EXPECT_TRUE(c->bubble()->activeSelf());
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(FukidashiTest, HandOverMidSequenceHidesTheBubbleForGoodAndMovesOnAfterTheDelay) {
    FukidashiController* c = Bubble([](FukidashiController& f) {
        f.m_OnSendMessage = true;
        f.m_TagName = "Receiver";
        f.m_SendMessage = "Ping";
        f.m_OnMoveScreen = true;
        f.m_ScreenNo = 140;
        f.m_DelayTime = 1.0f;
    });
    Step(72);  // 1.2 s: picture 1 only
    SelectItem(kItem);
    memoryStore().ResetCounters();
    ASSERT_TRUE(Tap(c->bubble()));

    EXPECT_TRUE(state().eventInfo[kEvent]);
    EXPECT_EQ(memoryStore().SetCount("EventInfo"), 1u);
    EXPECT_EQ(memoryStore().SaveCount(), 1u);
    EXPECT_EQ(TakeCalls(), (Calls{"ItemController:DeleteItem 9", "Receiver:Ping"}));
    EXPECT_FALSE(c->bubble()->activeSelf());

    Step(59);
    EXPECT_TRUE(TakeCalls().empty());
    Step(1);
    EXPECT_EQ(TakeCalls(), (Calls{"PanelWall:OnScreenButton 140"}));
    // The sequence ended at its next step: picture 2 never came, nor did the bubble.
    EXPECT_EQ(Looks(c), (std::array<bool, 4>{false, true, false, false}));

    // A second hand-over (the item found again and selected) is refused.
    SelectItem(kItem);
    c->OnItemButton();
    Step(120);
    EXPECT_TRUE(TakeCalls().empty());
}

// ---------------------------------------------------------------------------
// Pooled effects

class EffectsTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testsupport::WorldOptions o;
        o.resources = ESCAPE_FIXTURES_DIR "/core/effects";
        MakeWorld(o);
        pool = world().CreateObject("EffectPool")->AddComponent<engine::ObjectPool>();
        Step();
    }

    engine::Object* Spawn(const char* templatePath) {
        return pool->Spawn(templatePath, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    std::size_t Errors() { return world().log().CountContaining("ERROR"); }

    engine::ObjectPool* pool = nullptr;
};

struct ReturnCase {
    const char* what;
    const char* templatePath;
    float ownDuration;  // < 0: as the template has it
    int returnFrame;    // the frame after the hand-out at which it is back, 60 a second
};

TEST_F(EffectsTest, EffectsReturnToThePoolWhenTheirTimeHasCome) {
    const std::vector<ReturnCase> cases = {
        {"particles of 1.2 s: back at the check at 1.5 s", "Effect/FxAuto", -1.0f, 90},
        {"particles of 0.3 s: back at the first check", "Effect/FxAuto", 0.3f, 30},
        {"particles of 2.6 s", "Effect/FxAuto", 2.6f, 180},
        {"a child's particles of 1.7 s keep it out", "Effect/FxAutoNested", -1.0f, 120},
        {"a set time of 0.8 s, whatever the particles", "Effect/FxTime", -1.0f, 48},
    };
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Object* effect = Spawn(c.templatePath);
        ASSERT_NE(effect, nullptr);
        if (c.ownDuration >= 0.0f) effect->GetComponent<engine::ParticleEffect>()->m_Duration = c.ownDuration;
        world().StepFrames(c.returnFrame - 1);
        EXPECT_TRUE(pool->IsSpawned(effect));
        EXPECT_TRUE(effect->activeSelf());
        world().StepFrames(1);
        EXPECT_FALSE(pool->IsSpawned(effect));
        EXPECT_FALSE(effect->activeSelf());
        // Reused at the next hand-out, with a sequence of its own.
        EXPECT_EQ(Spawn(c.templatePath), effect);
        world().StepFrames(c.returnFrame);
        EXPECT_FALSE(pool->IsSpawned(effect));
    }
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(EffectsTest, SecondHandOutNoticeRestartsTheWaitInsteadOfReturningTwice) {
    engine::Object* effect = Spawn("Effect/FxTime");
    world().StepFrames(18);  // 0.3 s
    effect->SendMessage("OnSpawned");
    world().StepFrames(47);
    EXPECT_TRUE(pool->IsSpawned(effect));
    world().StepFrames(1);
    EXPECT_FALSE(pool->IsSpawned(effect));
    world().StepFrames(120);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(EffectsTest, EffectsThatCannotGoBackAreLoggedNotLost) {
    testsupport::ExpectErrorLine("FX_AutoDespawn \"EffectPool/FxBare\" has no particle effect; returned at once");
    testsupport::ExpectErrorLine("no pool \"Effect\" to return \"EffectPool/FxTime\" to");
    // No particle effect to wait for: back at the first check, with a line.
    engine::Object* bare = Spawn("Effect/FxBare");
    world().StepFrames(30);
    EXPECT_FALSE(pool->IsSpawned(bare));
    EXPECT_EQ(Errors(), 1u);

    // Handed out by a pool of another name: there is no pool "Effect" to take it.
    pool->m_PoolName = "Other";
    engine::Object* stray = Spawn("Effect/FxTime");
    world().StepFrames(48);
    EXPECT_TRUE(pool->IsSpawned(stray));
    EXPECT_EQ(Errors(), 2u);
}

}  // namespace
}  // namespace taptest
