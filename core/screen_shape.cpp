/*
 * Sorts a screen into a shape class by testing its long-to-short side ratio against fixed values.
 */
#include "core/screen_shape.h"

namespace game {

// Turning the screen changes nothing: 1536 x 2048 and 2048 x 1536 both give about 1.333. A side of
// zero or less gives 0, which no class accepts.
float GetAspect::KeisanAspectHi() const {
    if (width_ <= 0 || height_ <= 0) return 0.0f;
    const float w = static_cast<float>(width_);
    const float h = static_cast<float>(height_);
    return w > h ? w / h : h / w;
}

bool GetAspect::CheckAspect34() const {
    const float r = KeisanAspectHi();
    return 1.3f < r && r < 1.35f;
}

bool GetAspect::CheckAspect4159() const {
    const float r = KeisanAspectHi();
    return 1.43f < r && r < 1.44f;
}

bool GetAspect::CheckAspect23() const {
    const float r = KeisanAspectHi();
    return 1.49f < r && r < 1.53f;
}

bool GetAspect::CheckAspect919() const {
    const float r = KeisanAspectHi();
    return 2.16f < r && r < 2.17f;
}

bool GetAspect::CheckAspect12() const { return KeisanAspectHi() == 2.0f; }

}  // namespace game
