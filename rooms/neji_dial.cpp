/*
 * Fits the two screw-dial items into their sockets. A tap on an empty socket with either dial
 * selected saves that socket's event, removes the item and tells the room to show the dial; once
 * both events are set, the lock's screen follows.
 */
#include "rooms/neji_dial.h"

#include "core/application_controller.h"
#include "core/screen_controller.h"
#include "core/screen_targets.h"
#include "engine/value.h"

namespace game::rooms {

void ZelShikakeSetNejiDial::Describe(engine::TypeBuilder<ZelShikakeSetNejiDial>& t) {
    t.Op("OnDialButton1", &ZelShikakeSetNejiDial::OnDialButton1);
    t.Op("OnDialButton2", &ZelShikakeSetNejiDial::OnDialButton2);
    t.Op("DeleteItemDial", &ZelShikakeSetNejiDial::DeleteItemDial);
    t.Op("CheckStartShikake", &ZelShikakeSetNejiDial::CheckStartShikake);
}

void ZelShikakeSetNejiDial::ButtonProc(int _eventNo, const std::string& _sendMessage) {
    if (EventIsSet(_eventNo) || m_OnButton) return;
    m_OnButton = true;
    // The event is saved first because CheckStartShikake reads both events back. DeleteItemDial
    // relies on the dial still being selected.
    if (ItemIsSelected(DIAL_ITEM1) || ItemIsSelected(DIAL_ITEM2)) {
        ApplicationController::SaveEventInfoProc(_eventNo);
        DeleteItemDial();
        SendToTag("RoomController", _sendMessage);
        CheckStartShikake();
    }
    m_OnButton = false;
}

void ZelShikakeSetNejiDial::DeleteItemDial() {
    // Anything but item 31 counts as 32, so call this only with a dial selected.
    const int item = ItemIsSelected(DIAL_ITEM1) ? DIAL_ITEM1 : DIAL_ITEM2;
    SendToTag("ItemController", "DeleteItem", engine::Value(item));
}

void ZelShikakeSetNejiDial::CheckStartShikake() {
    if (!EventIsSet(EVENT_SOCKET1) || !EventIsSet(EVENT_SOCKET2)) return;
    ApplicationController::SaveEventInfoProc(EVENT_BOTH_FITTED);
    SendToTag("AudioMixerController", "PlayLockKeySound");
    SendToTag("PanelWall", "OnScreenButton", engine::Value(kLockScreenNo));
}

ESC_REGISTER_COMPONENT(ZelShikakeSetNejiDial)
ESC_REGISTER_COMPONENT(ZelShikakeNejiDial4Screen)

}  // namespace game::rooms
