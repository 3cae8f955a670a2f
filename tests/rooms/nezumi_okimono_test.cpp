// The mouse figurines: one up at a time, first lifts saving 10 to 12, the bases once
// their digit lock is open, all down when the close-up goes.
#include "rooms/nezumi_okimono.h"

#include "hall_fixture.h"

namespace {

using game::rooms::ZelShikakeNezumiOkimono;
using game::rooms::ZelShikakeNezumiOkimonoScreen;

// The figurines are numbered from 0 in the helpers and from 1 in the scene's names and the
// buttons.
class NezumiOkimonoTest : public roomtest::HallTest {
protected:
    engine::Object* Okimono(int i) const { return Gimmick("ShikakeNezumiOkimono/Okimono" + std::to_string(i + 1)); }
    ZelShikakeNezumiOkimono* Figurines() const { return Gimmick("ShikakeNezumiOkimono")->GetComponent<ZelShikakeNezumiOkimono>(); }
    const glm::vec3 rest[3] = {{-25.24f, 1.3f, 1.208f}, {-25.24f, 1.3f, 1.558f}, {-25.24f, 1.3f, 1.906f}};
    // The third figurine rests with a turn of 20 degrees about y, which an ordinary lift keeps
    // while adding 90 about z.
    void ExpectResting(int i) const {
        EXPECT_EQ(Okimono(i)->localPosition(), rest[i]) << i;
        ExpectLocalEuler(Okimono(i), {0.0f, i == 2 ? 20.0f : 0.0f, 0.0f});
    }
    void ExpectUp(int i) const {
        EXPECT_EQ(Okimono(i)->localPosition(), ZelShikakeNezumiOkimono::m_MovePos[static_cast<std::size_t>(i)]) << i;
        ExpectLocalEuler(Okimono(i), {0.0f, i == 2 ? 20.0f : 0.0f, 90.0f});
    }
};

// A lift takes up to 13 steps and blocks the other buttons meanwhile; its event is saved when it
// is done. Lifting another figurine first puts the raised one down.
TEST_F(NezumiOkimonoTest, OneFigurineIsUpAtATimeAndEachFirstLiftSavesItsEvent) {
    auto* closeUp = EnterCloseUp<ZelShikakeNezumiOkimonoScreen>();
    closeUp->OnOkimonoButton1();
    closeUp->OnOkimonoButton2();  // ignored while figurine 1 rises
    Step(13);
    ExpectUp(0);
    ExpectResting(1);
    EXPECT_TRUE(state().eventInfo[10]);
    EXPECT_FALSE(state().eventInfo[11]);

    closeUp->OnOkimonoButton2();
    // Checked without a step in between: the lowering is immediate, while the rise takes time.
    ExpectResting(0);  // down before the next one rises
    Step(13);
    ExpectUp(1);
    EXPECT_TRUE(state().eventInfo[11]);

    calls.clear();
    closeUp->OnOkimonoButton2();  // the one that is up: only frees the buttons
    EXPECT_FALSE(closeUp->busy());
    closeUp->OnOkimonoButton3();
    Step(13);
    ExpectUp(2);
    EXPECT_TRUE(state().eventInfo[12]);
    closeUp->OnOkimonoButton1();  // up again: the sound again, no second turn on top
    Step(13);
    ExpectUp(0);
    // Three presses but two sounds: figurines 3 and 1 rose, while the press on the raised figurine
    // 2 stayed silent.
    EXPECT_EQ(calls, (std::vector<std::string>{"AudioMixerController.PlaySetItemSound",
                                               "AudioMixerController.PlaySetItemSound"}));
    EXPECT_TRUE(NoErrors());
}

// Leaving within the lift puts every figurine down and drops the lift's completion; the
// first lift counted when it started, so it is not lost with the motion.
TEST_F(NezumiOkimonoTest, LeavingPutsAllDownEvenDuringALiftAndDropsItsCompletion) {
    auto* closeUp = EnterCloseUp<ZelShikakeNezumiOkimonoScreen>();
    closeUp->OnOkimonoButton3();
    EXPECT_TRUE(state().eventInfo[12]);
    Step(2);
    LeaveCloseUp();
    Step(20);
    for (int i = 0; i < 3; ++i) {
        ExpectResting(i);
        EXPECT_FALSE(Figurines()->lifted(i));
    }
    EXPECT_TRUE(state().eventInfo[12]);
    // The next visit starts from the rest poses, not from a half-turned figurine.
    closeUp = EnterCloseUp<ZelShikakeNezumiOkimonoScreen>();
    closeUp->OnOkimonoButton3();
    Step(13);
    ExpectUp(2);
}

// Event 13 changes what the buttons do: figurines 1, 2 and 3 lead to screens 216, 217 and 218. No
// lift starts, so presses in a row are all answered, and neither the poses nor event 10 change.
TEST_F(NezumiOkimonoTest, OnceTheDigitLockIsOpenTheButtonsOnlyLeadToTheBases) {
    state().eventInfo[13] = true;
    auto* closeUp = EnterCloseUp<ZelShikakeNezumiOkimonoScreen>();
    closeUp->OnOkimonoButton1();
    closeUp->OnOkimonoButton2();
    closeUp->OnOkimonoButton3();
    Step(13);
    EXPECT_EQ(calls, (std::vector<std::string>{"PanelWall.OnScreenButton 216", "PanelWall.OnScreenButton 217",
                                               "PanelWall.OnScreenButton 218"}));
    for (int i = 0; i < 3; ++i) ExpectResting(i);
    EXPECT_FALSE(state().eventInfo[10]);
}

// The hint page borrows the figurines while one is up. Its messages set the poses at once, without
// steps, and the lift itself stays recorded, so the raised figurine 2 can be shown again
// afterwards.
TEST_F(NezumiOkimonoTest, HintPosesLiftAndLowerWithoutTouchingTheLiftAndPutTheLookBack) {
    auto* closeUp = EnterCloseUp<ZelShikakeNezumiOkimonoScreen>();
    closeUp->OnOkimonoButton2();
    Step(13);
    engine::Object* g = Gimmick("ShikakeNezumiOkimono");
    g->SendMessage("ResetNezumiOkimonoForHint");
    for (int i = 0; i < 3; ++i) ExpectResting(i);
    g->SendMessage("MochiageruNezumiOkimono3ForHint");
    EXPECT_EQ(Okimono(2)->localPosition(), ZelShikakeNezumiOkimono::m_MovePos[2]);
    // The hint's lift has no turn about y, unlike an ordinary lift of this figurine, which keeps
    // its 20 degrees; lowering it brings them back.
    ExpectLocalEuler(Okimono(2), {0.0f, 0.0f, 90.0f});
    g->SendMessage("OrosuNezumiOkimono3ForHint");
    ExpectResting(2);
    g->SendMessage("ModosuNezumiOkimonoForHint");
    ExpectUp(1);
    EXPECT_TRUE(Figurines()->lifted(1));
    EXPECT_TRUE(NoErrors());
}

}  // namespace
