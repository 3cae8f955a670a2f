/*
 * Scales a fixed-size game screen to a window and decides how far and whether a frame advances the
 * picture. Drawing and pointer mapping both go through FitViewport, so a tap lands on the pixel
 * the player sees. Apart from RedrawGate, the functions keep no state.
 */
#include "app/desktop/view.h"

#include <algorithm>
#include <cmath>

namespace desktop {

Viewport FitViewport(glm::ivec2 drawable, glm::ivec2 screen) {
    if (drawable.x <= 0 || drawable.y <= 0 || screen.x <= 0 || screen.y <= 0) return {};
    // The tighter axis sets the scale: a 540x1170 screen in 1000x1000 pixels gives 462x1000 at x
    // 269.
    const double scale = std::min(static_cast<double>(drawable.x) / screen.x, static_cast<double>(drawable.y) / screen.y);
    const int w = std::clamp(static_cast<int>(std::lround(screen.x * scale)), 1, drawable.x);
    const int h = std::clamp(static_cast<int>(std::lround(screen.y * scale)), 1, drawable.y);
    return {(drawable.x - w) / 2, (drawable.y - h) / 2, w, h};
}

glm::vec2 WindowToScreen(glm::vec2 point, glm::ivec2 window, glm::ivec2 drawable, glm::ivec2 screen) {
    const Viewport vp = FitViewport(drawable, screen);
    if (vp.width <= 0 || vp.height <= 0 || window.x <= 0 || window.y <= 0) return {-1.0f, -1.0f};
    // Points become drawable pixels first, because the viewport offset is in pixels.
    const glm::vec2 pixel = point * glm::vec2(drawable) / glm::vec2(window);
    return (pixel - glm::vec2(vp.x, vp.y)) * glm::vec2(screen) / glm::vec2(vp.width, vp.height);
}

glm::ivec2 FitWindow(glm::ivec2 screen, glm::ivec2 usable) {
    if (screen.x <= 0 || screen.y <= 0) return {1, 1};
    if (usable.x <= 0 || usable.y <= 0 || (screen.x <= usable.x && screen.y <= usable.y)) return screen;
    const double scale = std::min(static_cast<double>(usable.x) / screen.x, static_cast<double>(usable.y) / screen.y);
    // Rounding down keeps the window inside the usable area.
    return {std::max(1, static_cast<int>(std::floor(screen.x * scale))),
            std::max(1, static_cast<int>(std::floor(screen.y * scale)))};
}

float FrameStep(double realSeconds) {
    // The negated test also turns NaN into 0.
    if (!(realSeconds > 0.0)) return 0.0f;
    return static_cast<float>(std::min(realSeconds, static_cast<double>(kMaxFrameStep)));
}

bool RedrawGate::ShouldDraw(std::uint64_t signature, glm::ivec2 drawable, bool windowChanged) {
    // A refused frame leaves the remembered picture untouched; true obliges the caller to draw.
    if (drawn_ && !windowChanged && signature == signature_ && drawable == drawable_) return false;
    drawn_ = true;
    signature_ = signature;
    drawable_ = drawable;
    return true;
}

}  // namespace desktop
