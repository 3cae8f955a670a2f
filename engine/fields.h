#pragma once
// Reading component settings from scene and template files. Each field type has a
// codec; references to other objects or components of the same file are resolved
// after every object of the build exists.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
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
    std::function<void(const std::string&)> errorSink;
};

template <class F, class Enable = void>
struct FieldCodec;

namespace detail {
std::string RefPath(const nlohmann::json& j, std::string& component);
Component* FindComponentByTypeName(Object* o, std::string_view typeName);
}  // namespace detail

template <>
struct FieldCodec<int> {
    static bool Load(int& f, const nlohmann::json& j, BuildContext&, std::string& err) {
        if (j.is_boolean()) { f = j.get<bool>() ? 1 : 0; return true; }
        // Whole numbers outside int are refused, never cast.
        if (j.is_number_unsigned()) {
            if (j.get<std::uint64_t>() > 2147483647u) { err = "expects an integer that fits 32 bits"; return false; }
            f = static_cast<int>(j.get<std::uint64_t>());
            return true;
        }
        if (j.is_number_integer()) {
            const std::int64_t v = j.get<std::int64_t>();
            if (v < INT32_MIN || v > INT32_MAX) { err = "expects an integer that fits 32 bits"; return false; }
            f = static_cast<int>(v);
            return true;
        }
        if (j.is_number()) {
            const double d = j.get<double>();
            if (!(d > -2147483649.0 && d < 2147483648.0)) { err = "expects an integer that fits 32 bits"; return false; }
            f = static_cast<int>(d);
            return true;
        }
        err = "expects an integer";
        return false;
    }
};
template <>
struct FieldCodec<float> {
    static bool Load(float& f, const nlohmann::json& j, BuildContext&, std::string& err) {
        if (j.is_number()) { f = j.get<float>(); return true; }
        err = "expects a number";
        return false;
    }
};
template <>
struct FieldCodec<bool> {
    static bool Load(bool& f, const nlohmann::json& j, BuildContext&, std::string& err) {
        if (j.is_boolean()) { f = j.get<bool>(); return true; }
        if (j.is_number_integer()) { f = j.get<int>() != 0; return true; }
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

template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_same_v<V, glm::vec2> || std::is_same_v<V, glm::vec3> ||
                                      std::is_same_v<V, glm::vec4>>> {
    static bool Load(V& f, const nlohmann::json& j, BuildContext&, std::string& err) {
        constexpr int n = V::length();
        if (!j.is_array() || static_cast<int>(j.size()) != n) {
            err = "expects an array of " + std::to_string(n) + " numbers";
            return false;
        }
        for (int i = 0; i < n; ++i) {
            if (!j[i].is_number()) { err = "expects numbers"; return false; }
            f[i] = j[i].get<float>();
        }
        return true;
    }
};

template <>
struct FieldCodec<Color> {
    static bool Load(Color& f, const nlohmann::json& j, BuildContext&, std::string& err) {
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) { err = "expects [r, g, b(, a)] in 0..1"; return false; }
        f = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
        return true;
    }
};
template <>
struct FieldCodec<Color32> {
    static bool Load(Color32& f, const nlohmann::json& j, BuildContext&, std::string& err) {
        if (!j.is_array() || (j.size() != 3 && j.size() != 4)) { err = "expects [r, g, b(, a)] in 0..255"; return false; }
        auto ch = [&](std::size_t i) { return static_cast<std::uint8_t>(std::clamp(j[i].get<int>(), 0, 255)); };
        f = {ch(0), ch(1), ch(2), j.size() == 4 ? ch(3) : std::uint8_t{255}};
        return true;
    }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool Load(E& f, const nlohmann::json& j, BuildContext&, std::string& err) {
        if (!j.is_number_integer()) { err = "expects an integer"; return false; }
        f = static_cast<E>(j.get<int>());
        return true;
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
        ctx.deferred.push_back([target, path, component, c] {
            Object* o = c->Resolve(path);
            if (!o) {
                c->ReportError("reference \"" + path + "\" names no object");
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
                    c->ReportError("reference \"" + path + "\" has no component of the field's type");
                    return;
                }
                *target = Ref<T>(found);
            }
        });
        return true;
    }
    static T* ResolveComponent(Object* o);
};

}  // namespace engine
