// The hall's gimmicks in the game's scene: a game continued after the bottle was opened
// (6), the glasses solved (8) and the dial box opened (19) finds the table bottle
// standing, the glasses empty and the box's lid open, whatever the last session left;
// the dial box's answer page poses the room's dials and gives the player's back.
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
    bool Tap(const std::string& path) {
        engine::Object* o = world().Find("PanelWall/PanelWallCanvas/" + path);
        return o && engine::ui::TapObject(*o).delivered;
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

// The completing pour saves the glasses' event and, with it, what the compartment's
// screen (237) saves on arrival: a game ended in the 1.5 s before that screen comes still
// finds the compartment open, with its jigsaw piece to take, though the glasses' own
// ways are gone.
TEST_F(HallPlayTest, TheCompletingPourSavesTheCompartmentOpenWithTheGlasses) {
    ASSERT_TRUE(StartNewGameInScene());
    auto* wine = Gimmick("ShikakeWine")->GetComponent<ZelShikakeWine>();
    state().itemInfo[ZelShikakeWine::OPENED_BOTTLE_ITEM_NO] = game::Const::ItemInfo::SELECT_ITEM;
    wine->shikakeTakasa4Pass = {wine->m_Ango[0] - 1, wine->m_Ango[1], wine->m_Ango[2], wine->m_Ango[3]};
    world().SendToTag("PanelWall", "OnScreenButton", engine::Value(233));  // the first glass
    Step(90);
    ASSERT_TRUE(Tap("Screen233/Unit/GrpButtonObj/Button1"));
    EXPECT_EQ(state().nowScreenNo, 233);
    memoryStore().SimulateRestart();
    const std::string events = memoryStore().GetString(game::Const::PlayerPrefsKey::EventInfo);
    ASSERT_EQ(events.size(), 128u);
    EXPECT_EQ(events[8], '1');
    EXPECT_EQ(events[7], '1');
}

TEST_F(HallPlayTest, TheDialBoxAnswerShowsTheRightDialsAndPutsThePlayersDialsBack) {
    ASSERT_TRUE(StartNewGameInScene());
    for (int e : {1, 2, 3, 4, 41, 5, 117, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 42, 16, 17, 18}) {
        game::ApplicationController::SaveEventInfoProc(e);
    }
    world().SendToTag("PanelWall", "OnScreenButton", engine::Value(213));
    Step(60);
    ASSERT_TRUE(Tap("Screen213/Unit/GrpButtonObj/Button2"));
    Step(30);
    auto* box = Gimmick("ShikakeHoleDial")->GetComponent<ZelShikakeHoleDial>();
    ASSERT_TRUE(SameTurn(box->m_DialObj[1].get(), {-72.0f, 0.0f, 0.0f}));

    ASSERT_TRUE(TapUI("GameUIObj/GameUICanvas/MenuObj/HintButton"));
    Step(30);
    ASSERT_TRUE(TapUI("PanelCanvas/HintBoard/Hint19/HintAnswerButton"));
    Step(30);
    for (int i = 0; i < ZelShikakeHoleDial::DIAL_COUNT; ++i) {
        EXPECT_TRUE(SameTurn(box->m_DialObj[static_cast<std::size_t>(i)].get(), {ZelShikakeHoleDial::kSeikaiDialX[i], 0.0f, 0.0f})) << i;
    }
    ASSERT_TRUE(TapUI("PanelCanvas/AnswerBoard/Answer19/HintCloseButton"));
    Step(30);
    EXPECT_TRUE(SameTurn(box->m_DialObj[0].get(), glm::vec3(0.0f)));
    EXPECT_TRUE(SameTurn(box->m_DialObj[1].get(), {-72.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(state().eventInfo[19]);
}

}  // namespace
