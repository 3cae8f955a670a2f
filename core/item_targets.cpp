/*
 * Handles taps on spots in the room where an item is picked up, used, spent as a key or put in
 * place. Each handler first tests the item and the events and returns if the tap does not count,
 * then saves its event and sends messages by tag. The items themselves are changed by the item
 * controller, which gets its orders as such messages. Steps that wait, such as a delayed screen
 * change, run as coroutines on the tapped component, so they depend on its screen still being
 * there.
 */
#include "core/item_targets.h"

#include "core/application_controller.h"
#include "core/item_controller.h"
#include "core/records.h"
#include "core/screen_controller.h"
#include "core/screen_targets.h"
#include "engine/object.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"

namespace game {

namespace Item = Const::ItemInfo;

namespace {

// Tags that the messages are addressed to; they have to match the tags set on the objects in the
// scene.
constexpr const char* kItemController = "ItemController";
constexpr const char* kPanelWall = "PanelWall";
constexpr const char* kUIController = "UIController";
constexpr const char* kAudioMixer = "AudioMixerController";

// A target's sequence that outlives the tap. A tap that has just left the screen (a
// pick-up that moves on) has no screen to run it on, so it is dropped, as it would be
// had the screen been left during the wait.
void StartOwned(engine::Component& owner, engine::Co co, const char* what) {
    if (!owner.IsActiveAndEnabled()) {
        owner.world().log().Info(std::string(owner.type().name) + ": the screen was left; " + what + " not run");
        return;
    }
    owner.StartCoroutine(std::move(co));
}

// The delay and the screen number are taken by value, so they are kept through the wait. The owner
// is a reference and must still exist when the wait ends, which is why the sequence is run on the
// owner itself.
engine::Co CoWaitThenMove(float delay, engine::Component& owner, int screenNo) {
    co_await engine::WaitSeconds(delay);
    owner.SendToTag(kPanelWall, "OnScreenButton", screenNo);
}

}  // namespace

// Switches only whether the image catches taps; its look does not change.
void SetTapArea(engine::Component& target, bool on) {
    auto* image = target.GetComponent<engine::Graphic>();
    if (!image) {
        target.world().log().Error(std::string(target.type().name) + ": no image on \"" + target.object()->Path() +
                                   "\" to switch its tap area");
        return;
    }
    image->SetRaycastTarget(on);
}

// ---- GetItemButton ---------------------------------------------------------------------

void GetItemButton::Describe(engine::TypeBuilder<GetItemButton>& t) {
    using B = GetItemButton;
    // Most settings come in pairs: the number or name counts only while its switch is on, so
    // m_EventNo is ignored without m_OnEvent. m_OnDeleteUseItem needs m_OnUseItem as well.
    // m_OnDelayEnableTime is not a switch but a time in seconds.
    t.Field("m_ItemNo", &B::m_ItemNo);
    t.Field("m_OnEvent", &B::m_OnEvent);
    t.Field("m_EventNo", &B::m_EventNo);
    t.Field("m_OnUseItem", &B::m_OnUseItem);
    t.Field("m_UseItemNo", &B::m_UseItemNo);
    t.Field("m_OnDeleteUseItem", &B::m_OnDeleteUseItem);
    t.Field("m_OnEndEvent", &B::m_OnEndEvent);
    t.Field("m_EndEventNo", &B::m_EndEventNo);
    t.Field("m_OnNotGetEvent", &B::m_OnNotGetEvent);
    t.Field("m_NotGetEventNo", &B::m_NotGetEventNo);
    t.Field("m_OnSendMessage", &B::m_OnSendMessage);
    t.Field("m_SendMessageTag", &B::m_SendMessageTag);
    t.Field("m_SendMessage", &B::m_SendMessage);
    t.Field("m_OnShikakeObjSendMessage", &B::m_OnShikakeObjSendMessage);
    t.Field("m_ShikakeObjName", &B::m_ShikakeObjName);
    t.Field("m_ShikakeObjSendMessage", &B::m_ShikakeObjSendMessage);
    t.Field("m_OnShikakeObjSendMessageDelay", &B::m_OnShikakeObjSendMessageDelay);
    t.Field("m_OnMoveScreen", &B::m_OnMoveScreen);
    t.Field("m_MoveScreenNo", &B::m_MoveScreenNo);
    t.Field("m_OnDisableRaycast", &B::m_OnDisableRaycast);
    t.Field("m_DisableEventNo", &B::m_DisableEventNo);
    t.Field("m_OnDelayEnable", &B::m_OnDelayEnable);
    t.Field("m_OnDelayEnableTime", &B::m_OnDelayEnableTime);
    t.Field("m_OnEnableEvent", &B::m_OnEnableEvent);
    t.Field("m_EnableEventNo", &B::m_EnableEventNo);
    t.Op("OnGetItemButton", &B::OnGetItemButton);
}

// Reads the event anew at each call, so it can turn true during a pick-up that saves that very
// event.
bool GetItemButton::DisabledByEvent() const { return m_OnDisableRaycast && EventIsSet(m_DisableEventNo); }

// The rules are applied in turn and a later one overrides an earlier one. The events are read
// once, when the button is created.
void GetItemButton::OnCreate() {
    if (DisabledByEvent()) SetTapArea(*this, false);
    if (m_OnDelayEnable) {
        SetTapArea(*this, false);
        // The wait is not started for a button its event has disabled, because its end would
        // switch the tap area on again.
        if (!DisabledByEvent()) StartCoroutine(CoDelayEnable());
    }
    // Has the last word here: it sets the area on or off by its own event, whatever the lines
    // above have done.
    if (m_OnEnableEvent) SetTapArea(*this, EventIsSet(m_EnableEventNo));
}

engine::Co GetItemButton::CoDelayEnable() {
    co_await engine::WaitSeconds(m_OnDelayEnableTime);
    SetTapArea(*this, true);
}

// Does not wait itself; it hands back a coroutine, which OnGetItemButton gives to StartOwned.
engine::Co GetItemButton::CoShikakeObjDelaySendMessage() {
    return CoSendShikakeObjMessage(world(), m_OnShikakeObjSendMessageDelay, m_ShikakeObjName, m_ShikakeObjSendMessage,
                                   "GetItemButton");
}

// Changes nothing, it only answers. The tests run from the general to the particular, and the
// first that fails ends the tap.
bool GetItemButton::Refused() const {
    const GameState& s = ApplicationController::State();
    if (s.onMoveLock) return true;
    // Must stand before the state is read, as the number is used as an index below.
    if (!CheckItemNo(world(), m_ItemNo, "GetItemButton")) return true;
    // An item used up may be found again; one that is held may not.
    const int state = s.itemInfo[static_cast<std::size_t>(m_ItemNo)];
    // This also refuses items that were put back or placed, PUT_ITEM and PUT_ITEM2, not just those
    // in the bar.
    if (state != Item::NO_ITEM && state != Item::DELETE_ITEM) return true;
    if (m_OnEvent && EventIsSet(m_EventNo)) return true;
    if (m_OnUseItem && !ItemIsSelected(m_UseItemNo)) return true;
    // The two event tests are opposites: the end event must already be set, while the not-get
    // event below must not be.
    if (m_OnEndEvent && !EventIsSet(m_EndEventNo)) return true;
    if (m_OnNotGetEvent && EventIsSet(m_NotGetEventNo)) return true;
    // A full bar refuses the whole pick-up, so the item stays in the room.
    if (!ItemController::RoomInBar(world(), m_ItemNo, "GetItemButton")) return true;
    return false;
}

// All conditions are tested before the first change, so a refused tap leaves no trace in events,
// items or screen. The room test counts the item about to be used up as well: with a full bar the
// pick-up is refused even if that item would free its slot.
void GetItemButton::OnGetItemButton() {
    if (Refused()) return;
    // Once saved, this event makes Refused turn down any further tap on the button.
    if (m_OnEvent) ApplicationController::SaveEventInfoProc(m_EventNo);
    // The screen changes first, so the close-up that the pick-up opens lies over the new one.
    if (m_OnMoveScreen) SendToTag(kPanelWall, "OnScreenButton", m_MoveScreenNo);
    SendToTag(kItemController, "GetItem", m_ItemNo);
    // Goes to each object with the tag, unlike SendToTag, and carries the item number so that a
    // receiver can tell whether it is meant.
    world().SendToAllWithTag("GetItemController", "UnDispGetItem", m_ItemNo);
    if (m_OnUseItem && m_OnDeleteUseItem) SendToTag(kItemController, "DeleteItem", m_UseItemNo);
    // Asked again here because the event saved above may be the one that disables this button.
    if (DisabledByEvent()) SetTapArea(*this, false);
    if (m_OnSendMessage) SendToTag(m_SendMessageTag, m_SendMessage);
    if (m_OnShikakeObjSendMessage) StartOwned(*this, CoShikakeObjDelaySendMessage(), "the gimmick message");
}

ESC_REGISTER_COMPONENT(GetItemButton)

// ---- UseItemButton ---------------------------------------------------------------------

void UseItemButton::Describe(engine::TypeBuilder<UseItemButton>& t) {
    using B = UseItemButton;
    t.Field("m_ItemNo", &B::m_ItemNo);
    t.Field("m_OnDeleteItem", &B::m_OnDeleteItem);
    // Counts only together with m_OnDeleteItem: the item is then used up only if the check event
    // is already set.
    t.Field("m_OnDeleteCheckEvent", &B::m_OnDeleteCheckEvent);
    t.Field("m_DeleteCheckEventNo", &B::m_DeleteCheckEventNo);
    t.Field("m_OnEvent", &B::m_OnEvent);
    t.Field("m_EventNo", &B::m_EventNo);
    t.Field("m_OnSendMessage", &B::m_OnSendMessage);
    t.Field("m_SendMessageTag", &B::m_SendMessageTag);
    t.Field("m_SendMessage", &B::m_SendMessage);
    t.Field("m_OnShikakeObjSendMessage", &B::m_OnShikakeObjSendMessage);
    t.Field("m_ShikakeObjName", &B::m_ShikakeObjName);
    t.Field("m_ShikakeObjSendMessage", &B::m_ShikakeObjSendMessage);
    t.Field("m_OnShikakeObjSendMessageDelay", &B::m_OnShikakeObjSendMessageDelay);
    t.Field("m_OnMoveScreen", &B::m_OnMoveScreen);
    t.Field("m_MoveScreenNo", &B::m_MoveScreenNo);
    t.Field("m_MoveScreenDelayTime", &B::m_MoveScreenDelayTime);
    t.Field("m_OnLockSound", &B::m_OnLockSound);
    t.Field("m_SoundName", &B::m_SoundName);
    t.Field("m_OnUseItemSound", &B::m_OnUseItemSound);
    t.Field("m_UseItemSoundName", &B::m_UseItemSoundName);
    t.Field("m_OnSkipEvent", &B::m_OnSkipEvent);
    t.Field("m_SkipEventNo", &B::m_SkipEventNo);
    t.Field("m_OnCinemaMode", &B::m_OnCinemaMode);
    t.Op("OnUseItemButton", &B::OnUseItemButton);
}

engine::Co UseItemButton::CoShikakeObjDelaySendMessage() {
    return CoSendShikakeObjMessage(world(), m_OnShikakeObjSendMessageDelay, m_ShikakeObjName, m_ShikakeObjSendMessage,
                                   "UseItemButton");
}

// Even a delay of 0 goes through the coroutine, so this screen change is dropped when the button
// is no longer active.
engine::Co UseItemButton::MoveScreenProc() { return CoWaitThenMove(m_MoveScreenDelayTime, *this, m_MoveScreenNo); }

// Needs the item to be selected, not just held. The order matters: the lock sound belongs to a tap
// without the item, while a tap with the item on a spot already done ends silently.
void UseItemButton::OnUseItemButton() {
    if (!ItemIsSelected(m_ItemNo)) {
        // The sound's name is itself the message sent to the mixer, so it has to be one the mixer
        // knows.
        if (m_OnLockSound) SendToTag(kAudioMixer, m_SoundName);
        return;
    }
    if (m_OnEvent && EventIsSet(m_EventNo)) return;
    if (m_OnSkipEvent && EventIsSet(m_SkipEventNo)) return;
    if (m_OnUseItemSound) SendToTag(kAudioMixer, m_UseItemSoundName);
    // Without the check event the item goes at the first use. With it, the item stays until that
    // event is set, so one item can serve several spots. The test runs before this button's own
    // event is saved: if both numbers are the same, the item is kept.
    if (m_OnDeleteItem && (!m_OnDeleteCheckEvent || EventIsSet(m_DeleteCheckEventNo))) {
        SendToTag(kItemController, "DeleteItem", m_ItemNo);
    }
    if (m_OnEvent) ApplicationController::SaveEventInfoProc(m_EventNo);
    if (m_OnCinemaMode) SendToTag(kUIController, "StartCinema");
    if (m_OnSendMessage) SendToTag(m_SendMessageTag, m_SendMessage);
    if (m_OnShikakeObjSendMessage) StartOwned(*this, CoShikakeObjDelaySendMessage(), "the gimmick message");
    // The gimmick message and the screen change wait side by side, not one after the other, so
    // their delays both count from the tap. If the screen changes first, the message may be
    // dropped.
    if (m_OnMoveScreen) StartOwned(*this, MoveScreenProc(), "the screen change");
}

ESC_REGISTER_COMPONENT(UseItemButton)

// ---- UseKeyButton ----------------------------------------------------------------------

void UseKeyButton::Describe(engine::TypeBuilder<UseKeyButton>& t) {
    using B = UseKeyButton;
    // The key, the event and the target screen have no switches of their own; they are used on
    // each successful tap.
    t.Field("m_ItemKeyNo", &B::m_ItemKeyNo);
    t.Field("m_UnlockEventNo", &B::m_UnlockEventNo);
    t.Field("m_UnlockScreenNo", &B::m_UnlockScreenNo);
    t.Field("m_MoveScreenDelayTime", &B::m_MoveScreenDelayTime);
    t.Field("m_OnSound", &B::m_OnSound);
    t.Field("m_OnSendMessage", &B::m_OnSendMessage);
    t.Field("m_SendTag", &B::m_SendTag);
    t.Field("m_SendMessage", &B::m_SendMessage);
    t.Op("OnUseKeyButton", &B::OnUseKeyButton);
}

engine::Co UseKeyButton::CoMoveScreen() { return CoWaitThenMove(m_MoveScreenDelayTime, *this, m_UnlockScreenNo); }

// Has no event test of its own: using up the key is what keeps the lock from being opened twice.
void UseKeyButton::OnUseKeyButton() {
    // A key already used up is no longer selectable, so every later tap is locked.
    if (!ItemIsSelected(m_ItemKeyNo)) {
        SendToTag(kAudioMixer, "PlayLockKeySound");
        return;
    }
    if (m_OnSound) SendToTag(kAudioMixer, "PlayUnlockKeySound");
    // The event is saved and the key removed before the wait starts, so the door stays unlocked
    // even if the screen is left before the change comes.
    ApplicationController::SaveEventInfoProc(m_UnlockEventNo);
    SendToTag(kItemController, "DeleteItem", m_ItemKeyNo);
    if (m_OnSendMessage) SendToTag(m_SendTag, m_SendMessage);
    // Sent on each unlocking, while the other buttons start the cinema only if a setting asks for
    // it.
    SendToTag(kUIController, "StartCinema");
    StartOwned(*this, CoMoveScreen(), "the screen change");
}

ESC_REGISTER_COMPONENT(UseKeyButton)

// ---- SetItemButton ---------------------------------------------------------------------

void SetItemButton::Describe(engine::TypeBuilder<SetItemButton>& t) {
    using B = SetItemButton;
    t.Field("m_ItemNo", &B::m_ItemNo);
    t.Field("m_EventNo", &B::m_EventNo);
    t.Field("m_OnSendMessage", &B::m_OnSendMessage);
    t.Field("m_SendMessageTag", &B::m_SendMessageTag);
    t.Field("m_SendMessage", &B::m_SendMessage);
    t.Field("m_OnMoveScreen", &B::m_OnMoveScreen);
    t.Field("m_MoveScreenNo", &B::m_MoveScreenNo);
    t.Field("m_DelayTime", &B::m_DelayTime);
    t.Field("m_OnCinema", &B::m_OnCinema);
    t.Field("m_ChangeItem", &B::m_ChangeItem);
    t.Field("m_ChangeItemNo", &B::m_ChangeItemNo);
    t.Field("m_OnPlaySound", &B::m_OnPlaySound);
    t.Field("m_PlaySoundName", &B::m_PlaySoundName);
    t.Op("OnSetItemButton", &B::OnSetItemButton);
}

// Used only for a delay above 0; otherwise OnSetItemButton sends the screen change itself.
engine::Co SetItemButton::DelayMoveScreen() { return CoWaitThenMove(m_DelayTime, *this, m_MoveScreenNo); }

void SetItemButton::OnSetItemButton() {
    // The event number is required here: 0 means none was set, and the button then does nothing. A
    // set event means the item was already placed.
    if (m_EventNo == 0 || EventIsSet(m_EventNo)) return;
    // A tap without the item selected ends silently; there is no lock sound as in UseItemButton.
    if (!ItemIsSelected(m_ItemNo)) return;
    if (m_ChangeItem) {
        // The item controller has no "ChangeItem": the send only leaves an error line,
        // and the item stays in the bar, selected.
        SendToTag(kItemController, "ChangeItem", engine::Value::Record(ChangeItemInfo(m_ItemNo, m_ChangeItemNo)));
    } else {
        SendToTag(kItemController, "DeleteItem", m_ItemNo);
    }
    // Saved in both branches. It ends later taps at the first test, which matters most where the
    // item is still selected.
    ApplicationController::SaveEventInfoProc(m_EventNo);
    if (m_OnPlaySound) SendToTag(kAudioMixer, m_PlaySoundName);
    if (m_OnSendMessage) SendToTag(m_SendMessageTag, m_SendMessage);
    // The cinema and the message to the move buttons belong to the screen change, so without one
    // m_OnCinema has no effect.
    if (!m_OnMoveScreen) return;
    if (m_OnCinema) SendToTag(kUIController, "StartCinema");
    // Sent at once in both cases, ahead of any wait, so it takes effect before the screen changes.
    SendToTag(kPanelWall, "UnDispMoveButton");
    // A delay of 1.5 waits on this button and is dropped if the button is no longer active. With 0
    // or less the change is sent directly, without that test.
    if (m_DelayTime > 0.0f) {
        StartOwned(*this, DelayMoveScreen(), "the screen change");
    } else {
        SendToTag(kPanelWall, "OnScreenButton", m_MoveScreenNo);
    }
}

ESC_REGISTER_COMPONENT(SetItemButton)

}  // namespace game
