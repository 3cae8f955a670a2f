#pragma once
// UI widgets: graphics (Image, RawImage, Text) and the parts that take taps
// (Button, PointerHandler, Slider, ScrollView).
//
// A tap first finds the top-most graphic under it that takes taps (see ui_input.h),
// then goes up from that graphic's object to the first object with a component that
// handles the event (PointerDownHandler, PointerUpHandler, PointerClickHandler); every
// active and enabled handler there gets it. A graphic with no handler above it
// swallows the tap, which is how a transparent blocker works. Game components may
// implement the handler interfaces themselves.
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/color.h"
#include "engine/component.h"
#include "engine/image.h"
#include "engine/op_call.h"
#include "engine/ui_layout.h"

namespace engine {

struct PointerEvent {
    glm::vec2 position{0.0f};  // screen pixels, origin top-left
    Object* hit = nullptr;     // the object whose graphic the tap found (or the tapped path)
    glm::vec2 delta{0.0f};     // a drag's move since the last one, screen pixels
};

// Handlers answer whether they took the event (a button that is not interactable
// does not). AcceptsPointer tells the "what can be tapped now" query the same ahead.
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual bool OnPointerDown(const PointerEvent& e) = 0;
    virtual bool AcceptsPointer() const { return true; }
};
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual bool OnPointerUp(const PointerEvent& e) = 0;
    virtual bool AcceptsPointer() const { return true; }
};
class PointerClickHandler {
public:
    virtual ~PointerClickHandler() = default;
    virtual bool OnPointerClick(const PointerEvent& e) = 0;
    virtual bool AcceptsPointer() const { return true; }
};
// Moves of the finger while it stays down, sent to what the press went to.
class PointerDragHandler {
public:
    virtual ~PointerDragHandler() = default;
    virtual bool OnDrag(const PointerEvent& e) = 0;
};

// C++ listeners. Invoking works on a copy, so a listener may add or remove
// listeners (or destroy the owner's object) while it runs.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id AddListener(Listener fn) {
        listeners_.emplace_back(next_, std::move(fn));
        return next_++;
    }
    void RemoveListener(Id id) {
        std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }
    void Invoke(Args... args) const {
        const auto copy = listeners_;
        for (const auto& [id, fn] : copy) fn(args...);
    }

private:
    std::vector<std::pair<Id, Listener>> listeners_;
    Id next_ = 1;
};

// Something drawn in the UI: a colour (0..1, multiplied into what it draws) and
// whether it takes taps. Taps do not look at alpha: a fully transparent graphic
// still takes them. A disabled graphic component is neither drawn nor hit.
class Graphic : public Component {
    ESC_COMPONENT_TYPE(Graphic)
public:
    static void Describe(TypeBuilder<Graphic>& t);

    Color m_Color = Color::White();
    bool m_RaycastTarget = true;

    const Color& color() const { return m_Color; }
    void SetColor(const Color& c) { m_Color = c; }
    float alpha() const { return m_Color.a; }
    void SetAlpha(float a) { m_Color.a = a; }
    bool raycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool on) { m_RaycastTarget = on; }
};

// A sprite by name, tinted by the colour. The renderer draws
// "<resources>/Sprites/<name>.png" when there is such a file, else a flat box (and
// says once which sprite is missing).
class Image : public Graphic {
    ESC_COMPONENT_TYPE(Image)
public:
    static void Describe(TypeBuilder<Image>& t);

    std::string m_Sprite;

    const std::string& sprite() const { return m_Sprite; }
    void SetSprite(std::string name) { m_Sprite = std::move(name); }
};

// A picture in memory (a captured photo, a downloaded image), tinted by the colour.
class RawImage : public Graphic {
    ESC_COMPONENT_TYPE(RawImage)
public:
    static void Describe(TypeBuilder<RawImage>& t);

    const std::shared_ptr<const Picture>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<const Picture> texture) { texture_ = std::move(texture); }

private:
    std::shared_ptr<const Picture> texture_;
};

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

ESC_ENUM_NAMES(TextAnchor, {"UpperLeft", TextAnchor::UpperLeft}, {"UpperCenter", TextAnchor::UpperCenter},
               {"UpperRight", TextAnchor::UpperRight}, {"MiddleLeft", TextAnchor::MiddleLeft},
               {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
               {"LowerLeft", TextAnchor::LowerLeft}, {"LowerCenter", TextAnchor::LowerCenter},
               {"LowerRight", TextAnchor::LowerRight})

// A string, or a localisation term resolved every time the text is read (so a
// language change shows at once). The resolver is set once by whoever owns the
// localisation; without one, or for a term it does not know, the plain text shows,
// or the term's name when there is no plain text.
class Text : public Graphic {
    ESC_COMPONENT_TYPE(Text)
public:
    static void Describe(TypeBuilder<Text>& t);

    std::string m_Text;
    std::string m_Term;
    int m_FontSize = 14;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    // A text too big for its rect (lines below its bottom, or a word wider than it) is
    // drawn smaller, down to m_MinSize, rather than cut off: translations differ
    // widely in length. Off, it is wrapped at the rect's width and clipped to it.
    bool m_BestFit = true;
    int m_MinSize = 10;

    // What shows now.
    std::string text() const;
    // Plain text; clears the term.
    void SetText(std::string text);
    void SetTerm(std::string term) { m_Term = std::move(term); }
    const std::string& term() const { return m_Term; }
    int fontSize() const { return m_FontSize; }
    void SetFontSize(int size) { m_FontSize = size; }
    TextAnchor alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor a) { m_Alignment = a; }
    bool bestFit() const { return m_BestFit; }
    void SetBestFit(bool on) { m_BestFit = on; }
    int minSize() const { return m_MinSize; }
    void SetMinSize(int size) { m_MinSize = size; }
};

// Whether CanvasGroups above `object` let its buttons and sliders be used.
bool GroupsAllowInteraction(const Object& object);

// A click runs the bound calls (m_OnClick, in order) and then the C++ listeners.
// Without m_TargetGraphic the button's own object's graphic is its target.
class Button : public Component, public PointerClickHandler {
    ESC_COMPONENT_TYPE(Button)
public:
    static void Describe(TypeBuilder<Button>& t);

    bool m_Interactable = true;
    Ref<Graphic> m_TargetGraphic;
    std::vector<OpCall> m_OnClick;
    UiEvent<> onClick;

    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool on) { m_Interactable = on; }
    // Interactable, enabled, active and let through by the canvas groups above it.
    bool IsInteractable() const;
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* g) { m_TargetGraphic = g; }
    // Runs the click as a tap would; false (and nothing runs) when not interactable.
    bool Click();

    bool OnPointerClick(const PointerEvent& e) override;
    bool AcceptsPointer() const override { return IsInteractable(); }
};

// Press and release bindings for widgets that act on both (hold-to-look buttons).
class PointerHandler : public Component, public PointerDownHandler, public PointerUpHandler {
    ESC_COMPONENT_TYPE(PointerHandler)
public:
    static void Describe(TypeBuilder<PointerHandler>& t);

    std::vector<OpCall> m_OnPointerDown;
    std::vector<OpCall> m_OnPointerUp;
    UiEvent<const PointerEvent&> onDown;
    UiEvent<const PointerEvent&> onUp;

    bool OnPointerDown(const PointerEvent& e) override;
    bool OnPointerUp(const PointerEvent& e) override;
    bool AcceptsPointer() const override { return true; }
};

// A horizontal slider, min at the left. A press sets the value from where it lands
// on the slider's rect (a tap by path lands in the middle), and so does every move of
// the finger that stays down after it. A change runs the bound calls with the new value
// as a float (unless a call names its own argument), then the C++ listeners. The value
// shows on the optional fill (its anchors span from the left to the value) and handle
// (anchored at the value), whatever sets it.
class Slider : public Component, public PointerDownHandler, public PointerDragHandler {
    ESC_COMPONENT_TYPE(Slider)
public:
    static void Describe(TypeBuilder<Slider>& t);

    float m_Value = 0.0f;
    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    bool m_WholeNumbers = false;
    bool m_Interactable = true;
    Ref<RectTransform> m_FillRect;
    Ref<RectTransform> m_HandleRect;
    std::vector<OpCall> m_OnValueChanged;
    UiEvent<float> onValueChanged;

    float value() const { return m_Value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float minValue() const { return m_MinValue; }
    float maxValue() const { return m_MaxValue; }
    void SetRange(float min, float max);
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    bool interactable() const { return m_Interactable; }
    void SetInteractable(bool on) { m_Interactable = on; }
    bool IsInteractable() const;

    bool OnPointerDown(const PointerEvent& e) override;
    bool OnDrag(const PointerEvent& e) override;
    bool AcceptsPointer() const override { return IsInteractable(); }

protected:
    void OnCreate() override { ShowValue(); }

private:
    float Constrain(float v) const;
    bool SetFromPointer(const PointerEvent& e);
    void ShowValue();
};

// A scrolling area: the content (usually a child of the viewport) moves under the
// viewport (the scroll view's own rect when none is named), which clips drawing and
// taps. The offset is in canvas units from the content's place at load: x grows to the
// right, y grows downwards (scrolling down shows what is below). It is kept within the
// content's overhang when the content is bigger than the viewport, else at 0. A finger
// dragged from anything inside it carries the content along.
class ScrollView : public Component, public PointerDragHandler {
    ESC_COMPONENT_TYPE(ScrollView)
public:
    static void Describe(TypeBuilder<ScrollView>& t);

    Ref<RectTransform> m_Content;
    Ref<RectTransform> m_Viewport;
    bool m_Horizontal = true;
    bool m_Vertical = true;

    RectTransform* content() const { return m_Content.get(); }
    // The viewport's object: m_Viewport's, else this one.
    Object* viewportObject() const;
    glm::vec2 scrollOffset() const { return offset_; }
    void SetScrollOffset(glm::vec2 offset);
    void ScrollBy(glm::vec2 delta) { SetScrollOffset(offset_ + delta); }
    // How far the content can move (canvas units, each >= 0).
    glm::vec2 MaxScrollOffset() const;

    bool OnDrag(const PointerEvent& e) override;

private:
    glm::vec2 offset_{0.0f};
};

}  // namespace engine
