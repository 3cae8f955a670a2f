/*
 * Turns an object about one axis the short way round while holding the global move lock. Start()
 * sets the angles and takes the lock; Step() must then be called each frame until it has posed the
 * end angle, run the callback and freed the lock.
 */
#include "units/dial_turn.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "core/application_controller.h"
#include "engine/object.h"

namespace game::units {

float DialTurn::ShortestDelta(float startDegrees, float endDegrees) {
    const float diff = endDegrees - startDegrees;
    // From -315 to 0 the difference 315 becomes -45, so a dial wraps in one small step; exactly
    // 180 stays positive.
    float delta = std::clamp(diff - 360.0f * std::floor(diff / 360.0f), 0.0f, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

void DialTurn::Pose(engine::Object* part, DialAngle axis, float degrees) {
    if (!part) return;
    const int n = static_cast<int>(axis);
    glm::vec3 euler(0.0f);
    euler[static_cast<glm::length_t>(n >= 0 && n <= 2 ? n : 0)] = degrees;
    part->SetLocalEulerAngles(euler);
}

void DialTurn::Start(engine::Object* part, DialAngle axis, float startDegrees, float endDegrees) {
    part_ = engine::Ref<engine::Object>(part);
    axis_ = axis;
    start_ = startDegrees;
    delta_ = ShortestDelta(startDegrees, endDegrees);
    timer_ = 0.0f;
    turning_ = true;
    ApplicationController::State().onMoveLock = true;
}

void DialTurn::Step(float dt, const std::function<void()>& ended) {
    if (!turning_) return;
    timer_ += dt * kSpeed;
    Pose(part_.get(), axis_, start_ + delta_ * std::clamp(timer_, 0.0f, 1.0f));
    // Tested after the pose, so even a long frame shows the end pose before the lock goes.
    if (timer_ <= 1.0f) return;
    turning_ = false;
    // The callback runs with the move lock still on.
    if (ended) ended();
    ApplicationController::State().onMoveLock = false;
}

}  // namespace game::units
