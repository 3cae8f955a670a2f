// The hall's gimmicks in the game's scene: a game continued after the bottle was opened
// (6), the glasses solved (8) and the dial box opened (19) finds the table bottle
// standing, the glasses empty and the box's lid open, whatever the last session left.
#include <glm/gtc/quaternion.hpp>

#include "core/application_controller.h"
#include "engine/ui_input.h"
#include "rooms/wine_bottle.h"
#include "rooms/wine_glass.h"
#include "support/game_fixture.h"

namespace {

using game::rooms::ZelShikakeHintWineBottle;
using game::rooms::ZelShikakeHoleDial;
using game::rooms::ZelShikakeWine;

class HallPlayTest : public testsupport::GameTest {
protected:
    engine::Object* Gimmick(const std::string& child) {
        return world().FindWithTag("RoomController")->Find("ShikakeObj/" + child);
    }
    bool TapUI(const std::string& path) {
        engine::Object* o = world().Find("CanvasUI/" + path);
        return o && engine::ui::TapObject(*o).delivered;
    }
    static bool SameTurn(const engine::Object* o, const glm::vec3& euler) {
        return std::abs(glm::dot(o->localRotation(), engine::QuatFromEuler(euler))) > 1.0f - 1e-5f;
    }
};

TEST_F(HallPlayTest, ContinuingAfterTheBottleTheGlassesAndTheBoxRestoresTheirLooks) {
    ASSERT_TRUE(StartNewGameInScene());
    auto* bottle = Gimmick("ShikakeHintWineBottle")->GetComponent<ZelShikakeHintWineBottle>();
    auto* wine = Gimmick("ShikakeWine")->GetComponent<ZelShikakeWine>();
    auto* box = Gimmick("ShikakeHoleDial")->GetComponent<ZelShikakeHoleDial>();
    ASSERT_TRUE(bottle && wine && box);
    const glm::vec3 standing = bottle->m_HintWineBottleObj->localPosition();
    EXPECT_TRUE(SameTurn(box->m_BoxFutaObj.get(), glm::vec3(0.0f)));

    // The last session: everything solved, the bottle left lifted, two glasses poured,
    // the lid left shut when the game was left.
    for (int e : {5, 6, 8, 19, 117}) game::ApplicationController::SaveEventInfoProc(e);
    bottle->TakeBottleForHint();
    wine->SosoguWine(0, nullptr);
    wine->SosoguWine(2, nullptr);

    ASSERT_TRUE(TapUI("GameUIObj/GameUICanvas/MenuObj/MenuButton"));
    Step(30);
    ASSERT_TRUE(TapUI("PanelCanvas/MenuBoard/GoTitleButton"));
    Step(60);
    ASSERT_TRUE(TapUI("TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/LoadButton"));
    Step(90);

    EXPECT_EQ(bottle->m_HintWineBottleObj->localPosition(), standing);
    EXPECT_TRUE(SameTurn(bottle->m_HintWineBottleObj.get(), glm::vec3(0.0f)));
    for (int w = 0; w < ZelShikakeWine::WINE_COUNT; ++w) {
        EXPECT_EQ(wine->level(w), 0) << w;
        for (const auto& level : wine->m_Obj[static_cast<std::size_t>(w)]) EXPECT_FALSE(level->activeSelf()) << w;
    }
    EXPECT_TRUE(SameTurn(box->m_BoxFutaObj.get(), ZelShikakeHoleDial::kFutaOpen));
}

}  // namespace
