/*
 * Works out where UI objects sit on the screen, starting from the root canvas above them. LayoutOf
 * climbs the parents to that canvas, CanvasNode gives the starting node, and on the way back
 * ChildNode applies one object's anchors, size, pivot and scale per step; ToScreen turns the
 * result into a pixel rectangle. No layout is stored between calls, so a query reflects the
 * transforms and screen size of that moment. The scale comes from the root canvas's scaler and
 * passes through SafeScale, so it can be divided by.
 */
#include "engine/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "engine/object.h"
#include "engine/services.h"
#include "engine/world.h"

namespace engine {

UiRect UiRect::Intersect(const UiRect& o) const {
    const float x0 = std::max(x, o.x);
    const float y0 = std::max(y, o.y);
    const float x1 = std::min(x + width, o.x + o.width);
    const float y1 = std::min(y + height, o.y + o.height);
    // Rects that do not meet give a negative difference, held at 0 so that Empty() is true: x
    // spans 0..10 and 20..30 give x0 = 20, x1 = 10 and width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// ---------------------------------------------------------------------------

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.Field("m_AnchorMin", &RectTransform::m_AnchorMin);
    t.Field("m_AnchorMax", &RectTransform::m_AnchorMax);
    t.Field("m_Pivot", &RectTransform::m_Pivot);
    t.Field("m_SizeDelta", &RectTransform::m_SizeDelta);
}

glm::vec2 RectTransform::anchoredPosition() const {
    const glm::vec3& p = object()->localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
    // Depth is carried over, since the anchored position covers only x and y.
    const float z = object()->localPosition().z;
    object()->SetLocalPosition({p.x, p.y, z});
}

glm::vec2 RectTransform::RectSize() const {
    auto node = ui::LayoutOf(*object());
    return node ? node->max - node->min : glm::vec2(0.0f);
}

std::optional<UiRect> RectTransform::ScreenRect() const {
    auto node = ui::LayoutOf(*object());
    if (!node) return std::nullopt;
    return ui::ToScreen(*node, world().services().screen);
}

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
    t.Field("m_UiScaleMode", &CanvasScaler::m_UiScaleMode);
    t.Field("m_ReferenceResolution", &CanvasScaler::m_ReferenceResolution);
    t.Field("m_ScreenMatchMode", &CanvasScaler::m_ScreenMatchMode);
    t.Field("m_MatchWidthOrHeight", &CanvasScaler::m_MatchWidthOrHeight);
    t.Field("m_ScaleFactor", &CanvasScaler::m_ScaleFactor);
}

float CanvasScaler::ScaleFactorFor(const ScreenSize& screen) const {
    if (m_UiScaleMode == ScaleMode::ConstantPixelSize) return ui::SafeScale(m_ScaleFactor);
    // At least one pixel each way, so that neither the ratios nor their logarithms meet a zero.
    const float w = static_cast<float>(std::max(screen.width, 1));
    const float h = static_cast<float>(std::max(screen.height, 1));
    // A reference side that is not positive is replaced by the screen's own side, which makes that
    // ratio 1.
    const float refW = m_ReferenceResolution.x > 0.0f ? m_ReferenceResolution.x : w;
    const float refH = m_ReferenceResolution.y > 0.0f ? m_ReferenceResolution.y : h;
    const float rw = w / refW;
    const float rh = h / refH;
    float s = 1.0f;
    switch (m_ScreenMatchMode) {
        case ScreenMatchMode::MatchWidthOrHeight: {
            const float match = std::clamp(m_MatchWidthOrHeight, 0.0f, 1.0f);
            // Blending logarithms treats doubling and halving as equal and opposite: ratios 2 and
            // 0.5 at match 0.5 give 1, where a plain average would give 1.25.
            s = std::exp2(std::log2(rw) * (1.0f - match) + std::log2(rh) * match);
            break;
        }
        case ScreenMatchMode::Expand: s = std::min(rw, rh); break;
        case ScreenMatchMode::Shrink: s = std::max(rw, rh); break;
    }
    return ui::SafeScale(s);
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("m_SortingOrder", &Canvas::m_SortingOrder);
    t.Field("m_OverrideSorting", &Canvas::m_OverrideSorting);
}

Canvas* Canvas::ParentCanvas() const {
    for (Object* p = object()->parent(); p; p = p->parent()) {
        if (Canvas* c = p->GetComponent<Canvas>()) return c;
    }
    return nullptr;
}

float Canvas::scaleFactor() const {
    // Climbs to the outermost canvas, so a scaler on a nested canvas has no effect here.
    const Canvas* root = this;
    while (const Canvas* up = root->ParentCanvas()) root = up;
    const CanvasScaler* scaler = root->object()->GetComponent<CanvasScaler>();
    return scaler ? scaler->ScaleFactorFor(world().services().screen) : 1.0f;
}

glm::vec2 Canvas::CanvasSize() const {
    const ScreenSize& s = world().services().screen;
    return glm::vec2(static_cast<float>(s.width), static_cast<float>(s.height)) / scaleFactor();
}

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
    t.Field("m_Alpha", &CanvasGroup::m_Alpha);
    t.Field("m_Interactable", &CanvasGroup::m_Interactable);
    t.Field("m_BlocksRaycasts", &CanvasGroup::m_BlocksRaycasts);
}

ESC_REGISTER_COMPONENT(RectTransform)
ESC_REGISTER_COMPONENT(CanvasScaler)
ESC_REGISTER_COMPONENT(Canvas)
ESC_REGISTER_COMPONENT(CanvasGroup)
ESC_REGISTER_COMPONENT(RectMask)

// ---------------------------------------------------------------------------

namespace ui {

float SafeScale(float s) {
    // Zero, negative, tiny, infinite and NaN scales all become 1, not the nearest limit; 0.5
    // passes unchanged.
    if (!std::isfinite(s) || s < 1e-6f) return 1.0f;
    return s;
}

LayoutNode CanvasNode(const Canvas& canvas, const ScreenSize& screen) {
    const float s = canvas.scaleFactor();
    LayoutNode n;
    n.offset = {0.0f, 0.0f};
    n.scale = {s, s};
    n.min = {0.0f, 0.0f};
    // The rect is the screen measured in canvas units: 1600x1200 pixels at scale 2 is 800x600.
    // ToScreen multiplies by the same scale and so gets the full screen back.
    n.max = glm::vec2(static_cast<float>(screen.width), static_cast<float>(screen.height)) / s;
    n.canvas = &canvas;
    return n;
}

LayoutNode ChildNode(const Object& object, const LayoutNode& parent, const LayoutNode& canvasNode) {
    const RectTransform* rt = object.GetComponent<RectTransform>();
    // The object's own position and scale are ignored in this case, and its children are then laid
    // out against the whole canvas.
    if (!rt) return canvasNode;
    const glm::vec2 psize = parent.max - parent.min;
    const glm::vec2 amin = parent.min + rt->m_AnchorMin * psize;
    const glm::vec2 amax = parent.min + rt->m_AnchorMax * psize;
    // With both anchors at one point the box is empty and the size delta is the whole size. With
    // anchors 0 and 1 in an 800 wide parent, a delta of -20 gives 780.
    const glm::vec2 size = (amax - amin) + rt->m_SizeDelta;
    const glm::vec2 reference = amin + (amax - amin) * rt->m_Pivot;
    const glm::vec3& lp = object.localPosition();
    const glm::vec2 pivotAt = reference + glm::vec2(lp.x, lp.y);
    const glm::vec3& ls = object.localScale();

    LayoutNode n;
    // The pivot becomes the node's origin. In an 800x600 parent with offset 0 and scale 2, centred
    // anchors and pivot and local position (10, 0) put it at (410, 300), so offset is (820, 600);
    // a size of 100 spans -50..50 around it.
    n.offset = parent.offset + parent.scale * pivotAt;
    n.scale = parent.scale * glm::vec2(ls.x, ls.y);
    n.min = -size * rt->m_Pivot;
    n.max = size * (glm::vec2(1.0f) - rt->m_Pivot);
    n.canvas = parent.canvas;
    return n;
}

std::optional<LayoutNode> LayoutOf(const Object& object) {
    const ScreenSize& screen = object.world().services().screen;
    // A root canvas ends the climb, and its own RectTransform, if it has one, is not consulted. A
    // nested canvas fails this test and is laid out through its parent like other objects.
    if (const Canvas* c = object.GetComponent<Canvas>(); c && c->IsRootCanvas()) return CanvasNode(*c, screen);
    if (!object.parent()) return std::nullopt;
    auto parent = LayoutOf(*object.parent());
    if (!parent) return std::nullopt;
    // The canvas pointer is set by CanvasNode and handed down by ChildNode, so a node that came
    // back from the parent has one.
    return ChildNode(object, *parent, CanvasNode(*parent->canvas, screen));
}

UiRect ToScreen(const LayoutNode& node, const ScreenSize& screen) {
    const glm::vec2 a = node.offset + node.scale * node.min;
    const glm::vec2 b = node.offset + node.scale * node.max;
    // A negative scale mirrors the rect and swaps its corners, so they are sorted to keep width
    // and height from going negative.
    const float x0 = std::min(a.x, b.x);
    const float x1 = std::max(a.x, b.x);
    const float y0 = std::min(a.y, b.y);
    const float y1 = std::max(a.y, b.y);
    // y up to y down.
    return {x0, static_cast<float>(screen.height) - y1, x1 - x0, y1 - y0};
}

}  // namespace ui
}  // namespace engine
