#pragma once
// Components and their types. A component type describes itself once: its settings
// (the fields a scene or template file may set by name) and its operations (the
// message names it answers), in one table each:
//
//   class Door : public engine::Component {
//       ESC_COMPONENT_TYPE(Door)
//   public:
//       static void Describe(engine::TypeBuilder<Door>& t) {
//           t.Field("m_EventNo", &Door::m_EventNo);
//           t.Op("OpenDoor", &Door::OpenDoor);
//       }
//       int m_EventNo = 0;
//       void OpenDoor();
//   };
//   ESC_REGISTER_COMPONENT(Door)   // in the .cpp: makes "Door" loadable from files
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/coroutine.h"
#include "engine/fields.h"
#include "engine/ref.h"
#include "engine/value.h"

namespace engine {

class Object;
class World;
class Log;
class Component;

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct TypeInfo {
    using Loader = std::function<bool(Component&, const nlohmann::json&, BuildContext&, std::string& error)>;
    using Caller = std::function<void(Component&, const Value&, Log&, std::string_view op)>;

    std::string name;
    std::function<std::unique_ptr<Component>()> factory;  // empty for abstract or non-default-constructible types
    std::unordered_map<std::string, Loader, StringHash, std::equal_to<>> fields;
    std::unordered_map<std::string, Caller, StringHash, std::equal_to<>> ops;
    int order = 0;  // execution order: lower runs first; within one order, hierarchy order
    // The family a type belongs to: the kFamilyName of a base it derives from (the types
    // built on one shared base list themselves under its name); empty for none.
    std::string family;
    bool hasUpdate = false;
    bool hasFixedUpdate = false;

    const Caller* FindOp(std::string_view op) const {
        auto it = ops.find(op);
        return it == ops.end() ? nullptr : &it->second;
    }
};

namespace detail {
template <class A>
bool ArgFrom(const Value& v, A& out) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>) {
        return v.ToInt(out);
    } else if constexpr (std::is_same_v<D, bool>) {
        return v.ToBool(out);
    } else if constexpr (std::is_same_v<D, float>) {
        return v.ToFloat(out);
    } else if constexpr (std::is_same_v<D, std::string>) {
        return v.ToString(out);
    } else {
        if (const D* r = v.AsRecord<D>()) {
            out = *r;
            return true;
        }
        return false;
    }
}
void ReportBadArgument(Log& log, std::string_view type, std::string_view op, const Value& v);
}  // namespace detail

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    template <class F>
    TypeBuilder& Field(const char* name, F T::*member) {
        info_.fields[name] = [member](Component& c, const nlohmann::json& j, BuildContext& ctx, std::string& err) {
            return LoadSetting(static_cast<T&>(c).*member, j, ctx, err);
        };
        return *this;
    }
    // One element of an array member under a name of its own (m_Dial1Pass, m_Dial2Pass, ...).
    template <class F, std::size_t N>
    TypeBuilder& Field(const char* name, std::array<F, N> T::*member, std::size_t index) {
        info_.fields[name] = [member, index](Component& c, const nlohmann::json& j, BuildContext& ctx,
                                             std::string& err) {
            return LoadSetting((static_cast<T&>(c).*member).at(index), j, ctx, err);
        };
        return *this;
    }

    // A setting that fills one element of an array member (settings named one per
    // element, such as "m_Button1Pass", "m_Button2Pass", ...); the array grows to hold it.
    template <class F, class C>
    TypeBuilder& FieldAt(const char* name, std::vector<F> C::*member, std::size_t index) {
        static_assert(std::is_base_of_v<C, T>);
        info_.fields[name] = [member, index](Component& c, const nlohmann::json& j, BuildContext& ctx,
                                             std::string& err) {
            std::vector<F>& v = static_cast<T&>(c).*member;
            if (v.size() <= index) v.resize(index + 1);
            return LoadSetting(v[index], j, ctx, err);
        };
        return *this;
    }

    // Operations with no argument or one (int, bool, float, string or a record).
    template <class R>
    TypeBuilder& Op(const char* name, R (T::*fn)()) {
        info_.ops[name] = [fn](Component& c, const Value&, Log&, std::string_view) { (static_cast<T&>(c).*fn)(); };
        return *this;
    }
    template <class R, class A>
    TypeBuilder& Op(const char* name, R (T::*fn)(A)) {
        std::string type = info_.name;
        info_.ops[name] = [fn, type](Component& c, const Value& v, Log& log, std::string_view op) {
            std::decay_t<A> arg{};
            if (!detail::ArgFrom(v, arg)) {
                detail::ReportBadArgument(log, type, op, v);
                return;
            }
            (static_cast<T&>(c).*fn)(arg);
        };
        return *this;
    }

    // Static procedures answer messages too (the receiving component is not needed).
    template <class R>
    TypeBuilder& Op(const char* name, R (*fn)()) {
        info_.ops[name] = [fn](Component&, const Value&, Log&, std::string_view) { fn(); };
        return *this;
    }
    template <class R, class A>
    TypeBuilder& Op(const char* name, R (*fn)(A)) {
        std::string type = info_.name;
        info_.ops[name] = [fn, type](Component&, const Value& v, Log& log, std::string_view op) {
            std::decay_t<A> arg{};
            if (!detail::ArgFrom(v, arg)) {
                detail::ReportBadArgument(log, type, op, v);
                return;
            }
            fn(arg);
        };
        return *this;
    }

    // One handler for several messages: it is told the message's name and gets the
    // argument as it was sent.
    TypeBuilder& Handler(const char* name, void (T::*fn)(std::string_view op, const Value& arg)) {
        info_.ops[name] = [fn](Component& c, const Value& v, Log&, std::string_view op) {
            (static_cast<T&>(c).*fn)(op, v);
        };
        return *this;
    }

    TypeBuilder& Order(int order) {
        info_.order = order;
        return *this;
    }

    // Inherit the settings and operations of a base component type.
    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>);
        TypeBuilder<B> base(info_);
        B::Describe(base);
        return *this;
    }

private:
    TypeInfo& info_;
};

class Component : public Lifetime {
public:
    Component() = default;
    ~Component() override;

    Object* object() const { return object_; }
    World& world() const;
    const TypeInfo& type() const { return *type_; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool started() const { return started_; }

    // Timed sequences owned by this component.
    CoroutineId StartCoroutine(Co co);
    void StopCoroutine(CoroutineId id);
    void StopAllCoroutines();

    // Shortcuts for the common wiring: the object carrying a tag, and a message to it.
    Object* FindWithTag(std::string_view tag) const;
    bool SendToTag(std::string_view tag, std::string_view op, const Value& arg = {}) const;

    template <class T>
    T* GetComponent() const;

protected:
    // Life steps, in the order they come: created (first activation in the hierarchy),
    // enabled (every activation), started (once, at the first frame), updated every
    // frame and at every fixed step, disabled, destroyed.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnFixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroyed() {}

private:
    friend class World;
    friend class Object;
    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    void MarkDead() { MarkDestroyed(); }
};

// The type description of T, built once from T::Describe when T has one.
template <class T>
const TypeInfo& TypeOf() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = T::kTypeName;
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            t.factory = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        }
        if constexpr (requires { T::kFamilyName; }) t.family = T::kFamilyName;
        TypeBuilder<T> b(t);
        if constexpr (requires { T::Describe(b); }) T::Describe(b);
        t.hasUpdate = !std::is_same_v<decltype(&T::OnUpdate), void (Component::*)()>;
        t.hasFixedUpdate = !std::is_same_v<decltype(&T::OnFixedUpdate), void (Component::*)()>;
        return t;
    }();
    return info;
}

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();
    void Add(const TypeInfo* info);
    const TypeInfo* Find(std::string_view name) const;
    std::vector<std::string> Names() const;
    // The registered types of one family (TypeInfo::family), by name.
    std::vector<std::string> Names(std::string_view family) const;

private:
    std::map<std::string, const TypeInfo*, std::less<>> types_;
};

template <class T>
bool RegisterComponent() {
    ComponentRegistry::Instance().Add(&TypeOf<T>());
    return true;
}

}  // namespace engine

// Inside the class body: the type's name in files and logs. Leaves access public.
#define ESC_COMPONENT_TYPE(T)                       \
public:                                             \
    static constexpr const char* kTypeName = #T;    \
    template <class>                                \
    friend const ::engine::TypeInfo& ::engine::TypeOf();

#define ESC_REGISTER_COMPONENT_CAT2(a, b) a##b
#define ESC_REGISTER_COMPONENT_CAT(a, b) ESC_REGISTER_COMPONENT_CAT2(a, b)
// In the .cpp of the type: makes the type loadable from scene and template files.
#define ESC_REGISTER_COMPONENT(T)                                                        \
    namespace {                                                                          \
    [[maybe_unused]] const bool ESC_REGISTER_COMPONENT_CAT(esc_registered_, __LINE__) = \
        ::engine::RegisterComponent<T>();                                                \
    }
