#pragma once
// Reading component settings from scene and template files. Each field type has a
// codec; references to other objects or components of the same file are resolved
// after every object of the build exists.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/color.h"
#include "engine/ref.h"

namespace engine {

class Object;
class Component;
class World;

// One build of a scene or template file.
struct BuildContext {
    std::string file;                 // for error lines
    std::vector<Object*> roots;       // the file's top-level objects
    bool pathsIncludeRoot = false;    // scenes name their roots in paths; templates start below the root
    std::vector<std::function<void()>> deferred;  // reference resolution, run after the build
    World* world = nullptr;           // for absolute paths

    // "" or "." is the (first) root; "/Root/A/B" is a path in the whole world (settings
    // holding one are loaded once the outermost build is complete, so they may name
    // objects of other files); otherwise a child path as the file names it.
    Object* Resolve(std::string_view path) const;
    void ReportError(const std::string& text) const;
    // The setting being read ("setting \"m_X\" of Type on \"Obj\""), so that what is
    // found wrong later, when references resolve, still names it.
    std::string where;
    std::function<void(const std::string&)> errorSink;
};

template <class F, class Enable = void>
struct FieldCodec;

namespace detail {
std::string RefPath(const nlohmann::json& j, std::string& component);
Component* FindComponentByTypeName(Object* o, std::string_view typeName);
}  // namespace detail

// Naming an enum's values, so that files may write them by name (a number is taken
// too, when it is one of the values). One line beside the enum, in its namespace:
//   ESC_ENUM_NAMES(Hoko, {"forward", Hoko::forward}, {"back", Hoko::back}, {"up", Hoko::up})
// and for an enum declared inside a class, inside that class:
//   ESC_MEMBER_ENUM_NAMES(Type, {"x", Type::x}, {"y", Type::y})
// A setting of an enum type without names does not compile.
#define ESC_ENUM_NAMES(E, ...) \
    constexpr auto EscEnumNames(E) { return std::to_array<std::pair<const char*, E>>({__VA_ARGS__}); }
#define ESC_MEMBER_ENUM_NAMES(E, ...) \
    friend constexpr auto EscEnumNames(E) { return std::to_array<std::pair<const char*, E>>({__VA_ARGS__}); }

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) { EscEnumNames(e); };

// The name of a value, "" for one that has none.
template <NamedEnum E>
const char* EnumName(E value) {
    for (const auto& [name, e] : EscEnumNames(E{})) {
        if (e == value) return name;
    }
    return "";
}

template <>
struct FieldCodec<int> {
    static bool Load(int& f, const nlohmann::json& j, BuildContext&, std::string& err) {
        if (j.is_boolean()) {
            f = j.get<bool>() ? 1 : 0;
            return true;
        }
        if (!j.is_number()) {
            err = "expects an integer";
            return false;
        }
        // Whole numbers only, and only those an int holds: a wrapped or truncated
        // number would be a different setting than the file says.
        const double d = j.get<double>();
        if (j.is_number_float() && d != std::trunc(d)) {
            err = "expects an integer, not " + j.dump();
            return false;
        }
        if (d < static_cast<double>(std::numeric_limits<int>::min()) ||
            d > static_cast<double>(std::numeric_limits<int>::max())) {
            err = j.dump() + " is out of range for an integer";
            return false;
        }
        f = j.is_number_float() ? static_cast<int>(d) : static_cast<int>(j.get<std::int64_t>());
        return true;
    }
};
template <>
struct FieldCodec<float> {
    static bool Load(float& f, const nlohmann::json& j, BuildContext&, std::string& err) {
        if (!j.is_number()) {
            err = "expects a number";
            return false;
        }
        const double d = j.get<double>();
        if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) {
            err = j.dump() + " is out of range for a number";
            return false;
        }
        f = static_cast<float>(d);
        return true;
    }
};
template <>
struct FieldCodec<bool> {
    static bool Load(bool& f, const nlohmann::json& j, BuildContext&, std::string& err) {
        if (j.is_boolean()) { f = j.get<bool>(); return true; }
        if (j.is_number_integer()) { f = j.get<std::int64_t>() != 0; return true; }
        err = "expects true or false";
        return false;
    }
};
template <>
struct FieldCodec<std::string> {
    static bool Load(std::string& f, const nlohmann::json& j, BuildContext&, std::string& err) {
        if (j.is_string()) { f = j.get<std::string>(); return true; }
        if (j.is_null()) { f.clear(); return true; }
        err = "expects a string";
        return false;
    }
};

namespace detail {
// Reads a fixed number of numbers (or, with minCount < count, the first ones of them)
// into out, each checked by the float codec; lo..hi bounds every element.
inline bool LoadNumbers(float* out, std::size_t minCount, std::size_t count, const nlohmann::json& j,
                        BuildContext& ctx, std::string& err, const char* shape, float lo, float hi) {
    if (!j.is_array() || j.size() < minCount || j.size() > count) {
        err = std::string("expects ") + shape;
        return false;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!FieldCodec<float>::Load(out[i], j[i], ctx, err) || out[i] < lo || out[i] > hi) {
            err = "element " + std::to_string(i) + " (" + j[i].dump() + "): expects " + shape;
            return false;
        }
    }
    return true;
}
constexpr float kAnyNumber = std::numeric_limits<float>::max();
}  // namespace detail

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_same_v<V, glm::vec2> || std::is_same_v<V, glm::vec3> ||
                                      std::is_same_v<V, glm::vec4>>> {
    static bool Load(V& f, const nlohmann::json& j, BuildContext& ctx, std::string& err) {
        constexpr std::size_t n = V::length();
        static const std::string shape = "an array of " + std::to_string(n) + " numbers";
        float v[n];
        if (!detail::LoadNumbers(v, n, n, j, ctx, err, shape.c_str(), -detail::kAnyNumber, detail::kAnyNumber)) {
            return false;
        }
        for (std::size_t i = 0; i < n; ++i) f[static_cast<int>(i)] = v[i];
        return true;
    }
};

template <>
struct FieldCodec<Color> {
    static bool Load(Color& f, const nlohmann::json& j, BuildContext& ctx, std::string& err) {
        float v[4] = {1, 1, 1, 1};
        if (!detail::LoadNumbers(v, 3, 4, j, ctx, err, "[r, g, b(, a)] in 0..1", 0.0f, 1.0f)) return false;
        f = {v[0], v[1], v[2], v[3]};
        return true;
    }
};
template <>
struct FieldCodec<Color32> {
    static bool Load(Color32& f, const nlohmann::json& j, BuildContext& ctx, std::string& err) {
        int v[4] = {255, 255, 255, 255};
        const char* shape = "[r, g, b(, a)] of integers in 0..255";
        if (!j.is_array() || j.size() < 3 || j.size() > 4) {
            err = std::string("expects ") + shape;
            return false;
        }
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!FieldCodec<int>::Load(v[i], j[i], ctx, err) || v[i] < 0 || v[i] > 255) {
                err = "element " + std::to_string(i) + " (" + j[i].dump() + "): expects " + shape;
                return false;
            }
        }
        auto ch = [&](int i) { return static_cast<std::uint8_t>(v[i]); };
        f = {ch(0), ch(1), ch(2), ch(3)};
        return true;
    }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Load(E& f, const nlohmann::json& j, BuildContext&, std::string& err) {
        static_assert(NamedEnum<E>,
                      "this enum is used as a setting, so files may write its values by name: add "
                      "ESC_ENUM_NAMES(E, {\"name\", E::name}, ...) beside the enum (ESC_MEMBER_ENUM_NAMES "
                      "inside the class, for an enum declared in a class)");
        const auto names = EscEnumNames(E{});
        for (const auto& [name, e] : names) {
            if ((j.is_string() && j.get_ref<const std::string&>() == name) ||
                (j.is_number_integer() && j.get<std::int64_t>() == static_cast<std::int64_t>(e))) {
                f = e;
                return true;
            }
        }
        err = j.dump() + " is not one of";
        for (const auto& [name, e] : names) {
            err += std::string(" \"") + name + "\"";
        }
        err += " (or its number)";
        return false;
    }
};

template <class X>
struct FieldCodec<std::vector<X>> {
    static bool Load(std::vector<X>& f, const nlohmann::json& j, BuildContext& ctx, std::string& err) {
        if (!j.is_array()) { err = "expects an array"; return false; }
        // References resolve later into the elements, so the vector must not move again.
        f.clear();
        f.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!FieldCodec<X>::Load(f[i], j[i], ctx, err)) {
                err = "element " + std::to_string(i) + ": " + err;
                return false;
            }
        }
        return true;
    }
};

// A reference: {"ref": "Child/Path"}, for a component {"ref": "Child/Path", "component": "Image"}
// (the component type may be left out, then the field's type decides). null leaves it empty.
template <class T>
struct FieldCodec<Ref<T>> {
    static bool Load(Ref<T>& f, const nlohmann::json& j, BuildContext& ctx, std::string& err) {
        f.reset();
        if (j.is_null()) return true;
        std::string component;
        std::string path = detail::RefPath(j, component);
        if (path == "\x01") { err = "expects {\"ref\": path}"; return false; }
        Ref<T>* target = &f;
        BuildContext* c = &ctx;
        const std::string where = ctx.where.empty() ? "" : ctx.where + " ";
        ctx.deferred.push_back([target, path, component, c, where] {
            Object* o = c->Resolve(path);
            if (!o) {
                c->ReportError(where + "reference \"" + path + "\" names no object");
                return;
            }
            if constexpr (std::is_same_v<T, Object>) {
                *target = Ref<T>(o);
            } else {
                T* found = nullptr;
                if (!component.empty()) {
                    found = dynamic_cast<T*>(detail::FindComponentByTypeName(o, component));
                } else {
                    found = ResolveComponent(o);
                }
                if (!found) {
                    c->ReportError(where + "reference \"" + path + "\" has no component of the field's type");
                    return;
                }
                *target = Ref<T>(found);
            }
        });
        return true;
    }
    static T* ResolveComponent(Object* o);
};

// The one way a setting is read from a file. A value the codec refuses, or one it
// cannot even look at (the JSON library throws), leaves the field as it was, so the
// component keeps its default; the reference resolutions the failed read queued are
// dropped with it.
template <class F>
bool LoadSetting(F& field, const nlohmann::json& j, BuildContext& ctx, std::string& err) {
    const std::size_t queued = ctx.deferred.size();
    std::optional<F> before;
    constexpr bool restorable = std::is_copy_constructible_v<F> && std::is_copy_assignable_v<F>;
    if constexpr (restorable) before.emplace(field);
    bool ok = false;
    try {
        ok = FieldCodec<F>::Load(field, j, ctx, err);
    } catch (const std::exception& e) {
        err = std::string("cannot be read: ") + e.what();
    }
    if (!ok) {
        ctx.deferred.erase(ctx.deferred.begin() + static_cast<std::ptrdiff_t>(queued), ctx.deferred.end());
        if constexpr (restorable) field = std::move(*before);
    }
    return ok;
}

}  // namespace engine
