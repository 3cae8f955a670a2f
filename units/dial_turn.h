#pragma once
// The dial turn: a room part stepping from one angle of its table to the next. It
// turns about one local axis, the shorter way, over an eighth of a second of frame
// time, and holds the input lock onMoveLock from its start until its last frame, so
// the move buttons, the item bar and the menus wait for it. The owner steps it from
// its per-frame update; at most one part of an owner turns at a time.
//
//   m_Turn.Start(dial, DialAngle::x, table[old], table[next]);
//   ...
//   void OnUpdate() override { m_Turn.Step(world().deltaTime(), [this] { SetGuide(); }); }
#include <functional>

#include "engine/fields.h"
#include "engine/ref.h"

namespace engine {
class Object;
}

namespace game::units {

// The local axis a dial turns about (the setting "Type").
enum class DialAngle { x = 0, y = 1, z = 2 };
ESC_ENUM_NAMES(DialAngle, {"x", DialAngle::x}, {"y", DialAngle::y}, {"z", DialAngle::z})

class DialTurn {
public:
    static constexpr float kSpeed = 8.0f;  // turns per second of frame time: 1/8 s per step

    // The signed turn from start to end the shorter way, in degrees: in (-180, 180],
    // a difference of exactly half a turn going the positive way.
    static float ShortestDelta(float startDegrees, float endDegrees);
    // The part's local Euler angles: the angle on the axis, 0 on the other two. An axis
    // value outside x, y, z turns about x.
    static void Pose(engine::Object* part, DialAngle axis, float degrees);

    // Starts turning the part (which may be gone already: the lock is still held for the
    // turn's time) and sets onMoveLock.
    void Start(engine::Object* part, DialAngle axis, float startDegrees, float endDegrees);
    // One frame. On the frame the turn ends the part stands at start + delta, the turn is
    // over, then `ended` runs, and then onMoveLock is released.
    void Step(float dt, const std::function<void()>& ended = {});

    bool turning() const { return turning_; }

private:
    engine::Ref<engine::Object> part_;
    DialAngle axis_ = DialAngle::x;
    float start_ = 0.0f;
    float delta_ = 0.0f;
    float timer_ = 0.0f;
    bool turning_ = false;
};

}  // namespace game::units
