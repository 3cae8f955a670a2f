#pragma once
// UI layout: canvases (screen-space overlays), their scalers, rect transforms,
// canvas groups and rect masks.
//
// Units: a canvas lays its children out in canvas units with the origin at its
// bottom-left and y up (so a positive y moves a widget up). The canvas covers the
// whole screen; one canvas unit is scaleFactor screen pixels. Screen rectangles
// (UiRect) are in screen pixels with the origin at the top-left and y down, the way
// snapshots and mouse positions count.
//
// A RectTransform places its object inside the parent's rect: the anchors pick a
// point or a box of the parent rect, the size delta adds to the box, and the
// object's local position (x, y) is the pivot's offset from the anchor point (the
// anchored position). Local scale scales the rect and its children about the pivot;
// rotation is not applied to UI. An object without a RectTransform, or any object
// whose parent has none, lays out as the whole canvas.
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "engine/component.h"
#include "engine/fields.h"

namespace engine {

class World;
struct ScreenSize;

// A rectangle in screen pixels, origin top-left, y down.
struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool Empty() const { return width <= 0.0f || height <= 0.0f; }
    glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    UiRect Intersect(const UiRect& o) const;
    bool operator==(const UiRect&) const = default;
};

class RectTransform : public Component {
    ESC_COMPONENT_TYPE(RectTransform)
public:
    static void Describe(TypeBuilder<RectTransform>& t);

    glm::vec2 m_AnchorMin{0.5f, 0.5f};
    glm::vec2 m_AnchorMax{0.5f, 0.5f};
    glm::vec2 m_Pivot{0.5f, 0.5f};
    glm::vec2 m_SizeDelta{100.0f, 100.0f};

    const glm::vec2& anchorMin() const { return m_AnchorMin; }
    const glm::vec2& anchorMax() const { return m_AnchorMax; }
    const glm::vec2& pivot() const { return m_Pivot; }
    const glm::vec2& sizeDelta() const { return m_SizeDelta; }
    void SetAnchorMin(glm::vec2 v) { m_AnchorMin = v; }
    void SetAnchorMax(glm::vec2 v) { m_AnchorMax = v; }
    void SetAnchors(glm::vec2 min, glm::vec2 max) { m_AnchorMin = min; m_AnchorMax = max; }
    void SetPivot(glm::vec2 v) { m_Pivot = v; }
    void SetSizeDelta(glm::vec2 v) { m_SizeDelta = v; }
    // The object's local x and y.
    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 p);

    // The rect's size in its own units as laid out now (zero when not under a canvas).
    glm::vec2 RectSize() const;
    // Where the rect is on the screen now, shown or not; nullopt when not under a canvas.
    std::optional<UiRect> ScreenRect() const;
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

ESC_ENUM_NAMES(ScaleMode, {"ConstantPixelSize", ScaleMode::ConstantPixelSize},
               {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize})
ESC_ENUM_NAMES(ScreenMatchMode, {"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
               {"Expand", ScreenMatchMode::Expand}, {"Shrink", ScreenMatchMode::Shrink})

// On the canvas object: how many screen pixels a canvas unit is.
//   ConstantPixelSize: m_ScaleFactor.
//   ScaleWithScreenSize: against m_ReferenceResolution; MatchWidthOrHeight blends the
//   width ratio (match 0) and the height ratio (match 1) logarithmically, Expand takes
//   the smaller ratio (the whole reference fits), Shrink the larger.
class CanvasScaler : public Component {
    ESC_COMPONENT_TYPE(CanvasScaler)
public:
    static void Describe(TypeBuilder<CanvasScaler>& t);

    ScaleMode m_UiScaleMode = ScaleMode::ConstantPixelSize;
    glm::vec2 m_ReferenceResolution{800.0f, 600.0f};
    ScreenMatchMode m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_MatchWidthOrHeight = 0.0f;
    float m_ScaleFactor = 1.0f;

    void SetUiScaleMode(ScaleMode m) { m_UiScaleMode = m; }
    void SetScreenMatchMode(ScreenMatchMode m) { m_ScreenMatchMode = m; }
    void SetMatchWidthOrHeight(float match) { m_MatchWidthOrHeight = match; }
    void SetReferenceResolution(glm::vec2 r) { m_ReferenceResolution = r; }
    void SetScaleFactor(float s) { m_ScaleFactor = s; }
    ScaleMode uiScaleMode() const { return m_UiScaleMode; }
    ScreenMatchMode screenMatchMode() const { return m_ScreenMatchMode; }
    float matchWidthOrHeight() const { return m_MatchWidthOrHeight; }

    // Always positive: a broken setting falls back to 1.
    float ScaleFactorFor(const ScreenSize& screen) const;
};

// The root of a UI tree, drawn over the 3D view. Canvases draw in sort order (ties in
// hierarchy order); inside one, later siblings draw on top of earlier ones. A canvas
// inside another is laid out like any widget and draws with its parent unless it
// overrides the sorting. A disabled canvas component hides and blocks its whole tree.
class Canvas : public Component {
    ESC_COMPONENT_TYPE(Canvas)
public:
    static void Describe(TypeBuilder<Canvas>& t);

    int m_SortingOrder = 0;
    bool m_OverrideSorting = false;

    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }
    bool overrideSorting() const { return m_OverrideSorting; }
    void SetOverrideSorting(bool on) { m_OverrideSorting = on; }

    // The enclosing canvas further up, if any.
    Canvas* ParentCanvas() const;
    bool IsRootCanvas() const { return ParentCanvas() == nullptr; }
    // Screen pixels per canvas unit (the root canvas's scaler; 1 without one).
    float scaleFactor() const;
    // The canvas's size in canvas units.
    glm::vec2 CanvasSize() const;
};

// Fades and blocks a subtree: alpha multiplies every graphic below; with
// m_BlocksRaycasts off nothing below takes taps; with m_Interactable off the buttons
// and sliders below refuse them.
class CanvasGroup : public Component {
    ESC_COMPONENT_TYPE(CanvasGroup)
public:
    static void Describe(TypeBuilder<CanvasGroup>& t);

    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;

    float alpha() const { return m_Alpha; }
    void SetAlpha(float a) { m_Alpha = a; }
    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool on) { m_Interactable = on; }
    bool blocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool on) { m_BlocksRaycasts = on; }
};

// Clips the drawing and the taps of its children to its own rect.
class RectMask : public Component {
    ESC_COMPONENT_TYPE(RectMask)
};

namespace ui {

// An object's place in the layout: p_screen(y up) = offset + scale * p_local, and its
// rect [min, max] in its local units (the pivot is the local origin).
struct LayoutNode {
    glm::vec2 offset{0.0f};
    glm::vec2 scale{1.0f};
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    const Canvas* canvas = nullptr;  // the root canvas it is laid out in
};

// The root canvas node for a screen.
LayoutNode CanvasNode(const Canvas& canvas, const ScreenSize& screen);
// One step down: `object` inside its parent's node; `canvasNode` stands in for a parent
// without a RectTransform.
LayoutNode ChildNode(const Object& object, const LayoutNode& parent, const LayoutNode& canvasNode);
// The node of any object under a root canvas (walking up), or nullopt.
std::optional<LayoutNode> LayoutOf(const Object& object);
UiRect ToScreen(const LayoutNode& node, const ScreenSize& screen);
// Canvas scale factors and the like below 1e-6 collapse layouts; clamp them.
float SafeScale(float s);

}  // namespace ui
}  // namespace engine
