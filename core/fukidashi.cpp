/*
 * Shows a request bubble step by step and settles the hand-over when it is tapped. OnCreate finds
 * the parts, hides the bubble and starts the display coroutine; OnItemButton records the event,
 * has the item deleted and sends the follow-up messages. The two meet in the event m_EventNo: once
 * it is set, the coroutine stops and further taps do nothing.
 */
#include "core/fukidashi.h"

#include "core/application_controller.h"
#include "core/screen_controller.h"
#include "core/screen_targets.h"
#include "engine/world.h"

namespace game {

void FukidashiController::Describe(engine::TypeBuilder<FukidashiController>& t) {
    using F = FukidashiController;
    t.Field("m_EventNo", &F::m_EventNo);
    t.Field("m_WatasuItemNo", &F::m_WatasuItemNo);
    t.Field("m_OnSendMessage", &F::m_OnSendMessage);
    t.Field("m_TagName", &F::m_TagName);
    t.Field("m_SendMessage", &F::m_SendMessage);
    t.Field("m_OnMoveScreen", &F::m_OnMoveScreen);
    t.Field("m_ScreenNo", &F::m_ScreenNo);
    t.Field("m_DelayTime", &F::m_DelayTime);
    t.Op("OnItemButton", &F::OnItemButton);
}

void FukidashiController::OnCreate() {
    m_FukidashiObj = object()->Find("FukidashiObj");
    if (!m_FukidashiObj) {
        // A missing part is only reported; the two setters skip empty references, so the rest
        // still works.
        world().log().Error("FukidashiController \"" + object()->Path() + "\" has no child \"FukidashiObj\"");
    } else {
        for (int i = 0; i < 3; ++i) {
            const std::string name = "FukidashiImage" + std::to_string(i + 1);
            m_FukidashiImage[static_cast<std::size_t>(i)] = m_FukidashiObj->Find(name);
            if (!m_FukidashiImage[static_cast<std::size_t>(i)]) {
                world().log().Error("FukidashiController \"" + object()->Path() + "\": no \"FukidashiObj/" + name + "\"");
            }
        }
    }
    // Hidden at once, since the coroutine does not show it before its first second is over.
    SetBubbleShown(false);
    StartCoroutine(CoDispFukidashi());
}

void FukidashiController::SetBubbleShown(bool shown) {
    if (engine::Object* o = m_FukidashiObj.get()) o->SetActive(shown);
}

void FukidashiController::SetPictureShown(int index, bool shown) {
    if (engine::Object* o = m_FukidashiImage[static_cast<std::size_t>(index)].get()) o->SetActive(shown);
}

// Hides the bubble as well as testing the event. The coroutine asks again after each wait, because
// the hand-over may have happened meanwhile.
bool FukidashiController::HandedOver() {
    if (!EventIsSet(m_EventNo)) return false;
    SetBubbleShown(false);
    return true;
}

engine::Co FukidashiController::CoDispFukidashi() {
    if (HandedOver()) co_return;
    co_await engine::WaitSeconds(1.0f);
    if (HandedOver()) co_return;
    // The pictures are set while the bubble is still hidden, so it appears with the first one
    // alone. Picture 1 comes at 1.0 second, picture 2 at 1.5 and picture 3 at 2.0.
    SetPictureShown(0, true);
    SetPictureShown(1, false);
    SetPictureShown(2, false);
    SetBubbleShown(true);
    co_await engine::WaitSeconds(0.5f);
    if (HandedOver()) co_return;
    SetPictureShown(1, true);
    co_await engine::WaitSeconds(0.5f);
    if (HandedOver()) co_return;
    SetPictureShown(2, true);
}

void FukidashiController::OnItemButton() {
    // Once handed over, the item is not taken again (nor the screen changed twice).
    if (EventIsSet(m_EventNo)) return;
    if (!ItemIsSelected(m_WatasuItemNo)) return;
    ApplicationController::SaveEventInfoProc(m_EventNo);
    SendToTag("ItemController", "DeleteItem", m_WatasuItemNo);
    SetBubbleShown(false);
    // The two follow-ups are independent: the message goes out now, the screen change after
    // m_DelayTime seconds.
    if (m_OnSendMessage) SendToTag(m_TagName, m_SendMessage);
    if (m_OnMoveScreen) StartCoroutine(CoMoveScreen());
}

engine::Co FukidashiController::CoMoveScreen() {
    co_await engine::WaitSeconds(m_DelayTime);
    SendToTag("PanelWall", "OnScreenButton", m_ScreenNo);
}

ESC_REGISTER_COMPONENT(FukidashiController)

}  // namespace game
