// The passage's floor hatch: it rattles while stuck, the string lifts it for good, and
// once open a tap leads down; the cold smoke follows the statue's event.
#include "rooms/chika_tsuro_hatch.h"

#include "lab_fixture.h"

namespace {

using game::rooms::ZelShikakeChikaTsuroHatch;
using game::rooms::ZelShikakeChikaTsuroHatchScreen;

// Tests the passage's floor hatch as a room gimmick worked by a close-up. SetUp puts the gimmick
// in the room, InitShikake poses it from the saved events, and Enter adds the close-up whose
// button handlers the tests call directly. Results are read from the hatch's local height, the
// string's visibility, event 74 and the exact list of recorded calls.
class HatchTest : public roomtest::LabTest {
protected:
    void SetUp() override {
        LabTest::SetUp();
        gimmickObj = AddGimmick("ShikakeChikaTsuroHatch");
    }
    // Clears the calls last, so that whatever building the screen sent does not count in the exact
    // comparisons that follow.
    ZelShikakeChikaTsuroHatchScreen* Enter() {
        screenObj = world().CreateObject("Screen440");
        auto* closeUp = world().CreateObject("CloseUp", screenObj)->AddComponent<ZelShikakeChikaTsuroHatchScreen>();
        calls.clear();
        return closeUp;
    }
    float HatchY() const { return gimmickObj->Find("Hatch")->localPosition().y; }
    bool HimoShown() const { return gimmickObj->Find("Himo")->activeSelf(); }
    // Each comparison adds 0 or 1. Run a Step before counting, so that a replaced smoke has left
    // the child list.
    int Smokes() const {
        int n = 0;
        for (std::size_t i = 0; i < gimmickObj->ChildCount(); ++i) n += gimmickObj->GetChild(i)->name() == "EffIceSmoke";
        return n;
    }

    engine::Object* gimmickObj = nullptr;
    engine::Object* screenObj = nullptr;
};

TEST_F(HatchTest, AStuckHatchRattlesOnceForTwoQuickTapsAndTakesTheNextTapAfterwards) {
    InitShikake();
    auto* closeUp = Enter();
    closeUp->OnHatchButton();
    closeUp->OnHatchButton();  // ignored: the rattle runs
    Wait(0.21f);
    // Comparing the whole list shows that the second tap added no sound and that a stuck hatch
    // sends nothing else.
    EXPECT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlayHitHatchSound"});
    EXPECT_TRUE(closeUp->busy());
    Wait(0.2f);
    EXPECT_NEAR(HatchY(), ZelShikakeChikaTsuroHatch::CONST_CLOSE_POSY, 1e-5f);
    EXPECT_FALSE(closeUp->busy());
    EXPECT_FALSE(state().eventInfo[74]);
    closeUp->OnHatchButton();
    EXPECT_TRUE(closeUp->busy());
    EXPECT_TRUE(NoErrors());
}

// Runs once per button, from cleared events each time, because both must tie the string while the
// hatch is shut.
TEST_F(HatchTest, EitherButtonTiesTheSelectedStringAndTheOpenHatchLeadsDown) {
    for (const bool second : {false, true}) {
        state().eventInfo.fill(false);
        InitShikake();
        auto* closeUp = Enter();
        closeUp->OnHimoButton();  // no string selected: nothing, and the buttons stay usable
        EXPECT_TRUE(calls.empty());
        EXPECT_FALSE(closeUp->busy());
        Select(25);
        second ? closeUp->OnHimoButton() : closeUp->OnHatchButton();
        EXPECT_TRUE(state().eventInfo[74]);
        EXPECT_EQ(calls, std::vector<std::string>{"ItemController.DeleteItem 25"});
        EXPECT_FALSE(HimoShown()) << "the string shows once the hatch is up";
        Wait(0.85f);
        EXPECT_NEAR(HatchY(), ZelShikakeChikaTsuroHatch::CONST_OPEN_POSY, 1e-5f);
        EXPECT_TRUE(HimoShown());
        EXPECT_EQ(Count("AudioMixerController.PlayUseHimoSound"), 1);
        EXPECT_FALSE(closeUp->busy());
        // Takes the string out of the selection by hand, so the next tap meets an open hatch with
        // nothing to tie and has to move on to 445.
        state().itemInfo[25] = game::Const::ItemInfo::DELETE_ITEM;
        closeUp->OnHatchButton();
        EXPECT_EQ(Count("PanelWall.OnScreenButton 445"), 1);
        world().Destroy(screenObj);
        Step();
    }
}

// All four cases run on one gimmick, so the third also proves removal: the second left a smoke,
// and the restore without event 40 must take it away.
TEST_F(HatchTest, ContinuingRestoresTheOpenHatchAndTheSmokeByTheirOwnEvents) {
    struct Case {
        bool open, pedestal;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        state().eventInfo[74] = c.open;
        state().eventInfo[40] = c.pedestal;
        InitShikake();
        InitShikake();  // twice: still one smoke at most
        Step();
        // Written as numbers rather than the class constants, so changing a constant shows up
        // here. The open hatch stands about 1.11 higher.
        EXPECT_NEAR(HatchY(), c.open ? -6.483f : -7.594626f, 1e-5f);
        EXPECT_EQ(HimoShown(), c.open);
        ASSERT_EQ(Smokes(), c.pedestal ? 1 : 0) << c.open;
        if (c.pedestal) {
            const auto& smoke = gimmickObj->GetComponent<ZelShikakeChikaTsuroHatch>()->m_EffIceSmokeObj;
            EXPECT_EQ(smoke->position(), glm::vec3(4.903f, -7.422f, -34.757f));
        }
    }
    // Sent again by the statue: the earlier smoke goes first.
    gimmickObj->SendMessage("DispEffIceSmoke");
    Step();
    EXPECT_EQ(Smokes(), 1);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
