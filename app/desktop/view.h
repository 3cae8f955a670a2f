#pragma once
// Where the game's screen sits in the window, and how window points map onto it.
// The game lays its UI out for a fixed screen size (the phone-like --screen); the
// window may be smaller than that (a display that cannot hold it), resized, or have
// more pixels than points (high-DPI), so the screen is scaled to fit, keeping its
// shape, with bars on the sides that are left over.
#include <cstdint>
#include <glm/glm.hpp>

namespace desktop {

// A rectangle of drawable pixels, origin top-left.
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The largest rect of the screen's shape inside the drawable, centred. Empty for an
// empty drawable or screen.
Viewport FitViewport(glm::ivec2 drawable, glm::ivec2 screen);

// A window point (in window coordinates, which differ from drawable pixels on a
// high-DPI display) as a pixel of the game's screen. Points on the bars land outside
// 0..screen, where nothing takes a tap.
glm::vec2 WindowToScreen(glm::vec2 point, glm::ivec2 window, glm::ivec2 drawable, glm::ivec2 screen);

// The window size to open for a screen: the screen itself when it fits the usable
// area of the display, else scaled down to fit, keeping its shape (never below 1).
glm::ivec2 FitWindow(glm::ivec2 screen, glm::ivec2 usable);

// The game time one frame steps by: the real time it took, held to at most
// 1/20 s so that a stall (a dragged window, a debugger) does not jump the game, and
// never negative.
float FrameStep(double realSeconds);
constexpr float kMaxFrameStep = 1.0f / 20.0f;

// Whether a frame is drawn: the first, any after the window was shown, uncovered or
// resized, and any whose picture (its frame signature) differs from the last drawn.
// Otherwise the window keeps showing the last picture.
class RedrawGate {
public:
    bool ShouldDraw(std::uint64_t signature, glm::ivec2 drawable, bool windowChanged);

private:
    bool drawn_ = false;
    std::uint64_t signature_ = 0;
    glm::ivec2 drawable_{0};
};

}  // namespace desktop
