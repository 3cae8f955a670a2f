// The element-ball sources: what each shows after a start, the four throws and the
// ice, and the close-ups that take the empty ball and hand over the filled one.
#include "rooms/energy_ball.h"

#include "engine/render.h"
#include "gimmick_probes.h"

namespace {

using game::rooms::ZelShikakeEnergyBall;

class EnergyBallTest : public roomtest::ProbeTest {
protected:
    void SetUp() override {
        ProbeTest::SetUp();
        balls = AddGimmick("ShikakeEnergyBall")->GetComponent<ZelShikakeEnergyBall>();
        ASSERT_NE(balls, nullptr);
        AddProbeGimmick("ShikakeTutorialNezumi");
    }
    int EnergyBallSounds() { return OwnSounds("Room/ShikakeObj/ShikakeEnergyBall"); }

    ZelShikakeEnergyBall* balls = nullptr;
};

using Ref = engine::Ref<engine::Object> ZelShikakeEnergyBall::*;

TEST_F(EnergyBallTest, StartShowsEachSourceFromItsEventsAlone) {
    struct Case {
        std::vector<int> events;
        std::vector<Ref> shown;
        bool iceBroken;
    };
    const Case cases[] = {
        {{},
         {&ZelShikakeEnergyBall::m_EffKaminariObj, &ZelShikakeEnergyBall::m_EffDanroFireObj,
          &ZelShikakeEnergyBall::m_EffTornadoObj},
         false},
        // Used but not taken: the filled balls wait, the fire and the tornado are gone.
        {{46, 93, 94, 75, 95},
         {&ZelShikakeEnergyBall::m_GetItemEnergyBallKaminariObj, &ZelShikakeEnergyBall::m_GetItemEnergyBallFireObj,
          &ZelShikakeEnergyBall::m_GetItemEnergyBallWaterObj, &ZelShikakeEnergyBall::m_EffMagicRayObj,
          &ZelShikakeEnergyBall::m_GetItemEnergyBallWindObj},
         true},
        {{46, 108, 93, 109, 94, 110, 75, 112, 95, 111}, {}, true},
    };
    const Ref all[] = {&ZelShikakeEnergyBall::m_EffKaminariObj, &ZelShikakeEnergyBall::m_GetItemEnergyBallKaminariObj,
                       &ZelShikakeEnergyBall::m_EffDanroFireObj, &ZelShikakeEnergyBall::m_GetItemEnergyBallFireObj,
                       &ZelShikakeEnergyBall::m_GetItemEnergyBallWaterObj, &ZelShikakeEnergyBall::m_EffMagicRayObj,
                       &ZelShikakeEnergyBall::m_EffTornadoObj, &ZelShikakeEnergyBall::m_GetItemEnergyBallWindObj};
    for (const Case& c : cases) {
        state().eventInfo.fill(false);
        for (int e : c.events) state().eventInfo[e] = true;
        InitShikake();
        InitShikake();  // a second start replaces, it never adds
        Step();
        for (Ref r : all) {
            const bool expected = std::find(c.shown.begin(), c.shown.end(), r) != c.shown.end();
            EXPECT_EQ(static_cast<bool>(balls->*r), expected) << "case with " << c.events.size() << " events";
        }
        EXPECT_EQ(balls->m_IceBlockObj->activeSelf(), !c.iceBroken);
        EXPECT_EQ(balls->m_IceBlockKowaretaObj->activeSelf(), c.iceBroken);
        // Two restores leave one copy of each: the shown ones plus the four scene parts.
        EXPECT_EQ(balls->object()->ChildCount(), c.shown.size() + 4);
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(NoErrors());
}

TEST_F(EnergyBallTest, PosesFollowTheSourcesBaseOrTheWorldWithoutOne) {
    state().eventInfo[93] = true;
    state().eventInfo[94] = true;
    InitShikake();
    // The fireplace's base stands for its fire: the waiting ball keeps its offset from it.
    const glm::vec3 fire = balls->m_GetItemEnergyBallFireObj->position();
    EXPECT_NEAR(fire.x, 1.0f, 1e-4f);
    EXPECT_NEAR(fire.y, 2.0f + (-0.3689f + 0.44f), 1e-4f);
    EXPECT_NEAR(fire.z, 3.0f + (-2.8108f + 2.769f), 1e-4f);
    // A base turned half round turns the offsets with it: the thunder ball stands
    // above the base, its small offset along z mirrored.
    state().eventInfo[46] = true;
    InitShikake();
    const glm::vec3 thunder = balls->m_GetItemEnergyBallKaminariObj->position();
    EXPECT_LT(glm::distance(thunder, glm::vec3(5.0f + 0.021f, 5.0f + 0.663f, 5.0f + 0.023f)), 1e-3f);
    const glm::vec3 water = balls->m_GetItemEnergyBallWaterObj->position();
    EXPECT_NEAR(glm::distance(water, glm::vec3(-19.05f, 0.449f, -45.366f)), 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(balls->m_GetItemEnergyBallWaterObj->localScale().x, 2.5f);
}

TEST_F(EnergyBallTest, TheParabolaRisesByItsHeightHalfWay) {
    const glm::vec3 a(0.0f, 1.0f, 0.0f), b(2.0f, 1.0f, 4.0f);
    EXPECT_EQ(ZelShikakeEnergyBall::Parabola(a, b, 0.8f, 0.0f), a);
    EXPECT_EQ(ZelShikakeEnergyBall::Parabola(a, b, 0.8f, 1.0f), b);
    const glm::vec3 mid = ZelShikakeEnergyBall::Parabola(a, b, 0.8f, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 1.0f);
    EXPECT_FLOAT_EQ(mid.y, 1.8f);
    EXPECT_FLOAT_EQ(mid.z, 2.0f);
}

// Each throw ends with the filled ball waiting where a restart would show it, the
// source's own effect gone where it goes, and the input given back.
TEST_F(EnergyBallTest, ThrowsEndWithTheFilledBallWaitingAndTheInputBack) {
    struct Case {
        const char* message;
        float endSeconds;
        Ref ball;
        Ref gone;  // null: the source keeps no effect of its own
        glm::vec3 restPos;
    };
    const Case cases[] = {
        {"ThrowEnergyBallForDanro", 3.0f, &ZelShikakeEnergyBall::m_GetItemEnergyBallFireObj,
         &ZelShikakeEnergyBall::m_EffDanroFireObj, {1.0f, 2.0711f, 2.9582f}},
        {"ThrowEnergyBallForWater", 5.5f, &ZelShikakeEnergyBall::m_GetItemEnergyBallWaterObj, nullptr,
         {-19.05f, 0.449f, -45.366f}},
        {"ThrowEnergyBallForKaze", 3.0f, &ZelShikakeEnergyBall::m_GetItemEnergyBallWindObj,
         &ZelShikakeEnergyBall::m_EffTornadoObj, {8.9f, 3.0f, -17.69f}},
    };
    for (const Case& c : cases) {
        state().eventInfo.fill(false);
        InitShikake();
        calls.clear();
        const int sounds = EnergyBallSounds();
        balls->object()->SendMessage(c.message);
        EXPECT_TRUE(state().onMoveLock) << c.message;
        EXPECT_EQ(calls, std::vector<std::string>{"UIController.StartCinema"}) << c.message;
        EXPECT_TRUE(balls->m_ThrowEnergyBallObj) << c.message;
        Wait(c.endSeconds - 0.1f);
        EXPECT_TRUE(state().onMoveLock) << c.message;
        Wait(0.15f);
        EXPECT_FALSE(state().onMoveLock) << c.message;
        EXPECT_EQ(Count("UIController.EndCinema"), 1) << c.message;
        EXPECT_EQ(EnergyBallSounds(), sounds + 1) << c.message;
        EXPECT_FALSE(balls->m_ThrowEnergyBallObj) << c.message;
        ASSERT_TRUE(balls->*c.ball) << c.message;
        EXPECT_LT(glm::distance((balls->*c.ball)->position(), c.restPos), 1e-3f) << c.message;
        EXPECT_EQ(Count("AudioMixerController.PlayWaterPochanSound"), c.gone ? 0 : 1) << c.message;
        if (c.gone) {
            EXPECT_FALSE(balls->*c.gone) << c.message;
        }
    }
    EXPECT_TRUE(NoErrors());
}

TEST_F(EnergyBallTest, TheThunderThrowTakesNoCinemaStopsTheBuzzAndMovesToTheBall) {
    InitShikake();
    balls->ThrowEnergyBallForKaminari();
    EXPECT_FALSE(state().onMoveLock);
    Wait(4.4f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 762"), 0);
    EXPECT_TRUE(balls->m_GetItemEnergyBallKaminariObj);
    Wait(0.15f);
    EXPECT_EQ(calls, (std::vector<std::string>{"ShikakeTutorialNezumi.StopBiriBiriSound", "PanelWall.OnScreenButton 762"}));
    EXPECT_FALSE(balls->m_EffKaminariObj);
    EXPECT_FALSE(balls->m_ThrowEnergyBallObj);
    EXPECT_EQ(EnergyBallSounds(), 1);
}

TEST_F(EnergyBallTest, ThePickaxeSwingsThreeTimesBreaksTheIceAndMovesToTheIceBall) {
    InitShikake();
    balls->UsePickel();
    Wait(5.55f);
    EXPECT_EQ(Count("AudioMixerController.PlayHitIceSound"), 2);
    EXPECT_TRUE(balls->m_IceBlockObj->activeSelf());
    Wait(0.1f);
    EXPECT_EQ(Count("AudioMixerController.PlayHitIceSound"), 3);
    EXPECT_FALSE(balls->m_IceBlockObj->activeSelf());
    EXPECT_TRUE(balls->m_IceBlockKowaretaObj->activeSelf());
    EXPECT_TRUE(balls->m_EffMagicRayObj);
    Wait(0.9f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 447"), 0);
    Wait(0.1f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 447"), 1);
    EXPECT_EQ(EnergyBallSounds(), 1);
    Step();
    // The pickaxe is gone: the four scene parts, the three starting effects, the ray
    // and the three hits remain.
    EXPECT_EQ(balls->object()->ChildCount(), 4u + 3u + 1u + 3u);
    EXPECT_FALSE(state().eventInfo[ZelShikakeEnergyBall::EVENT_ICE_BROKEN]);
}

TEST_F(EnergyBallTest, FireCloseUpSpendsTheSelectedBallAndHandsOverTheFireBallOnlyOnceItIsMade) {
    InitShikake();
    auto* fire = EnterCloseUp<game::rooms::ZelShikakeEnergyBallFireScreen>();
    calls.clear();
    fire->OnBallButton();  // no empty ball selected
    EXPECT_TRUE(calls.empty());
    Hold(13);
    Select(15);
    fire->OnBallButton();
    EXPECT_TRUE(state().eventInfo[93]);
    EXPECT_EQ(Count("ItemController.DeleteUsedEnergyBall"), 1);
    EXPECT_TRUE(state().onMoveLock);
    // A tap during the throw gets nothing: the fire ball is not there yet.
    fire->OnBallButton();
    EXPECT_FALSE(state().eventInfo[109]);
    EXPECT_EQ(Count("ItemController.GetItem 16"), 0);
    Wait(3.1f);
    fire->OnBallButton();
    EXPECT_TRUE(state().eventInfo[109]);
    EXPECT_EQ(Count("ItemController.GetItem 16"), 1);
    Step();
    EXPECT_FALSE(balls->m_GetItemEnergyBallFireObj);
    // Both events set: nothing more.
    calls.clear();
    Select(13);
    fire->OnBallButton();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(fire->busy());
}

TEST_F(EnergyBallTest, ThunderCloseUpStartsTheBuzzAndTakesOneBallOnly) {
    InitShikake();
    auto* thunder = EnterCloseUp<game::rooms::ZelShikakeEnergyBallThunderScreen>();
    EXPECT_TRUE(calls.empty());  // the buzz starts a frame later, after the screen it replaced
    Step(2);
    EXPECT_EQ(calls, std::vector<std::string>{"ShikakeTutorialNezumi.PlayBiriBiriSound"});
    calls.clear();
    Select(12);
    Select(14);
    thunder->OnBallButton();
    EXPECT_EQ(calls, (std::vector<std::string>{"ItemController.DeleteUsedEnergyBall", "PanelWall.OnScreenButton 761"}));
    EXPECT_TRUE(state().eventInfo[46]);
    // Once the thunder is used, another selected ball stays in the bar.
    calls.clear();
    thunder->OnBallButton();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(thunder->busy());
}

// Leaving the thunder view stops the buzz when that view is freed, which comes after the
// close-up that replaces it was built: the close-up's buzz waits for it.
TEST_F(EnergyBallTest, TheThunderBuzzStartsOnlyOnceTheViewItReplacedIsGone) {
    engine::Object* host = world().CreateObject("PanelWallCanvas");
    engine::Object* view = world().CreateObject("Screen759", host);
    engine::Object* closeUp = world().CreateObject("Screen760", host);
    closeUp->SetActive(false);
    engine::Object* unit = world().CreateObject("CloseUp", closeUp);
    unit->SetTag("UnitShikake");
    unit->AddComponent<game::rooms::ZelShikakeEnergyBallThunderScreen>();
    closeUp->SetActive(true);
    world().Destroy(view);
    Step();
    EXPECT_EQ(Count("ShikakeTutorialNezumi.PlayBiriBiriSound"), 0);
    Step();
    EXPECT_EQ(Count("ShikakeTutorialNezumi.PlayBiriBiriSound"), 1);
}

TEST_F(EnergyBallTest, TheTornadoReplaysEverywhereButIsHeardOnlyOnItsView) {
    InitShikake();
    engine::Object* tornado = balls->m_EffTornadoObj.get();
    ASSERT_NE(tornado, nullptr);
    const std::string path = tornado->Path();
    state().nowScreenNo = 321;
    Wait(2.05f);
    EXPECT_TRUE(tornado->GetComponent<engine::ParticleEffect>()->IsAlive());
    EXPECT_EQ(OwnSounds(path), 0);
    state().nowScreenNo = game::rooms::ZelEffTornado::kTornadoScreenNo;
    Wait(2.0f);
    EXPECT_EQ(OwnSounds(path), 1);
}

}  // namespace
