#pragma once
// Item tap targets placed on screens: pick up an item, use the selected item, use a
// key, set an item into the room. Each sits on an image of its screen, its handler
// bound to the image's button in the screen template; every number, message name and
// option is a setting of the placed target. The targets only combine shared
// operations: event flags, the item controller, the screen host, the user-interface
// controller and the sound controller.
#include <string>

#include "core/room_controller.h"
#include "engine/component.h"
#include "engine/coroutine.h"

namespace engine {
class World;
}

namespace game {

// The target's own image starts or stops taking taps; the image stays where it is.
void SetTapArea(engine::Component& target, bool on);

class GetItemButton : public engine::Component {
    ESC_COMPONENT_TYPE(GetItemButton)
public:
    static void Describe(engine::TypeBuilder<GetItemButton>& t);

    void OnGetItemButton();
    engine::Co CoDelayEnable();
    engine::Co CoShikakeObjDelaySendMessage();

    int m_ItemNo = 0;
    bool m_OnEvent = false;
    int m_EventNo = 0;
    bool m_OnUseItem = false;
    int m_UseItemNo = 0;
    bool m_OnDeleteUseItem = false;
    bool m_OnEndEvent = false;
    int m_EndEventNo = 0;
    bool m_OnNotGetEvent = false;
    int m_NotGetEventNo = 0;
    bool m_OnSendMessage = false;
    std::string m_SendMessageTag;
    std::string m_SendMessage;
    bool m_OnShikakeObjSendMessage = false;
    std::string m_ShikakeObjName;
    std::string m_ShikakeObjSendMessage;
    float m_OnShikakeObjSendMessageDelay = 0.0f;
    bool m_OnMoveScreen = false;
    int m_MoveScreenNo = 0;
    bool m_OnDisableRaycast = false;
    int m_DisableEventNo = 0;
    bool m_OnDelayEnable = false;
    float m_OnDelayEnableTime = 0.0f;
    bool m_OnEnableEvent = false;
    int m_EnableEventNo = 0;

protected:
    void OnCreate() override;

private:
    bool Refused() const;
    bool DisabledByEvent() const;
};

class UseItemButton : public engine::Component {
    ESC_COMPONENT_TYPE(UseItemButton)
public:
    static void Describe(engine::TypeBuilder<UseItemButton>& t);

    void OnUseItemButton();
    engine::Co CoShikakeObjDelaySendMessage();
    engine::Co MoveScreenProc();

    int m_ItemNo = 0;
    bool m_OnDeleteItem = true;
    bool m_OnDeleteCheckEvent = false;
    int m_DeleteCheckEventNo = 0;
    bool m_OnEvent = false;
    int m_EventNo = 0;
    bool m_OnSendMessage = false;
    std::string m_SendMessageTag;
    std::string m_SendMessage;
    bool m_OnShikakeObjSendMessage = false;
    std::string m_ShikakeObjName;
    std::string m_ShikakeObjSendMessage;
    float m_OnShikakeObjSendMessageDelay = 0.0f;
    bool m_OnMoveScreen = false;
    int m_MoveScreenNo = 0;
    float m_MoveScreenDelayTime = 0.0f;
    bool m_OnLockSound = false;
    std::string m_SoundName = "PlayLockKeySound";
    bool m_OnUseItemSound = false;
    std::string m_UseItemSoundName;
    bool m_OnSkipEvent = false;
    int m_SkipEventNo = 0;
    bool m_OnCinemaMode = false;
};

class UseKeyButton : public engine::Component {
    ESC_COMPONENT_TYPE(UseKeyButton)
public:
    static void Describe(engine::TypeBuilder<UseKeyButton>& t);

    void OnUseKeyButton();
    engine::Co CoMoveScreen();

    int m_ItemKeyNo = 0;
    int m_UnlockEventNo = 0;
    int m_UnlockScreenNo = 0;
    float m_MoveScreenDelayTime = 1.0f;
    bool m_OnSound = true;
    bool m_OnSendMessage = false;
    std::string m_SendTag;
    std::string m_SendMessage;
};

class SetItemButton : public engine::Component {
    ESC_COMPONENT_TYPE(SetItemButton)
public:
    static void Describe(engine::TypeBuilder<SetItemButton>& t);

    void OnSetItemButton();
    engine::Co DelayMoveScreen();

    int m_ItemNo = 0;
    int m_EventNo = 0;  // 0: the target never reacts
    bool m_OnSendMessage = false;
    std::string m_SendMessageTag;
    std::string m_SendMessage;
    bool m_OnMoveScreen = false;
    int m_MoveScreenNo = 0;
    float m_DelayTime = 0.0f;
    bool m_OnCinema = false;
    bool m_ChangeItem = false;
    int m_ChangeItemNo = 0;
    bool m_OnPlaySound = false;
    std::string m_PlaySoundName;
};

}  // namespace game
