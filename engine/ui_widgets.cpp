/*
 * Gives the UI widgets their run-time behaviour: what a text shows, whether a control may be used,
 * and how clicks, presses and drags become value changes, scrolling and calls. A pointer event
 * enters through an On... method, which for buttons, sliders and scroll views first checks the
 * component's state and the canvas groups above it. Buttons, pointer handlers and sliders then run
 * their bound calls, followed by the C++ listeners. Sliders and scroll views measure their rects
 * at the moment of the event and show the outcome by moving anchors or the content's position, so
 * no layout is cached here.
 */
#include "engine/ui_widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/object.h"
#include "engine/services.h"
#include "engine/world.h"

namespace engine {

namespace {

// Runs a binding list on a copy: a call may destroy the owner or rebuild its bindings.
void RunCalls(const std::vector<OpCall>& calls, Object& self, const Value& dynamicArg = {}) {
    const std::vector<OpCall> copy = calls;
    for (const OpCall& call : copy) InvokeOpCall(call, self, dynamicArg);
}


}  // namespace

void Graphic::Describe(TypeBuilder<Graphic>& t) {
    t.Field("m_Color", &Graphic::m_Color);
    t.Field("m_RaycastTarget", &Graphic::m_RaycastTarget);
}

void Image::Describe(TypeBuilder<Image>& t) {
    t.Base<Graphic>();
    t.Field("m_Sprite", &Image::m_Sprite);
    t.Op("SetSprite", &Image::SetSprite);
}

// The picture is not described as a field; it is set from code through SetTexture.
void RawImage::Describe(TypeBuilder<RawImage>& t) { t.Base<Graphic>(); }

void Text::Describe(TypeBuilder<Text>& t) {
    t.Base<Graphic>();
    t.Field("m_Text", &Text::m_Text);
    t.Field("m_Term", &Text::m_Term);
    t.Field("m_FontSize", &Text::m_FontSize);
    t.Field("m_Alignment", &Text::m_Alignment);
    t.Field("m_BestFit", &Text::m_BestFit);
    t.Field("m_MinSize", &Text::m_MinSize);
    t.Op("SetText", &Text::SetText);
    t.Op("SetTerm", &Text::SetTerm);
}

std::string Text::text() const {
    // A term wins over plain text, which then serves only as the fallback.
    if (m_Term.empty()) return m_Text;
    // Read through the world's localisation each time, so a language change shows at once.
    if (const Localization* locale = object() ? world().services().locale.get() : nullptr) {
        // An unknown term is still passed to the localisation when there is no plain text to fall
        // back on; with plain text it drops to the last line instead.
        if (locale->HasTerm(m_Term) || m_Text.empty()) return locale->Text(m_Term);
    }
    return m_Text.empty() ? m_Term : m_Text;
}

void Text::SetText(std::string text) {
    m_Text = std::move(text);
    // Without this a term set earlier would keep hiding the new text, since text() looks at the
    // term first.
    m_Term.clear();
}

bool GroupsAllowInteraction(const Object& object) {
    // Starts at the object itself, so a group on the widget counts too. One enabled group that
    // refuses is enough, however far up; a disabled group has no say.
    for (const Object* o = &object; o; o = o->parent()) {
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (g->enabled() && !g->interactable()) return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------

void Button::Describe(TypeBuilder<Button>& t) {
    t.Field("m_Interactable", &Button::m_Interactable);
    t.Field("m_TargetGraphic", &Button::m_TargetGraphic);
    t.Field("m_OnClick", &Button::m_OnClick);
    t.Op("SetInteractable", &Button::SetInteractable);
}

bool Button::IsInteractable() const {
    return m_Interactable && IsActiveAndEnabled() && GroupsAllowInteraction(*object());
}

Graphic* Button::targetGraphic() const {
    if (Graphic* g = m_TargetGraphic.get()) return g;
    // May still be null, when the button's object carries no graphic.
    return object()->GetComponent<Graphic>();
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    // Keep the object alive through the calls: one of them may destroy this button's
    // screen, which only marks it; it is freed at the end of the frame.
    Object& self = *object();
    // Interactability is checked once, before the calls: a binding that switches the button off
    // does not stop the listeners below.
    RunCalls(m_OnClick, self);
    onClick.Invoke();
    return true;
}

bool Button::OnPointerClick(const PointerEvent&) { return Click(); }

void PointerHandler::Describe(TypeBuilder<PointerHandler>& t) {
    t.Field("m_OnPointerDown", &PointerHandler::m_OnPointerDown);
    t.Field("m_OnPointerUp", &PointerHandler::m_OnPointerUp);
}

// Takes the event even with nothing bound, and does not ask the canvas groups, unlike Button and
// Slider.
bool PointerHandler::OnPointerDown(const PointerEvent& e) {
    RunCalls(m_OnPointerDown, *object());
    onDown.Invoke(e);
    return true;
}

bool PointerHandler::OnPointerUp(const PointerEvent& e) {
    RunCalls(m_OnPointerUp, *object());
    onUp.Invoke(e);
    return true;
}

// ---------------------------------------------------------------------------

void Slider::Describe(TypeBuilder<Slider>& t) {
    t.Field("m_Value", &Slider::m_Value);
    t.Field("m_MinValue", &Slider::m_MinValue);
    t.Field("m_MaxValue", &Slider::m_MaxValue);
    t.Field("m_WholeNumbers", &Slider::m_WholeNumbers);
    t.Field("m_Interactable", &Slider::m_Interactable);
    t.Field("m_FillRect", &Slider::m_FillRect);
    t.Field("m_HandleRect", &Slider::m_HandleRect);
    t.Field("m_OnValueChanged", &Slider::m_OnValueChanged);
    t.Op("SetValue", &Slider::SetValue);
    t.Op("SetInteractable", &Slider::SetInteractable);
}

float Slider::Constrain(float v) const {
    // NaN or infinity keeps the current value, so SetValue then sees no change and notifies
    // nobody.
    if (!std::isfinite(v)) return m_Value;
    // The limits may be given in reverse; std::clamp needs them ordered.
    const float lo = std::min(m_MinValue, m_MaxValue);
    const float hi = std::max(m_MinValue, m_MaxValue);
    v = std::clamp(v, lo, hi);
    if (m_WholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValue(float v) {
    const float next = Constrain(v);
    // Setting the same value is silent, which also ends the loop when a listener writes the value
    // back.
    if (next == m_Value) return;
    // Stored and shown before anyone is told, so the calls see the new state. A call may set yet
    // another value; the listeners below then receive that later one.
    m_Value = next;
    ShowValue();
    RunCalls(m_OnValueChanged, *object(), Value(m_Value));
    onValueChanged.Invoke(m_Value);
}

void Slider::SetValueWithoutNotify(float v) {
    m_Value = Constrain(v);
    ShowValue();
}

void Slider::SetRange(float min, float max) {
    m_MinValue = min;
    m_MaxValue = max;
    SetValue(m_Value);
    // SetValue returns early when the value still fits, but its place has moved: 5 in 0..10 sits
    // at 0.5, in 0..20 at 0.25.
    ShowValue();
}

void Slider::ShowValue() {
    // Clamped because the value fields are public and may hold a value outside the range.
    const float t = std::clamp(normalizedValue(), 0.0f, 1.0f);
    if (RectTransform* fill = m_FillRect.get()) {
        // Only the horizontal anchors follow the value; the vertical ones stay as set.
        fill->SetAnchors({0.0f, fill->anchorMin().y}, {t, fill->anchorMax().y});
    }
    if (RectTransform* handle = m_HandleRect.get()) {
        handle->SetAnchors({t, handle->anchorMin().y}, {t, handle->anchorMax().y});
    }
}

float Slider::normalizedValue() const {
    const float span = m_MaxValue - m_MinValue;
    if (span == 0.0f) return 0.0f;
    // Works for a reversed range too: 7.5 between min 10 and max 0 gives -2.5 / -10 = 0.25.
    return (m_Value - m_MinValue) / span;
}

void Slider::SetNormalizedValue(float t) {
    SetValue(m_MinValue + std::clamp(t, 0.0f, 1.0f) * (m_MaxValue - m_MinValue));
}

bool Slider::IsInteractable() const {
    return m_Interactable && IsActiveAndEnabled() && GroupsAllowInteraction(*object());
}

bool Slider::SetFromPointer(const PointerEvent& e) {
    if (!IsInteractable()) return false;
    auto node = ui::LayoutOf(*object());
    if (!node) return false;
    const UiRect r = ui::ToScreen(*node, world().services().screen);
    if (r.width <= 0.0f) return false;
    // With the rect at x 100 and 200 wide, a touch at 150 gives 0.25. A drag past either end is
    // clamped, so the slider stays at that end.
    SetNormalizedValue((e.position.x - r.x) / r.width);
    return true;
}

bool Slider::OnPointerDown(const PointerEvent& e) { return SetFromPointer(e); }

bool Slider::OnDrag(const PointerEvent& e) { return SetFromPointer(e); }

// ---------------------------------------------------------------------------

void ScrollView::Describe(TypeBuilder<ScrollView>& t) {
    t.Field("m_Content", &ScrollView::m_Content);
    t.Field("m_Viewport", &ScrollView::m_Viewport);
    t.Field("m_Horizontal", &ScrollView::m_Horizontal);
    t.Field("m_Vertical", &ScrollView::m_Vertical);
}

Object* ScrollView::viewportObject() const {
    if (RectTransform* v = m_Viewport.get()) return v->object();
    return object();
}

glm::vec2 ScrollView::MaxScrollOffset() const {
    RectTransform* c = m_Content.get();
    if (!c) return glm::vec2(0.0f);
    auto contentNode = ui::LayoutOf(*c->object());
    auto viewNode = ui::LayoutOf(*viewportObject());
    if (!contentNode || !viewNode) return glm::vec2(0.0f);
    // Compare on screen so that scales between the two do not matter, then back to
    // canvas units.
    const ScreenSize& screen = world().services().screen;
    const UiRect cr = ui::ToScreen(*contentNode, screen);
    const UiRect vr = ui::ToScreen(*viewNode, screen);
    const float s = contentNode->canvas ? contentNode->canvas->scaleFactor() : 1.0f;
    // Only sizes count, so scrolling does not change the limit. Content 1200 pixels high in a view
    // of 800 at scale 2 can move 200 units; smaller content gives 0.
    return glm::max(glm::vec2(cr.width - vr.width, cr.height - vr.height) / s, glm::vec2(0.0f));
}

bool ScrollView::OnDrag(const PointerEvent& e) {
    if (!IsActiveAndEnabled() || !GroupsAllowInteraction(*object())) return false;
    auto node = ui::LayoutOf(*viewportObject());
    // The drag is in screen pixels, the offset in canvas units: at scale 2, a finger moving 30
    // pixels up asks for 15 units more.
    const float s = node && node->canvas ? node->canvas->scaleFactor() : 1.0f;
    // The content follows the finger: moving it left shows what lies to the right.
    ScrollBy(-e.delta / s);
    return true;
}

void ScrollView::SetScrollOffset(glm::vec2 offset) {
    RectTransform* c = m_Content.get();
    if (!c) return;
    const glm::vec2 limit = MaxScrollOffset();
    // An axis that is switched off, or given a non-finite offset, keeps its old value.
    glm::vec2 next = offset_;
    if (m_Horizontal && std::isfinite(offset.x)) next.x = std::clamp(offset.x, 0.0f, limit.x);
    if (m_Vertical && std::isfinite(offset.y)) next.y = std::clamp(offset.y, 0.0f, limit.y);
    // Only the difference is applied to the content's present position, so its place at load need
    // not be stored. offset_ and the position must therefore change together.
    const glm::vec2 delta = next - offset_;
    offset_ = next;
    // Scrolling down lifts the content (canvas y is up).
    c->SetAnchoredPosition(c->anchoredPosition() + glm::vec2(-delta.x, delta.y));
}

ESC_REGISTER_COMPONENT(Image)
ESC_REGISTER_COMPONENT(RawImage)
ESC_REGISTER_COMPONENT(Text)
ESC_REGISTER_COMPONENT(Button)
ESC_REGISTER_COMPONENT(PointerHandler)
ESC_REGISTER_COMPONENT(Slider)
ESC_REGISTER_COMPONENT(ScrollView)

}  // namespace engine
