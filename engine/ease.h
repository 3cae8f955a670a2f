#pragma once
// Easing curves: how a tween's progress (0..1 over its duration) maps to the share
// of the way from the start value to the end value.
namespace engine {

enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InSine, OutSine, InOutSine,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// The ease of every tween that names none.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The eased share for progress t, clamped to [0, 1]. Every curve gives exactly 0 at 0
// and exactly 1 at 1, so a finished tween lands on its end value; back and elastic
// leave [0, 1] in between (overshoot).
float EaseValue(Ease ease, float t);

}  // namespace engine
