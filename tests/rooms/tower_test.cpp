// The tower base: the memory cards, the ball sockets and the finale that reads them.
#include "core/const.h"
#include "engine/laser_beam.h"
#include "rooms/laser.h"
#include "rooms/set_energy_ball.h"
#include "rooms/shinkei_suijyaku.h"
#include "room_fixture.h"
#include "support/error_lines.h"

namespace {

using game::rooms::ZelShikakeLaser;
using game::rooms::ZelShikakeSetEnergyBall;
using game::rooms::ZelShikakeShinkeiSuijyaku;

// The endings' and the item bar's side as far as the tower needs it: the endings are
// recorded, and the bar takes balls back unless it is full.
class TowerControllers : public engine::Component {
    ESC_COMPONENT_TYPE(TowerControllers)
public:
    static void Describe(engine::TypeBuilder<TowerControllers>& t) {
        t.Op("DispGameClear", &TowerControllers::DispGameClear);
        t.Op("DispGameClearFailed", &TowerControllers::DispGameClearFailed);
        t.Op("PutItem", &TowerControllers::PutItem);
        t.Op("GetAgainItem", &TowerControllers::GetAgainItem);
        t.Op("StartCinemaDispLockImage", &TowerControllers::Ignore);
        t.Op("EndCinemaDispLockImage", &TowerControllers::Ignore);
        t.Op("PlaySeikaiSound", &TowerControllers::Ignore);
        t.Op("PlayOpenBoxSound", &TowerControllers::Ignore);
        t.Op("PlaySetItemSound", &TowerControllers::Ignore);
        t.Op("PlayEnergyShusokuSound", &TowerControllers::Ignore);
        t.Op("PlayLaserSound", &TowerControllers::Ignore);
        t.Op("PlayBombInsekiSound", &TowerControllers::Ignore);
    }
    static std::array<int, game::Const::ITEM_COUNT>& Items() { return game::ApplicationController::State().itemInfo; }
    void DispGameClear() { ending = "clear"; }
    void DispGameClearFailed() { ending = "failed"; }
    void PutItem(int item) { Items()[static_cast<std::size_t>(item)] = game::Const::ItemInfo::PUT_ITEM; }
    void GetAgainItem(int item) {
        if (!barFull) Items()[static_cast<std::size_t>(item)] = game::Const::ItemInfo::GET_ITEM;
    }
    void Ignore() {}

    std::string ending;
    bool barFull = false;
};
ESC_REGISTER_COMPONENT(TowerControllers)

class TowerTest : public roomtest::RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        for (const char* tag : {"UIController", "ItemController", "AudioMixerController"}) {
            engine::Object* o = world().FindWithTag(tag);
            auto* c = o->AddComponent<TowerControllers>();
            if (std::string(tag) == "UIController") ui = c;
            if (std::string(tag) == "ItemController") bar = c;
        }
        engine::Object* group = room->Find("ShikakeObj");
        for (const char* t : {"Room/ShikakeShinkeiSuijyaku", "Room/ShikakeSetEnergyBall", "Room/ShikakeLaser"}) {
            ASSERT_NE(world().Instantiate(t, group), nullptr) << t;
        }
        cards = Gimmick("ShikakeShinkeiSuijyaku")->GetComponent<ZelShikakeShinkeiSuijyaku>();
        stand = Gimmick("ShikakeSetEnergyBall")->GetComponent<ZelShikakeSetEnergyBall>();
        laser = Gimmick("ShikakeLaser")->GetComponent<ZelShikakeLaser>();
        state().energyBallPassPos.fill(9);
        InitShikake();
    }
    void Sockets(const std::array<int, 6>& s) { state().energyBallPassPos = s; }
    engine::SettingsStore& store() { return *world().services().store; }

    // Card taps through the panel, each answered before the next; the result of the last.
    bool Turn(std::initializer_list<int> cardsTapped) {
        bool kaijo = false;
        for (int c : cardsTapped) {
            bool done = false;
            cards->TurnPanel(c, [&](bool k) { done = true, kaijo = k; });
            for (int i = 0; i < 300 && !done; ++i) Step(1);
            EXPECT_TRUE(done) << "card " << c;
        }
        return kaijo;
    }

    TowerControllers* ui = nullptr;
    TowerControllers* bar = nullptr;
    ZelShikakeShinkeiSuijyaku* cards = nullptr;
    ZelShikakeSetEnergyBall* stand = nullptr;
    ZelShikakeLaser* laser = nullptr;
};

TEST_F(TowerTest, CardsAreJudgedAgainstThePictureAskedForInOrder) {
    // The second pair first is wrong although it is a pair; both go down again.
    EXPECT_FALSE(Turn({3, 4}));
    EXPECT_FALSE(cards->panelUp(3) || cards->panelUp(4));
    EXPECT_EQ(cards->clearPanel(), 0);
    // A face-up card only frees the taps: the try goes on with the next card.
    EXPECT_FALSE(Turn({6, 6, 0}));
    EXPECT_TRUE(cards->panelUp(0) && cards->panelUp(6));
    EXPECT_EQ(cards->clearPanel(), 1);
    EXPECT_FALSE(Turn({4, 3, 9, 7, 11, 2, 10, 1}));
    EXPECT_EQ(cards->clearPanel(), 5);
    EXPECT_TRUE(Turn({8, 5}));
    EXPECT_EQ(cards->clearPanel(), 6);
    // A new game start puts every card down and asks for the first picture again.
    InitShikake();
    EXPECT_EQ(cards->clearPanel(), 0);
    for (int i = 0; i < 12; ++i) EXPECT_FALSE(cards->panelUp(i));
    EXPECT_TRUE(NoErrors());
}

TEST_F(TowerTest, LeavingMidTryKeepsTheFirstCardUpForTheNextVisit) {
    bool started = false;
    cards->StartShinkeiSuijyaku([&] { started = true; });
    Wait(0.8f);
    ASSERT_TRUE(started);
    EXPECT_FALSE(Turn({6}));
    cards->DispPanelGrp();  // the close-up is left
    cards->StartShinkeiSuijyaku([] {});
    EXPECT_TRUE(cards->panelUp(6));
    ExpectLocalEuler(Gimmick("ShikakeShinkeiSuijyaku/zel_shinkei_suijyaku_panel/zel_shinkei_suijyaku_panel7"),
                     {0.0f, 60.0f, 180.0f});
    // The next card completes the same try.
    EXPECT_FALSE(Turn({0}));
    EXPECT_EQ(cards->clearPanel(), 1);
}

TEST_F(TowerTest, AWrongTryTurnsBothCardsBackAboutAFifthOfASecondAfterTheCheck) {
    bool done = false;
    cards->TurnPanel(1, [&](bool) { done = true; });
    Wait(0.25f);
    ASSERT_TRUE(done);
    done = false;
    cards->TurnPanel(2, [&](bool) { done = true; });
    Wait(0.25f);  // the second card is up and judged wrong
    EXPECT_TRUE(cards->panelUp(1) && cards->panelUp(2));
    Wait(1.1f);
    EXPECT_FALSE(done);
    Wait(0.15f);
    EXPECT_TRUE(done);
    EXPECT_FALSE(cards->panelUp(1) || cards->panelUp(2));
}

TEST_F(TowerTest, SocketsTakeBallsInAnyOrderAndStoreEveryChange) {
    auto& items = TowerControllers::Items();
    bool allSet = false;
    auto tap = [&](int s) { stand->PushButton(s, [&](bool a) { allSet = a; }); };
    // No ball selected: nothing happens.
    tap(0);
    EXPECT_EQ(state().energyBallPassPos[0], 9);
    // Fire (ball 3, item 16) into socket 0, then every other ball.
    const int order[6] = {16, 19, 18, 17, 20, 21};
    for (int s = 0; s < 6; ++s) {
        items[static_cast<std::size_t>(order[s])] = game::Const::ItemInfo::SELECT_ITEM;
        tap(s);
        EXPECT_EQ(items[static_cast<std::size_t>(order[s])], game::Const::ItemInfo::PUT_ITEM);
        EXPECT_EQ(allSet, s == 5);
    }
    EXPECT_EQ(store().GetString("EnergyBallPassPos"), "301245");
    EXPECT_FALSE(ZelShikakeLaser::CheckClear());
    // Taking one out gives it back and empties the socket; a full bar refuses it and the
    // ball stays where it is.
    tap(0);
    EXPECT_EQ(items[16], game::Const::ItemInfo::GET_ITEM);
    EXPECT_EQ(store().GetString("EnergyBallPassPos"), "901245");
    bar->barFull = true;
    tap(1);
    EXPECT_EQ(state().energyBallPassPos[1], 0);
    EXPECT_EQ(items[19], game::Const::ItemInfo::PUT_ITEM);
    EXPECT_TRUE(NoErrors());
}

TEST_F(TowerTest, ARestoreShowsTheStoredBallsAndReadsANonBallAsEmpty) {
    testsupport::ExpectErrorLine("socket 2 holds 7");
    Sockets({5, 9, 7, 0, 9, 9});
    InitShikake();
    auto ball = [&](int b) { return Gimmick("ShikakeSetEnergyBall/Ball" + std::to_string(b)); };
    EXPECT_TRUE(ball(5)->activeSelf());
    EXPECT_TRUE(ball(0)->activeSelf());
    EXPECT_FALSE(ball(1)->activeSelf() || ball(2)->activeSelf() || ball(3)->activeSelf());
    EXPECT_NEAR(ball(0)->localPosition().x, stand->m_BallPos[3].x, 1e-5f);
    EXPECT_FALSE(ZelShikakeSetEnergyBall::CheckAllSet());
}

TEST_F(TowerTest, OnlyEachSocketHoldingItsOwnBallClears) {
    const std::array<int, 6> right{0, 1, 2, 3, 4, 5};
    struct Case {
        std::array<int, 6> sockets;
        bool clear;
    };
    const Case cases[] = {{right, true}, {{1, 0, 2, 3, 4, 5}, false}, {{0, 1, 2, 3, 4, 9}, false},
                          {{0, 1, 2, 3, 5, 4}, false}};
    for (const Case& c : cases) {
        Sockets(c.sockets);
        EXPECT_EQ(ZelShikakeLaser::CheckClear(), c.clear);
    }
}

TEST_F(TowerTest, TheSuccessSequenceSavesItsEventAtTheTestAndClearsEightSecondsLater) {
    Sockets({0, 1, 2, 3, 4, 5});
    laser->OpenTokeiTouTop();
    Wait(14.6f);
    EXPECT_NEAR(Gimmick("ShikakeLaser/Top1")->localPosition().y, 17.8f, 1e-4f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 844"), 1);
    laser->HashaLaserFromEarth();
    EXPECT_TRUE(state().eventInfo[104]);
    EXPECT_EQ(laser->spaceLaserLength(), 0.0f);
    Wait(4.05f);
    EXPECT_NEAR(laser->spaceLaserLength(), 2.1f, 1e-4f);
    Wait(2.0f);
    EXPECT_EQ(laser->spaceLaserLength(), 4.0f);
    EXPECT_EQ(laser->m_SpaceTarnelObj.get(), nullptr);
    EXPECT_EQ(ui->ending, "");
    Wait(2.0f);
    EXPECT_EQ(ui->ending, "clear");
    // The restore closes the tower at once and removes what the finale made, the ring and
    // the explosion that it keeps no field for included.
    InitShikake();
    Step();
    EXPECT_EQ(Gimmick("ShikakeLaser")->Children().size(), 2u);  // the two tops
    EXPECT_NEAR(Gimmick("ShikakeLaser/Top1")->localPosition().y, 16.3f, 1e-4f);
    EXPECT_NEAR(Gimmick("ShikakeLaser/Top2")->localPosition().y, 15.9f, 1e-4f);
    EXPECT_EQ(laser->m_EffSpaceLaserObj.get(), nullptr);
    EXPECT_EQ(laser->m_EarthObj.get(), nullptr);
}

TEST_F(TowerTest, TheFailedSequenceSetsNoEventAndEndsAfterElevenSeconds) {
    Sockets({0, 1, 2, 3, 5, 4});
    laser->OpenTokeiTouTop();
    Wait(14.6f);
    laser->HashaLaserFromEarth();
    EXPECT_FALSE(state().eventInfo[104]);
    Wait(4.05f);
    EXPECT_NEAR(laser->spaceLaserLength(), 1.13f, 1e-4f);
    Wait(6.0f);
    EXPECT_EQ(laser->m_EffSpaceLaserObj.get(), nullptr);  // shrunk away
    EXPECT_NE(laser->m_SpaceTarnelObj.get(), nullptr);    // still drifting
    EXPECT_EQ(ui->ending, "");
    Wait(1.0f);
    EXPECT_EQ(ui->ending, "failed");
    EXPECT_FALSE(state().eventInfo[104]);
}

}  // namespace
