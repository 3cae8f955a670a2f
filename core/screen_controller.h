#pragma once
// The controller on the root of every screen template. At the screen's first frame
// it locks input, sets up the menu and hint button, hands its move targets and back
// rules to the screen host and brings the camera to the screen's pose; when the
// camera arrives it applies the screen's arrival rules.
#include <functional>
#include <string>
#include <vector>

#include "core/records.h"
#include "engine/component.h"
#include "engine/ref.h"
#include "engine/tween.h"

namespace engine {
class Object;
}

namespace game {

// Whether an event flag is set; a number outside the flags is logged and counts as unset.
bool EventIsSet(int eventNo);

class ScreenController : public engine::Component {
    ESC_COMPONENT_TYPE(ScreenController)
public:
    static void Describe(engine::TypeBuilder<ScreenController>& t);

    // Move targets; 0 = no button.
    int m_LeftScreenNo = 0;
    int m_RightScreenNo = 0;
    int m_UpScreenNo = 0;
    int m_BackScreenNo = 0;
    // Events set when the screen is entered.
    bool m_OnSaveEvent = false;
    int m_SaveEventNo = 0;
    bool m_OnSaveEvent2 = false;
    int m_SaveEventNo2 = 0;
    // Back rules.
    bool m_OnBeforeBack = false;
    bool m_OnEventBack = false;
    int m_EventNo = 0;
    int m_EventBackScreenNo = 0;
    // Camera.
    bool m_OnMoveCamera = false;
    float m_MoveCameraTime = 0.8f;
    float m_MoveCameraDelay = 0.0f;
    bool m_OnCinema = false;
    std::vector<int> m_IgnoreMoveCameraScreen;
    // Follow-on move on arrival.
    bool m_OnMoveEndChangeScreen = false;
    int m_OnMoveEndChangeScreenNo = 0;
    float m_OnMoveEndChangeDelay = 0.0f;
    // Messages.
    bool m_OnBackSendMessage = false;
    std::string m_BackSendTag;
    std::string m_BackSendMessage;
    bool m_OnMoveStartSendMessageObj = false;
    std::string m_OnMoveStartSendTag;
    std::string m_OnMoveStartSendMessage;
    bool m_OnMoveEndSendMessageObj = false;
    bool m_OnMoveEndSendRC = false;
    std::string m_OnMoveEndSendTag;
    std::string m_OnMoveEndSendMessage;
    float m_OnMoveEndSendDelay = 0.0f;
    bool m_OnMoveEndSendMessageObj2 = false;
    std::string m_OnMoveEndSendTag2;
    std::string m_OnMoveEndSendMessage2;
    bool m_OnMoveEndSendMessageObj3 = false;
    std::string m_OnMoveEndSendTag3;
    std::string m_OnMoveEndSendMessage3;
    bool m_OnShikakeObjSendMessage = false;
    std::string m_ShikakeObjName;
    std::string m_ShikakeObjSendMessage;
    float m_OnShikakeObjSendMessageDelay = 0.0f;
    bool m_OnDestroySendMessageObj = false;
    std::string m_OnDestroySendTag;
    std::string m_OnDestroySendMessage;
    // Switch rules, checked on arrival.
    bool m_OnSwitchScreen = false;
    std::vector<int> m_OnSwitchEventNo{0};
    int m_OnSwitchScreenNo = 0;
    bool m_OnSwitchScreenBeforeEvent = false;
    std::vector<int> m_OnSwitchBeforeEventNo{0};
    int m_OnSwitchBeforeEventScreenNo = 0;
    // Other marks.
    bool m_OnUnLockMoveScreen = false;
    bool m_OnUnDispHintButton = false;
    bool m_OnBackSceneButton = false;

    // Run-time state.
    engine::Ref<engine::Object> m_MainCameraObj;
    ScreenCameraInfo m_CameraInfo;
    engine::Sequence m_MySequence;
    bool m_OnMove = false;

    // The record handed to the screen host.
    MoveButtonInfo BuildMoveButtonInfo() const;
    // Kills a running camera move where it stands, without its completion. The host
    // calls it as it lets the screen go: the screen is freed only at the end of the
    // frame, and until then its tweens would still pull the camera away from the pose
    // the next screen set.
    void StopMoveCamera();

protected:
    void OnCreate() override;
    // The start step (first frame of the screen).
    void OnStart() override;
    void OnDestroyed() override;

    virtual void SetCameraPos();
    virtual void MoveStartProc() {}
    // Wakes the screen's puzzle units.
    virtual void MoveEndProc();

private:
    void StartMoveCamera();
    engine::Co CoMoveCamera();
    void OnCameraArrived();
    // The arrival rules, once the camera is at the pose.
    void MoveEndRules();
    bool SwitchScreenRules();
    engine::Co CoWaitThen(float seconds, std::function<void()> action);
};

}  // namespace game
