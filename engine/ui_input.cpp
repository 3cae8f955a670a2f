/*
 * Flattens the world's canvases into a list of drawn graphics, finds which of them a point hits,
 * and sends pointer events from there up the hierarchy to the nearest object with a handler. Later
 * items lie on top, so hit tests read the list from its end. The list is rebuilt for each query
 * and holds plain pointers, so it must not outlive a change to the world. Taps by path or object
 * are first checked for whether a finger could reach them; taps by position go to whatever is on
 * top. Pointer keeps a gesture's state from Press through Move to Release.
 */
#include "engine/ui_input.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/object.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/world.h"

namespace engine::ui {

namespace {

// Screen pixels a finger may wander while it still taps what it pressed, once it has
// carried a scroll view along.
constexpr float kScrollNotTap = 12.0f;

// A run of items drawn together, in the order of the walk. Canvases that sort on their own get
// separate layers even when their orders are equal.
struct Layer {
    int order = 0;
    std::vector<DrawItem> items;
};

// Outside searches for root canvases, Inside walks what lies below one, and Take joins the layers
// once the walk is over.
class Collector {
public:
    explicit Collector(World& world) : screen_(world.services().screen) {}

    // Graphics above or beside the canvases are not collected. An inactive object or a disabled
    // root canvas ends its whole branch.
    void Outside(Object* o) {
        if (!o->activeInHierarchy()) return;
        if (Canvas* c = o->GetComponent<Canvas>()) {
            // The first canvas on the way down is a root canvas.
            if (!c->enabled()) return;
            const LayoutNode n = CanvasNode(*c, screen_);
            const UiRect full{0.0f, 0.0f, static_cast<float>(screen_.width), static_cast<float>(screen_.height)};
            // The canvas is its own layout node and also the one its descendants are laid out
            // against. The clip starts as the whole screen, with full alpha and taps on.
            Inside(o, n, n, full, 1.0f, true, NewLayer(c->sortingOrder()));
            return;
        }
        for (Object* child : o->Children()) Outside(child);
    }

    std::vector<DrawItem> Take() {
        // The sort must be stable: among equal orders the layer met later in the walk stays on
        // top. Orders 0, 5, 0 come out as first, third, second.
        std::stable_sort(layers_.begin(), layers_.end(),
                         [](const Layer& a, const Layer& b) { return a.order < b.order; });
        std::vector<DrawItem> out;
        for (Layer& l : layers_) {
            for (DrawItem& item : l.items) out.push_back(item);
        }
        return out;
    }

private:
    // Gives an index and not a reference, because nested canvases add layers during the walk and
    // the vector may move its contents.
    std::size_t NewLayer(int order) {
        layers_.push_back({order, {}});
        return layers_.size() - 1;
    }

    // Clip, alpha and blocks are passed by value, so what one branch narrows does not affect its
    // siblings. An object's own graphics are added before its children, which puts the children on
    // top within a layer.
    void Inside(Object* o, const LayoutNode& node, const LayoutNode& canvasNode, UiRect clip, float alpha, bool blocks,
                std::size_t layer) {
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // Groups multiply, so 0.5 inside 0.5 draws at 0.25. Once a group turns taps off, a
            // group further down cannot turn them on again. Alpha plays no part in taps: a fully
            // transparent graphic can still take them.
            alpha *= std::clamp(g->alpha(), 0.0f, 1.0f);
            blocks = blocks && g->blocksRaycasts();
        }
        const UiRect rect = ToScreen(node, screen_);
        for (Graphic* g : o->GetComponents<Graphic>()) {
            if (!g->enabled()) continue;
            DrawItem item;
            item.graphic = g;
            item.rect = rect;
            item.clip = clip;
            item.alpha = alpha;
            item.pixelScale = std::fabs(node.scale.y);
            item.angle = o->localEulerAngles().z;
            item.takesTaps = g->raycastTarget() && blocks;
            item.sortingOrder = layers_[layer].order;
            layers_[layer].items.push_back(item);
        }
        // A mask or scroll view narrows the clip for children alone; the object's own graphics
        // were added above with the clip it inherited.
        UiRect childClip = clip;
        if (const ScrollView* sv = o->GetComponent<ScrollView>(); sv && sv->enabled()) {
            if (auto vn = LayoutOf(*sv->viewportObject())) childClip = childClip.Intersect(ToScreen(*vn, screen_));
        }
        if (const RectMask* m = o->GetComponent<RectMask>(); m && m->enabled()) childClip = childClip.Intersect(rect);
        for (Object* child : o->Children()) {
            if (!child->activeInHierarchy()) continue;
            const Canvas* nested = child->GetComponent<Canvas>();
            if (nested && !nested->enabled()) continue;
            const LayoutNode cn = ChildNode(*child, node, canvasNode);
            // A nested canvas without its own sorting draws in its parent's layer. With it, the
            // canvas moves to another layer but keeps the inherited clip, alpha and tap blocking.
            const std::size_t childLayer =
                nested && nested->overrideSorting() ? NewLayer(nested->sortingOrder()) : layer;
            Inside(child, cn, canvasNode, childClip, alpha, blocks, childLayer);
        }
    }

    const ScreenSize& screen_;
    std::vector<Layer> layers_;
};

enum class Phase { Down, Up, Click, Drag };

// The handler types need not derive from Component: dynamic_cast crosses over to them when the
// concrete class has both as bases. Destroyed or disabled components count as having no handler.
template <class H>
H* HandlerOf(Component* c) {
    if (!c || c->IsDestroyed() || !c->IsActiveAndEnabled()) return nullptr;
    return dynamic_cast<H*>(c);
}

bool IsHandlerFor(Phase phase, Component* c) {
    switch (phase) {
        case Phase::Down: return HandlerOf<PointerDownHandler>(c) != nullptr;
        case Phase::Up: return HandlerOf<PointerUpHandler>(c) != nullptr;
        case Phase::Click: return HandlerOf<PointerClickHandler>(c) != nullptr;
        case Phase::Drag: return HandlerOf<PointerDragHandler>(c) != nullptr;
    }
    return false;
}

// Looks the handler up again instead of relying on an earlier IsHandlerFor, since a handler called
// in between may have disabled or destroyed this component. The result says whether the handler
// accepted the event.
bool Call(Phase phase, Component* c, const PointerEvent& e) {
    switch (phase) {
        case Phase::Down:
            if (auto* h = HandlerOf<PointerDownHandler>(c)) return h->OnPointerDown(e);
            return false;
        case Phase::Up:
            if (auto* h = HandlerOf<PointerUpHandler>(c)) return h->OnPointerUp(e);
            return false;
        case Phase::Click:
            if (auto* h = HandlerOf<PointerClickHandler>(c)) return h->OnPointerClick(e);
            return false;
        case Phase::Drag:
            if (auto* h = HandlerOf<PointerDragHandler>(c)) return h->OnDrag(e);
            return false;
    }
    return false;
}

// The first object from `start` up with a handler for the phase.
Object* HandlerObject(Phase phase, Object* start) {
    for (Object* o = start; o; o = o->parent()) {
        for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
            if (IsHandlerFor(phase, o->GetComponentAt(i))) return o;
        }
    }
    return nullptr;
}

// The event goes to the nearest object with a handler for the phase and to each such handler on
// it. It stops there: a refusal does not pass it on to the parent.
TapResult Deliver(Phase phase, Object* start, const PointerEvent& e) {
    TapResult r;
    r.hit = e.hit;
    if (!start || !start->activeInHierarchy()) {
        r.reason = "the object is gone or inactive";
        return r;
    }
    Object* target = HandlerObject(phase, start);
    if (!target) {
        r.reason = "no handler";
        return r;
    }
    r.handler = target;
    // Whatever the handlers change is saved as one commit.
    SaveBatch batch(start->world().services().store.get());
    // Handlers may destroy or add things; hold them weakly.
    std::vector<Ref<Component>> handlers;
    // The list is complete before the first call, so a component that a handler adds does not
    // receive this same event.
    for (std::size_t i = 0; i < target->ComponentCount(); ++i) {
        Component* c = target->GetComponentAt(i);
        if (IsHandlerFor(phase, c)) handlers.emplace_back(c);
    }
    for (auto& ref : handlers) {
        if (Component* c = ref.get(); c && Call(phase, c, e)) r.delivered = true;
    }
    if (!r.delivered) r.reason = "the handler refused it (not interactable)";
    return r;
}

// Down, up and click in a row, each only while the object is still there.
TapResult FullTap(Object* start, const PointerEvent& e) {
    // Spans the three deliveries, each of which opens a batch of its own. It is optional because a
    // null start has no world to take the store from.
    std::optional<SaveBatch> batch;
    if (start) batch.emplace(start->world().services().store.get());
    Ref<Object> keep(start);
    TapResult down = Deliver(Phase::Down, start, e);
    TapResult up;
    TapResult click;
    // The object is looked up again before each phase, so one destroyed or switched off by its
    // down handler gets neither up nor click.
    if (Object* o = keep.get(); o && o->activeInHierarchy()) up = Deliver(Phase::Up, o, e);
    if (Object* o = keep.get(); o && o->activeInHierarchy()) click = Deliver(Phase::Click, o, e);
    TapResult r;
    r.hit = e.hit;
    r.delivered = down.delivered || up.delivered || click.delivered;
    // Names the click's handler first, but prefers one that accepted: if a button refuses the
    // click and something else took the down, the latter is reported. When nothing accepted, the
    // first phase that found a handler is named.
    for (const TapResult* t : {&click, &down, &up}) {
        if (t->handler && (t->delivered || !r.delivered)) {
            r.handler = t->handler;
            break;
        }
    }
    // The click has no reason if it was not sent because the object had gone; the down then has to
    // explain.
    if (!r.delivered) r.reason = click.reason.empty() ? down.reason : click.reason;
    return r;
}

// The drawn graphic that lets a tap by path reach `o`, or nullptr.
const DrawItem* PathItem(const Object& o, const std::vector<DrawItem>& items) {
    for (const DrawItem& item : items) {
        if (item.takesTaps && item.graphic->object() == &o) return &item;
    }
    // A button may show itself through a graphic on another object. That graphic is accepted as
    // the way in when the button's own object has none that takes taps.
    if (const Button* b = o.GetComponent<Button>(); b && b->enabled()) {
        if (const Graphic* target = b->targetGraphic()) {
            for (const DrawItem& item : items) {
                if (item.takesTaps && item.graphic == target) return &item;
            }
        }
    }
    return nullptr;
}

const DrawItem* HitIn(const std::vector<DrawItem>& items, glm::vec2 position) {
    // Items that take no taps are passed over, so a tap falls through them to what lies beneath.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (it->takesTaps && it->clip.Contains(position) && it->rect.Contains(position)) return &*it;
    }
    return nullptr;
}

// Drag is left out on purpose of the check: an object that handles nothing but drags does not
// count as a place where taps go.
bool AnyHandler(const Object& o) {
    for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
        Component* c = o.GetComponentAt(i);
        if (IsHandlerFor(Phase::Down, c) || IsHandlerFor(Phase::Up, c) || IsHandlerFor(Phase::Click, c)) return true;
    }
    return false;
}

// The first object from `start` up with a handler of any phase: where its taps go.
Object* AnyHandlerObject(const Object* start) {
    for (Object* o = start ? const_cast<Object*>(start) : nullptr; o; o = o->parent()) {
        if (AnyHandler(*o)) return o;
    }
    return nullptr;
}

// The widget's rect on screen for a widget that takes no taps: its drawn graphic, else
// its rect transform.
std::optional<UiRect> ShownRect(const std::vector<DrawItem>& items, const Object& widget) {
    for (const DrawItem& item : items) {
        if (item.graphic->object() == &widget) return item.rect.Intersect(item.clip);
    }
    const auto* rt = widget.GetComponent<RectTransform>();
    const std::optional<UiRect> rect = rt ? rt->ScreenRect() : std::nullopt;
    if (!rect) return std::nullopt;
    const ScreenSize& screen = widget.world().services().screen;
    return rect->Intersect(UiRect{0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)});
}

// An empty reason in the result means a finger can reach the widget. A visible widget that takes
// no taps still gets a point and a hit, so a caller can learn what is in front of it.
Aim AimIn(const std::vector<DrawItem>& items, const Object& widget, const std::optional<glm::vec2>& at = {}) {
    Aim aim;
    if (!widget.activeInHierarchy()) {
        aim.reason = "inactive";
        return aim;
    }
    const DrawItem* item = PathItem(widget, items);
    aim.takesTaps = item != nullptr;
    // The clip starts as the screen, so this is also the part inside the screen.
    const std::optional<UiRect> shown = item ? item->rect.Intersect(item->clip) : ShownRect(items, widget);
    if (shown && !shown->Empty()) aim.visible = shown;
    if (!aim.takesTaps) aim.reason = "takes no taps (no drawn graphic with hit test on)";
    if (!aim.visible) {
        if (aim.reason.empty()) aim.reason = "off screen";
        return aim;
    }
    // Aims at the middle of the visible part, not of the whole rect: if 0 to 100 is cut to 60 to
    // 100, the point is at 80.
    aim.point = at ? *at : aim.visible->Center();
    const DrawItem* top = HitIn(items, aim.point);
    aim.hit = top ? top->graphic->object() : nullptr;
    Object* handler = AnyHandlerObject(aim.hit);
    aim.reached = handler ? handler : aim.hit;
    Object* own = aim.takesTaps ? AnyHandlerObject(&widget) : nullptr;
    // A hit on something below the widget counts when its taps end at the same handler, as with a
    // label on a button. A button inside a clickable panel does not count for the panel, because
    // the button handles the tap itself.
    aim.reachesWidget =
        aim.takesTaps && (aim.hit == &widget || (aim.hit && aim.hit->IsChildOf(&widget) && own && handler == own));
    if (aim.takesTaps && !aim.reachesWidget) {
        aim.reason = "covered by " + (aim.reached ? aim.reached->Path() : std::string("nothing"));
    }
    return aim;
}

// The tap (or only its phase) on what was hit at the point.
TapResult TapThere(Object* hit, glm::vec2 point, Phase* only) {
    const PointerEvent e{point, hit};
    TapResult r = only ? Deliver(*only, hit, e) : FullTap(hit, e);
    r.at = point;
    return r;
}

// Sends nothing when the aim gives a reason. Otherwise the event starts at the object that was
// hit, not at the widget, and climbs from there as a finger's would.
TapResult ByAim(Object& widget, Phase* only) {
    const std::vector<DrawItem> items = DrawList(widget.world());
    const Aim aim = AimIn(items, widget);
    if (!aim.reason.empty()) {
        TapResult r;
        r.hit = aim.hit;
        r.reason = aim.reason;
        return r;
    }
    return TapThere(aim.hit, aim.point, only);
}

TapResult ByPath(World& world, std::string_view path, Phase* only) {
    Object* o = world.Find(path);
    if (!o) {
        TapResult r;
        r.reason = "no object at that path";
        return r;
    }
    return ByAim(*o, only);
}

TapResult ByPosition(World& world, glm::vec2 position, Phase* only) {
    Object* hit = HitAt(world, position);
    if (!hit) {
        TapResult r;
        r.reason = "nothing takes taps there";
        return r;
    }
    return TapThere(hit, position, only);
}

// Asks the handlers whether they would accept a pointer without sending them an event, so listing
// tappable objects triggers nothing.
bool WillingHandler(const Object& o) {
    for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
        Component* c = o.GetComponentAt(i);
        if (auto* h = HandlerOf<PointerClickHandler>(c); h && h->AcceptsPointer()) return true;
        if (auto* h = HandlerOf<PointerDownHandler>(c); h && h->AcceptsPointer()) return true;
        if (auto* h = HandlerOf<PointerUpHandler>(c); h && h->AcceptsPointer()) return true;
    }
    return false;
}

}  // namespace

std::vector<DrawItem> DrawList(World& world) {
    Collector collector(world);
    for (Object* root : world.Roots()) collector.Outside(root);
    return collector.Take();
}

Object* HitAt(World& world, glm::vec2 position) {
    const std::vector<DrawItem> items = DrawList(world);
    const DrawItem* top = HitIn(items, position);
    return top ? top->graphic->object() : nullptr;
}

Aim AimAt(World& world, const Object& widget) { return AimIn(DrawList(world), widget); }
Aim AimAt(World& world, const Object& widget, glm::vec2 point) { return AimIn(DrawList(world), widget, point); }

TapResult TapAt(World& world, glm::vec2 position) { return ByPosition(world, position, nullptr); }
TapResult DownAt(World& world, glm::vec2 position) {
    Phase p = Phase::Down;
    return ByPosition(world, position, &p);
}
TapResult UpAt(World& world, glm::vec2 position) {
    Phase p = Phase::Up;
    return ByPosition(world, position, &p);
}
TapResult TapPath(World& world, std::string_view path) { return ByPath(world, path, nullptr); }
TapResult DownPath(World& world, std::string_view path) {
    Phase p = Phase::Down;
    return ByPath(world, path, &p);
}
TapResult UpPath(World& world, std::string_view path) {
    Phase p = Phase::Up;
    return ByPath(world, path, &p);
}

TapResult TapObject(Object& object) { return ByAim(object, nullptr); }

std::vector<Object*> TappableObjects(World& world) {
    const std::vector<DrawItem> items = DrawList(world);
    std::vector<Object*> out;
    auto add = [&](Object* o) {
        // Several graphics can lead to one handler, so duplicates are dropped. The first find
        // keeps its place, which leaves the result in drawing order.
        if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    };
    for (const DrawItem& item : items) {
        if (!item.takesTaps) continue;
        Object* g = item.graphic->object();
        Object* handler = AnyHandlerObject(g);
        if (!handler || !WillingHandler(*handler)) continue;
        // Name the handler's own object when a tap by path reaches it, else the graphic
        // whose tap bubbles up to it; either only when a finger reaches it now.
        if (Object* named = PathItem(*handler, items) ? handler : g; AimIn(items, *named).reason.empty()) add(named);
    }
    return out;
}

// Climbs from the topmost hit, so some graphic that takes taps must lie under the point. With
// nested scroll views the innermost active one gets the whole delta.
bool ScrollAt(World& world, glm::vec2 position, glm::vec2 delta) {
    for (Object* o = HitAt(world, position); o; o = o->parent()) {
        if (ScrollView* sv = o->GetComponent<ScrollView>(); sv && sv->IsActiveAndEnabled()) {
            sv->ScrollBy(delta);
            return true;
        }
    }
    return false;
}

TapResult Pointer::Press(World& world, glm::vec2 position) {
    pressed_ = true;
    last_ = position;
    travelled_ = 0.0f;
    scrolled_ = false;
    Object* hit = HitAt(world, position);
    // Keeps the object that was hit, not its handler, so drag, up and click can each find their
    // own handler on the way up.
    pressHit_ = hit;
    if (!hit) {
        TapResult r;
        r.reason = "nothing takes taps there";
        return r;
    }
    return Deliver(Phase::Down, hit, PointerEvent{position, hit});
}

TapResult Pointer::Release(World& world, glm::vec2 position) {
    pressed_ = false;
    Object* pressed = pressHit_.get();
    // Cleared before any handler runs, so the gesture is already over if one of them leads back to
    // this pointer.
    pressHit_.reset();
    if (!pressed || !pressed->activeInHierarchy()) {
        TapResult r;
        r.reason = "nothing was pressed, or it is gone";
        return r;
    }
    Ref<Object> keep(pressed);
    // The event names the pressed object as hit even when the finger lifts elsewhere; the object
    // that got the press also gets the up.
    const PointerEvent e{position, pressed};
    TapResult up = Deliver(Phase::Up, pressed, e);
    Object* still = keep.get();
    if (!still || !still->activeInHierarchy()) return up;
    // Both parts are needed: wandering without scrolling may still click, and so may a scroll
    // within the limit. Travel adds up each step instead of measuring from the press, so 7 pixels
    // out and 7 back make 14 and exceed 12.
    if (scrolled_ && travelled_ > kScrollNotTap) {
        up.reason = "the finger scrolled";
        return up;
    }
    Object* clickTarget = HandlerObject(Phase::Click, still);
    Object* now = HitAt(world, position);
    // Compares click handlers and not the hits, so pressing a button's label and lifting on its
    // background still clicks. Lifting over another handler does not.
    if (!clickTarget || !now || HandlerObject(Phase::Click, now) != clickTarget) return up;
    TapResult click = Deliver(Phase::Click, still, e);
    // Reports the up when the click was refused but the up was accepted, so the result still shows
    // that something was delivered.
    if (click.delivered || !up.delivered) return click;
    return up;
}

TapResult Pointer::Move(World&, glm::vec2 position) {
    Object* pressed = pressHit_.get();
    if (!pressed_ || !pressed || !pressed->activeInHierarchy()) {
        TapResult r;
        r.reason = "nothing is pressed";
        return r;
    }
    // The delta runs from the previous event, so last_ has to be updated after it is taken and
    // before the next move.
    const glm::vec2 delta = position - last_;
    last_ = position;
    travelled_ += glm::length(delta);
    TapResult r = Deliver(Phase::Drag, pressed, PointerEvent{position, pressed, delta});
    // Stays set until the next Press, so scrolling back to where the finger began does not make it
    // a tap again once the travel exceeds the limit.
    if (r.delivered && r.handler && r.handler->GetComponent<ScrollView>()) scrolled_ = true;
    return r;
}

}  // namespace engine::ui
