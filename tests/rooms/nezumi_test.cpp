// The two mice: the stair mouse behind its knock door (cheese in, letter out) and the
// pink tutorial mouse that takes out and gives the first empty ball; both restored
// from the events at every start.
#include "rooms/nezumi.h"

#include "engine/render.h"
#include "gimmick_probes.h"

namespace {

using game::rooms::ZelCharaNezumi;
using game::rooms::ZelCharaNezumiPink;
using game::rooms::ZelShikakeKaidanNezumi;
using game::rooms::ZelShikakeKaidanNezumiScreen;
using game::rooms::ZelShikakeNezumiDoor;
using game::rooms::ZelShikakeTutorialNezumi;
using game::rooms::ZelShikakeTutorialNezumiScreen;

class NezumiTest : public roomtest::ProbeTest {
protected:
    engine::Object* Part(const std::string& path) const { return Gimmick(path); }
    const engine::Animator* AnimatorAt(const std::string& path) const {
        return Part(path)->GetComponent<engine::Animator>();
    }
};

// ---- the stair mouse ------------------------------------------------------------------

class StairMouseTest : public NezumiTest {
protected:
    void SetUp() override {
        NezumiTest::SetUp();
        AddGimmick("ShikakeKaidanNezumi");
    }
    engine::Object* Mouse() const { return Part("ShikakeKaidanNezumi/zel_chara_nezumi"); }
    engine::Object* Letter() const { return Part("ShikakeKaidanNezumi/zel_chara_nezumi/Tegami"); }
    engine::Object* Door() const { return Part("ShikakeKaidanNezumi/NezumiDoor"); }
    std::string MouseState() const { return AnimatorAt("ShikakeKaidanNezumi/zel_chara_nezumi")->currentState(); }
    // The wait outlasts both the door's turn and the move to screen 512, so callers can check the
    // finished state straight away.
    void Open() {
        Part("ShikakeKaidanNezumi")->SendMessage("OpenNezumiDoor");
        Wait(0.85f);
    }
};

TEST_F(StairMouseTest, ThreeKnocksShowTheirPicturesThenTheDoorScreenFollows) {
    // The knock door is a close-up of its own, not a child of the stair mouse, so it is
    // instantiated here under a hand-made Screen object.
    screen = world().CreateObject("Screen");
    auto* door = world().Instantiate("Room/NezumiDoorCloseUp", screen)->GetComponent<ZelShikakeNezumiDoor>();
    ASSERT_NE(door, nullptr);
    // Reads the three pictures anew at each call, so the same lambda serves before, during and
    // after the knocks.
    auto shown = [door] {
        return std::vector<bool>{door->m_KnockImage1Obj->activeSelf(), door->m_KnockImage2Obj->activeSelf(),
                                 door->m_KnockImage3Obj->activeSelf()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    door->OnDoorButton();
    door->OnDoorButton();
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(calls.empty());
    door->OnDoorButton();
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(calls, std::vector<std::string>{"UIController.StartCinema"});
    door->OnDoorButton();  // a fourth knock while the cinema runs is ignored
    // Three sounds for four presses show that the ignored knock is silent too, not just without a
    // picture.
    EXPECT_EQ(OwnSounds("Screen/CloseUp"), 3);
    // The pause after the third knock ends between 0.45 and 0.55 seconds. By then the pictures are
    // hidden, the count is back at 0 so that the door can be knocked on again, and screen 511 has
    // been requested exactly once.
    Wait(0.45f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 511"), 0);
    Wait(0.1f);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(door->m_KnockCount, 0);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 511"), 1);
}

TEST_F(StairMouseTest, AfterTheCheeseTheMouseWaitsWithTheLetterOnceItsDoorOpensAgain) {
    Set({ZelCharaNezumi::EVENT_CHEESE_GIVEN});
    InitShikake();  // a start has the door shut and the mouse away
    EXPECT_FALSE(Mouse()->activeSelf());
    ExpectLocalEuler(Door(), {0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(Part("ShikakeKaidanNezumi")->GetComponent<ZelShikakeKaidanNezumi>()->m_OnOpen);
    // Drops whatever the start recorded, so the comparison below covers the opening alone, in
    // order: the door sound, then the screen move.
    calls.clear();
    Open();
    EXPECT_EQ(calls, (std::vector<std::string>{"AudioMixerController.PlayOpenDoorSound", "PanelWall.OnScreenButton 512"}));
    EXPECT_TRUE(Mouse()->activeSelf());
    EXPECT_TRUE(Part("ShikakeKaidanNezumi/NezumiShadow")->activeSelf());
    ExpectLocalEuler(Door(), {0.0f, 130.0f, 0.0f});
    // With the cheese given but the letter not yet taken, opening the door puts the mouse straight
    // into its waiting pose with the letter, without playing the exchange again.
    EXPECT_EQ(MouseState(), "machiTegami");
    EXPECT_TRUE(Letter()->activeSelf());
    EXPECT_FALSE(Part("ShikakeKaidanNezumi/zel_chara_nezumi/Cheese")->activeSelf());
    // Leaving the mouse's screen shuts the door and puts the mouse away.
    Part("ShikakeKaidanNezumi")->SendMessage("CloseNezumiDoor");
    Wait(0.55f);
    ExpectLocalEuler(Door(), {0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(Mouse()->activeSelf());
}

TEST_F(StairMouseTest, TheCheeseBringsOutTheLetterInCinemaAndTheNextTapTakesIt) {
    InitShikake();
    Open();
    auto* closeUp = EnterCloseUp<ZelShikakeKaidanNezumiScreen>({"Fukidashi"});
    // The close-up's bubble reference is set by hand to the child that was requested by name when
    // the screen was entered.
    closeUp->m_FukidashiObj = screen->Find("CloseUp/Fukidashi");
    calls.clear();
    closeUp->OnNezumiButton();  // no cheese selected: nothing
    EXPECT_TRUE(calls.empty());
    Select(22);
    closeUp->OnNezumiButton();
    state().itemInfo[22] = game::Const::ItemInfo::DELETE_ITEM;  // as the item controller does
    // The event is saved on the tap itself, before the cinema has run, so the progress does not
    // depend on the animation reaching its end.
    EXPECT_TRUE(state().eventInfo[48]);
    EXPECT_EQ(calls, (std::vector<std::string>{"ItemController.DeleteItem 22", "UIController.StartCinema"}));
    EXPECT_FALSE(closeUp->m_FukidashiObj->activeSelf());
    EXPECT_TRUE(closeUp->busy());
    // The exchange ends between 1.5 and 2.1 seconds after the tap. At 1.5 the letter is already
    // visible but the close-up is still busy, which keeps a tap from taking it early; busy is
    // released together with the end of the cinema.
    Wait(1.5f);
    EXPECT_EQ(Count("UIController.EndCinema"), 0);
    EXPECT_TRUE(Letter()->activeSelf());
    EXPECT_TRUE(closeUp->busy());
    Wait(0.6f);
    EXPECT_EQ(Count("UIController.EndCinema"), 1);
    EXPECT_FALSE(closeUp->busy());
    EXPECT_EQ(MouseState(), "machiTegami");
    // The same button now takes another path: event 48 is set and 49 is not, so the tap hands over
    // item 23 instead of asking for the cheese.
    closeUp->OnNezumiButton();
    EXPECT_TRUE(state().eventInfo[49]);
    EXPECT_EQ(Count("ItemController.GetItem 23"), 1);
    EXPECT_FALSE(Letter()->activeSelf());
    // The letter is hidden at once, but the animator's state is read only after a step has let it
    // update.
    Step();
    EXPECT_EQ(MouseState(), "idle");
    closeUp->OnNezumiButton();  // after the letter: nothing more
    EXPECT_EQ(Count("ItemController.GetItem 23"), 1);
    EXPECT_TRUE(NoErrors());
}

// ---- the tutorial mouse ---------------------------------------------------------------

class TutorialMouseTest : public NezumiTest {
protected:
    void SetUp() override {
        NezumiTest::SetUp();
        // The buzz clip gets a length of 2 seconds before the mouse is added. The cast is to a
        // reference, so an audio service other than the headless one would throw std::bad_cast
        // here instead of continuing with a null pointer.
        dynamic_cast<engine::HeadlessAudio&>(*world().services().audio).Clips().SetLength("BiriBiri", 2.0);
        AddGimmick("ShikakeTutorialNezumi");
    }
    engine::Object* Ball() const { return Part("ShikakeTutorialNezumi/zel_chara_nezumi/Ball"); }
    std::string MouseState() const { return AnimatorAt("ShikakeTutorialNezumi/zel_chara_nezumi")->currentState(); }
    // Counts events of one kind from the tutorial mouse's own object, so starts and stops of the
    // buzz can be checked apart from each other and from other sounds.
    int Buzz(engine::SoundEvent::Kind kind) { return OwnSounds("Room/ShikakeObj/ShikakeTutorialNezumi", kind); }
};

TEST_F(TutorialMouseTest, StartPosesTheMouseFromTheBallEventsAndSilencesTheBuzz) {
    struct Case {
        std::initializer_list<int> events;
        bool ball;
        const char* state;
    };
    // The rows follow the ball's progress: still put away, taken out (105), given to the player
    // (45). The last row keeps 105 set to prove that 45 wins over it.
    const Case cases[] = {{{}, false, "idle"}, {{105}, true, "machiBall"}, {{105, 45}, false, "idle"}};
    for (const Case& c : cases) {
        state().eventInfo.fill(false);
        Set(c.events);
        // Starts the buzz so that the start has something to silence. The stop count is taken just
        // before the start and compared as a difference, because the recorded events add up over
        // the three cases.
        Part("ShikakeTutorialNezumi")->SendMessage("PlayBiriBiriSound");
        const int stops = Buzz(engine::SoundEvent::Kind::Stop);
        InitShikake();
        EXPECT_EQ(Ball()->activeSelf(), c.ball) << c.state;
        EXPECT_EQ(MouseState(), c.state);
        EXPECT_EQ(Buzz(engine::SoundEvent::Kind::Stop), stops + 1);
    }
    // One play per case, each from the message above, shows that the start itself never begins the
    // buzz.
    EXPECT_EQ(Buzz(engine::SoundEvent::Kind::Play), 3);
    EXPECT_TRUE(NoErrors());
}

TEST_F(TutorialMouseTest, TakingTheBallOutSavesItsEventShowsTheBallAndMovesToTheCloseUp) {
    InitShikake();
    Part("ShikakeTutorialNezumi")->SendMessage("ToridasuBall");
    // Saved immediately, before the ball is even visible, so the step is not lost if the animation
    // is cut short.
    EXPECT_TRUE(state().eventInfo[105]);
    // The waits add up from the message: the ball appears between 0.45 and 0.55 seconds, and the
    // move to screen 716 comes between 1.45 and 1.55 seconds.
    Wait(0.45f);
    EXPECT_FALSE(Ball()->activeSelf());
    Wait(0.1f);
    EXPECT_TRUE(Ball()->activeSelf());
    Wait(0.9f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 716"), 0);
    Wait(0.1f);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 716"), 1);
    EXPECT_EQ(MouseState(), "machiBall");
}

TEST_F(TutorialMouseTest, TheTapGivesTheBallAndTheAdviceShowsOnlyOnceItsCloseUpIsClosed) {
    InitShikake();
    auto* closeUp = EnterCloseUp<ZelShikakeTutorialNezumiScreen>({"Fukidashi"});
    closeUp->m_FukidashiObj = screen->Find("CloseUp/Fukidashi");
    closeUp->InitFukidashi();
    EXPECT_FALSE(closeUp->m_FukidashiObj->activeSelf());
    closeUp->OnNezumiButton();  // before the ball is out: nothing
    EXPECT_TRUE(calls.empty());
    // Setting the event and starting again puts the mouse in its waiting pose with the ball,
    // without running the taking-out animation.
    Set({105});
    InitShikake();
    closeUp->OnNezumiButton();
    EXPECT_TRUE(state().eventInfo[45]);
    EXPECT_EQ(calls, std::vector<std::string>{"ItemController.GetItem 12"});
    EXPECT_FALSE(Ball()->activeSelf());
    Step();
    EXPECT_EQ(MouseState(), "idle");
    // Giving the ball must not raise the bubble by itself; it waits for the message sent below.
    EXPECT_FALSE(closeUp->m_FukidashiObj->activeSelf());
    screen->Find("CloseUp")->SendMessage("DispFukidashiScreen716");
    EXPECT_TRUE(closeUp->m_FukidashiObj->activeSelf());
    closeUp->OnNezumiButton();  // given already: nothing more
    EXPECT_EQ(Count("ItemController.GetItem 12"), 1);
    // Once the ball was used on the thunder the advice is over.
    Set({46});
    closeUp->DispFukidashiScreen716();
    EXPECT_FALSE(closeUp->m_FukidashiObj->activeSelf());
}

}  // namespace
