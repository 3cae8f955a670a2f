#pragma once
// Tap targets placed on screens: the move target, the fixed back target, the message
// target with its event gates and repeat interval, and a few relays. Each sits on an
// image of its screen, its handler bound to the image's button or pointer events in
// the screen template; every number, tag and message name is a setting of the target.
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui_widgets.h"

namespace game {

// Whether the item is the selected one; a number outside the items is logged and
// counts as not selected.
bool ItemIsSelected(int itemNo);

// The move target: changes the screen, to a target that may depend on event flags or
// on the selected item.
class ScreenButton : public engine::Component {
    ESC_COMPONENT_TYPE(ScreenButton)
public:
    static void Describe(engine::TypeBuilder<ScreenButton>& t);

    // The tint of the tap area while the developer tap-area switch is on.
    static constexpr float kButtonAreaAlpha = 150.0f / 255.0f;

    int m_ScreenNo = 0;
    bool m_OnChangeScreenForEvent = false;
    int m_ChangeScreenEventNo = 0;
    int m_ChangeScreenNo = 0;
    bool m_OnChangeScreenForEvent2 = false;
    int m_ChangeScreenEventNo2 = 0;
    int m_ChangeScreenNo2 = 0;
    bool m_OnChangeScreenForEvent3 = false;
    int m_ChangeScreenEventNo3 = 0;
    int m_ChangeScreenNo3 = 0;
    bool m_OnNoMoveScreenForEvent = false;
    int m_NoMoveEventNo = 0;
    bool m_OnChangeScreenForItem = false;
    int m_ItemNo = 0;
    int m_UseItemScreenNo = 0;
    bool m_OnUseItem = false;
    int m_UseItemNo = 0;
    bool m_OnEndEvent = false;
    int m_EndEventNo = 0;
    bool m_OnEnableEvent = false;
    int m_EnableEventNo = 0;
    bool m_OnDisableEvent = false;
    int m_DisableEventNo = 0;
    bool m_OnEnableMultiEvent = false;
    int m_EnableMultiEventFromNo = 0;
    int m_EnableMultiEventToNo = 0;
    bool m_OnSendMessage = false;
    std::string m_SendTag;
    std::string m_SendMessage;

    // Tap handler.
    void OnScreenButton();
    // Shows or hides the tap area as the developer switch says.
    void SetDispButtonArea();

    // The screen a tap goes to now, refusals aside.
    int TargetScreenNo() const;
    // Whether a tap is refused now.
    bool MoveRefused() const;

protected:
    void OnCreate() override;

private:
    engine::Image* OwnImage() const;
};

// A fixed back target that can depend on one event; 0 as a screen means no move.
class BackButton : public engine::Component {
    ESC_COMPONENT_TYPE(BackButton)
public:
    static void Describe(engine::TypeBuilder<BackButton>& t);

    bool m_UseEvent = false;
    int m_EventNo = 0;
    int m_EventScreenNo = 0;
    int m_ScreenNo = 0;

    void OnBackButton();
    void HideButton();
    void UnHideButton();

private:
    void SetImagesEnabled(bool enabled);
};

// Sends a configured message to a tagged object, with event gates and a repeat interval.
class SendMessageButton : public engine::Component {
    ESC_COMPONENT_TYPE(SendMessageButton)
public:
    static void Describe(engine::TypeBuilder<SendMessageButton>& t);

    bool m_OnRoomController = false;
    std::string m_SendTag;
    std::string m_SendMessage;
    float m_IntervalTime = 0.0f;
    bool m_OnNoSendEvent = false;
    int m_NoSendEventNo = 0;
    bool m_OnOneSend = false;
    bool m_OnSendTriggerEvent = false;
    int m_SendTriggerEventNo = 0;
    bool m_OnMoveSereenEvent = false;
    int m_MoveSereenEventNo = 0;
    int m_MoveSereenNo = 0;

    // Busy: a send is done and the next tap is not taken yet.
    bool m_OnButton = false;

    void OnSendMessageButton();

private:
    engine::Co WaitInterval();
};

// Relays a tap to the game controller; nothing in this room answers it.
class RightButton : public engine::Component {
    ESC_COMPONENT_TYPE(RightButton)
public:
    static void Describe(engine::TypeBuilder<RightButton>& t);

    engine::Ref<engine::Image> m_RightImage;

    void OnRightButton();
    void HideButton();
    void UnHideButton();

protected:
    void OnStart() override;
};

class TamaPuzzleButton : public engine::Component {
    ESC_COMPONENT_TYPE(TamaPuzzleButton)
public:
    static void Describe(engine::TypeBuilder<TamaPuzzleButton>& t);

    int m_ButtonNo = 0;
    engine::Ref<engine::Object> m_SendObj;

    void OnPuzzleButton();
};

class ToriNekoButton : public engine::Component {
    ESC_COMPONENT_TYPE(ToriNekoButton)
public:
    static void Describe(engine::TypeBuilder<ToriNekoButton>& t);

    int m_ButtonNo = 0;

    void OnToriNekoButton();
};

// Gives a picture a pressed look while the pointer is down on it.
class ShikakeButton : public engine::Component {
    ESC_COMPONENT_TYPE(ShikakeButton)
public:
    static void Describe(engine::TypeBuilder<ShikakeButton>& t);

    engine::Ref<engine::Object> m_Obj;

    void OnPointerDown();
    void OnPointerUp();
};

}  // namespace game
