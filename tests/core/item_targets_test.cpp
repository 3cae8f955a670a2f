// Item tap targets: pick-up, use, key and set-item targets on a bare canvas with
// stand-ins that write down what the controllers are told, and the demo targets of
// screen 101 played through the game's own scene.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/item_cell.h"
#include "core/item_controller.h"
#include "core/item_targets.h"
#include "core/ui_controller.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "support/game_fixture.h"
#include "support/error_lines.h"
#include "support/overlay_resources.h"

namespace {

namespace Item = game::Const::ItemInfo;

// Answers the controllers' messages and writes "<object>:<message>[ <int>]".
class Probe : public engine::Component {
    // Messages find a method by the name registered here. ChangeItem is left unregistered, and the
    // "change" row in SetItemTargets relies on the error line that follows from that.
    ESC_COMPONENT_TYPE(Probe)
public:
    static void Describe(engine::TypeBuilder<Probe>& t) {
        t.Op("GetItem", &Probe::GetItem);
        t.Op("DeleteItem", &Probe::DeleteItem);
        t.Op("UnDispGetItem", &Probe::UnDispGetItem);
        t.Op("OnScreenButton", &Probe::OnScreenButton);
        t.Op("UnDispMoveButton", &Probe::UnDispMoveButton);
        t.Op("StartCinema", &Probe::StartCinema);
        t.Op("PlayLockKeySound", &Probe::PlayLockKeySound);
        t.Op("PlayUnlockKeySound", &Probe::PlayUnlockKeySound);
        t.Op("PlaySetItemSound", &Probe::PlaySetItemSound);
        t.Op("Ping", &Probe::Ping);
        t.Op("Wake", &Probe::Wake);
    }
    void GetItem(int n) { Note("GetItem", n); }
    void DeleteItem(int n) { Note("DeleteItem", n); }
    void UnDispGetItem(int n) { Note("UnDispGetItem", n); }
    void OnScreenButton(int n) { Note("OnScreenButton", n); }
    void UnDispMoveButton() { Note("UnDispMoveButton"); }
    void StartCinema() { Note("StartCinema"); }
    void PlayLockKeySound() { Note("PlayLockKeySound"); }
    void PlayUnlockKeySound() { Note("PlayUnlockKeySound"); }
    void PlaySetItemSound() { Note("PlaySetItemSound"); }
    void Ping() { Note("Ping"); }
    void Wake() { Note("Wake"); }

    // Borrowed, not owned: it points at the fixture's list. It must be set before the first
    // message arrives, because Note writes through it without a check.
    std::vector<std::string>* sink = nullptr;

private:
    // Appends the number and hands over to the other overload, which puts the object name in
    // front: GetItem(7) on ItemController becomes "ItemController:GetItem 7".
    void Note(const std::string& what, int n) { Note(what + " " + std::to_string(n)); }
    void Note(const std::string& what) { sink->push_back(object()->name() + ":" + what); }
};

using Calls = std::vector<std::string>;

class ItemTargetTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        MakeWorld();
        // Name and tag are the same string: the tag is what a target addresses (m_SendMessageTag),
        // the name is what appears in the record.
        for (const char* tag : {"ItemController", "GetItemController", "PanelWall", "UIController",
                                "AudioMixerController", "Target"}) {
            engine::Object* o = world().CreateObject(tag);
            o->SetTag(tag);
            o->AddComponent<Probe>()->sink = &calls;
        }
        engine::Object* room = world().CreateObject("RoomController");
        room->SetTag("RoomController");
        // Clock sits under the room controller, outside the screen that holds the targets, so it
        // outlives a destroyed screen. Targets refer to it by its bare name, "Clock".
        engine::Object* gimmicks = world().CreateObject("ShikakeObj", room);
        world().CreateObject("Clock", gimmicks)->AddComponent<Probe>()->sink = &calls;
        screen = world().CreateObject("Screen");
        screen->AddComponent<engine::Canvas>();
    }

    // A target on its own image with a button, set up before its creation step runs.
    template <class T>
    T* Place(std::function<void(T&)> configure = {}) {
        engine::Object* o = world().CreateObject("Tap", screen);
        // Switched off while it is being built, so that the creation step sees the configured
        // fields. With the object active from the start, settings such as m_OnDisableRaycast would
        // arrive after that step.
        o->SetActive(false);
        o->AddComponent<engine::RectTransform>();
        // Refers to the target placed last. A test that needs the image of an earlier one must
        // copy the pointer before calling Place again.
        image = o->AddComponent<engine::Image>();
        T* target = o->AddComponent<T>();
        if (configure) configure(*target);
        // T selects the Tap overload at compile time, so one template serves all four target
        // types. The captured pointer belongs to a component on the same object as the button.
        o->AddComponent<engine::Button>()->onClick.AddListener([target] { Tap(*target); });
        o->SetActive(true);
        return target;
    }
    static void Tap(game::GetItemButton& t) { t.OnGetItemButton(); }
    static void Tap(game::UseItemButton& t) { t.OnUseItemButton(); }
    static void Tap(game::UseKeyButton& t) { t.OnUseKeyButton(); }
    static void Tap(game::SetItemButton& t) { t.OnSetItemButton(); }
    // A tap as the player makes it: refused when the tap area is off.
    bool TapIt(engine::Component& target) { return engine::ui::TapObject(*target.object()).delivered; }
    // A fresh game state for the next case, saving through the same world.
    void Reset() {
        // Renews the game state only. Targets placed earlier stay under the screen, and the log
        // keeps its lines, so checks on the log have to compare against an earlier count.
        game::ApplicationController::ResetState();
        game::ApplicationController::AttachWorld(&world());
    }
    // Hands out the records and leaves the list empty, so each check covers just what happened
    // since the previous Take.
    Calls Take() { return std::exchange(calls, {}); }
    void Select(int itemNo) { state().itemInfo[static_cast<std::size_t>(itemNo)] = Item::SELECT_ITEM; }
    void SetEvent(int n) { state().eventInfo[static_cast<std::size_t>(n)] = true; }
    bool ev(int n) { return state().eventInfo[static_cast<std::size_t>(n)]; }
    // Turns seconds into whole frames at 60 per second. The added half rounds to the nearest frame
    // instead of cutting off: 0.45 s gives 27 frames, 0.1 s gives 6.
    void Wait(float seconds) { world().StepFrames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    Calls calls;
    engine::Object* screen = nullptr;
    engine::Image* image = nullptr;
};

// A successful pick-up tells two receivers: the item bar takes the item first, then the close-up
// is shown.
const Calls kPickedUp7 = {"ItemController:GetItem 7", "GetItemController:UnDispGetItem 7"};

TEST_F(ItemTargetTest, PickUpIsRefusedSilentlyUnlessEveryGateOpens) {
    testsupport::ExpectErrorLine("GetItemButton: the item bar is full");
    testsupport::ExpectErrorLine("GetItemButton: item 60 is out of range; ignored");
    struct Case {
        const char* name;
        std::function<void(game::GetItemButton&)> configure;
        std::function<void()> prepare;
        bool picked;
    };
    using B = game::GetItemButton;
    // The first row shows that a target with nothing but an item number picks up; the others
    // change one condition from there. In the last two rows every slot is filled with 1, and
    // putting 99 into slot 19 is enough to make room again.
    const Case cases[] = {
        {"free item", {}, {}, true},
        {"input locked", {}, [this] { state().onMoveLock = true; }, false},
        {"item held", {}, [this] { state().itemInfo[7] = Item::GET_ITEM; }, false},
        {"item selected", {}, [this] { Select(7); }, false},
        {"item used up is found again", {}, [this] { state().itemInfo[7] = Item::DELETE_ITEM; }, true},
        {"own event set", [](B& b) { b.m_OnEvent = true; b.m_EventNo = 9; }, [this] { SetEvent(9); }, false},
        {"needed item not selected", [](B& b) { b.m_OnUseItem = true; b.m_UseItemNo = 3; }, {}, false},
        {"needed item selected", [](B& b) { b.m_OnUseItem = true; b.m_UseItemNo = 3; }, [this] { Select(3); },
         true},
        {"end event unset", [](B& b) { b.m_OnEndEvent = true; b.m_EndEventNo = 9; }, {}, false},
        {"end event set", [](B& b) { b.m_OnEndEvent = true; b.m_EndEventNo = 9; }, [this] { SetEvent(9); }, true},
        {"not-get event set", [](B& b) { b.m_OnNotGetEvent = true; b.m_NotGetEventNo = 9; },
         [this] { SetEvent(9); }, false},
        {"bar full (logged)", {}, [this] { state().itemTBL.fill(1); }, false},
        {"bar full but for one slot", {}, [this] { state().itemTBL.fill(1); state().itemTBL[19] = 99; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh state, the move lock or an event left by one row would refuse the
        // pick-up in the next.
        Reset();
        auto* target = Place<B>([&c](B& b) {
            b.m_ItemNo = 7;
            if (c.configure) c.configure(b);
        });
        // Runs after the target has been created, so a refusal proves that the condition is read
        // at the moment of the tap and not remembered from creation.
        if (c.prepare) c.prepare();
        // The tap counts as delivered even in the refused rows: the tap area is on, and it is the
        // target itself that declines.
        ASSERT_TRUE(TapIt(*target));
        EXPECT_EQ(Take(), c.picked ? kPickedUp7 : Calls{});
    }
    // A number that is no item is refused with an error line.
    auto* bad = Place<B>([](B& b) { b.m_ItemNo = 60; });
    TapIt(*bad);
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(world().log().Contains("item 60 is out of range"));
}

// Switches on nearly every option at once to pin down the sending order. The disabling event is
// the target's own event 20, so the pick-up itself fulfils the condition for turning the tap area
// off.
TEST_F(ItemTargetTest, APickUpSendsEverythingInItsOrderAndTheGimmickAfterItsDelay) {
    using B = game::GetItemButton;
    auto* target = Place<B>([](B& b) {
        b.m_ItemNo = 7;
        b.m_OnEvent = true;
        b.m_EventNo = 20;
        b.m_OnMoveScreen = true;
        b.m_MoveScreenNo = 130;
        b.m_OnUseItem = true;
        b.m_UseItemNo = 3;
        b.m_OnDeleteUseItem = true;
        b.m_OnDisableRaycast = true;
        b.m_DisableEventNo = 20;
        b.m_OnSendMessage = true;
        b.m_SendMessageTag = "Target";
        b.m_SendMessage = "Ping";
        b.m_OnShikakeObjSendMessage = true;
        b.m_ShikakeObjName = "Clock";
        b.m_ShikakeObjSendMessage = "Wake";
        b.m_OnShikakeObjSendMessageDelay = 0.5f;
    });
    Select(3);
    ASSERT_TRUE(TapIt(*target));
    EXPECT_TRUE(ev(20));
    // The saved string holds one character per event, so position 20 stands for event 20. No frame
    // has run since the tap, which means the event is already stored when the tap returns.
    EXPECT_EQ(world().services().store->GetString(game::Const::PlayerPrefsKey::EventInfo).substr(20, 1), "1");
    // The screen changes before the pick-up, so its close-up opens over the new screen.
    EXPECT_EQ(Take(), (Calls{"PanelWall:OnScreenButton 130", "ItemController:GetItem 7",
                             "GetItemController:UnDispGetItem 7", "ItemController:DeleteItem 3", "Target:Ping"}));
    EXPECT_FALSE(image->raycastTarget());
    // 27 frames is still short of the 30 that make up the half second; the 6 frames of the next
    // wait bring it to 33 and past the delay.
    Wait(0.45f);
    EXPECT_TRUE(calls.empty());
    Wait(0.1f);
    EXPECT_EQ(Take(), Calls{"Clock:Wake"});

    // Leaving the screen during the wait ends the gimmick message unsent.
    auto* other = Place<B>([](B& b) {
        b.m_ItemNo = 8;
        b.m_OnShikakeObjSendMessage = true;
        b.m_ShikakeObjName = "Clock";
        b.m_ShikakeObjSendMessage = "Wake";
        b.m_OnShikakeObjSendMessageDelay = 0.5f;
    });
    ASSERT_TRUE(TapIt(*other));
    // Throws away the records of the pick-up itself, so that the final emptiness check speaks
    // about the gimmick message alone.
    Take();
    // Takes the waiting target along with its parent. Clock is still there to receive, so the
    // silence comes from the ended wait and not from a lost receiver.
    world().Destroy(screen);
    Wait(1.0f);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ItemTargetTest, PickUpTapAreaWhenCreated) {
    using B = game::GetItemButton;
    struct Case {
        const char* name;
        std::function<void(B&)> configure;
        bool eventSet;
        bool onAtOnce, onAfterDelay;
    };
    // The rows show which setting wins: a disabling event that is set keeps the area off even when
    // a delayed enable is also configured, and an enabling event that is unset keeps it off past
    // the delay.
    const Case cases[] = {
        {"disabled by its event", [](B& b) { b.m_OnDisableRaycast = true; b.m_DisableEventNo = 9; }, true, false, false},
        {"disable event unset", [](B& b) { b.m_OnDisableRaycast = true; b.m_DisableEventNo = 9; }, false, true, true},
        {"delayed", [](B& b) { b.m_OnDelayEnable = true; b.m_OnDelayEnableTime = 1.0f; }, false, false, true},
        {"delayed but disabled",
         [](B& b) {
             b.m_OnDelayEnable = true;
             b.m_OnDelayEnableTime = 1.0f;
             b.m_OnDisableRaycast = true;
             b.m_DisableEventNo = 9;
         },
         true, false, false},
        {"enable event unset", [](B& b) { b.m_OnEnableEvent = true; b.m_EnableEventNo = 9; }, false, false, false},
        {"enable event set", [](B& b) { b.m_OnEnableEvent = true; b.m_EnableEventNo = 9; }, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before Place, because this test is about what the target finds when it is
        // created. The state is not renewed between rows, so the event is assigned in every one,
        // including those that need it false.
        state().eventInfo[9] = c.eventSet;
        auto* target = Place<B>(c.configure);
        engine::Image* own = image;
        EXPECT_EQ(own->raycastTarget(), c.onAtOnce);
        // Unlike the refusals in the gate test, a tap on a switched-off area never reaches the
        // button, so delivery has to match the raycast flag.
        EXPECT_EQ(TapIt(*target), c.onAtOnce);
        // 54 frames, just before the one-second delay ends at 60; the following 12 frames lead to
        // 66.
        Wait(0.9f);
        EXPECT_EQ(own->raycastTarget(), c.onAtOnce);
        Wait(0.2f);
        EXPECT_EQ(own->raycastTarget(), c.onAfterDelay);
        Take();
    }
}

// The move lock is a gate for picking up, not for using: of the two taps below, only the second
// leaves a record and sets its event.
TEST_F(ItemTargetTest, ALockedPickUpRefusesWhileAUseTargetStillActs) {
    state().onMoveLock = true;
    auto* pickUp = Place<game::GetItemButton>([](game::GetItemButton& b) { b.m_ItemNo = 7; });
    auto* use = Place<game::UseItemButton>([](game::UseItemButton& b) {
        b.m_ItemNo = 3;
        b.m_OnEvent = true;
        b.m_EventNo = 30;
    });
    Select(3);
    TapIt(*pickUp);
    TapIt(*use);
    EXPECT_EQ(Take(), Calls{"ItemController:DeleteItem 3"});
    EXPECT_TRUE(ev(30));
}

TEST_F(ItemTargetTest, UseTargets) {
    using B = game::UseItemButton;
    struct Case {
        const char* name;
        std::function<void(B&)> configure;
        bool selected;
        std::vector<int> events;
        Calls expected;
        bool eventAfter;
    };
    // Event 30 is both guard and result: set beforehand it silences the target, otherwise a
    // successful use sets it. A skip event stops the use before that, so 30 stays unset. An unset
    // delete check event holds back DeleteItem alone; the message and event 30 still go through.
    const Case cases[] = {
        {"not selected, silent", {}, false, {}, {}, false},
        {"not selected, lock sound", [](B& b) { b.m_OnLockSound = true; }, false, {},
         {"AudioMixerController:PlayLockKeySound"}, false},
        {"own event set", {}, true, {30}, {}, true},
        {"skip event set", [](B& b) { b.m_OnSkipEvent = true; b.m_SkipEventNo = 31; }, true, {31}, {}, false},
        {"delete check event unset keeps the item",
         [](B& b) {
             b.m_OnDeleteCheckEvent = true;
             b.m_DeleteCheckEventNo = 32;
             b.m_OnSendMessage = true;
             b.m_SendMessageTag = "Target";
             b.m_SendMessage = "Ping";
         },
         true, {}, {"Target:Ping"}, true},
        {"delete check event set", [](B& b) { b.m_OnDeleteCheckEvent = true; b.m_DeleteCheckEventNo = 32; }, true,
         {32}, {"ItemController:DeleteItem 3"}, true},
        {"everything",
         [](B& b) {
             b.m_OnUseItemSound = true;
             b.m_UseItemSoundName = "PlaySetItemSound";
             b.m_OnCinemaMode = true;
             b.m_OnSendMessage = true;
             b.m_SendMessageTag = "Target";
             b.m_SendMessage = "Ping";
         },
         true, {},
         {"AudioMixerController:PlaySetItemSound", "ItemController:DeleteItem 3", "UIController:StartCinema",
          "Target:Ping"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A successful row leaves event 30 set, which would make the target in the next row
        // refuse.
        Reset();
        for (int e : c.events) SetEvent(e);
        auto* target = Place<B>([&c](B& b) {
            b.m_ItemNo = 3;
            b.m_OnEvent = true;
            b.m_EventNo = 30;
            if (c.configure) c.configure(b);
        });
        if (c.selected) Select(3);
        ASSERT_TRUE(TapIt(*target));
        EXPECT_EQ(Take(), c.expected);
        EXPECT_EQ(ev(30), c.eventAfter);
        EXPECT_EQ(state().itemInfo[3], c.selected ? Item::SELECT_ITEM : Item::NO_ITEM);
    }

    // The screen change and the gimmick message come after their delays.
    auto* mover = Place<B>([](B& b) {
        b.m_ItemNo = 3;
        b.m_OnMoveScreen = true;
        b.m_MoveScreenNo = 140;
        b.m_MoveScreenDelayTime = 1.0f;
        b.m_OnShikakeObjSendMessage = true;
        b.m_ShikakeObjName = "Clock";
        b.m_ShikakeObjSendMessage = "Wake";
        b.m_OnShikakeObjSendMessageDelay = 0.5f;
    });
    Select(3);
    TapIt(*mover);
    EXPECT_EQ(Take(), Calls{"ItemController:DeleteItem 3"});
    // Both delays count from the tap, not one after the other: the gimmick is due at frame 30 and
    // the screen at 60. The checks fall at frames 36, 54 and 66.
    Wait(0.6f);
    EXPECT_EQ(Take(), Calls{"Clock:Wake"});
    Wait(0.3f);
    EXPECT_TRUE(calls.empty());
    Wait(0.2f);
    EXPECT_EQ(Take(), Calls{"PanelWall:OnScreenButton 140"});
}

// Just the key, event and screen numbers are given. The sounds, the cinema mode and the one-second
// delay checked below therefore come from the defaults.
TEST_F(ItemTargetTest, AKeyTargetWithDefaultsUnlocksAndMovesOnAfterASecond) {
    using B = game::UseKeyButton;
    auto* key = Place<B>([](B& b) {
        b.m_ItemKeyNo = 6;
        b.m_UnlockEventNo = 40;
        b.m_UnlockScreenNo = 150;
    });
    TapIt(*key);
    EXPECT_EQ(Take(), Calls{"AudioMixerController:PlayLockKeySound"});
    EXPECT_FALSE(ev(40));

    Select(6);
    TapIt(*key);
    EXPECT_EQ(Take(), (Calls{"AudioMixerController:PlayUnlockKeySound", "ItemController:DeleteItem 6",
                             "UIController:StartCinema"}));
    EXPECT_TRUE(ev(40));
    // 54 frames lie before the one-second mark; 9 more make 63, by which time the screen change
    // must have been sent.
    Wait(0.9f);
    EXPECT_TRUE(calls.empty());
    Wait(0.15f);
    EXPECT_EQ(Take(), Calls{"PanelWall:OnScreenButton 150"});

    // The key used up can no longer be selected: every further tap is locked.
    state().itemInfo[6] = Item::DELETE_ITEM;
    // Event 40 is set by now, yet the tap is answered with the lock sound. A use target whose own
    // event is set stays silent instead.
    TapIt(*key);
    EXPECT_EQ(Take(), Calls{"AudioMixerController:PlayLockKeySound"});
}

TEST_F(ItemTargetTest, SetItemTargets) {
    testsupport::ExpectErrorLine("SendMessage \"ChangeItem\" has no receiver on \"ItemController\"");
    using B = game::SetItemButton;
    struct Case {
        const char* name;
        std::function<void(B&)> configure;
        bool selected, eventSet;
        Calls expected;
        bool error;
    };
    // Event 0 serves as "no event": such a target ignores taps even with its item selected. The
    // cinema flag takes effect together with a screen move, as the two rows that set it show.
    const Case cases[] = {
        {"event 0 never reacts", [](B& b) { b.m_EventNo = 0; }, true, false, {}, false},
        {"event already set", {}, true, true, {}, false},
        {"item not selected", {}, false, false, {}, false},
        {"placed", [](B& b) { b.m_OnPlaySound = true; b.m_PlaySoundName = "PlaySetItemSound"; }, true, false,
         {"ItemController:DeleteItem 4", "AudioMixerController:PlaySetItemSound"}, false},
        {"cinema without a move does nothing more", [](B& b) { b.m_OnCinema = true; }, true, false,
         {"ItemController:DeleteItem 4"}, false},
        {"placed and moved at once",
         [](B& b) {
             b.m_OnSendMessage = true;
             b.m_SendMessageTag = "Target";
             b.m_SendMessage = "Ping";
             b.m_OnMoveScreen = true;
             b.m_MoveScreenNo = 160;
             b.m_OnCinema = true;
         },
         true, false,
         {"ItemController:DeleteItem 4", "Target:Ping", "UIController:StartCinema", "PanelWall:UnDispMoveButton",
          "PanelWall:OnScreenButton 160"},
         false},
        // The item controller offers no change of items: the event is set, the item stays.
        {"change", [](B& b) { b.m_ChangeItem = true; b.m_ChangeItemNo = 5; }, true, false, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        state().eventInfo[50] = c.eventSet;
        auto* target = Place<B>([&c](B& b) {
            b.m_ItemNo = 4;
            b.m_EventNo = 50;
            if (c.configure) c.configure(b);
        });
        if (c.selected) Select(4);
        // The log runs on across the rows, so the row is judged by whether the count grows during
        // its tap.
        const std::size_t errors = world().log().CountContaining("ERROR");
        ASSERT_TRUE(TapIt(*target));
        EXPECT_EQ(Take(), c.expected);
        EXPECT_EQ(world().log().CountContaining("ERROR") > errors, c.error);
        // Expected to be set if it was set before or if the item was selected, except for the row
        // with event number 0. There the item is selected, but the result must still be false.
        EXPECT_EQ(ev(50), target->m_EventNo != 0 && (c.eventSet || c.selected));
    }

    // With a delay the move waits, the move buttons go at once.
    auto* later = Place<B>([](B& b) {
        b.m_ItemNo = 4;
        // A number of its own, since the last row left event 50 set and no reset follows it; a
        // target on 50 would not react.
        b.m_EventNo = 51;
        b.m_OnMoveScreen = true;
        b.m_MoveScreenNo = 161;
        b.m_DelayTime = 0.5f;
    });
    Select(4);
    TapIt(*later);
    EXPECT_EQ(Take(), (Calls{"ItemController:DeleteItem 4", "PanelWall:UnDispMoveButton"}));
    Wait(0.55f);
    EXPECT_EQ(Take(), Calls{"PanelWall:OnScreenButton 161"});
}

// The demo targets of screen 101 in the game's own scene, as a player meets them.
class ItemTargetSceneTest : public testsupport::GameTest {};

TEST_F(ItemTargetSceneTest, ScreenDemoPicksUpUsesAndSetsItems) {
    testsupport::WorldOptions o;
    o.resources = testsupport::OverlayResources("demo-room", ESCAPE_FIXTURES_DIR "/demo-room");
    ASSERT_TRUE(StartNewGameInScene(o));
    // Goes to the screen with the same message that the targets send for a screen change; the
    // steps after it let the change run before the first tap.
    world().SendToTag("PanelWall", "OnScreenButton", 101);
    Step(90);
    const std::string taps = "PanelWall/PanelWallCanvas/Screen101/TapCanvas/";
    auto tap = [&](const char* name) { return engine::ui::TapPath(world(), taps + name).delivered; };
    auto closeUp = [&] {
        engine::Object* board = world().FindWithTag("ZoomItemBoard");
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(engine::ui::TapObject(*board->Find("CloseButton")).delivered);
        Step(15);
    };
    // Looks a cell up by item number, so the test does not depend on the order in the bar, and
    // gives null if no cell shows the item. The return type is spelled out because the two returns
    // would otherwise deduce different types.
    auto cell = [&](int itemNo) -> engine::Object* {
        for (game::ItemCell* c : game::ItemController::Find(world())->Cells()) {
            if (c->itemNo() == itemNo) return c->object();
        }
        return nullptr;
    };
    engine::Object* letter = world().Find("RoomController/PickUps/Letter");
    ASSERT_NE(letter, nullptr);
    EXPECT_TRUE(letter->activeSelf());
    // A reference into the live state, taken after the new game has started, so later reads see
    // what each tap changed.
    auto& info = state().itemInfo;

    // The letter: picked up once, its room object gone, its tap area off.
    ASSERT_TRUE(tap("GetLetter"));
    Step();
    EXPECT_EQ(info[23], Item::GET_ITEM);
    EXPECT_TRUE(state().eventInfo[49]);
    EXPECT_FALSE(letter->activeSelf());
    // This tap is not delivered at all, which shows that the area is off and not merely that the
    // target declines.
    EXPECT_FALSE(tap("GetLetter"));
    engine::ui::TapObject(*world().FindWithTag("ZoomItemBoard")->Find("ItemArea"));  // opens it
    Step();
    closeUp();
    // Opening the letter in the close-up gives two further items, 24 and 25; the latter is the
    // string used next.
    EXPECT_EQ(info[24], Item::GET_ITEM);
    EXPECT_EQ(info[25], Item::GET_ITEM);

    // The string set into the room once it is selected.
    EXPECT_TRUE(tap("Hook"));
    // The tap before this reached the hook, but with the string merely held and not selected, the
    // event must stay unset.
    EXPECT_FALSE(state().eventInfo[122]);
    // Selects by tapping the cell in the bar, as a player would, instead of writing the state
    // directly.
    engine::ui::TapObject(*cell(25));
    EXPECT_TRUE(tap("Hook"));
    // The real controller carries out the deletion within the tap: no step lies between the tap
    // and this check.
    EXPECT_EQ(info[25], Item::DELETE_ITEM);
    EXPECT_TRUE(state().eventInfo[122]);

    // The key opens the lock and the game moves back to the first screen.
    ASSERT_TRUE(tap("GetKey"));
    Step();
    // Picking up the key opens the close-up too, so it is closed before the key's cell is tapped.
    closeUp();
    engine::ui::TapObject(*cell(7));
    ASSERT_TRUE(tap("KeyHole"));
    EXPECT_EQ(info[7], Item::DELETE_ITEM);
    EXPECT_TRUE(state().eventInfo[121]);
    // The item and event change at once, while the screen change comes later, so its result is
    // read after these steps.
    Step(120);
    EXPECT_EQ(state().nowScreenNo, 100);
}

}  // namespace
