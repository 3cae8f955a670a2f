#pragma once
// What the UI shows and who gets a tap.
//
// The draw list holds every graphic that is drawn now, in draw order: canvases by sort
// order (ties in hierarchy order), inside one canvas in hierarchy order (a parent
// before its children, later siblings on top). A graphic is drawn when its component
// is enabled, its object is active in the hierarchy and it sits under an enabled
// canvas. Single touch, positions in screen pixels with the origin at the top-left.
//
// By position (TapAt, DownAt, UpAt): the top-most drawn graphic that takes taps and
// whose rect (clipped by scroll views and rect masks) holds the point; then up the
// hierarchy to the first handler (see ui_widgets.h). A tap is down, up and click in a
// row.
//
// By path (TapPath, DownPath, UpPath, TapObject; paths as World::Find takes them,
// "Root/A/B"): a finger aims at the widget and taps there, through the same hit test.
// The widget must be active in the hierarchy and take taps itself: a drawn graphic on
// it that takes taps, or a Button on it whose target graphic is such a graphic. The aim
// is the centre of that graphic's visible part (its rect clipped by scroll views, masks
// and the screen). Nothing is tapped when none of it is on screen ("off screen") or when
// a tap there would reach another widget ("covered by PATH"); a tap that lands on a child
// of the widget and bubbles up to the widget's own handler counts as the widget's. So a
// widget no finger can reach takes no tap by path either.
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ref.h"
#include "engine/ui_layout.h"
#include "engine/ui_widgets.h"

namespace engine {
class World;
class Object;
}  // namespace engine

namespace engine::ui {

struct DrawItem {
    Graphic* graphic = nullptr;
    UiRect rect;        // screen pixels
    UiRect clip;        // what scroll views and masks above leave visible
    float alpha = 1.0f;        // canvas groups above, multiplied
    float pixelScale = 1.0f;   // screen pixels per unit of the graphic's own rect (font sizes)
    float angle = 0.0f;        // the graphic's own turn about its rect's centre, degrees (Z)
    bool takesTaps = false;    // raycast target and no canvas group above blocks
    int sortingOrder = 0;
};

std::vector<DrawItem> DrawList(World& world);

struct TapResult {
    bool delivered = false;
    Object* hit = nullptr;      // the object whose graphic the tap landed on
    Object* handler = nullptr;  // the object whose handler got it (or refused it)
    std::string reason;         // why not delivered
    std::optional<glm::vec2> at;  // where the tap was made (none when it was not)
    explicit operator bool() const { return delivered; }
};

// The object of the top-most graphic taking taps at the point, or nullptr.
Object* HitAt(World& world, glm::vec2 position);

// Where a finger taps a widget, and what a tap there reaches.
struct Aim {
    bool takesTaps = false;        // the widget has a drawn graphic that takes taps
    // The part of that graphic inside the screen and its clips (for a widget that takes no
    // taps: of its drawn graphic, else of its rect); none when nothing of it is on screen.
    std::optional<UiRect> visible;
    glm::vec2 point{0.0f};         // the centre of the visible part
    Object* hit = nullptr;         // the object whose graphic takes a tap at the point
    Object* reached = nullptr;     // the widget that tap goes to: the handler above the hit, else the hit
    bool reachesWidget = false;    // the tap there is the widget's own
    std::string reason;            // why a tap by path is not made ("" when it is)
};
Aim AimAt(World& world, const Object& widget);
// The same for a tap at another point of the screen (what reaches the widget there).
Aim AimAt(World& world, const Object& widget, glm::vec2 point);

TapResult TapAt(World& world, glm::vec2 position);
TapResult DownAt(World& world, glm::vec2 position);
TapResult UpAt(World& world, glm::vec2 position);
TapResult TapPath(World& world, std::string_view path);
TapResult DownPath(World& world, std::string_view path);
TapResult UpPath(World& world, std::string_view path);
// The same, for an object already in hand.
TapResult TapObject(Object& object);

// Every object a finger can tap now (a tap by path reaches it) and whose tap goes to a
// willing handler (interactable buttons, sliders, pointer handlers and game handlers),
// in draw order.
std::vector<Object*> TappableObjects(World& world);

// A scroll (mouse wheel, drag) at a point goes to the first scroll view above what is
// hit there. delta in canvas units, y down.
bool ScrollAt(World& world, glm::vec2 position, glm::vec2 delta);

// A pointer that is pressed and released at different times, as a mouse or a finger:
// the release goes to what took the press, and the click follows only when the
// release lands on the same clickable object.
class Pointer {
public:
    TapResult Press(World& world, glm::vec2 position);
    TapResult Release(World& world, glm::vec2 position);
    // The finger moved while down: what took the press and handles drags follows it.
    TapResult Move(World& world, glm::vec2 position);
    bool pressed() const { return pressed_; }

private:
    bool pressed_ = false;
    Ref<Object> pressHit_;
    glm::vec2 last_{0.0f};
    // How far the finger has travelled since the press; a drag that carried a scroll
    // view this far is no tap on what it started on.
    float travelled_ = 0.0f;
    bool scrolled_ = false;
};

}  // namespace engine::ui
