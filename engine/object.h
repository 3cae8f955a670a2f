#pragma once
// Scene objects: name, one tag, an own active flag, ordered children, a transform
// and components. Objects are owned by their parent (or by the world as roots)
// and freed only at the end of a frame after Destroy marked them.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/ref.h"
#include "engine/value.h"

namespace engine {

class World;
class Component;
struct TypeInfo;

// Euler angles in degrees, applied about Z, then X, then Y.
glm::quat QuatFromEuler(const glm::vec3& degrees);
// Read-back of the same convention, each angle normalised to [0, 360).
glm::vec3 EulerFromQuat(const glm::quat& q);
float NormalizeAngle(float degrees);

enum class Receiver { Required, Optional };

class Object : public Lifetime {
public:
    Object(World& world, std::string name);
    ~Object() override;

    World& world() const { return *world_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_ && !IsDestroyed(); }
    void SetActive(bool active);
    // Hiding deactivates the object as SetActive(false) does (no updates, taps,
    // drawing or hooks' work), but as a pause: the timed sequences under it wait,
    // their clocks stopped, instead of ending, and messages sent to anything under
    // it are kept. SetActive(true) shows it again: the kept messages are delivered
    // in the order they were sent and the sequences go on. Destroying it, or
    // deactivating a part of it for good, still ends what is there.
    void Hide();
    bool hidden() const { return hidden_ && !activeSelf_; }
    // Under a hidden object (or hidden itself), and so not ended by being inactive.
    bool InsideHidden() const;

    // Hierarchy.
    Object* parent() const { return parent_; }
    // Moves the object under another parent (nullptr: a root). With worldPositionStays the
    // world pose is kept, else the local values are.
    void SetParent(Object* parent, bool worldPositionStays = true);
    std::size_t ChildCount() const { return children_.size(); }
    Object* GetChild(std::size_t index) const { return children_[index].get(); }
    std::vector<Object*> Children() const;
    // Child path "A/B/C" below this object; sees inactive children, not destroyed ones.
    Object* Find(std::string_view path) const;
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void DestroyChildren();
    void SetChildrenActive(bool active);
    bool IsChildOf(const Object* ancestor) const;
    // "Root/A/B" from the scene root.
    std::string Path() const;

    // Transform: local values are the truth; world values derive through the parents.
    const glm::vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p) { localPosition_ = p; }
    const glm::quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q) { localRotation_ = glm::normalize(q); }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s) { localScale_ = s; }
    glm::vec3 localEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { localRotation_ = QuatFromEuler(degrees); }

    glm::mat4 LocalMatrix() const;
    glm::mat4 WorldMatrix() const;
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

    // Components.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    Component* AddComponentByType(const TypeInfo& type);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    std::size_t ComponentCount() const { return components_.size(); }
    Component* GetComponentAt(std::size_t i) const { return components_[i].get(); }

    // Messages: run the named operation on every component of this object that has
    // it, at once, only while the object is active in the hierarchy. Returns whether
    // any component took it; with Receiver::Required a miss writes one error line.
    bool SendMessage(std::string_view op, const Value& arg = {}, Receiver receiver = Receiver::Required);
    // A group send: the message to every direct child, no receiver required.
    void SendToChildren(std::string_view op, const Value& arg = {});

    // Survives scene changes.
    void SetPersistent(bool persistent) { persistent_ = persistent; }
    bool persistent() const { return persistent_; }

private:
    friend class World;
    void AttachComponent(std::unique_ptr<Component> c);
    template <class T, class F>
    void ForEachInChildren(bool includeInactive, F&& f) const;

    World* world_;
    std::string name_;
    std::string tag_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool persistent_ = false;
    bool queuedForFree_ = false;
    bool hidden_ = false;
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
};

}  // namespace engine

#include "engine/component.h"

namespace engine {

template <class T, class... Args>
T* Object::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    raw->type_ = &TypeOf<T>();
    AttachComponent(std::move(owned));
    return raw;
}

template <class T>
T* Object::GetComponent() const {
    for (const auto& c : components_) {
        if (c->IsDestroyed()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> Object::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->IsDestroyed()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T, class F>
void Object::ForEachInChildren(bool includeInactive, F&& f) const {
    if (IsDestroyed()) return;
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_) {
        if (c->IsDestroyed()) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) {
            if (!f(t)) return;
        }
    }
    for (const auto& child : children_) child->ForEachInChildren<T>(includeInactive, f);
}

template <class T>
T* Object::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    ForEachInChildren<T>(includeInactive, [&](T* t) {
        if (!found) found = t;
        return false;
    });
    return found;
}

template <class T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    ForEachInChildren<T>(includeInactive, [&](T* t) {
        out.push_back(t);
        return true;
    });
    return out;
}

}  // namespace engine

namespace engine {

template <class T>
T* FieldCodec<Ref<T>>::ResolveComponent(Object* o) {
    return o->GetComponent<T>();
}

template <class T>
T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}

}  // namespace engine
