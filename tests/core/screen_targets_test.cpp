// Move, back and message targets and the small relays, tapped as a player taps them,
// against stand-ins for the screen host and the other controllers.
#include <gtest/gtest.h>

#include <functional>

#include "core/const.h"
#include "core/screen_targets.h"
#include "tap_target_fixture.h"
#include "support/error_lines.h"

namespace taptest {
namespace {

using game::BackButton;
using game::ScreenButton;
using game::SendMessageButton;

// The builders below share one order: make the object, add the component, fill its fields, bind
// the click by component and method name, and call SetActive(true) last. What a target reads on
// creation, such as its tap area rules, therefore already sees the test's settings. Filling the
// fields after activation would test the defaults instead.
class ScreenTargetsTest : public TapTargetTest {
protected:
    // Screen 101 is set before setup runs, so a case that says nothing about the screen expects
    // 101 in the recorded call, while a case such as the naming test can still put 426 in its
    // place.
    ScreenButton* MoveTarget(const std::function<void(ScreenButton&)>& setup) {
        engine::Object* o = ImageObject("Target");
        auto* target = o->AddComponent<ScreenButton>();
        target->m_ScreenNo = 101;
        setup(*target);
        BindClick(o, "ScreenButton", "OnScreenButton");
        o->SetActive(true);
        return target;
    }
    // With these defaults a sent message is recorded as "Receiver:Ping". Setup runs after them, so
    // a case can change the tag, the message or the gates before the target becomes active.
    SendMessageButton* MessageTarget(const std::function<void(SendMessageButton&)>& setup) {
        engine::Object* o = ImageObject("Message");
        auto* target = o->AddComponent<SendMessageButton>();
        target->m_SendTag = "Receiver";
        target->m_SendMessage = "Ping";
        setup(*target);
        BindClick(o, "SendMessageButton", "OnSendMessageButton");
        o->SetActive(true);
        return target;
    }
    // A back target gets a child object named "Image" with a picture of its own, because hiding
    // the target has to switch off that picture as well as the image on the target itself.
    BackButton* BackTarget(const std::function<void(BackButton&)>& setup) {
        engine::Object* o = ImageObject("Back");
        engine::Object* picture = world().CreateObject("Image", o);
        picture->AddComponent<engine::RectTransform>();
        picture->AddComponent<engine::Image>();
        auto* target = o->AddComponent<BackButton>();
        setup(*target);
        BindClick(o, "BackButton", "OnBackButton");
        o->SetActive(true);
        return target;
    }
};

// ---------------------------------------------------------------------------
// Move target: where a tap goes

struct TargetCase {
    const char* what;
    std::vector<int> events;
    int selectedItem;  // -1: none
    // The screen number expected in the recorded call. The numbers are chosen to tell the rules
    // apart: 111, 112 and 113 for event rules 1 to 3, 107 for the item rule and 101 for the
    // target's own screen.
    int expected;
};

// The order of precedence is event rule 3, then 2, then 1, then the item rule, then the target's
// own screen. With events 11 and 13 set, rules 1 and 3 are both met and the tap goes to 113. With
// item 7 selected and event 11 set, the event rule wins and it goes to 111 rather than 107.
TEST_F(ScreenTargetsTest, MoveTargetPicksItsScreenByRulesThenItem) {
    const std::vector<TargetCase> cases = {
        {"no rule met", {}, -1, 101},
        {"rule 1", {11}, -1, 111},
        {"rule 2", {12}, -1, 112},
        {"rules 1 and 3: rule 3 wins", {11, 13}, -1, 113},
        {"rules 1 and 2: rule 2 wins", {11, 12}, -1, 112},
        {"item selected, no event rule", {}, 7, 107},
        {"item selected but rule 1 met", {11}, 7, 111},
        {"another item selected", {}, 8, 101},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Flags and items live in the game state, not in the target, so they would carry over from
        // the case before and meet a rule that this case expects to be unmet.
        state().eventInfo = {};
        state().itemInfo = {};
        for (int e : c.events) SetEvent(e);
        if (c.selectedItem >= 0) SelectItem(c.selectedItem);
        // The same four rules are switched on for each case. What differs is which events and
        // which item are set, so the result depends on precedence and not on which rules are
        // enabled.
        ScreenButton* target = MoveTarget([](ScreenButton& b) {
            b.m_OnChangeScreenForEvent = true;
            b.m_ChangeScreenEventNo = 11;
            b.m_ChangeScreenNo = 111;
            b.m_OnChangeScreenForEvent2 = true;
            b.m_ChangeScreenEventNo2 = 12;
            b.m_ChangeScreenNo2 = 112;
            b.m_OnChangeScreenForEvent3 = true;
            b.m_ChangeScreenEventNo3 = 13;
            b.m_ChangeScreenNo3 = 113;
            b.m_OnChangeScreenForItem = true;
            b.m_ItemNo = 7;
            b.m_UseItemScreenNo = 107;
        });
        ASSERT_TRUE(Tap(target->object()));
        EXPECT_EQ(TakeCalls(), (Calls{"PanelWall:OnScreenButton " + std::to_string(c.expected)}));
        // The selected item is only looked at, not used up.
        if (c.selectedItem >= 0) {
            EXPECT_EQ(state().itemInfo[static_cast<std::size_t>(c.selectedItem)], game::Const::ItemInfo::SELECT_ITEM);
        }
        // The step gives the destruction a frame to finish before the next case creates another
        // target with the same name.
        world().Destroy(target->object());
        Step();
    }
}

struct RefusalCase {
    const char* what;
    std::function<void(ScreenButton&)> setup;
    // Runs after the target has been created and before it is tapped, so a case passes only if the
    // gate is judged with the state at the time of the tap and not with what held at creation.
    std::function<void()> before;
    bool moves;
};

// The three event and item gates are tried both ways. The no-move event blocks while it is set,
// whereas the use item and the end event block until they are selected or set. A case that moves
// must produce the message and the screen change, so a gate that held back just one of them would
// show up.
TEST_F(ScreenTargetsTest, MoveTargetRefusesSilentlyUnlessEveryGateIsOpen) {
    const std::vector<RefusalCase> cases = {
        {"input lock", [](ScreenButton&) {}, [this] { state().onMoveLock = true; }, false},
        {"no-move event set",
         [](ScreenButton& b) { b.m_OnNoMoveScreenForEvent = true; b.m_NoMoveEventNo = 20; },
         [this] { SetEvent(20); }, false},
        {"no-move event unset",
         [](ScreenButton& b) { b.m_OnNoMoveScreenForEvent = true; b.m_NoMoveEventNo = 20; }, [] {}, true},
        {"use item not selected", [](ScreenButton& b) { b.m_OnUseItem = true; b.m_UseItemNo = 3; }, [] {}, false},
        {"use item selected", [](ScreenButton& b) { b.m_OnUseItem = true; b.m_UseItemNo = 3; },
         [this] { SelectItem(3); }, true},
        {"end event unset", [](ScreenButton& b) { b.m_OnEndEvent = true; b.m_EndEventNo = 21; }, [] {}, false},
        {"end event set", [](ScreenButton& b) { b.m_OnEndEvent = true; b.m_EndEventNo = 21; },
         [this] { SetEvent(21); }, true},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.what);
        state().eventInfo = {};
        state().itemInfo = {};
        state().onMoveLock = false;
        // The message is switched on before the case's own setup, so a refusal has two things to
        // hold back: the "Ping" and the move to 101.
        ScreenButton* target = MoveTarget([&](ScreenButton& b) {
            b.m_OnSendMessage = true;
            b.m_SendTag = "Receiver";
            b.m_SendMessage = "Ping";
            c.setup(b);
        });
        c.before();
        // The tap's own result is not checked here, because the recorded calls are what tell a
        // move from a refusal.
        Tap(target->object());
        // A move sends its message first, then the screen change; a refusal sends nothing.
        const Calls moved = {"Receiver:Ping", "PanelWall:OnScreenButton 101"};
        EXPECT_EQ(TakeCalls(), c.moves ? moved : Calls{});
        world().Destroy(target->object());
        Step();
    }
    // Covers the whole loop: being refused is normal play and must not put an error in the log.
    EXPECT_EQ(Errors(), 0u);
}

// Both rules are enabled, yet neither can be met: event 500 counts as unset, so 111 is passed
// over, and item 60 counts as not selected, so 107 is passed over as well. The tap still goes to
// 101. One tap logs one error for each bad number, which gives the count of 2.
TEST_F(ScreenTargetsTest, NumbersOutsideTheFlagsAndItemsCountAsUnsetAndAreLogged) {
    testsupport::ExpectErrorLine("event 500 is no event number; taken as unset");
    testsupport::ExpectErrorLine("selected-item test: item 60 is out of range; ignored");
    ScreenButton* target = MoveTarget([](ScreenButton& b) {
        b.m_OnChangeScreenForEvent = true;
        b.m_ChangeScreenEventNo = 500;
        b.m_ChangeScreenNo = 111;
        b.m_OnChangeScreenForItem = true;
        b.m_ItemNo = 60;
        b.m_UseItemScreenNo = 107;
    });
    Tap(target->object());
    EXPECT_EQ(TakeCalls(), (Calls{"PanelWall:OnScreenButton 101"}));
    EXPECT_EQ(Errors(), 2u);
}

// ---------------------------------------------------------------------------
// Move target: tap area when created

struct AreaCase {
    const char* what;
    std::function<void(ScreenButton&)> setup;
    // Set before the target is created, since the tap area is worked out at that point.
    std::vector<int> events;
    bool tappable;
};

// The enable rule is applied first, then the disable rule, then the multi rule, and a later one
// overrides an earlier one. The multi rule opens the area from its first event until its second:
// with 32 set it is on, with 32 and 33 set it is off again. In the last case event 31 turns the
// area off, then 32 without 33 turns it back on.
TEST_F(ScreenTargetsTest, MoveTargetSetsItsTapAreaFromEventsWhenCreated) {
    auto enable = [](ScreenButton& b) { b.m_OnEnableEvent = true; b.m_EnableEventNo = 30; };
    auto disable = [](ScreenButton& b) { b.m_OnDisableEvent = true; b.m_DisableEventNo = 31; };
    auto multi = [](ScreenButton& b) {
        b.m_OnEnableMultiEvent = true;
        b.m_EnableMultiEventFromNo = 32;
        b.m_EnableMultiEventToNo = 33;
    };
    const std::vector<AreaCase> cases = {
        {"no rule", [](ScreenButton&) {}, {}, true},
        {"enable, event unset", enable, {}, false},
        {"enable, event set", enable, {30}, true},
        {"disable, event unset", disable, {}, true},
        {"disable, event set", disable, {31}, false},
        {"multi, neither", multi, {}, false},
        {"multi, from only", multi, {32}, true},
        {"multi, both", multi, {32, 33}, false},
        {"enable met, disable overrides", [&](ScreenButton& b) { enable(b); disable(b); }, {30, 31}, false},
        {"disable says off, multi overrides", [&](ScreenButton& b) { disable(b); multi(b); }, {31, 32}, true},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.what);
        state().eventInfo = {};
        for (int e : c.events) SetEvent(e);
        ScreenButton* target = MoveTarget(c.setup);
        EXPECT_EQ(Tap(target->object()), c.tappable);
        // A tappable target makes exactly one call and a closed one makes none, so the tap's
        // result and its effect have to agree.
        EXPECT_EQ(TakeCalls().size(), c.tappable ? 1u : 0u);
        world().Destroy(target->object());
        Step();
    }
}

// The overlay is a matter of alpha alone. The image is white in both states, with alpha 0 while
// hidden and 150/255, about 0.59, when shown. The hidden image must stay in place, because it is
// what takes the tap.
TEST_F(ScreenTargetsTest, DeveloperSwitchShowsTheTapAreaAsAWhiteOverlay) {
    ScreenButton* hidden = MoveTarget([](ScreenButton&) {});
    const auto* hiddenImage = hidden->object()->GetComponent<engine::Image>();
    EXPECT_EQ(hiddenImage->color().a, 0.0f);
    EXPECT_EQ(hiddenImage->color().r, 1.0f);

    // The switch is turned on between the two creations, so the second target is drawn from its
    // creation on, while the first was created transparent and is updated by message.
    state().m_OnDispButtonArea = true;
    ScreenButton* shown = MoveTarget([](ScreenButton&) {});
    EXPECT_FLOAT_EQ(shown->object()->GetComponent<engine::Image>()->color().a, 150.0f / 255.0f);
    // The developer button tells every move target to look again.
    hidden->object()->SendMessage("SetDispButtonArea");
    EXPECT_FLOAT_EQ(hiddenImage->color().a, 150.0f / 255.0f);
    EXPECT_EQ(hiddenImage->color().g, 1.0f);
}

// Screen 426 renames the object to "ScreenButton426", while 1000 leaves it as "Target". With
// inEditor off, even 426 leaves the name alone, so code that looks for a move target by name
// cannot count on the number being in it.
TEST_F(ScreenTargetsTest, InTheEditorAMoveTargetIsNamedAfterItsScreen) {
    EXPECT_EQ(MoveTarget([](ScreenButton& b) { b.m_ScreenNo = 426; })->object()->name(), "ScreenButton426");
    EXPECT_EQ(MoveTarget([](ScreenButton& b) { b.m_ScreenNo = 1000; })->object()->name(), "Target");
    world().services().inEditor = false;
    EXPECT_EQ(MoveTarget([](ScreenButton& b) { b.m_ScreenNo = 426; })->object()->name(), "Target");
}

// ---------------------------------------------------------------------------
// The input lock

TEST_F(ScreenTargetsTest, InputLockStopsOnlyTheMoveTarget) {
    ScreenButton* move = MoveTarget([](ScreenButton&) {});
    BackButton* back = BackTarget([](BackButton& b) { b.m_ScreenNo = 100; });
    SendMessageButton* message = MessageTarget([](SendMessageButton&) {});
    // The lock is set once the three targets exist and then each is tapped in turn. The expected
    // list has the back move and the message in tap order, and the move to 101 is missing from it.
    state().onMoveLock = true;
    Tap(move->object());
    Tap(back->object());
    Tap(message->object());
    EXPECT_EQ(TakeCalls(), (Calls{"PanelWall:OnScreenButton 100", "Receiver:Ping"}));
}

// ---------------------------------------------------------------------------
// Back target

struct BackCase {
    const char* what;
    bool useEvent;
    bool eventSet;
    // Used when useEvent and eventSet are both true, even if it is 0, which means no move at all.
    int eventScreen;
    int screen;
    Calls expected;
};

// The choice of screen is made first and the test for 0 comes afterwards. With the event set,
// event screen 0 and own screen 105, the chosen number is 0 and nothing is sent; 105 is not tried
// as a second choice.
TEST_F(ScreenTargetsTest, BackTargetGoesToItsEventScreenOrItsScreen) {
    const std::vector<BackCase> cases = {
        {"event set", true, true, 106, 105, {"PanelWall:OnScreenButton 106"}},
        {"event unset", true, false, 106, 105, {"PanelWall:OnScreenButton 105"}},
        {"event not used", false, true, 106, 105, {"PanelWall:OnScreenButton 105"}},
        {"event set, its screen 0: no fallback", true, true, 0, 105, {}},
        {"no screen", false, false, 0, 0, {}},
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Written in both directions, so the flag left set by the first case is cleared for the
        // second without resetting the whole state.
        SetEvent(40, c.eventSet);
        BackButton* back = BackTarget([&](BackButton& b) {
            b.m_UseEvent = c.useEvent;
            b.m_EventNo = 40;
            b.m_EventScreenNo = c.eventScreen;
            b.m_ScreenNo = c.screen;
        });
        Tap(back->object());
        EXPECT_EQ(TakeCalls(), c.expected);
        world().Destroy(back->object());
        Step();
    }
}

// Hiding goes through messages, as another controller would do it. The single recorded call at the
// end belongs to the tap after "UnHideButton", which also proves that the tap on the hidden target
// sent nothing.
TEST_F(ScreenTargetsTest, HiddenBackTargetIsNeitherDrawnNorTappable) {
    BackButton* back = BackTarget([](BackButton& b) { b.m_ScreenNo = 100; });
    auto* picture = back->object()->Find("Image")->GetComponent<engine::Image>();
    back->object()->SendMessage("HideButton");
    EXPECT_FALSE(back->object()->GetComponent<engine::Image>()->enabled());
    EXPECT_FALSE(picture->enabled());
    EXPECT_FALSE(Tap(back->object()));
    back->object()->SendMessage("UnHideButton");
    EXPECT_TRUE(picture->enabled());
    EXPECT_TRUE(Tap(back->object()));
    EXPECT_EQ(TakeCalls(), (Calls{"PanelWall:OnScreenButton 100"}));
}

// ---------------------------------------------------------------------------
// Message target

TEST_F(ScreenTargetsTest, MessageTargetWithItsMoveEventSetMovesAndSendsInOneTap) {
    // With its event set, this target changes the screen first and sends its message second. That
    // is the reverse of a move target, which sends its message before the screen change.
    SetEvent(50);
    SendMessageButton* target = MessageTarget([](SendMessageButton& b) {
        b.m_OnMoveSereenEvent = true;
        b.m_MoveSereenEventNo = 50;
        b.m_MoveSereenNo = 120;
    });
    Tap(target->object());
    EXPECT_EQ(TakeCalls(), (Calls{"PanelWall:OnScreenButton 120", "Receiver:Ping"}));
}

// Steps run at 60 frames a second, so Step(60) is one second of the two-second interval. The taps
// come at 0 s, 1 s and 2 s: the first sends, the second falls inside the interval, and the third
// sends again.
TEST_F(ScreenTargetsTest, MessageTargetWaitsItsIntervalBeforeTheNextSend) {
    SetEvent(50);
    SendMessageButton* target = MessageTarget([](SendMessageButton& b) {
        b.m_IntervalTime = 2.0f;
        b.m_OnMoveSereenEvent = true;
        b.m_MoveSereenEventNo = 50;
        b.m_MoveSereenNo = 120;
    });
    Tap(target->object());
    // m_OnButton is the busy mark: true from a send until the interval has passed.
    EXPECT_TRUE(target->m_OnButton);
    Step(60);
    Tap(target->object());
    // While busy the screen change still goes, the message does not.
    EXPECT_EQ(TakeCalls(), (Calls{"PanelWall:OnScreenButton 120", "Receiver:Ping", "PanelWall:OnScreenButton 120"}));
    Step(60);
    // Two seconds after the first tap the mark is down again, although the second tap came only
    // one second ago. A tap while busy therefore does not restart the interval.
    EXPECT_FALSE(target->m_OnButton);
    Tap(target->object());
    EXPECT_EQ(TakeCalls(), (Calls{"PanelWall:OnScreenButton 120", "Receiver:Ping"}));
}

struct GateCase {
    const char* what;
    std::function<void(SendMessageButton&)> setup;
    std::vector<int> events;
    Calls firstTap;
    Calls laterTap;  // 3 s after the first
};

// Each case is tapped twice, because a gate and the one-send limit look alike on a single tap. An
// unmet gate leaves both lists empty, while one send fills the first and empties the second.
TEST_F(ScreenTargetsTest, MessageTargetGatesAndOneSend) {
    const std::vector<GateCase> cases = {
        {"plain: every tap sends", [](SendMessageButton&) {}, {}, {"Receiver:Ping"}, {"Receiver:Ping"}},
        {"one send", [](SendMessageButton& b) { b.m_OnOneSend = true; }, {}, {"Receiver:Ping"}, {}},
        {"no-send event set", [](SendMessageButton& b) { b.m_OnNoSendEvent = true; b.m_NoSendEventNo = 60; },
         {60}, {}, {}},
        {"trigger event unset", [](SendMessageButton& b) { b.m_OnSendTriggerEvent = true; b.m_SendTriggerEventNo = 61; },
         {}, {}, {}},
        {"trigger event set", [](SendMessageButton& b) { b.m_OnSendTriggerEvent = true; b.m_SendTriggerEventNo = 61; },
         {61}, {"Receiver:Ping"}, {"Receiver:Ping"}},
        {"to the room instead of the tag", [](SendMessageButton& b) { b.m_OnRoomController = true; }, {},
         {"RoomController:Ping"}, {"RoomController:Ping"}},
        {"a refused tap does not change the screen either",
         [](SendMessageButton& b) {
             // Event 62 alone would move to screen 130. With event 60 also set the tap is refused
             // before the screen change is considered, unlike a tap during the interval, which
             // still changes the screen.
             b.m_OnNoSendEvent = true;
             b.m_NoSendEventNo = 60;
             b.m_OnMoveSereenEvent = true;
             b.m_MoveSereenEventNo = 62;
             b.m_MoveSereenNo = 130;
         },
         {60, 62}, {}, {}},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.what);
        state().eventInfo = {};
        for (int e : c.events) SetEvent(e);
        SendMessageButton* target = MessageTarget(c.setup);
        Tap(target->object());
        EXPECT_EQ(TakeCalls(), c.firstTap);
        // 180 frames are three seconds. The plain case sends again after this wait, so an empty
        // second list comes from the gate or the one-send limit and not from an interval still
        // running.
        Step(180);
        Tap(target->object());
        EXPECT_EQ(TakeCalls(), c.laterTap);
        world().Destroy(target->object());
        Step();
    }
}

// ---------------------------------------------------------------------------
// Relays

TEST_F(ScreenTargetsTest, RelaysSendTheirButtonNumber) {
    // The error names the path of the relay, not that of the missing receiver, since the relay is
    // what can still be found in the scene.
    testsupport::ExpectErrorLine("TamaPuzzleButton \"Screen/TamaButton\" has no object to send to");
    engine::Object* receiver = world().CreateObject("Tama");
    receiver->AddComponent<TargetProbe>()->sink = &calls;

    engine::Object* tama = ImageObject("TamaButton");
    auto* tamaButton = tama->AddComponent<game::TamaPuzzleButton>();
    tamaButton->m_ButtonNo = 4;
    // The puzzle relay is told its receiver through this field, and that object need not be
    // related to it in the scene.
    tamaButton->m_SendObj = receiver;
    BindClick(tama, "TamaPuzzleButton", "OnPuzzleButton");
    tama->SetActive(true);

    // No receiver is set on this relay. The probe sits on its parent, and the expected
    // "ToriNeko:OnToriNekoButton 2" shows that the message arrives there, so moving the button
    // under another parent would change who hears it.
    engine::Object* parent = world().CreateObject("ToriNeko", canvas);
    parent->AddComponent<TargetProbe>()->sink = &calls;
    engine::Object* tori = ImageObject("ToriNekoButton", parent);
    tori->AddComponent<game::ToriNekoButton>()->m_ButtonNo = 2;
    BindClick(tori, "ToriNekoButton", "OnToriNekoButton");
    tori->SetActive(true);

    Tap(tama);
    Tap(tori);
    EXPECT_EQ(TakeCalls(), (Calls{"Tama:OnPuzzleButton 4", "ToriNeko:OnToriNekoButton 2"}));

    // Its receiver gone, the puzzle relay only logs.
    world().Destroy(receiver);
    // Lets the destruction finish, so the next tap finds the relay with a receiver that no longer
    // exists. It has to notice that before sending.
    Step();
    Tap(tama);
    EXPECT_EQ(Errors(), 1u);
}

// The tagged object exists and carries a probe, so the error is about a message without a receiver
// and not about a missing object. The tap must then leave the record empty.
TEST_F(ScreenTargetsTest, RightButtonReachesNoOneAndHidesItsPicture) {
    testsupport::ExpectErrorLine("SendMessage \"RightButtonProc\" has no receiver on \"GameController\"");
    engine::Object* game = world().CreateObject("GameController");
    game->SetTag("GameController");
    game->AddComponent<TargetProbe>()->sink = &calls;
    engine::Object* o = ImageObject("RightTarget");
    engine::Object* picture = world().CreateObject("Image", o);
    picture->AddComponent<engine::RectTransform>();
    auto* image = picture->AddComponent<engine::Image>();
    o->AddComponent<game::RightButton>();
    BindClick(o, "RightButton", "OnRightButton");
    o->SetActive(true);
    // Before its start step there is no picture to hide yet; that is no fault.
    o->SendMessage("HideButton");
    EXPECT_TRUE(image->enabled());
    // The start step is where the button finds its picture. The same "HideButton" message that had
    // no effect before this line switches the image off after it.
    Step();

    Tap(o);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_TRUE(world().log().Contains("RightButtonProc"));
    o->SendMessage("HideButton");
    EXPECT_FALSE(image->enabled());
    o->SendMessage("UnHideButton");
    EXPECT_TRUE(image->enabled());
}

TEST_F(ScreenTargetsTest, ShikakeButtonPressesItsPictureWhileHeld) {
    engine::Object* o = ImageObject("Press");
    engine::Object* picture = world().CreateObject("Picture", o);
    // Starting away from zero shows that the pressed and released places are fixed positions, not
    // offsets. Adding the press to (5, 5) would give (7, 3), but the test expects (2, -2), and
    // release goes to zero instead of back to (5, 5).
    picture->SetLocalPosition({5.0f, 5.0f, 0.0f});
    o->AddComponent<game::ShikakeButton>()->m_Obj = picture;
    auto* pointer = o->AddComponent<engine::PointerHandler>();
    engine::OpCall down;
    down.component = "ShikakeButton";
    down.op = "OnPointerDown";
    // Copied from the down call so that both go to the same component; just the method name is
    // changed.
    engine::OpCall up = down;
    up.op = "OnPointerUp";
    pointer->m_OnPointerDown.push_back(down);
    pointer->m_OnPointerUp.push_back(up);
    o->SetActive(true);

    // Press and release are sent separately by path, so the position can be checked while the
    // button is still held.
    const std::string path = o->Path();
    engine::ui::DownPath(world(), path);
    EXPECT_EQ(picture->localPosition(), glm::vec3(2.0f, -2.0f, 0.0f));
    engine::ui::UpPath(world(), path);
    EXPECT_EQ(picture->localPosition(), glm::vec3(0.0f));
}

}  // namespace
}  // namespace taptest
