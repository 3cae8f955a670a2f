#pragma once
// What every room gimmick shares, written once. A gimmick is a room-side component on
// a child "Shikake<Name>" of the room's gimmick group "ShikakeObj" (it lives as long
// as the room and rebuilds its look from the saved state in InitProc), usually paired
// with a close-up component on its screen that takes the taps and drives it.
//
// Room side (derive from RoomGimmick): named sounds, own-source sounds, moving on
// now or after a wait, the cinema lock of long flows, objects created at a fixed pose
// that never leave an orphan behind, and pose backups for hint pages.
//
// Close-up side (derive from GimmickScreen): finding the room object and its
// component by path, the lock close-up's controls and arrival, the busy flag of its
// taps, item use in a fixed test order, lock success and failure, and completions that
// are dropped once the close-up is gone.
#include <functional>
#include <glm/glm.hpp>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace engine {
class AudioSource;
}

namespace game::rooms {

// The gimmick group's child `childName` ("ShikakeObj/<childName>" under the object
// tagged "RoomController"), or null with an error line naming `who`.
engine::Object* FindGimmickObject(engine::World& world, std::string_view childName, std::string_view who);

// `fn`, run only while `owner` is alive: a completion that comes after its owner is
// gone (the player left the close-up's screen) changes nothing.
template <class F>
auto WhileAlive(engine::Component* owner, F fn) {
    engine::Ref<engine::Component> self(owner);
    return [self, fn = std::move(fn)](auto&&... args) {
        if (self) fn(std::forward<decltype(args)>(args)...);
    };
}

// A world pose for an object a gimmick creates.
struct Placement {
    glm::vec3 position{0.0f};
    glm::vec3 euler{0.0f};
};

// A fixed pose of the gimmick's design, moved with the part it belongs to: `reference` is
// where `base` stood in that design, so the pose keeps its place beside the part wherever
// the room puts it. Without a base the pose stays as given.
Placement MovedWith(const engine::Object* base, const glm::vec3& reference, const Placement& at);

// The look of one part recorded before a hint page poses it, put back afterwards.
struct PoseBackup {
    glm::vec3 localPosition{0.0f};
    glm::vec3 localEuler{0.0f};
    glm::vec3 localScale{1.0f};
    bool active = true;
    bool recorded = false;

    void Record(const engine::Object* part);
    // Puts the recorded look back, once; nothing when nothing was recorded.
    void Restore(engine::Object* part);
};

class RoomGimmick : public engine::Component {
public:
    template <class F>
    auto WhileAlive(F fn) {
        return rooms::WhileAlive(this, std::move(fn));
    }

protected:
    // A named sound of the audio mixer ("Play...Sound").
    void PlaySound(std::string_view name) const;
    // The clip of the audio source on the gimmick's own object, at the effect volume and
    // only when sound is on; StopOwnSound ends a long clip with its motion.
    void PlayOwnSound();
    void StopOwnSound();
    // "OnScreenButton" to the screen host, now or as the gimmick's own timed sequence.
    void MoveScreen(int screenNo) const;
    void StartMoveScreen(float wait, int screenNo);
    // A flow that must not be interrupted takes the input and shows the cinema layer;
    // EndLongFlow gives both back.
    void StartLongFlow() const;
    void EndLongFlow() const;
    // A fresh copy of `prefab` at a world pose under the gimmick's object, kept in
    // `slot`; an earlier copy goes first, so a repeat never leaves an orphan.
    engine::Object* DispObject(engine::Ref<engine::Object>& slot, const std::string& prefab, const Placement& at);
    void DeleteObject(engine::Ref<engine::Object>& slot);
    // A part the scene must give; a missing one is an error line naming the field.
    bool Require(const engine::Ref<engine::Object>& part, const char* field) const;

private:
    engine::AudioSource* OwnSource();
    engine::Ref<engine::AudioSource> ownSource_;
};

class GimmickScreen : public engine::Component {
public:
    template <class F>
    auto WhileAlive(F fn) {
        return rooms::WhileAlive(this, std::move(fn));
    }

    bool busy() const { return m_OnButton; }

    // The tap handlers OnButton1 ... OnButton<count> of a close-up, forwarding 0 ...
    // count-1 to its ButtonProc(int).
    template <class T, int Count>
    static void BindButtonTaps(engine::TypeBuilder<T>& t) {
        BindButtons(t, std::make_integer_sequence<int, Count>{});
    }

    engine::Ref<engine::Object> m_GrpButtonObj;
    bool m_OnButton = false;

protected:
    struct Shape {
        const char* childName;            // the room object's name under "ShikakeObj"
        bool lock = false;                // a lock close-up: "GrpButtonObj", the lock icon
        const char* closeUpLook = nullptr;  // sent to the room object while the close-up shows
        const char* compactLook = nullptr;  // sent when the close-up goes
    };
    explicit GimmickScreen(Shape shape) : shape_(shape) {}

    void OnCreate() override;
    void OnDestroyed() override;

    // The screen's arrival message on a lock close-up.
    void LockArrived();

    // The room object and its component of type T (null, with an error line, when the
    // room lacks it).
    engine::Object* gimmickObject() const { return gimmickObj_.get(); }
    template <class T>
    T* Gimmick() const {
        engine::Object* o = gimmickObj_.get();
        T* c = o ? o->GetComponent<T>() : nullptr;
        if (o && !c) ReportMissingComponent(T::kTypeName);
        return c;
    }

    // A tap starts: false (ignore it) while busy, else busy from now on.
    bool BeginTap();
    void EndTap() { m_OnButton = false; }

    // The first item of `order` that is selected in the bar, or 0.
    static int FirstSelectedItem(std::initializer_list<int> order);
    // Saves the gimmick's event, then sends the item message ("DeleteItem", "GetItem",
    // "PutItem", "GetAgainItem" with the item; "DeleteUsedEnergyBall" without).
    void UseItem(int eventNo, std::string_view itemMessage, int itemNo = 0) const;

    // A right answer: icon unlocked, controls hidden, event saved, input locked and,
    // after 1 s, the next screen. The busy flag stays set.
    void LockSuccess(int eventNo, int nextScreen);
    // The same without the lock icon, for gimmicks that have none.
    void MoveOnWithEvent(int eventNo, int nextScreen);
    // A wrong answer: the lock sound, and the next tap is taken at once.
    void LockFailure();

    static constexpr float kMoveScreenWait = 1.0f;

private:
    template <class T, int I>
    void TapButton() {
        static_cast<T*>(this)->ButtonProc(I);
    }
    template <class T, int... I>
    static void BindButtons(engine::TypeBuilder<T>& t, std::integer_sequence<int, I...>) {
        (t.Op(("OnButton" + std::to_string(I + 1)).c_str(),
              static_cast<void (T::*)()>(&GimmickScreen::TapButton<T, I>)),
         ...);
    }

    void ReportMissingComponent(const char* type) const;
    void SendLook(const char* message) const;

    Shape shape_;
    engine::Ref<engine::Object> gimmickObj_;
};

}  // namespace game::rooms
