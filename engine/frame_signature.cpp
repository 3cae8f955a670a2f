/*
 * Folds the state behind a frame into one 64-bit number. FrameSignature feeds a single Hasher in a
 * fixed order: screen size, then cameras, light settings and meshes, then the UI draw list. Each
 * addition builds on the last, so order counts as much as content. Inactive objects and disabled
 * components are skipped, so what changes on them alone leaves the number as it was.
 */
#include "engine/frame_signature.h"

#include <cstring>
#include <string>
#include <type_traits>

#include <glm/gtc/type_ptr.hpp>

#include "engine/locale.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/ui_input.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"

namespace engine {

namespace {

// FNV-1a over the bytes of what is drawn.
class Hasher {
public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            // The exclusive or comes before the multiplication; that order is what makes it
            // FNV-1a.
            value_ ^= p[i];
            value_ *= 1099511628211ull;
        }
    }
    template <class T>
    void Add(const T& v) {
        // Raw bytes only mean something for plain values. A type that owns memory would hash its
        // pointers, so it fails to compile here and needs an overload of its own.
        static_assert(std::is_trivially_copyable_v<T>);
        Bytes(&v, sizeof v);
    }
    void Add(const std::string& s) {
        // The length goes first so that neighbouring strings cannot run together: "ab" then "c"
        // differs from "a" then "bc".
        Add(s.size());
        Bytes(s.data(), s.size());
    }
    void Add(const glm::mat4& m) { Bytes(glm::value_ptr(m), sizeof(float) * 16); }
    void Add(const Color& c) {
        const float v[4] = {c.r, c.g, c.b, c.a};
        Bytes(v, sizeof v);
    }
    void Add(const UiRect& r) {
        const float v[4] = {r.x, r.y, r.width, r.height};
        Bytes(v, sizeof v);
    }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 14695981039346656037ull;
};

// The meshes under an active object, with the local poses of the objects above them
// rather than each world matrix: the chain of local poses fixes every world pose, and
// is read once per object.
void AddMeshes(Hasher& h, const Object& o) {
    if (!o.activeInHierarchy()) return;
    h.Add(o.localPosition());
    h.Add(o.localRotation());
    h.Add(o.localScale());
    for (std::size_t i = 0; i < o.ComponentCount(); ++i) {
        const auto* r = dynamic_cast<const MeshRenderer*>(o.GetComponentAt(i));
        if (!r || !r->enabled() || r->IsDestroyed()) continue;
        h.Add(r->primitive());
        h.Add(r->material().color);
    }
    // The count pins down the shape of the tree, so a mesh moved from child to sibling changes the
    // hash. Inactive children are counted here but add nothing themselves.
    h.Add(o.ChildCount());
    for (std::size_t i = 0; i < o.ChildCount(); ++i) AddMeshes(h, *o.GetChild(i));
}

void AddRoom(Hasher& h, World& world) {
    const Camera* main = Camera::Main(world);
    // The flag keeps a world without a main camera apart from one that has it. Extra cameras below
    // add no background, because the renderer clears to the main camera's only.
    h.Add(main != nullptr);
    if (main) {
        h.Add(main->backgroundColor());
        h.Add(main->ViewMatrix());
        h.Add(main->ProjectionMatrix());
    }
    for (Object* root : world.Roots()) {
        if (!root->activeInHierarchy()) continue;
        for (const Camera* c : root->GetComponentsInChildren<Camera>()) {
            if (c == main || !c->enabled() || c->IsDestroyed()) continue;
            h.Add(c->ViewMatrix());
            h.Add(c->ProjectionMatrix());
        }
        for (const RenderSettings* s : root->GetComponentsInChildren<RenderSettings>()) {
            if (s->enabled() && !s->IsDestroyed()) h.Add(s->m_AmbientColor);
        }
        AddMeshes(h, *root);
    }
}

void AddUi(Hasher& h, World& world) {
    // The language also selects the fonts in Renderer::DrawUi, so the same text can look different
    // after a switch.
    if (const auto* loc = world.services().locale.get()) h.Add(std::string(loc->CurrentLanguage()));
    for (const ui::DrawItem& item : ui::DrawList(world)) {
        h.Add(item.rect);
        h.Add(item.clip);
        h.Add(item.alpha);
        h.Add(item.pixelScale);
        h.Add(item.angle);
        h.Add(item.graphic->color());
        if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
            h.Add(text->text());
            h.Add(text->fontSize());
            h.Add(text->alignment());
            h.Add(text->bestFit());
            h.Add(text->minSize());
        } else if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
            h.Add(image->sprite());
        } else if (const auto* raw = dynamic_cast<const RawImage*>(item.graphic)) {
            h.Add(static_cast<const void*>(raw->texture().get()));
        }
    }
}

}  // namespace

// Depends on the world alone, not on the target or view given to Renderer::Draw. Values compare
// only within one run, since a RawImage adds a memory address.
std::uint64_t FrameSignature(World& world) {
    Hasher h;
    const ScreenSize& screen = world.services().screen;
    h.Add(screen.width);
    h.Add(screen.height);
    AddRoom(h, world);
    AddUi(h, world);
    return h.value();
}

}  // namespace engine
