// The rocket's top: posed from event 2 at every start, raised by OpenRocketTop.
#include "rooms/rocket.h"

#include "room_fixture.h"

namespace {

using game::rooms::ZelShikakeRocket;

class RocketTest : public roomtest::RoomTest {
protected:
    engine::Object* Top() const { return Gimmick("ShikakeRocket/RocketTop"); }
};

TEST_F(RocketTest, StartPosesTheTopFromTheEventAlone) {
    InitShikake();
    EXPECT_EQ(Top()->localPosition(), glm::vec3(0.25f, 1.1f, -0.5f));

    state().eventInfo[ZelShikakeRocket::EVENT_ROCKET_OPEN] = true;
    InitShikake();
    EXPECT_EQ(Top()->localPosition(), glm::vec3(0.25f, ZelShikakeRocket::CONST_RocketTopMovePosY, -0.5f));

    // A new game after the rocket was opened puts the top back where the scene had it.
    state().eventInfo.fill(false);
    InitShikake();
    EXPECT_EQ(Top()->localPosition(), glm::vec3(0.25f, 1.1f, -0.5f));
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(NoErrors());
}

TEST_F(RocketTest, OpeningRaisesTheTopThenMovesToTheOpenedView) {
    InitShikake();
    Gimmick("ShikakeRocket")->SendMessage("OpenRocketTop");
    ASSERT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlayOpenRocketFutaSound"});
    Wait(0.5f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 113"), 0);
    Wait(0.4f);
    EXPECT_FLOAT_EQ(Top()->localPosition().y, ZelShikakeRocket::CONST_RocketTopMovePosY);
    EXPECT_FLOAT_EQ(Top()->localPosition().x, 0.25f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 113"), 1);
    // The fixture only reads its event; the rocket lock sets it.
    EXPECT_FALSE(state().eventInfo[ZelShikakeRocket::EVENT_ROCKET_OPEN]);
}

}  // namespace
