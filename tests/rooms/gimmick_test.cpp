// What every gimmick shares, through a small gimmick pair made for the test: a
// room-side part that animates with a completion and a lock close-up that drives it.
#include "rooms/gimmick.h"

#include "core/const.h"
#include "engine/audio.h"
#include "engine/audio_source.h"
#include "engine/tween.h"
#include "room_fixture.h"

namespace {

using game::rooms::GimmickScreen;
using game::rooms::RoomGimmick;

// Exercises the shared gimmick behaviour through a minimal pair. A tap on the close-up calls Slide
// on the room part, whose tween reports back through a callback, and the close-up then answers
// with LockSuccess or LockFailure. The public counters let the tests see which calls got through,
// and both sides wrap their callbacks in WhileAlive because either object may be gone before the
// tween ends.
class TestGimmick : public RoomGimmick {
    ESC_COMPONENT_TYPE(TestGimmick)
public:
    static void Describe(engine::TypeBuilder<TestGimmick>& t) {
        // These names must match the two look strings that TestGimmickScreen passes to its base,
        // or the close-up's looks would not reach the counters.
        t.Op("KaitenLook", &TestGimmick::KaitenLook);
        t.Op("ResetKaitenLook", &TestGimmick::ResetKaitenLook);
    }
    using onSlideComplete = std::function<void(bool)>;

    void KaitenLook() { ++closeUpLooks; }
    void ResetKaitenLook() { ++compactLooks; }
    // Slides the part in 0.5 s and reports whether it was the second slide.
    void Slide(onSlideComplete callback) {
        // Counted at the start, but compared only when the tween completes. From 0 the first slide
        // reports false and the next true; a test that presets 1 gets true from its first slide.
        ++slides;
        world().tweens().LocalMoveX(object(), object()->localPosition().x + 1.0f, 0.5f).OnComplete(
            WhileAlive([this, callback] { callback(slides >= 2); }));
    }
    engine::Object* Disp() { return DispObject(smoke, "Effect/Smoke", {{1.0f, 2.0f, 3.0f}, {0.0f, 90.0f, 0.0f}}); }
    void Delete() { DeleteObject(smoke); }

    using RoomGimmick::EndLongFlow;
    using RoomGimmick::PlayOwnSound;
    using RoomGimmick::StartLongFlow;

    engine::Ref<engine::Object> smoke;
    int slides = 0;
    int closeUpLooks = 0;
    int compactLooks = 0;
};

class TestGimmickScreen : public GimmickScreen {
    ESC_COMPONENT_TYPE(TestGimmickScreen)
public:
    static void Describe(engine::TypeBuilder<TestGimmickScreen>& t) {
        t.Op("MoveEnd", &TestGimmickScreen::MoveEnd);
    }
    // The first name must be that of the object SetUp creates under "ShikakeObj", since the
    // close-up finds its room part by it.
    TestGimmickScreen() : GimmickScreen({"ShikakeTest", true, "KaitenLook", "ResetKaitenLook"}) {}

    void MoveEnd() { LockArrived(); }
    // Slides the room part; the second completed slide opens the lock, a first one fails.
    void OnSlideButton() {
        // A tap that gets past BeginTap keeps the close-up busy until something releases it. Here
        // that is EndTap when there is no gimmick, or LockFailure after the slide; LockSuccess
        // leaves it busy on purpose, as the lock is done.
        if (!BeginTap()) return;
        TestGimmick* g = Gimmick<TestGimmick>();
        if (!g) return EndTap();
        // This guard belongs to the close-up, while the one inside Slide belongs to the room part.
        // If the screen goes first, the slide still runs to its end and only the answer is
        // dropped.
        g->Slide(WhileAlive([this](bool second) { second ? LockSuccess(77, 300) : LockFailure(); }));
    }
    void OnItemButton() {
        if (!BeginTap()) return;
        // The list order decides, not the item numbers: with 3 and 4 both selected, 5 is passed
        // over and 3 is taken, giving event 73 and "DeleteItem 3". A result of 0 means none is
        // selected, and the tap just ends.
        if (const int item = FirstSelectedItem({5, 3, 4}); item != 0) UseItem(70 + item, "DeleteItem", item);
        EndTap();
    }
};

class GimmickTest : public roomtest::RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        engine::Object* obj = world().CreateObject("ShikakeTest", room->Find("ShikakeObj"));
        gimmick = obj->AddComponent<TestGimmick>();
    }
    // The screen stays inactive until the tag, the button group and the component are all in
    // place, so the close-up starts with its whole tree present.
    TestGimmickScreen* Enter() {
        screenObj = world().CreateObject("Screen");
        screenObj->SetActive(false);
        engine::Object* unit = world().CreateObject("Unit", screenObj);
        unit->SetTag("UnitShikake");
        world().CreateObject("GrpButtonObj", unit);
        auto* closeUp = unit->AddComponent<TestGimmickScreen>();
        screenObj->SetActive(true);
        return closeUp;
    }
    // The Step lets the destruction take effect; the compact look is counted only after it.
    void Leave() {
        world().Destroy(screenObj);
        Step();
    }
    engine::Object* Buttons() const { return screenObj->Find("Unit/GrpButtonObj"); }

    TestGimmick* gimmick = nullptr;
    engine::Object* screenObj = nullptr;
};

TEST_F(GimmickTest, CloseUpFindsItsGimmickHidesItsButtonsAndLeavesTheCompactLook) {
    TestGimmickScreen* closeUp = Enter();
    EXPECT_FALSE(Buttons()->activeSelf());
    EXPECT_EQ(gimmick->closeUpLooks, 1);
    closeUp->MoveEnd();
    EXPECT_EQ(calls, std::vector<std::string>{"UIController.DispLockImage true"});
    EXPECT_TRUE(Buttons()->activeSelf());
    Leave();
    EXPECT_EQ(gimmick->compactLooks, 1);
    EXPECT_TRUE(NoErrors());
}

// The 35 steps outlast the 0.5 s slide. The first slide reports false, so only the lock sound is
// sent and the very next tap starts slide 2.
TEST_F(GimmickTest, TapsWaitForTheRoomAnimationAndAWrongAnswerTakesTheNextTapAtOnce) {
    TestGimmickScreen* closeUp = Enter();
    closeUp->MoveEnd();
    calls.clear();
    closeUp->OnSlideButton();
    closeUp->OnSlideButton();  // ignored: the slide runs
    EXPECT_EQ(gimmick->slides, 1);
    Step(35);
    EXPECT_EQ(calls, std::vector<std::string>{"AudioMixerController.PlayLockKeySound"});
    EXPECT_FALSE(closeUp->busy());
    closeUp->OnSlideButton();
    EXPECT_EQ(gimmick->slides, 2);
}

TEST_F(GimmickTest, ARightAnswerUnlocksSavesMovesOnAfterASecondAndLeavesTheButtonsDead) {
    TestGimmickScreen* closeUp = Enter();
    closeUp->MoveEnd();
    // Makes the coming slide the second one, which is the right answer.
    gimmick->slides = 1;
    calls.clear();
    closeUp->OnSlideButton();
    Step(35);
    EXPECT_EQ(calls, (std::vector<std::string>{"UIController.UnlockLockImage", "PanelWall.UnDispMoveButton"}));
    EXPECT_FALSE(Buttons()->activeSelf());
    EXPECT_TRUE(state().eventInfo[77]);
    EXPECT_TRUE(closeUp->busy());
    closeUp->OnSlideButton();
    // Still 2: the tap after the success was ignored, because the close-up stays busy.
    EXPECT_EQ(gimmick->slides, 2);
    // The one-second delay began when the slide completed, within the 35 steps above. Fifty more
    // stop short of its end and the next ten pass it.
    Step(50);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 300"), 0);
    Step(10);
    EXPECT_EQ(Count("PanelWall.OnScreenButton 300"), 1);
}

TEST_F(GimmickTest, ACompletionAfterTheCloseUpIsGoneChangesNothing) {
    TestGimmickScreen* closeUp = Enter();
    // Without the guard this slide would report true and set event 77, so the event staying false
    // shows that the late completion was dropped.
    gimmick->slides = 1;
    closeUp->OnSlideButton();
    Leave();
    Step(60);
    EXPECT_EQ(gimmick->object()->localPosition().x, 1.0f);  // the room side ran to its end
    EXPECT_FALSE(state().eventInfo[77]);
    EXPECT_TRUE(calls.empty());
}

TEST_F(GimmickTest, ItemsAreTestedInTheGimmicksOrderAndTheEventIsSavedWithTheUse) {
    TestGimmickScreen* closeUp = Enter();
    calls.clear();
    closeUp->OnItemButton();  // nothing selected: nothing happens
    EXPECT_TRUE(calls.empty());
    state().itemInfo[3] = game::Const::ItemInfo::SELECT_ITEM;
    state().itemInfo[4] = game::Const::ItemInfo::SELECT_ITEM;
    closeUp->OnItemButton();
    EXPECT_EQ(calls, std::vector<std::string>{"ItemController.DeleteItem 3"});
    EXPECT_TRUE(state().eventInfo[73]);
    EXPECT_FALSE(state().eventInfo[74]);
    EXPECT_FALSE(closeUp->busy());
}

TEST_F(GimmickTest, ARepeatedDispReplacesItsObjectAndDeleteClearsIt) {
    engine::Object* first = gimmick->Disp();
    ASSERT_NE(first, nullptr);
    engine::Object* second = gimmick->Disp();
    // The reference already points to the second object; the Step is needed for the first to leave
    // the child list.
    Step();
    EXPECT_EQ(gimmick->object()->ChildCount(), 1u);
    EXPECT_EQ(gimmick->smoke.get(), second);
    EXPECT_EQ(second->position(), glm::vec3(1.0f, 2.0f, 3.0f));
    gimmick->Delete();
    Step();
    EXPECT_EQ(gimmick->object()->ChildCount(), 0u);
    gimmick->Delete();  // nothing there: nothing happens
    EXPECT_TRUE(NoErrors());
}

TEST_F(GimmickTest, OwnSoundFollowsTheSoundSettingAndTheEffectVolume) {
    auto* source = gimmick->object()->AddComponent<engine::AudioSource>();
    source->SetClip("Knock");
    state().effectVolume = 0.3f;
    state().soundOn = game::Const::Sound::SOUND_OFF;
    // Reads the audio log anew at each call and keeps only plays from this gimmick's own path, so
    // other sounds in the room cannot disturb the counts.
    auto plays = [this] {
        std::vector<engine::SoundEvent> out;
        for (const auto& e : dynamic_cast<engine::HeadlessAudio&>(*world().services().audio).Events()) {
            if (e.kind == engine::SoundEvent::Kind::Play && e.source == "Room/ShikakeObj/ShikakeTest") out.push_back(e);
        }
        return out;
    };
    gimmick->PlayOwnSound();
    EXPECT_TRUE(plays().empty());
    state().soundOn = game::Const::Sound::SOUND_ON;
    gimmick->PlayOwnSound();
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].clip, "Knock");
    EXPECT_FLOAT_EQ(plays()[0].volume, 0.3f);
}

TEST_F(GimmickTest, ALongFlowTakesTheInputAndGivesItBack) {
    gimmick->StartLongFlow();
    EXPECT_TRUE(state().onMoveLock);
    gimmick->EndLongFlow();
    EXPECT_FALSE(state().onMoveLock);
    EXPECT_EQ(calls, (std::vector<std::string>{"UIController.StartCinema", "UIController.EndCinema"}));
}

// The look covers position, rotation and the active flag, so all three are changed before the
// restore. Restoring also clears the recorded flag, which makes a further Restore do nothing until
// Record is called again.
TEST_F(GimmickTest, AHintBackupPutsTheRecordedLookBackOnce) {
    engine::Object* part = gimmick->object();
    part->SetLocalPosition({1.0f, 2.0f, 3.0f});
    game::rooms::PoseBackup backup;
    backup.Restore(part);  // nothing recorded: nothing changes
    EXPECT_EQ(part->localPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    backup.Record(part);
    part->SetLocalPosition({0.0f, 0.0f, 0.0f});
    part->SetLocalEulerAngles({0.0f, 45.0f, 0.0f});
    part->SetActive(false);
    backup.Restore(part);
    EXPECT_EQ(part->localPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
    ExpectLocalEuler(part, {0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(part->activeSelf());
    EXPECT_FALSE(backup.recorded);
}

}  // namespace
