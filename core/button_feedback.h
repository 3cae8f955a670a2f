#pragma once
// The tap feedback buttons share: a short punch of the tapped button's picture, then
// the button's action.
#include <functional>

namespace engine {
class Component;
class Object;
}  // namespace engine

namespace game {

// Punch lengths: page arrows and a few close buttons are quicker than the rest.
inline constexpr float kPunchTime = 0.2f;
inline constexpr float kQuickPunchTime = 0.1f;

// Punches `picture` by `punch` on each axis over `duration` (one swing out and back, no
// overshoot) and runs `action` when the punch ends, provided `owner` still lives.
// Without a picture the button would be stuck busy, so the action runs at once and an
// error line tells what the template lacks.
inline constexpr float kPunch = 0.5f;
void PunchThen(engine::Component& owner, engine::Object* picture, float duration, std::function<void()> action,
               float punch = kPunch);

// The in-game boards' tap sound.
void PlaySystemButtonTapSound(const engine::Component& from);

}  // namespace game
