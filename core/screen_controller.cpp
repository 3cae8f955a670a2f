/*
 * Carries a screen from its first frame to its removal. OnStart sends the opening messages, saves
 * the screen's events and looks up the camera pose, then either places the camera at once or
 * starts CoMoveCamera. Both ways end in MoveEndRules, which may open the input lock, may hand over
 * to another screen, and otherwise sends the arrival messages and wakes the units. m_OnMove marks
 * m_MySequence as running, which is how StopMoveCamera knows there is something to kill. The lock
 * sits in the shared GameState, where the tap targets read it.
 */
#include "core/screen_controller.h"

#include "core/room_controller.h"

#include <algorithm>

#include "core/application_controller.h"
#include "core/camera_pos.h"
#include "engine/ease.h"
#include "engine/render.h"
#include "engine/world.h"

namespace game {

namespace {

constexpr const char* kPanelWall = "PanelWall";
constexpr const char* kUIController = "UIController";
constexpr const char* kRoomController = "RoomController";
constexpr const char* kUnitTag = "UnitShikake";

}  // namespace

bool EventIsSet(int eventNo) {
    GameState& s = ApplicationController::State();
    // The range test comes before the cast to size_t, where -1 would turn into a huge index. The
    // flag is read anew on each call, so rules see the events as they stand at that moment.
    if (eventNo < 0 || eventNo >= Const::EVENT_COUNT) {
        if (s.world) s.world->log().Error("event " + std::to_string(eventNo) + " is no event number; taken as unset");
        return false;
    }
    return s.eventInfo[static_cast<std::size_t>(eventNo)];
}

void ScreenController::Describe(engine::TypeBuilder<ScreenController>& t) {
    using S = ScreenController;
    t.Field("m_LeftScreenNo", &S::m_LeftScreenNo);
    t.Field("m_RightScreenNo", &S::m_RightScreenNo);
    t.Field("m_UpScreenNo", &S::m_UpScreenNo);
    t.Field("m_BackScreenNo", &S::m_BackScreenNo);
    t.Field("m_OnSaveEvent", &S::m_OnSaveEvent);
    t.Field("m_SaveEventNo", &S::m_SaveEventNo);
    t.Field("m_OnSaveEvent2", &S::m_OnSaveEvent2);
    t.Field("m_SaveEventNo2", &S::m_SaveEventNo2);
    t.Field("m_OnBeforeBack", &S::m_OnBeforeBack);
    t.Field("m_OnEventBack", &S::m_OnEventBack);
    t.Field("m_EventNo", &S::m_EventNo);
    t.Field("m_EventBackScreenNo", &S::m_EventBackScreenNo);
    t.Field("m_OnMoveCamera", &S::m_OnMoveCamera);
    t.Field("m_MoveCameraTime", &S::m_MoveCameraTime);
    t.Field("m_MoveCameraDelay", &S::m_MoveCameraDelay);
    t.Field("m_OnCinema", &S::m_OnCinema);
    t.Field("m_IgnoreMoveCameraScreen", &S::m_IgnoreMoveCameraScreen);
    t.Field("m_OnMoveEndChangeScreen", &S::m_OnMoveEndChangeScreen);
    t.Field("m_OnMoveEndChangeScreenNo", &S::m_OnMoveEndChangeScreenNo);
    t.Field("m_OnMoveEndChangeDelay", &S::m_OnMoveEndChangeDelay);
    t.Field("m_OnBackSendMessage", &S::m_OnBackSendMessage);
    t.Field("m_BackSendTag", &S::m_BackSendTag);
    t.Field("m_BackSendMessage", &S::m_BackSendMessage);
    t.Field("m_OnMoveStartSendMessageObj", &S::m_OnMoveStartSendMessageObj);
    t.Field("m_OnMoveStartSendTag", &S::m_OnMoveStartSendTag);
    t.Field("m_OnMoveStartSendMessage", &S::m_OnMoveStartSendMessage);
    t.Field("m_OnMoveEndSendMessageObj", &S::m_OnMoveEndSendMessageObj);
    t.Field("m_OnMoveEndSendRC", &S::m_OnMoveEndSendRC);
    t.Field("m_OnMoveEndSendTag", &S::m_OnMoveEndSendTag);
    t.Field("m_OnMoveEndSendMessage", &S::m_OnMoveEndSendMessage);
    t.Field("m_OnMoveEndSendDelay", &S::m_OnMoveEndSendDelay);
    t.Field("m_OnMoveEndSendMessageObj2", &S::m_OnMoveEndSendMessageObj2);
    t.Field("m_OnMoveEndSendTag2", &S::m_OnMoveEndSendTag2);
    t.Field("m_OnMoveEndSendMessage2", &S::m_OnMoveEndSendMessage2);
    t.Field("m_OnMoveEndSendMessageObj3", &S::m_OnMoveEndSendMessageObj3);
    t.Field("m_OnMoveEndSendTag3", &S::m_OnMoveEndSendTag3);
    t.Field("m_OnMoveEndSendMessage3", &S::m_OnMoveEndSendMessage3);
    t.Field("m_OnShikakeObjSendMessage", &S::m_OnShikakeObjSendMessage);
    t.Field("m_ShikakeObjName", &S::m_ShikakeObjName);
    t.Field("m_ShikakeObjSendMessage", &S::m_ShikakeObjSendMessage);
    t.Field("m_OnShikakeObjSendMessageDelay", &S::m_OnShikakeObjSendMessageDelay);
    t.Field("m_OnDestroySendMessageObj", &S::m_OnDestroySendMessageObj);
    t.Field("m_OnDestroySendTag", &S::m_OnDestroySendTag);
    t.Field("m_OnDestroySendMessage", &S::m_OnDestroySendMessage);
    t.Field("m_OnSwitchScreen", &S::m_OnSwitchScreen);
    t.Field("m_OnSwitchEventNo", &S::m_OnSwitchEventNo);
    t.Field("m_OnSwitchScreenNo", &S::m_OnSwitchScreenNo);
    t.Field("m_OnSwitchScreenBeforeEvent", &S::m_OnSwitchScreenBeforeEvent);
    t.Field("m_OnSwitchBeforeEventNo", &S::m_OnSwitchBeforeEventNo);
    t.Field("m_OnSwitchBeforeEventScreenNo", &S::m_OnSwitchBeforeEventScreenNo);
    t.Field("m_OnUnLockMoveScreen", &S::m_OnUnLockMoveScreen);
    t.Field("m_OnUnDispHintButton", &S::m_OnUnDispHintButton);
    t.Field("m_OnBackSceneButton", &S::m_OnBackSceneButton);
}

void ScreenController::OnCreate() {
    m_MainCameraObj = game::SetCameraPos::MainCameraObject();
    if (!m_MainCameraObj) world().log().Error("ScreenController: no object tagged \"MainCamera\"");
    if (m_OnMoveEndSendRC) m_OnMoveEndSendTag = kRoomController;
}

MoveButtonInfo ScreenController::BuildMoveButtonInfo() const {
    // Back is passed before up, unlike the order in which the class declares them. All four are
    // ints, so swapping two of them still compiles and sends the player to the wrong screen.
    return MoveButtonInfo(m_LeftScreenNo, m_RightScreenNo, m_BackScreenNo, m_UpScreenNo, m_OnEventBack, m_EventNo,
                          m_EventBackScreenNo, m_OnBeforeBack, m_OnBackSendMessage, m_BackSendTag, m_BackSendMessage,
                          m_OnBackSceneButton);
}

void ScreenController::OnStart() {
    SendToTag(kPanelWall, "UnDispMoveButton");
    SendToTag(kUIController, m_OnUnDispHintButton ? "UnDispHintButton" : "DispHintButton");
    SendToTag(kUIController, m_OnCinema ? "StartCinema" : "DispMenu");
    if (m_OnMoveStartSendMessageObj) SendToTag(m_OnMoveStartSendTag, m_OnMoveStartSendMessage);
    MoveStartProc();
    // The saves come after MoveStartProc and before the arrival rules, so a switch rule that tests
    // one of these events is checked after its save.
    if (m_OnSaveEvent) ApplicationController::SaveEventInfoProc(m_SaveEventNo);
    if (m_OnSaveEvent2) ApplicationController::SaveEventInfoProc(m_SaveEventNo2);
    SendToTag(kPanelWall, "SetMoveButton", engine::Value::Record(BuildMoveButtonInfo()));
    // Fills m_CameraInfo through the virtual method, so it must run before either branch below
    // uses the pose.
    SetCameraPos();

    m_OnMove = false;
    const int before = ApplicationController::State().beforeScreenNo;
    const bool ignored = std::find(m_IgnoreMoveCameraScreen.begin(), m_IgnoreMoveCameraScreen.end(), before) !=
                         m_IgnoreMoveCameraScreen.end();
    // Without a camera there is nothing to wait for; the screen still arrives.
    if (m_OnMoveCamera && !ignored && m_MainCameraObj) {
        StartMoveCamera();
    } else {
        game::SetCameraPos::ApplyPose(m_MainCameraObj.get(), m_CameraInfo);
        MoveEndRules();
    }
}

void ScreenController::SetCameraPos() {
    m_CameraInfo = game::SetCameraPos::ScreenPos(ApplicationController::State().nowScreenNo);
}

void ScreenController::StartMoveCamera() { StartCoroutine(CoMoveCamera()); }

engine::Co ScreenController::CoMoveCamera() {
    // Locked before the delay, so a ScreenButton tapped while the camera still waits is refused.
    // The branch of OnStart that places the camera at once does not take this lock.
    ApplicationController::State().onMoveLock = true;
    co_await engine::WaitSeconds(m_MoveCameraDelay);

    engine::Object* cameraObj = m_MainCameraObj.get();
    // The camera is fetched after the wait because it may have gone in the meantime. Arrival still
    // runs then, since otherwise the lock taken above would stay.
    if (!cameraObj) {
        OnCameraArrived();
        co_return;
    }
    auto* camera = cameraObj->GetComponent<engine::Camera>();
    const float fov = game::SetCameraPos::ChooseFOV(m_CameraInfo);
    if (camera) camera->SetNearClipPlane(m_CameraInfo.nearClipPlane);
    m_OnMove = true;

    auto& tweens = world().tweens();
    // The completion may come after this screen was marked for destruction in the same
    // frame, before its destroyed hook kills the sequence; the handle tells.
    engine::Ref<ScreenController> self(this);
    m_MySequence = tweens.CreateSequence();
    m_MySequence.Append(tweens.LocalMove(cameraObj, m_CameraInfo.cameraPos, m_MoveCameraTime)
                            .SetEase(engine::Ease::Linear)
                            .OnComplete([self] {
                                if (ScreenController* screen = self.get()) screen->OnCameraArrived();
                            }));
    // Rotation and field of view are joined to the move with the same duration, so the callback on
    // the move alone can stand for the arrival of all three.
    m_MySequence.Join(tweens.LocalRotate(cameraObj, m_CameraInfo.cameraRotate, m_MoveCameraTime,
                                         engine::RotateMode::Shortest)
                          .SetEase(engine::Ease::Linear));
    if (camera) {
        m_MySequence.Join(tweens.FloatTo(
            camera, [camera] { return camera->fieldOfView(); }, [camera](float v) { camera->SetFieldOfView(v); },
            fov, m_MoveCameraTime));
    }
}

void ScreenController::OnCameraArrived() {
    // Cleared before the rules run, because a rule may ask for another screen and StopMoveCamera
    // must not take the finished sequence for a running one.
    m_OnMove = false;
    MoveEndRules();
}

void ScreenController::MoveEndRules() {
    GameState& s = ApplicationController::State();
    if (m_OnMoveEndChangeScreen) {
        const int next = m_OnMoveEndChangeScreenNo;
        if (m_OnMoveEndChangeDelay != 0.0f) {
            StartCoroutine(CoWaitThen(m_OnMoveEndChangeDelay, [this, next] {
                SendToTag(kPanelWall, "OnScreenButton", next);
            }));
        } else {
            SendToTag(kPanelWall, "OnScreenButton", next);
        }
    }
    // The lock opens here only when the player has a way on: back 12 with the other three at 0 is
    // enough. With four zeros and both flags off it is left as it is, so a lock taken for the
    // camera move keeps refusing ScreenButton taps.
    if (m_LeftScreenNo != 0 || m_RightScreenNo != 0 || m_UpScreenNo != 0 || m_BackScreenNo != 0 ||
        m_OnBackSceneButton || m_OnUnLockMoveScreen) {
        s.onMoveLock = false;
    }
    // A switch ends the arrival here: the move buttons stay hidden, and none of the messages below
    // goes out.
    if (SwitchScreenRules()) return;

    SendToTag(kPanelWall, "DispMoveButton");
    if (m_OnMoveEndSendMessageObj) {
        if (m_OnMoveEndSendDelay != 0.0f) {
            StartCoroutine(CoWaitThen(m_OnMoveEndSendDelay, [this] {
                SendToTag(m_OnMoveEndSendTag, m_OnMoveEndSendMessage);
            }));
        } else {
            SendToTag(m_OnMoveEndSendTag, m_OnMoveEndSendMessage);
        }
    }
    // These two do not wait for the first message's delay: with a delay of 2 seconds they are sent
    // before it.
    if (m_OnMoveEndSendMessageObj2) SendToTag(m_OnMoveEndSendTag2, m_OnMoveEndSendMessage2);
    if (m_OnMoveEndSendMessageObj3) SendToTag(m_OnMoveEndSendTag3, m_OnMoveEndSendMessage3);
    if (m_OnShikakeObjSendMessage) {
        StartCoroutine(CoSendShikakeObjMessage(world(), m_OnShikakeObjSendMessageDelay, m_ShikakeObjName,
                                               m_ShikakeObjSendMessage, "ScreenController"));
    }
    MoveEndProc();
}

bool ScreenController::SwitchScreenRules() {
    // Every listed event must be set: with 3 and 7 listed, 3 alone is not enough. An empty list
    // passes at once, and a number outside the flags blocks the rule. This rule is tested first,
    // so it wins when both would apply.
    if (m_OnSwitchScreen && std::all_of(m_OnSwitchEventNo.begin(), m_OnSwitchEventNo.end(), EventIsSet)) {
        SendToTag(kPanelWall, "OnScreenButton", m_OnSwitchScreenNo);
        return true;
    }
    // Here a single set event stops the switch: with 3 and 7 listed it fires only while both are
    // unset. An empty list passes here too.
    if (m_OnSwitchScreenBeforeEvent &&
        std::none_of(m_OnSwitchBeforeEventNo.begin(), m_OnSwitchBeforeEventNo.end(), EventIsSet)) {
        SendToTag(kPanelWall, "OnScreenButton", m_OnSwitchBeforeEventScreenNo);
        return true;
    }
    return false;
}

void ScreenController::MoveEndProc() {
    // Only direct children with the unit tag are told; a unit deeper in the tree is passed over. A
    // child that does not handle the message is accepted.
    for (engine::Object* child : object()->Children()) {
        if (child->tag() == kUnitTag) child->SendMessage("MoveEnd", {}, engine::Receiver::Optional);
    }
}

// Both parameters are taken by value because they are used after the caller has returned; the
// coroutine keeps its own copies, where a reference would dangle.
engine::Co ScreenController::CoWaitThen(float seconds, std::function<void()> action) {
    co_await engine::WaitSeconds(seconds);
    action();
}

void ScreenController::StopMoveCamera() {
    // The flag makes a second call do nothing: once the host has stopped the move, OnDestroyed
    // finds nothing left to kill. As the arrival rules do not follow a kill, onMoveLock is left as
    // it was.
    if (m_OnMove) m_MySequence.Kill();
    m_OnMove = false;
}

void ScreenController::OnDestroyed() {
    StopMoveCamera();
    if (m_OnDestroySendMessageObj) SendToTag(m_OnDestroySendTag, m_OnDestroySendMessage);
}

ESC_REGISTER_COMPONENT(ScreenController)

}  // namespace game
