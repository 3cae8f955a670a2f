/*
 * Turns taps and pointer presses into messages, using the event flags and item states in the
 * shared GameState to decide whether and where they go. None of the targets changes the screen
 * itself: ScreenButton, BackButton and SendMessageButton send the chosen number to the object
 * tagged PanelWall, and the lock that ScreenController takes for a camera move makes ScreenButton
 * refuse taps. The plain relays pass a button number or a fixed message to one receiver, and
 * ShikakeButton only shifts an object while it is held.
 */
#include "core/screen_targets.h"

#include "core/application_controller.h"
#include "core/item_controller.h"
#include "core/screen_controller.h"
#include "engine/services.h"
#include "engine/world.h"

namespace game {

namespace {

constexpr const char* kPanelWall = "PanelWall";
constexpr const char* kRoomController = "RoomController";
constexpr const char* kGameController = "GameController";

void SetImageEnabled(engine::Image* image, bool enabled) {
    if (image) image->SetEnabled(enabled);
}

}  // namespace

bool ItemIsSelected(int itemNo) {
    GameState& s = ApplicationController::State();
    // Tested before the cast below, where -1 would turn into a huge index. Such a number counts as
    // not selected, so a move that needs the item is refused.
    if (itemNo < 0 || itemNo >= Const::ITEM_COUNT) {
        if (s.world) CheckItemNo(*s.world, itemNo, "selected-item test");
        return false;
    }
    // Holding the item is not enough; any state other than SELECT_ITEM answers false.
    return s.itemInfo[static_cast<std::size_t>(itemNo)] == Const::ItemInfo::SELECT_ITEM;
}

// ---------------------------------------------------------------------------
// Move target

void ScreenButton::Describe(engine::TypeBuilder<ScreenButton>& t) {
    using S = ScreenButton;
    t.Field("m_ScreenNo", &S::m_ScreenNo);
    t.Field("m_OnChangeScreenForEvent", &S::m_OnChangeScreenForEvent);
    t.Field("m_ChangeScreenEventNo", &S::m_ChangeScreenEventNo);
    t.Field("m_ChangeScreenNo", &S::m_ChangeScreenNo);
    t.Field("m_OnChangeScreenForEvent2", &S::m_OnChangeScreenForEvent2);
    t.Field("m_ChangeScreenEventNo2", &S::m_ChangeScreenEventNo2);
    t.Field("m_ChangeScreenNo2", &S::m_ChangeScreenNo2);
    t.Field("m_OnChangeScreenForEvent3", &S::m_OnChangeScreenForEvent3);
    t.Field("m_ChangeScreenEventNo3", &S::m_ChangeScreenEventNo3);
    t.Field("m_ChangeScreenNo3", &S::m_ChangeScreenNo3);
    t.Field("m_OnNoMoveScreenForEvent", &S::m_OnNoMoveScreenForEvent);
    t.Field("m_NoMoveEventNo", &S::m_NoMoveEventNo);
    t.Field("m_OnChangeScreenForItem", &S::m_OnChangeScreenForItem);
    t.Field("m_ItemNo", &S::m_ItemNo);
    t.Field("m_UseItemScreenNo", &S::m_UseItemScreenNo);
    t.Field("m_OnUseItem", &S::m_OnUseItem);
    t.Field("m_UseItemNo", &S::m_UseItemNo);
    t.Field("m_OnEndEvent", &S::m_OnEndEvent);
    t.Field("m_EndEventNo", &S::m_EndEventNo);
    t.Field("m_OnEnableEvent", &S::m_OnEnableEvent);
    t.Field("m_EnableEventNo", &S::m_EnableEventNo);
    t.Field("m_OnDisableEvent", &S::m_OnDisableEvent);
    t.Field("m_DisableEventNo", &S::m_DisableEventNo);
    t.Field("m_OnEnableMultiEvent", &S::m_OnEnableMultiEvent);
    t.Field("m_EnableMultiEventFromNo", &S::m_EnableMultiEventFromNo);
    t.Field("m_EnableMultiEventToNo", &S::m_EnableMultiEventToNo);
    t.Field("m_OnSendMessage", &S::m_OnSendMessage);
    t.Field("m_SendTag", &S::m_SendTag);
    t.Field("m_SendMessage", &S::m_SendMessage);
    t.Op("OnScreenButton", &S::OnScreenButton);
    t.Op("SetDispButtonArea", &S::SetDispButtonArea);
}

engine::Image* ScreenButton::OwnImage() const { return object()->GetComponent<engine::Image>(); }

void ScreenButton::OnCreate() {
    // In the editor a move target is named after the screen it leads to, so the
    // targets of a screen can be told apart in the tree.
    if (world().services().inEditor && m_ScreenNo >= 100 && m_ScreenNo <= 999) {
        object()->SetName("ScreenButton" + std::to_string(m_ScreenNo));
    }
    engine::Image* image = OwnImage();
    if (!image) {
        world().log().Error("ScreenButton \"" + object()->Path() + "\" has no image to take taps");
        return;
    }
    SetDispButtonArea();
    // The event rules are read once, at creation, and this class does not read them again when an
    // event changes later. Each rule that is on writes the whole answer, so the last one that is
    // on decides.
    if (m_OnEnableEvent) image->SetRaycastTarget(EventIsSet(m_EnableEventNo));
    if (m_OnDisableEvent) image->SetRaycastTarget(!EventIsSet(m_DisableEventNo));
    if (m_OnEnableMultiEvent) {
        image->SetRaycastTarget(EventIsSet(m_EnableMultiEventFromNo) && !EventIsSet(m_EnableMultiEventToNo));
    }
}

void ScreenButton::SetDispButtonArea() {
    engine::Image* image = OwnImage();
    if (!image) return;
    const bool show = ApplicationController::State().m_OnDispButtonArea;
    // Only the colour changes. The image stays enabled and its raycast setting is untouched, so
    // hiding the area does not switch the button off.
    image->SetColor({1.0f, 1.0f, 1.0f, show ? kButtonAreaAlpha : 0.0f});
}

bool ScreenButton::MoveRefused() const {
    if (ApplicationController::State().onMoveLock) return true;
    if (m_OnNoMoveScreenForEvent && EventIsSet(m_NoMoveEventNo)) return true;
    if (m_OnUseItem && !ItemIsSelected(m_UseItemNo)) return true;
    if (m_OnEndEvent && !EventIsSet(m_EndEventNo)) return true;
    return false;
}

// The highest stage wins, so the tests run from 3 down to 1: with the events of 1 and 2 both set,
// the result is m_ChangeScreenNo2. Testing 1 first would hide the later stages. The item choice
// counts only when no event choice applies, and m_ScreenNo is what remains.
int ScreenButton::TargetScreenNo() const {
    if (m_OnChangeScreenForEvent3 && EventIsSet(m_ChangeScreenEventNo3)) return m_ChangeScreenNo3;
    if (m_OnChangeScreenForEvent2 && EventIsSet(m_ChangeScreenEventNo2)) return m_ChangeScreenNo2;
    if (m_OnChangeScreenForEvent && EventIsSet(m_ChangeScreenEventNo)) return m_ChangeScreenNo;
    if (m_OnChangeScreenForItem && ItemIsSelected(m_ItemNo)) return m_UseItemScreenNo;
    return m_ScreenNo;
}

void ScreenButton::OnScreenButton() {
    if (MoveRefused()) return;
    if (m_OnSendMessage) SendToTag(m_SendTag, m_SendMessage);
    // The target is worked out after the message above has gone, so a receiver that sets an event
    // during it can change where this tap leads.
    SendToTag(kPanelWall, "OnScreenButton", TargetScreenNo());
}

// ---------------------------------------------------------------------------
// Back target

void BackButton::Describe(engine::TypeBuilder<BackButton>& t) {
    t.Field("m_UseEvent", &BackButton::m_UseEvent);
    t.Field("m_EventNo", &BackButton::m_EventNo);
    t.Field("m_EventScreenNo", &BackButton::m_EventScreenNo);
    t.Field("m_ScreenNo", &BackButton::m_ScreenNo);
    t.Op("OnBackButton", &BackButton::OnBackButton);
    t.Op("HideButton", &BackButton::HideButton);
    t.Op("UnHideButton", &BackButton::UnHideButton);
}

// With m_UseEvent on, m_ScreenNo 110 and m_EventScreenNo 0, the button leads to 110 until the
// event is set and sends nothing afterwards.
void BackButton::OnBackButton() {
    // With its event set the event's screen is the only choice, even when it is none.
    const int target = (m_UseEvent && EventIsSet(m_EventNo)) ? m_EventScreenNo : m_ScreenNo;
    if (target != 0) SendToTag(kPanelWall, "OnScreenButton", target);
}

void BackButton::SetImagesEnabled(bool enabled) {
    SetImageEnabled(object()->GetComponent<engine::Image>(), enabled);
    // The child picture is optional and its absence is not logged. Only the images are switched;
    // the object stays active, so it can still be told to show them again.
    if (engine::Object* child = object()->Find("Image")) SetImageEnabled(child->GetComponent<engine::Image>(), enabled);
}

void BackButton::HideButton() { SetImagesEnabled(false); }
void BackButton::UnHideButton() { SetImagesEnabled(true); }

// ---------------------------------------------------------------------------
// Message target

void SendMessageButton::Describe(engine::TypeBuilder<SendMessageButton>& t) {
    using S = SendMessageButton;
    t.Field("m_OnRoomController", &S::m_OnRoomController);
    t.Field("m_SendTag", &S::m_SendTag);
    t.Field("m_SendMessage", &S::m_SendMessage);
    t.Field("m_IntervalTime", &S::m_IntervalTime);
    t.Field("m_OnNoSendEvent", &S::m_OnNoSendEvent);
    t.Field("m_NoSendEventNo", &S::m_NoSendEventNo);
    t.Field("m_OnOneSend", &S::m_OnOneSend);
    t.Field("m_OnSendTriggerEvent", &S::m_OnSendTriggerEvent);
    t.Field("m_SendTriggerEventNo", &S::m_SendTriggerEventNo);
    t.Field("m_OnMoveSereenEvent", &S::m_OnMoveSereenEvent);
    t.Field("m_MoveSereenEventNo", &S::m_MoveSereenEventNo);
    t.Field("m_MoveSereenNo", &S::m_MoveSereenNo);
    t.Op("OnSendMessageButton", &S::OnSendMessageButton);
}

void SendMessageButton::OnSendMessageButton() {
    if (m_OnNoSendEvent && EventIsSet(m_NoSendEventNo)) return;
    if (m_OnSendTriggerEvent && !EventIsSet(m_SendTriggerEventNo)) return;
    // Sent before the m_OnButton test, so the screen request goes out even while the message is
    // held back. It does not end the method: if nothing holds the message back, it follows.
    if (m_OnMoveSereenEvent && EventIsSet(m_MoveSereenEventNo)) SendToTag(kPanelWall, "OnScreenButton", m_MoveSereenNo);
    if (m_OnButton) return;
    // Set before sending, so a call that comes back here during the send cannot send again.
    m_OnButton = true;
    SendToTag(m_OnRoomController ? std::string(kRoomController) : m_SendTag, m_SendMessage);
    // Returning with m_OnButton still set makes this the last message, because the lines that
    // clear it are not reached.
    if (m_OnOneSend) return;
    // With 0.5, a second tap within half a second sends no message; at 0 or below the button is
    // ready again at once.
    if (m_IntervalTime > 0.0f) {
        StartCoroutine(WaitInterval());
    } else {
        m_OnButton = false;
    }
}

engine::Co SendMessageButton::WaitInterval() {
    co_await engine::WaitSeconds(m_IntervalTime);
    m_OnButton = false;
}

// ---------------------------------------------------------------------------
// Relays

void RightButton::Describe(engine::TypeBuilder<RightButton>& t) {
    t.Op("OnRightButton", &RightButton::OnRightButton);
    t.Op("HideButton", &RightButton::HideButton);
    t.Op("UnHideButton", &RightButton::UnHideButton);
}

void RightButton::OnStart() {
    engine::Object* child = object()->Find("Image");
    // Looked up once and kept for hiding and showing. If it is missing, the error is logged here
    // and later calls do nothing, as SetImageEnabled accepts null.
    m_RightImage = child ? child->GetComponent<engine::Image>() : nullptr;
    if (!m_RightImage) world().log().Error("RightButton \"" + object()->Path() + "\" has no child \"Image\" with an image");
}

void RightButton::OnRightButton() { SendToTag(kGameController, "RightButtonProc"); }
// Before the start step there is no picture yet to hide.
void RightButton::HideButton() { SetImageEnabled(m_RightImage.get(), false); }
void RightButton::UnHideButton() { SetImageEnabled(m_RightImage.get(), true); }

void TamaPuzzleButton::Describe(engine::TypeBuilder<TamaPuzzleButton>& t) {
    t.Field("m_ButtonNo", &TamaPuzzleButton::m_ButtonNo);
    t.Field("m_SendObj", &TamaPuzzleButton::m_SendObj);
    t.Op("OnPuzzleButton", &TamaPuzzleButton::OnPuzzleButton);
}

void TamaPuzzleButton::OnPuzzleButton() {
    engine::Object* target = m_SendObj.get();
    if (!target) {
        world().log().Error("TamaPuzzleButton \"" + object()->Path() + "\" has no object to send to");
        return;
    }
    target->SendMessage("OnPuzzleButton", m_ButtonNo);
}

void ToriNekoButton::Describe(engine::TypeBuilder<ToriNekoButton>& t) {
    t.Field("m_ButtonNo", &ToriNekoButton::m_ButtonNo);
    t.Op("OnToriNekoButton", &ToriNekoButton::OnToriNekoButton);
}

void ToriNekoButton::OnToriNekoButton() {
    // The receiver is the direct parent, so putting a group object between the button and its
    // puzzle would send the number to the group instead.
    engine::Object* parent = object()->parent();
    if (!parent) {
        world().log().Error("ToriNekoButton \"" + object()->Path() + "\" has no parent to send to");
        return;
    }
    parent->SendMessage("OnToriNekoButton", m_ButtonNo);
}

void ShikakeButton::Describe(engine::TypeBuilder<ShikakeButton>& t) {
    t.Field("m_Obj", &ShikakeButton::m_Obj);
    t.Op("OnPointerDown", &ShikakeButton::OnPointerDown);
    t.Op("OnPointerUp", &ShikakeButton::OnPointerUp);
}

void ShikakeButton::OnPointerDown() {
    // Sets the position outright instead of adding to it, so repeated presses do not push the
    // object further.
    if (engine::Object* o = m_Obj.get()) o->SetLocalPosition({2.0f, -2.0f, 0.0f});
}

void ShikakeButton::OnPointerUp() {
    // Release puts the object at its local origin, not where it was before the press, so it has to
    // rest there: one that rests at x 5 would end at x 0.
    if (engine::Object* o = m_Obj.get()) o->SetLocalPosition({0.0f, 0.0f, 0.0f});
}

ESC_REGISTER_COMPONENT(ScreenButton)
ESC_REGISTER_COMPONENT(BackButton)
ESC_REGISTER_COMPONENT(SendMessageButton)
ESC_REGISTER_COMPONENT(RightButton)
ESC_REGISTER_COMPONENT(TamaPuzzleButton)
ESC_REGISTER_COMPONENT(ToriNekoButton)
ESC_REGISTER_COMPONENT(ShikakeButton)

}  // namespace game
