#pragma once
// Placeholder until the tween library lands.
#include <cstddef>

namespace engine {
class World;
class TweenManager {
public:
    explicit TweenManager(World&) {}
    void Update(float) {}
    std::size_t ActiveCount() const { return 0; }
};
}  // namespace engine
