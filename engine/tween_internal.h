#pragma once
// What the tween files share inside the engine: the driver a tween kind moves its
// target with, the node every tween and sequence is kept in, and the guard that
// defers releasing nodes while an update or a completion runs.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/tween.h"

namespace engine {

namespace detail {
// What a tween moves: reads its start values once, then writes the value for an eased
// share of the way. A share of exactly 0 writes the start values and exactly 1 the end
// values, so that ends are exact and not a float multiply away from them.
struct TweenDriver {
    virtual ~TweenDriver() = default;
    virtual void Capture() = 0;
    virtual void Apply(float share) = 0;
};
}  // namespace detail

namespace detail {
inline constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// Frame times are summed floats; a hair short of a boundary counts as on it, as the
// timed sequences do.
inline constexpr double kEpsilon = 1e-6;
// A loop shorter than a frame could wrap thousands of times in one update; past this
// many the rest are skipped rather than stalling the frame.
inline constexpr int kMaxWrapsPerUpdate = 1000;
}  // namespace detail

using detail::kNone;
using detail::TweenDriver;

struct TweenManager::Node {
    struct Item {
        double at = 0.0;                // start on the sequence's timeline
        std::uint32_t slot = kNone;     // kNone: a callback
        std::uint32_t gen = 0;
        std::function<void()> callback;
    };

    std::uint32_t slot = 0;
    std::uint32_t gen = 1;
    std::uint32_t parent = kNone;  // the sequence holding it
    bool live = false;
    bool isSequence = false;
    bool nested = false;
    bool paused = false;
    bool started = false;  // the delay is over (a tween has read its start values)
    bool done = false;     // inside a sequence: reached its end in this loop
    bool hasTarget = false;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    float delay = 0.0f;
    float duration = 0.0f;
    double time = 0.0;  // playhead of one updated on its own, delay included
    const Lifetime* target = nullptr;
    std::weak_ptr<char> token;
    std::unique_ptr<TweenDriver> driver;
    std::function<void()> onComplete;

    // Sequences.
    std::vector<Item> items;
    double length = 0.0;
    double lastStart = 0.0;
    double cursor = -1.0;  // playhead within the current loop; below 0 before it began
    int loop = 0;          // the loop being played
};

class TweenManager::Busy {
public:
    explicit Busy(TweenManager& m) : m_(m) { ++m_.busy_; }
    ~Busy() {
        if (--m_.busy_ == 0) m_.ReleaseDead();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    TweenManager& m_;
};

}  // namespace engine
