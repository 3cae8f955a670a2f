#pragma once
// Room furniture that opens, turns or animates: drawers, hinged doors, sliding doors,
// parts that turn about a pivot, the wall clock, the exit door and the turning key.
// Drawers and hinged doors take their open state from an event flag at every game
// start; hint pages pose them at once and put them back; taps and screens open and
// close them by message.
#include <ctime>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/tween.h"

namespace engine {
class Object;
}

namespace game {

// What drawers, hinged doors and sliding doors share: an open flag that only the open
// and close requests change, an optional event that opens the piece at a game start,
// and the one move (a tween or a sequence) that runs now.
//
// Only one move runs at a time. A request the other way while a move runs first
// finishes that move (it lands, its completion runs) and then starts from there, so
// the piece always ends where its open flag says, even when opening and closing take
// different times. A pose set at once for a hint page does the same, so a running
// move cannot pull the piece out of the pose afterwards; a game start drops a running
// move without its completion.
class OpenableFurniture : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<OpenableFurniture>& t);

    bool m_OnOpenEvent = false;
    int m_EventNo = 0;
    bool m_OnOpen = false;

    bool IsMoving() const { return m_Motion.IsActive(); }

protected:
    // Whether the piece is open at a game start.
    bool OpensAtStart() const;
    // Game start: the flag and the pose together, at once, without sound.
    void SetOpenState(bool open);
    // Open (true) or close request: nothing when already so; else the flag, the sound
    // and the move.
    void Request(bool open);
    // A hint page's pose: open or closed at once, the flag untouched.
    void Pose(bool open);
    void RestorePose() { Pose(m_OnOpen); }

    // The open or closed pose, set at once.
    virtual void SetPose(bool open) = 0;
    // Starts the move to the open or closed pose and returns it.
    virtual engine::Tween StartMove(bool open) = 0;
    virtual void SoundProc() = 0;

    // The sound message to the sound controller.
    void PlaySoundMessage(const std::string& message) const;

private:
    engine::Tween m_Motion;
};

// A drawer that slides open along one local axis, or to a local position.
class HikidashiController : public OpenableFurniture {
    ESC_COMPONENT_TYPE(HikidashiController)
public:
    static void Describe(engine::TypeBuilder<HikidashiController>& t);

    enum class Type { x = 0, y = 1, z = 2, xyz = 3 };
    ESC_MEMBER_ENUM_NAMES(Type, {"x", Type::x}, {"y", Type::y}, {"z", Type::z}, {"xyz", Type::xyz})

    Type m_OpenDirection = Type::x;
    float m_MovePos = 0.0f;
    glm::vec3 m_MoveXYZPos{0.0f};
    float m_OpenTime = 0.8f;
    float m_CloseTime = 0.8f;
    bool m_OnSound = false;
    std::string m_SoundName;

    glm::vec3 m_OpenPos{0.0f};
    glm::vec3 m_PosBK{0.0f};

    void InitHikidashi() { SetOpenState(OpensAtStart()); }
    void OpenHikidashi() { Request(true); }
    void CloseHikidashi() { Request(false); }
    void OpenStateHikidashi() { Pose(true); }
    void CloseStateHikidashi() { Pose(false); }
    void RestoreStateHikidashi() { RestorePose(); }

protected:
    void OnCreate() override;
    void SetPose(bool open) override;
    engine::Tween StartMove(bool open) override;
    void SoundProc() override;
};

// A hinged door with one leaf or two. The closed angles are the leaves' local angles
// when created. Without m_OnLocal the open angles are the leaves' local angles when
// open; with it they are a turn about each leaf's own axes from its closed pose.
class HirakiController : public OpenableFurniture {
    ESC_COMPONENT_TYPE(HirakiController)
public:
    static void Describe(engine::TypeBuilder<HirakiController>& t);

    engine::Ref<engine::Object> m_Hiraki1Obj;
    engine::Ref<engine::Object> m_Hiraki2Obj;
    bool m_OnDoubleHiraki = false;
    glm::vec3 m_OpenAngle1{0.0f};
    glm::vec3 m_OpenAngle2{0.0f};
    float m_OpenTime = 0.8f;
    bool m_OnSound = false;
    std::string m_SoundName;
    bool m_OnLocal = false;

    glm::vec3 m_HirakiRotationBK1{0.0f};
    glm::vec3 m_HirakiRotationBK2{0.0f};

    void InitHiraki();
    void InitOpenHiraki() { SetOpenState(true); }
    void InitCloseHiraki() { SetOpenState(false); }
    void OpenHiraki() { Request(true); }
    void CloseHiraki() { Request(false); }
    void OpenStateHiraki() { Pose(true); }
    void CloseStateHiraki() { Pose(false); }
    void RestoreStateHiraki() { RestorePose(); }

protected:
    void OnCreate() override;
    void SetPose(bool open) override;
    engine::Tween StartMove(bool open) override;
    void SoundProc() override;

private:
    // Leaf 2 only on a double door; a missing leaf is skipped.
    engine::Object* Leaf(int leaf) const;
    glm::quat OpenRotation(int leaf) const;
    glm::quat ClosedRotation(int leaf) const;
};

// A sliding door with one panel or two; may tell another object when it is open.
class ShojiController : public OpenableFurniture {
    ESC_COMPONENT_TYPE(ShojiController)
public:
    static void Describe(engine::TypeBuilder<ShojiController>& t);

    engine::Ref<engine::Object> m_Shoji1Obj;
    engine::Ref<engine::Object> m_Shoji2Obj;
    bool m_OnDoubleShoji = false;
    glm::vec3 m_OpenPos1{0.0f};
    glm::vec3 m_OpenPos2{0.0f};
    float m_OpenTime = 0.8f;
    float m_CloseTime = 0.8f;
    bool m_OnOpenSendMessage = false;
    std::string m_OpenSendMessageTag;
    std::string m_OpenSendMessage;

    glm::vec3 m_Pos1BK{0.0f};
    glm::vec3 m_Pos2BK{0.0f};

    void SetInitProc() { SetOpenState(OpensAtStart()); }
    void OpenShoji() { Request(true); }
    // Named like the drawer's close: the screens' settings send this name to both.
    void CloseHikidashi() { Request(false); }
    void OpenStateShoji() { Pose(true); }
    void CloseStateShoji() { Pose(false); }
    void RestoreStateShoji() { RestorePose(); }

protected:
    void OnCreate() override;
    void SetPose(bool open) override;
    engine::Tween StartMove(bool open) override;
    void SoundProc() override;

private:
    engine::Object* Panel(int panel) const;
    void SendOpenMessage();
};

// A part that turns about a pivot by a set angle, a little every frame, and reports
// when it has turned the whole angle.
class KaitenController : public engine::Component {
    ESC_COMPONENT_TYPE(KaitenController)
public:
    static void Describe(engine::TypeBuilder<KaitenController>& t);

    enum class Type { up = 0, down = 1, left = 2, right = 3, forward = 4, back = 5 };
    ESC_MEMBER_ENUM_NAMES(Type, {"up", Type::up}, {"down", Type::down}, {"left", Type::left}, {"right", Type::right},
                          {"forward", Type::forward}, {"back", Type::back})
    using onKaitenComplete = std::function<void()>;

    engine::Ref<engine::Object> m_KaitenGridObj;
    Type m_OpenDirection = Type::up;
    float m_KaitenKakudo = 0.0f;
    float m_Sokudo = 1.0f;

    glm::vec3 m_Direction{0.0f};
    glm::vec3 m_PosBK{0.0f};
    glm::quat m_RotateBK{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_OnTurn = false;
    float m_ZenkaiAngle = 0.0f;
    float m_Angle = 0.0f;
    float m_AngleZoukabun = 0.0f;
    onKaitenComplete m_KaitenCallback;

    void Kaiten(onKaitenComplete callback);
    void InitProc();
    void SetInitProc();

protected:
    void OnCreate() override;
    void OnUpdate() override;
    virtual void PlaySound();

private:
    // Turns the part by the angle about m_Direction through the pivot, in the room's frame.
    void TurnBy(float degrees);
};

// A wall clock whose hands follow the device's local time.
class TokeiController : public engine::Component {
    ESC_COMPONENT_TYPE(TokeiController)
public:
    static void Describe(engine::TypeBuilder<TokeiController>& t);

    enum class Type { x = 0, y = 1, z = 2 };
    ESC_MEMBER_ENUM_NAMES(Type, {"x", Type::x}, {"y", Type::y}, {"z", Type::z})

    Type KaitenAngle = Type::z;
    bool onGyakuKaiten = false;
    engine::Ref<engine::Object> hourObj;
    engine::Ref<engine::Object> minuteObj;
    int kaiten = 1;

    // The device's local time; tests put their own clock here.
    std::function<std::tm()> m_DeviceClock;
    static std::tm LocalNow();

    // The hands' angles in degrees for a time of day.
    float HourAngle(int hour, int minute) const;
    float MinuteAngle(int minute) const;

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void SetHand(engine::Object* hand, float angle) const;
};

// The exit door: hides the game's controls, swings open, then starts the clear ending.
class LastDoor : public engine::Component {
    ESC_COMPONENT_TYPE(LastDoor)
public:
    static void Describe(engine::TypeBuilder<LastDoor>& t);

    glm::vec3 m_OpenAngle{0.0f};
    float m_OpenTime = 3.0f;

    void OpenTobira();
    void InitDoor();
    bool IsOpening() const { return m_Opening; }

protected:
    void OnCreate() override;

private:
    glm::quat m_RotateBK{1.0f, 0.0f, 0.0f, 0.0f};
    // While the door swings a second request is ignored, so the ending starts once.
    bool m_Opening = false;
};

// A key model that slides into its lock, turns, and then changes the screen.
class AnimeItemKey : public engine::Component {
    ESC_COMPONENT_TYPE(AnimeItemKey)
public:
    static void Describe(engine::TypeBuilder<AnimeItemKey>& t);

    enum class Hoko { x = 0, y = 1, z = 2 };
    ESC_MEMBER_ENUM_NAMES(Hoko, {"x", Hoko::x}, {"y", Hoko::y}, {"z", Hoko::z})
    enum class KeyAngle { x = 0, y = 1, z = 2 };
    ESC_MEMBER_ENUM_NAMES(KeyAngle, {"x", KeyAngle::x}, {"y", KeyAngle::y}, {"z", KeyAngle::z})

    Hoko KeyHoko = Hoko::x;
    float m_MovePos = 0.0f;
    KeyAngle m_KeyAngle = KeyAngle::x;
    float m_KaitenKakudo = -90.0f;
    int m_ScreenNo = 0;
    bool m_PlayOnAwake = false;
    bool m_PlayOnEnable = false;
    bool m_OnDestroy = false;

    glm::vec3 m_PosBK{0.0f};
    glm::quat m_RotateBK{1.0f, 0.0f, 0.0f, 0.0f};

    void AnimeKey();

protected:
    void OnCreate() override;

private:
    void Unlocked();
    engine::Co CoChangeScreen();
};

}  // namespace game
