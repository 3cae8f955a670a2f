/*
 * Connects components to the world that runs them, and holds the lookups used when scene data is
 * loaded. Most Component calls reach the world through the owning object, so they need an attached
 * component. The registry maps type names to descriptions, and BuildContext turns path strings
 * from files into objects.
 */
#include "engine/component.h"

#include "engine/object.h"
#include "engine/world.h"

namespace engine {

Component::~Component() = default;

World& Component::world() const { return object_->world(); }

void Component::SetEnabled(bool enabled) {
    // Setting the current value again returns here, so the world is told only about real changes,
    // and after enabled_ already holds the new value.
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!IsDestroyed()) world().ComponentEnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !IsDestroyed() && object_ && object_->activeInHierarchy();
}

CoroutineId Component::StartCoroutine(Co co) { return world().StartCoroutine(this, std::move(co)); }
void Component::StopCoroutine(CoroutineId id) { world().StopCoroutine(id); }
void Component::StopAllCoroutines() { world().StopCoroutinesOf(this); }

Object* Component::FindWithTag(std::string_view tag) const { return world().FindWithTag(tag); }

bool Component::SendToTag(std::string_view tag, std::string_view op, const Value& arg) const {
    return world().SendToTag(tag, op, arg);
}

ComponentRegistry& ComponentRegistry::Instance() {
    // Built on first use, so registrations that run during static initialisation in other source
    // files find it ready.
    static ComponentRegistry registry;
    return registry;
}

// Keeps only the pointer, so the description must outlive the registry's use of it; a second type
// of the same name replaces the first.
void ComponentRegistry::Add(const TypeInfo* info) { types_[info->name] = info; }

const TypeInfo* ComponentRegistry::Find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, info] : types_) out.push_back(name);
    return out;
}

std::vector<std::string> ComponentRegistry::Names(std::string_view family) const {
    std::vector<std::string> out;
    for (const auto& [name, info] : types_) {
        if (info->family == family) out.push_back(name);
    }
    return out;
}

namespace detail {
void ReportBadArgument(Log& log, std::string_view type, std::string_view op, const Value& v) {
    log.Error("message \"" + std::string(op) + "\" of " + std::string(type) + " cannot take " + v.Describe());
}

// Takes either a plain string or an object with "ref" and an optional "component"; component is
// left untouched when none is given. Other shapes return a marker, since an empty path already
// means the first root in Resolve.
std::string RefPath(const nlohmann::json& j, std::string& component) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_object() && j.contains("ref") && j["ref"].is_string()) {
        if (j.contains("component") && j["component"].is_string()) component = j["component"].get<std::string>();
        return j["ref"].get<std::string>();
    }
    return "\x01";
}

Component* FindComponentByTypeName(Object* o, std::string_view typeName) {
    for (std::size_t i = 0; i < o->ComponentCount(); ++i) {
        Component* c = o->GetComponentAt(i);
        // Compares the exact type name, so a component of a derived type does not match its base's
        // name.
        if (!c->IsDestroyed() && c->type().name == typeName) return c;
    }
    return nullptr;
}
}  // namespace detail

Object* BuildContext::Resolve(std::string_view path) const {
    if (!path.empty() && path.front() == '/') return world ? world->Find(path.substr(1)) : nullptr;
    if (roots.empty()) return nullptr;
    if (path.empty() || path == ".") return roots.front();
    if (!pathsIncludeRoot) return roots.front()->Find(path);
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    // The first segment selects the root and the rest is searched below it: "Door/Handle" picks
    // the root "Door", then looks for "Handle". The first root with that name decides, even if the
    // rest is not found there.
    for (Object* r : roots) {
        if (r->name() == first) {
            return slash == std::string_view::npos ? r : r->Find(path.substr(slash + 1));
        }
    }
    return nullptr;
}

void BuildContext::ReportError(const std::string& text) const {
    if (errorSink) errorSink(file + ": " + text);
}

}  // namespace engine
