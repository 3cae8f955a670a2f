// The hint choice, the hint and answer boards and their page sets, in the game's own
// scene with the shipped sample sets "Hint/Hint1" and "Answer/Answer1".
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "core/const.h"
#include "engine/object.h"
#include "engine/render.h"
#include "extras/hint.h"
#include "extras/page_set.h"
#include "extras/scene_fixture.h"
#include "support/error_lines.h"
#include "support/overlay_resources.h"

namespace {

namespace Key = game::Const::PlayerPrefsKey;
using game::HintController;

// Tests drive the running game from outside: they start it, tap or send a message, let frames
// pass, then look at the board objects, the saved data and the shared state. PageSetTest builds on
// the same helpers but leaves the board out.
class HintTest : public extrastest::SceneTest {
protected:
    // Looks the controller up again on each call, so a test that starts the game several times
    // never holds a pointer from an earlier start. Both lookups are dereferenced unchecked, so
    // Start must have run before.
    HintController& Controller() { return *world().FindWithTag("GameController")->GetComponent<HintController>(); }
    // Brings the game to screen 100, ready for input. The assertion leaves just this helper when
    // it fails; the calling test goes on, so its later failures may merely follow from this one.
    // Options such as replaced resources have to be passed in here, before the scene exists.
    void StartGame(testsupport::WorldOptions o = {}) {
        Start(o);
        Send("StartNewGame");
        Wait(2.0f);
        ASSERT_EQ(state().nowScreenNo, 100);
        // The hint button ignores taps while this lock is on, so tests that tap need it off
        // whatever the opening left behind.
        state().onMoveLock = false;
        // Takes out the sounds recorded during the opening, so that they don't mix with the ones a
        // test counts.
        audio().TakeEvents();
    }
    engine::Object* Camera() { return engine::Camera::Main(world())->object(); }
    static constexpr const char* kHintButton = "CanvasUI/GameUIObj/GameUICanvas/MenuObj/HintButton";
    bool TapHintButton() { return engine::ui::TapPath(world(), kHintButton).delivered; }
};

TEST_F(HintTest, ChoiceFollowsTheOrderAndTheScreensOwnSteps) {
    struct Case {
        const char* what;
        int screen;
        std::vector<int> set;
        int expected;
    };
    const std::vector<int> firstFour{1, 2, 3, 4};
    // Rows come in near pairs that differ in one thing, so a failure points at one rule. On screen
    // 120, events 1 to 4 give hint 10, while 1 to 3 give 4, the next in the general order. On
    // screen 611, 53 without 54 gives 54; with 54 and 55 set as well, the first unset one after
    // them is 56. Where a screen has nothing of its own to offer, as 810 with 92 done, the general
    // order decides and gives 41.
    const std::vector<Case> cases = {
        {"new game", 100, {}, 1},
        {"41 comes before 5", 100, firstFour, 41},
        {"screen 120 after event 4 wins over the order", 120, firstFour, 10},
        {"screen 120 before event 4 keeps the order", 120, {1, 2, 3}, 4},
        {"screen 611 before 54", 611, {1, 2, 3, 4, 53}, 54},
        {"screen 611 after 54: first unset of 55..58", 611, {1, 2, 3, 4, 53, 54, 55}, 56},
        {"screen 561 keeps its list's order", 561, {1, 2, 3, 4, 47, 48, 49, 50}, 116},
        {"screen 810 with its one step done", 810, {1, 2, 3, 4, 92}, 41},
        {"screen 145 without event 26", 145, {1, 2, 3, 4}, 41},
    };
    // The choice depends here on the event flags and the screen number, which the loop sets
    // directly, so no new game has to be played in.
    Start();
    for (const Case& c : cases) {
        // The rows share one world. Without this reset, event 53 from an earlier row, for example,
        // would still be set in the later ones.
        state().eventInfo = {};
        for (int e : c.set) state().eventInfo[static_cast<std::size_t>(e)] = true;
        state().nowScreenNo = c.screen;
        EXPECT_EQ(Controller().GetHintNo(), c.expected) << c.what;
    }
}

TEST_F(HintTest, EveryOrderEventSetChoosesHintZeroOnEveryScreen) {
    Start();
    // Filled from the controller's own list, so an event added to the order is covered without a
    // change here. Getting 0 on the screens below also shows that none of their own steps waits
    // for an event outside that list.
    for (int e : HintController::kHintOrder) state().eventInfo[static_cast<std::size_t>(e)] = true;
    for (int screen : {100, 120, 241, 611, 561, 720, 751, 810}) {
        state().nowScreenNo = screen;
        Controller().m_HintNo = 77;  // a stale choice never leaks through
        EXPECT_EQ(Controller().GetHintNo(), 0) << screen;
    }
}

TEST_F(HintTest, ButtonOpensTheBoardAfterItsPunchAndIgnoresLockedOrRepeatedTaps) {
    StartGame();
    state().onMoveLock = true;
    TapHintButton();
    // Longer than the 0.25 s within which an accepted tap opens the board further down, so a null
    // board means the tap was refused and not just slow.
    Wait(0.3f);
    EXPECT_EQ(Board("HintBoard"), nullptr);
    EXPECT_EQ(Played("TapSystemButtonSound"), 0);

    state().onMoveLock = false;
    ASSERT_TRUE(TapHintButton());
    // Falls into the punch of the first tap. Its return value doesn't matter: the proof that it
    // was ignored is the single sound and, later, the single board.
    TapHintButton();
    EXPECT_EQ(Played("TapSystemButtonSound"), 1);
    // The two waits bracket the opening: nothing after 0.1 s, the board after 0.25 s. A change to
    // the punch length has to stay between them.
    Wait(0.1f);
    EXPECT_EQ(Board("HintBoard"), nullptr);
    Wait(0.15f);
    ASSERT_NE(Board("HintBoard"), nullptr);
    EXPECT_EQ(BoardCount(), 1);
    EXPECT_TRUE(state().onDispHint);
    EXPECT_EQ(state().hintNo, 1);
    EXPECT_FALSE(world().Find("CanvasUI/GameUIObj")->activeSelf());
}

TEST_F(HintTest, HintInfoIsWrittenOnlyAtTheFirstShowing) {
    StartGame();
    // Opens and closes the board by message, without the buttons and their punches, so one frame
    // is enough after each. The assertion inside returns from the lambda alone, not from the test.
    auto showAndClose = [&] {
        Send("DispHintBoard");
        Step();
        ASSERT_NE(Board("HintBoard/Hint1"), nullptr);
        world().FindWithTag("HintBoard")->SendMessage("CloseProc");
        Step();
    };
    showAndClose();
    ASSERT_TRUE(memoryStore().HasKey(Key::HintInfo));
    // The saved text is indexed by hint number, so hint 1 is the second character and index 0
    // belongs to no hint checked here.
    EXPECT_EQ(memoryStore().GetString(Key::HintInfo)[1], '1');
    // Showing the hint must also save the store; a value that was set but not saved would fail
    // here.
    EXPECT_FALSE(memoryStore().HasUnsavedChanges());
    memoryStore().SetString(Key::HintInfo, "marker");  // a second write would replace it
    memoryStore().Save();
    showAndClose();
    EXPECT_EQ(memoryStore().GetString(Key::HintInfo), "marker");
}

TEST_F(HintTest, ClosingPutsTheCameraBackWhateverPageWasShown) {
    StartGame();
    engine::Object* cam = Camera();
    // Copies of the pose and view angle, taken before the board opens, since the page moves this
    // same camera.
    const glm::vec3 pos = cam->localPosition();
    const glm::vec3 rot = cam->localEulerAngles();
    const float fov = engine::Camera::Main(world())->fieldOfView();
    // Errors are compared with this count, so lines logged while the game started don't fail the
    // test.
    const std::size_t errorsBefore = world().log().CountContaining("ERROR");
    Send("DispHintBoard");
    Step();
    ASSERT_NE(Board("HintBoard/Hint1/Page1"), nullptr);
    EXPECT_TRUE(Board("HintBoard/Hint1/Page1")->activeSelf());
    ASSERT_TRUE(Tap("HintBoard/Hint1/HintRightButton"));
    Wait(0.2f);
    EXPECT_TRUE(Board("HintBoard/Hint1/Page2")->activeSelf());
    EXPECT_FALSE(Board("HintBoard/Hint1/Page1")->activeSelf());
    const glm::vec3 moved = cam->localPosition();
    // Makes the later comparison mean something: if the pages never moved the camera, finding it
    // in its old place would prove nothing.
    EXPECT_NE(moved, pos);

    ASSERT_TRUE(Tap("HintBoard/Hint1/HintCloseButton"));
    // A second close during the punch of the first. If it were accepted, the sound count below
    // would be 3.
    Tap("HintBoard/Hint1/HintCloseButton");
    EXPECT_EQ(Played("TapSystemButtonSound"), 2);  // the arrow and one close
    Wait(0.2f);
    EXPECT_EQ(Board("HintBoard"), nullptr);
    EXPECT_FALSE(state().onDispHint);
    EXPECT_TRUE(world().Find("CanvasUI/GameUIObj")->activeSelf());
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(cam->localPosition()[i], pos[i], 1e-4f);
        EXPECT_NEAR(cam->localEulerAngles()[i], rot[i], 1e-3f);
    }
    EXPECT_FLOAT_EQ(engine::Camera::Main(world())->fieldOfView(), fov);
    // Every message of the open and close reached a receiver.
    EXPECT_EQ(world().log().CountContaining("ERROR"), errorsBefore);
}

TEST_F(HintTest, ArrowsAndAnswerButtonFollowThePage) {
    StartGame();
    Send("DispHintBoard");
    Step();
    // Board also finds switched-off children, which is why a hidden button can be asked for its
    // state. The result is dereferenced unchecked, so a misspelt name crashes instead of failing.
    auto shown = [&](const char* child) { return Board(std::string("HintBoard/Hint1/") + child)->activeSelf(); };
    EXPECT_TRUE(shown("HintRightButton"));
    EXPECT_FALSE(shown("HintLeftButton"));
    EXPECT_FALSE(shown("HintAnswerButton"));
    // A 9:16 screen is neither 3:4 nor 41:59: the answer button stands 10 units left of
    // the arrow's place.
    EXPECT_FLOAT_EQ(Board("HintBoard/Hint1/HintRightButton")->localPosition().x, 260.0f);
    // 260 for the arrow minus 10 gives 250.
    EXPECT_FLOAT_EQ(Board("HintBoard/Hint1/HintAnswerButton")->localPosition().x, 250.0f);

    Tap("HintBoard/Hint1/HintRightButton");
    Tap("HintBoard/Hint1/HintRightButton");  // during the punch: ignored
    Wait(0.2f);
    auto* set = Board("HintBoard/Hint1")->GetComponent<game::HintBase>();
    // Page numbers count from 0 here, while the page objects are named from 1, so 1 means Page2.
    // It is the last page of this set: the right arrow goes, and the left arrow and answer button
    // appear.
    EXPECT_EQ(set->m_PageNo, 1);
    EXPECT_FALSE(shown("HintRightButton"));
    EXPECT_TRUE(shown("HintLeftButton"));
    EXPECT_TRUE(shown("HintAnswerButton"));
}

TEST_F(HintTest, AnswerButtonReplacesTheHintBoardWithTheAnswerForTheSameStep) {
    StartGame();
    engine::Object* cam = Camera();
    const glm::vec3 pos = cam->localPosition();
    Send("DispHintBoard");
    Step();
    // Jumps to the last page without the arrow. Setting the number alone changes nothing on
    // screen; DispPage applies it and shows the answer button, which the tap below needs.
    Board("HintBoard/Hint1")->GetComponent<game::HintBase>()->m_PageNo = 1;
    Board("HintBoard/Hint1")->SendMessage("DispPage");
    ASSERT_TRUE(Tap("HintBoard/Hint1/HintAnswerButton"));
    Wait(0.2f);
    EXPECT_EQ(Board("HintBoard"), nullptr);
    ASSERT_NE(Board("AnswerBoard/Answer1"), nullptr);
    EXPECT_TRUE(state().onDispAnswer);
    EXPECT_FALSE(state().onDispHint);
    EXPECT_EQ(memoryStore().GetString(Key::AnswerInfo)[1], '1');
    EXPECT_FALSE(Board("AnswerBoard/Answer1/HintRightButton")->activeSelf());  // one page

    Tap("AnswerBoard/Answer1/HintCloseButton");
    Wait(0.2f);
    EXPECT_EQ(Board("AnswerBoard"), nullptr);
    EXPECT_FALSE(state().onDispAnswer);
    // The position was taken before the hint board opened, so the camera has to find its way back
    // across both boards, not just to where the hint page had left it.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(cam->localPosition()[i], pos[i], 1e-4f);
}

// ---- page sets on their own: the sample set created straight into the board layer,
// its settings changed before its first frame ----------------------------------------

class PageSetTest : public HintTest {
protected:
    // The set is placed without a board around it. Its settings must be changed between this call
    // and the first Step, because the set acts on them in its first frame. Returns null when the
    // set can't be created.
    game::HintBase* CreateSet() {
        engine::Object* set = world().Instantiate("Hint/Hint1", world().Find("CanvasUI/PanelCanvas"));
        return set ? set->GetComponent<game::HintBase>() : nullptr;
    }
    // Calls the button's handler directly and waits out the punch, since the page changes after it
    // and not at the call.
    void Turn(game::PageSet* set) {
        set->OnRightButton();
        Wait(0.2f);
    }
};

TEST_F(PageSetTest, EventIsSavedWhenItsPageFirstShows) {
    struct Case {
        // Counted from 1, unlike m_PageNo. With 2, event 9 is still unset at opening and set after
        // the turn; with 1, it is set at once; with 0, no page matches and it stays unset.
        int savePage;
        bool savedAtOpen, savedAfterTurn;
    } cases[] = {{2, false, true}, {1, true, true}, {0, false, false}};
    for (const Case& c : cases) {
        // A new game for each row: the last row expects event 9 unset, although both rows before
        // it set it.
        StartGame();
        game::HintBase* set = CreateSet();
        ASSERT_NE(set, nullptr);
        set->m_OnEvent = true;
        set->m_EventNo = 9;
        set->m_SaveEventPageNo = c.savePage;
        Step();
        EXPECT_EQ(state().eventInfo[9], c.savedAtOpen) << c.savePage;
        Turn(set);
        EXPECT_EQ(state().eventInfo[9], c.savedAfterTurn) << c.savePage;
    }
}

TEST_F(PageSetTest, KeepingTheCameraLeavesItWhereItIsOnEveryPage) {
    StartGame();
    engine::Object* cam = Camera();
    cam->SetLocalPosition({1.0f, 2.0f, 3.0f});
    game::HintBase* set = CreateSet();
    set->m_OnDoNotChangeCamera = true;
    Step();
    Turn(set);
    // Confirms that the page really turned; otherwise an unmoved camera would say nothing about
    // the second page.
    EXPECT_EQ(set->m_PageNo, 1);
    EXPECT_EQ(cam->localPosition(), glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(PageSetTest, DrawerOpenedByAPageReturnsToItsSavedStateOnRestore) {
    StartGame();
    engine::Object* drawer = world().FindWithTag("Hikidashi1");
    ASSERT_NE(drawer, nullptr);
    const glm::vec3 closed = drawer->localPosition();
    game::HintBase* set = CreateSet();
    set->m_OnChangeHikidashiState1 = true;
    // The opening belongs to Page1, while the flag in the line above belongs to the whole set. The
    // drawer therefore moves in the first frame, when Page1 shows.
    set->object()->Find("Page1")->GetComponent<game::HintPage>()->m_OnHikidashi1Open = true;
    Step();
    EXPECT_NE(drawer->localPosition(), closed);
    Turn(set);  // restored from another page than the one that opened it
    // Turning the page alone doesn't close the drawer. It goes back when the set is told to
    // restore, even though Page2 never touched it.
    EXPECT_NE(drawer->localPosition(), closed);
    set->SetRestoreGameObject();
    EXPECT_EQ(drawer->localPosition(), closed);
}

TEST_F(PageSetTest, WideScreensPushTheArrowsOut) {
    StartGame();
    // Must be set before the first Step, when the set places its buttons. The right arrow then
    // stands at 310 instead of 260, and the answer button shares that place instead of standing 10
    // units to its left.
    state().onAspect34 = true;
    game::HintBase* set = CreateSet();
    Step();
    EXPECT_FLOAT_EQ(set->m_RightButtonObj->localPosition().x, 310.0f);
    EXPECT_FLOAT_EQ(set->m_LeftButtonObj->localPosition().x, -310.0f);
    EXPECT_FLOAT_EQ(set->m_AnswerButtonObj->localPosition().x, 310.0f);
}

TEST_F(PageSetTest, OnePageSetWithAnswerShowsTheAnswerButtonAtOnce) {
    StartGame();
    game::HintBase* set = CreateSet();
    // The length of this list is the number of pages. With one entry the first page is also the
    // last, so neither arrow has a page to lead to and the answer button shows from the start.
    set->m_ScreenNo = {100};
    Step();
    EXPECT_FALSE(set->m_RightButtonObj->activeSelf());
    EXPECT_FALSE(set->m_LeftButtonObj->activeSelf());
    EXPECT_TRUE(set->m_AnswerButtonObj->activeSelf());
}

TEST_F(PageSetTest, SetWithoutCameraRowsShowsNoPageAndDoesNotCrash) {
    testsupport::ExpectErrorLine("HintBase on \"Hint1\": no page 1 of 0");
    StartGame();
    game::HintBase* set = CreateSet();
    // No entries means no pages, so even the first page is out of range. The set reports it
    // counted from 1, hence "page 1 of 0", and leaves Page1 hidden.
    set->m_ScreenNo.clear();
    Step();
    EXPECT_FALSE(set->object()->Find("Page1")->activeSelf());
    EXPECT_TRUE(world().log().Contains("no page 1 of 0"));
    set->OnRightButton();
    Wait(0.2f);
    // Pressing the arrow in this state must not move the page number past the empty list.
    EXPECT_EQ(set->m_PageNo, 0);
}

TEST_F(PageSetTest, JapaneseOnlyElementsHideInOtherLanguages) {
    namespace Lang = game::Const::Language;
    for (int language : {Lang::JAPANESE, Lang::ENGLISH}) {
        StartGame();
        state().language = language;
        game::HintBase* set = CreateSet();
        engine::Object* page = set->object()->Find("Page1");
        engine::Object* jpn = world().CreateObject("JapaneseNote", page);
        // Added before the first Step, with the language already chosen, so the element decides in
        // its first frame whether to hide.
        jpn->AddComponent<game::AnswerJPN>();
        Step();
        EXPECT_EQ(jpn->activeSelf(), language == Lang::JAPANESE) << language;
    }
}

TEST_F(PageSetTest, TapMarkAlternatesEverySevenTenthsStartingOff) {
    StartGame();
    engine::Object* mark = world().CreateObject("TapMark", world().Find("CanvasUI/PanelCanvas"));
    auto* image = mark->AddComponent<engine::Image>();
    auto* tap = mark->AddComponent<game::HintTapImage>();
    tap->m_TapImage = image;
    tap->m_TapSprite = "on";
    tap->m_TapOffSprite = "off";
    // Switching the object off and on again runs its enabling once more, now with the image and
    // both sprites in place; they were assigned after the component had been added to an active
    // object.
    mark->SetActive(false);
    mark->SetActive(true);
    EXPECT_EQ(image->sprite(), "off");
    // The checks fall at 0.65, 0.75 and 1.45 s, on either side of the changes at 0.7 and 1.4 s.
    Wait(0.65f);
    EXPECT_EQ(image->sprite(), "off");
    Wait(0.1f);
    EXPECT_EQ(image->sprite(), "on");
    Wait(0.7f);
    EXPECT_EQ(image->sprite(), "off");
}

// Writes down the hint operations that the sets' messages reach.
class HintProbe : public engine::Component {
    ESC_COMPONENT_TYPE(HintProbe)
public:
    // Messages are delivered by name, so these strings have to match the ones the test writes into
    // the set and its page.
    static void Describe(engine::TypeBuilder<HintProbe>& t) {
        t.Op("StartHint", &HintProbe::StartHint);
        t.Op("EndHint", &HintProbe::EndHint);
        t.Op("PoseForHint", &HintProbe::PoseForHint);
    }
    void StartHint() { calls.push_back(object()->name() + ".StartHint"); }
    void EndHint() { calls.push_back(object()->name() + ".EndHint"); }
    void PoseForHint() { calls.push_back(object()->name() + ".PoseForHint"); }
    // Kept per probe: the order of calls on one object can be checked, but not the order between
    // two objects.
    std::vector<std::string> calls;
};
ESC_REGISTER_COMPONENT(HintProbe)

TEST_F(PageSetTest, StartPageAndEndMessagesReachTaggedAndRoomObjects) {
    StartGame();
    engine::Object* tagged = world().CreateObject("Tagged");
    tagged->SetTag("HintProbe");
    auto* byTag = tagged->AddComponent<HintProbe>();
    // The paths used below start at the object tagged RoomController, so "ShikakeObj/Gimmick"
    // reaches this object just because it is created under that child.
    engine::Object* gimmick = world().CreateObject("Gimmick", world().FindWithTag("RoomController")->Find("ShikakeObj"));
    auto* byPath = gimmick->AddComponent<HintProbe>();

    game::HintBase* set = CreateSet();
    set->m_OnStartSendMessage = true;
    set->m_StartSendTag = "HintProbe";
    set->m_StartSendMessage = "StartHint";
    set->m_OnStartSendMessagePath = true;
    set->m_StartSendPath = "ShikakeObj/Gimmick";
    set->m_StartSendPathMessage = "StartHint";
    set->m_OnEndSendMessage = true;
    set->m_EndSendTag = "HintProbe";
    set->m_EndSendMessage = "EndHint";
    set->m_OnEndSendMessagePath = true;
    set->m_EndSendPath = "ShikakeObj/Gimmick";
    set->m_EndSendPathMessage = "EndHint";
    // The page uses its first path slot and its second tag slot, so both kinds of message are
    // covered and a slot is shown to work without the other of its kind.
    auto* page2 = set->object()->Find("Page2")->GetComponent<game::HintPage>();
    page2->m_OnSendPass1 = true;
    page2->m_SendPass1 = "ShikakeObj/Gimmick";
    page2->m_SendMessagePass1 = "PoseForHint";
    page2->m_OnSendTag2 = true;
    page2->m_SendTag2 = "HintProbe";
    page2->m_SendMessage2 = "PoseForHint";

    Step();
    // After the first frame the start message alone has arrived. The turn then adds Page2's
    // message, and the restore adds the end message.
    EXPECT_EQ(byPath->calls, std::vector<std::string>{"Gimmick.StartHint"});
    Turn(set);
    set->SetRestoreGameObject();
    EXPECT_EQ(byTag->calls, (std::vector<std::string>{"Tagged.StartHint", "Tagged.PoseForHint", "Tagged.EndHint"}));
    EXPECT_EQ(byPath->calls,
              (std::vector<std::string>{"Gimmick.StartHint", "Gimmick.PoseForHint", "Gimmick.EndHint"}));
}

TEST_F(PageSetTest, RightArrowPictureSwingsWhileShownAndStopsWhenHidden) {
    StartGame();
    game::HintBase* set = CreateSet();
    Step();
    engine::Object* image = set->m_RightButtonObj->Find("RightImageObj/Image");
    // Read at two moments: after 0.25 s the picture is between its ends, and after 0.55 s it is
    // further left than before, which one steady move to the right could not give.
    Wait(0.25f);
    const float mid = image->localPosition().x;
    EXPECT_GT(mid, -10.0f);
    EXPECT_LT(mid, 10.0f);
    Wait(0.3f);  // restarted from -10
    EXPECT_LT(image->localPosition().x, mid);
    set->m_RightButtonObj->SetActive(false);
    // Read after hiding, so a swing that went on while the button was off would show as a
    // difference 0.2 s later.
    const float stopped = image->localPosition().x;
    Wait(0.2f);
    EXPECT_FLOAT_EQ(image->localPosition().x, stopped);
}

// A set missing from the shipped data must not strand the player: the board that
// asked for it writes one error line and closes, giving back the game layer and the
// camera. The resources are the shipped ones without hint 2's and answer 1's sets.
TEST_F(HintTest, AMissingSetClosesItsBoardAgainWithOneErrorLine) {
    testsupport::ExpectErrorLine("Hint/Hint2");
    testsupport::ExpectErrorLine("Answer/Answer1");
    testsupport::WorldOptions o;
    o.resources = testsupport::OverlayResources("no-hint2-answer1", "", {"Hint/Hint2.json", "Answer/Answer1.json"});
    StartGame(o);
    engine::Object* cam = Camera();
    const glm::vec3 pos = cam->localPosition();
    // Collects the text of error lines logged from a given position on, so each half of the test
    // can demand exactly one error of its own.
    auto errorsSince = [this](std::size_t from) {
        std::vector<std::string> out;
        for (const auto& line : world().log().LinesSince(from)) {
            if (line.level == engine::LogLevel::Error) out.push_back(line.text);
        }
        return out;
    };

    // The hint board: hint 2 has no set.
    state().eventInfo[1] = true;
    // With event 1 set, the next hint is 2, whose set the resources lack. The position is taken
    // just before the tap, which keeps earlier lines out of the count.
    std::size_t from = world().log().Count();
    ASSERT_TRUE(TapHintButton());
    Wait(0.3f);
    EXPECT_EQ(Board("HintBoard"), nullptr);
    auto errors = errorsSince(from);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Hint/Hint2"), std::string::npos) << errors[0];
    EXPECT_TRUE(world().Find("CanvasUI/GameUIObj")->activeSelf());
    EXPECT_FALSE(state().onDispHint);
    // A hint that could not be shown must not count as seen.
    EXPECT_FALSE(state().hintInfo[2]);
    // Compared exactly, as no page ever moved the camera here. The check at the end of the test
    // allows a small difference, because hint 1's pages did move it.
    EXPECT_EQ(cam->localPosition(), pos);

    // The answer board, opened from hint 1's board: answer 1 has no set.
    state().eventInfo[1] = false;
    // With event 1 unset again the choice falls back to hint 1, whose set is present, so this
    // board does open.
    ASSERT_TRUE(TapHintButton());
    Wait(0.3f);
    ASSERT_NE(Board("HintBoard"), nullptr);
    ASSERT_TRUE(Tap("HintBoard/Hint1/HintRightButton"));  // the answer button is on the last page
    Wait(0.2f);
    from = world().log().Count();
    ASSERT_TRUE(Tap("HintBoard/Hint1/HintAnswerButton"));
    // Long enough for the button's punch, the change of boards and the answer board closing itself
    // again.
    Wait(0.5f);
    EXPECT_EQ(Board("HintBoard"), nullptr);
    EXPECT_EQ(Board("AnswerBoard"), nullptr);
    errors = errorsSince(from);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Answer/Answer1"), std::string::npos) << errors[0];
    EXPECT_TRUE(world().Find("CanvasUI/GameUIObj")->activeSelf());
    EXPECT_FALSE(state().onDispAnswer);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(cam->localPosition()[i], pos[i], 1e-4f);
}

}  // namespace
