/*
 * Keeps a tree of objects in which each parent owns its children and the world owns the roots.
 * Only local transform values are stored; world poses are worked out through the parents on every
 * call. Changes of tag, structure and active state set the object's own fields first and then call
 * the world, which switches whole subtrees on or off. Messages run at once on an active object,
 * and are handed to the world to keep while the object is under a hidden one.
 */
#include "engine/object.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/world.h"

namespace engine {

namespace {
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;
}  // namespace

float NormalizeAngle(float degrees) {
    // fmod keeps the sign of its input, so -90 stays -90 here and the next step makes it 270.
    float a = std::fmod(degrees, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // Rounding can leave a hair below 360 (or produce -0); both read back as 0.
    if (a >= 360.0f - 1e-4f || std::fabs(a) < 1e-5f) a = 0.0f;
    return a;
}

glm::quat QuatFromEuler(const glm::vec3& d) {
    const glm::quat qx = glm::angleAxis(d.x * kDegToRad, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(d.y * kDegToRad, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(d.z * kDegToRad, glm::vec3(0, 0, 1));
    // The rightmost factor turns first: Z, then X, then Y. EulerFromQuat takes its matrix elements
    // from this order, so the two must change together.
    return glm::normalize(qy * qx * qz);
}

glm::vec3 EulerFromQuat(const glm::quat& q) {
    // R = Ry * Rx * Rz; glm matrices are indexed [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto at = [&](int row, int col) { return m[col][row]; };
    // In this order element (1,2) is -sin(x). The clamp keeps a rounding overshoot from turning
    // asin into NaN. As asin covers only -90 to 90 degrees, other pitches come back as an equal
    // rotation: (120, 0, 0) reads as (60, 180, 180).
    const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    // Both atan2 calls rely on a common factor cos(x), which nears zero at the poles; the limit
    // lies at about 89.7 degrees of pitch.
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down: Y and Z turn about the same axis; put it all in Y.
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    return {NormalizeAngle(x * kRadToDeg), NormalizeAngle(y * kRadToDeg), NormalizeAngle(z * kRadToDeg)};
}

Object::Object(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Object::~Object() {
    // Children first, then our own components, so no component outlives its object.
    children_.clear();
    components_.clear();
}

void Object::SetTag(std::string tag) {
    if (tag == tag_) return;
    // The old tag is moved out before the new one goes in, since the world is told both.
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    world_->TagChanged(this, old, tag_);
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const bool wasHidden = std::exchange(hidden_, false);
    if (IsDestroyed()) return;
    // The parent's raw flag already sums up everything above it, so one level is enough to look
    // at.
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    const bool now = active && parentActive;
    // Switched off for good under a hidden parent: what it was waiting for ends now,
    // as it would have had it been shown.
    if (!active && !activeInHierarchy_ && parent_ && parent_->InsideHidden()) world_->EndPausedUnder(this);
    if (now != activeInHierarchy_) {
        if (now) {
            world_->ActivateSubtree(this);
        } else {
            world_->DeactivateSubtree(this);
        }
    }
    // Comes after the activation, because SendMessage runs operations only on objects active in
    // the hierarchy.
    if (wasHidden) world_->DeliverKeptMessages();
}

void Object::Hide() {
    // An object already switched off stays plainly inactive and does not become hidden.
    if (!activeSelf_ || IsDestroyed()) return;
    activeSelf_ = false;
    // Both flags are set before the subtree is deactivated, so InsideHidden() already answers true
    // for anything asking during that call.
    hidden_ = true;
    if (activeInHierarchy_) world_->DeactivateSubtree(this);
}

bool Object::InsideHidden() const {
    for (const Object* o = this; o; o = o->parent_) {
        if (o->hidden()) return true;
    }
    return false;
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
    // Refuses a move under itself or a descendant, which would close a loop and cut the branch off
    // from its owner.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this))) return;
    // Read before relinking, because both values derive from the old parent.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();

    // Holds ownership between the two lists; without it, erasing the entry would delete this
    // object.
    std::unique_ptr<Object> self;
    auto take = [&](std::vector<std::unique_ptr<Object>>& list) {
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == this; });
        if (it != list.end()) {
            self = std::move(*it);
            list.erase(it);
        }
    };
    if (parent_) {
        take(parent_->children_);
    } else {
        take(world_->roots_);
    }
    if (!self) return;
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(std::move(self));
    } else {
        world_->roots_.push_back(std::move(self));
    }
    // Position and rotation are restored, but the local scale is left alone, so the size can
    // change under a scaled parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
    }
    world_->OnStructureChanged();

    if (IsDestroyed()) return;
    // The new parent may differ in active state: an active object moved under an inactive parent
    // is deactivated here, and the reverse activates it.
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    const bool now = activeSelf_ && parentActive;
    if (now != activeInHierarchy_ && !queuedForFree_) {
        if (now) {
            world_->ActivateSubtree(this);
        } else {
            world_->DeactivateSubtree(this);
        }
    }
}

std::vector<Object*> Object::Children() const {
    // A copy of the pointers, so callers can loop over it while the real list changes.
    std::vector<Object*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

Object* Object::Find(std::string_view path) const {
    const Object* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts and "." are skipped, so "A//B" equals "A/B", a leading slash still starts at
        // this object, and an empty path returns the object itself.
        if (part.empty() || part == ".") continue;
        const Object* next = nullptr;
        for (const auto& c : current->children_) {
            // The first live match is taken with no going back: of two children named "A", only
            // the first is searched further.
            if (!c->IsDestroyed() && c->name_ == part) {
                next = c.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Object*>(current);
}

std::size_t Object::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == this) return i;
    }
    return 0;
}

void Object::SetSiblingIndex(std::size_t index) {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    const std::size_t from = SiblingIndex();
    // The index is the final place, counted after removal, and too large a value means last. In
    // [A, B, C], moving A to 1 gives [B, A, C].
    index = std::min(index, list.size() - 1);
    if (from == index) return;
    auto self = std::move(list[from]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(from));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    world_->OnStructureChanged();
}

void Object::DestroyChildren() {
    for (Object* c : Children()) world_->Destroy(c);
}

void Object::SetChildrenActive(bool active) {
    for (Object* c : Children()) {
        if (!c->IsDestroyed()) c->SetActive(active);
    }
}

bool Object::IsChildOf(const Object* ancestor) const {
    // Starts at the parent, so an object is not a child of itself.
    for (const Object* p = parent_; p; p = p->parent_) {
        if (p == ancestor) return true;
    }
    return false;
}

std::string Object::Path() const {
    if (!parent_) return name_;
    return parent_->Path() + "/" + name_;
}

glm::mat4 Object::LocalMatrix() const {
    // Builds translation * rotation * scale, so a point is scaled first and moved last.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Object::WorldMatrix() const {
    return parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Object::position() const {
    if (!parent_) return localPosition_;
    return glm::vec3(parent_->WorldMatrix() * glm::vec4(localPosition_, 1.0f));
}

void Object::SetPosition(const glm::vec3& world) {
    if (!parent_) {
        localPosition_ = world;
        return;
    }
    // Undoes the parent's matrix: under an unrotated root at (10, 0, 0) with scale 2, world (14,
    // 0, 0) is stored as (2, 0, 0). The parent matrix must be invertible, so no zero scale above.
    localPosition_ = glm::vec3(glm::inverse(parent_->WorldMatrix()) * glm::vec4(world, 1.0f));
}

glm::quat Object::rotation() const {
    // Combines rotations only, leaving the scales of the parents out.
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Object::SetRotation(const glm::quat& world) {
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : glm::normalize(world);
}

Component* Object::AddComponentByType(const TypeInfo& type) {
    if (!type.factory) return nullptr;
    auto owned = type.factory();
    Component* raw = owned.get();
    // Set before attaching, as SendMessage looks operations up through this pointer.
    raw->type_ = &type;
    AttachComponent(std::move(owned));
    return raw;
}

void Object::AttachComponent(std::unique_ptr<Component> c) {
    // The component knows its object and is owned by it before the world hears of it.
    c->object_ = this;
    Component* raw = c.get();
    components_.push_back(std::move(c));
    world_->ComponentAttached(raw);
}

bool Object::SendMessage(std::string_view op, const Value& arg, Receiver receiver) {
    bool taken = false;
    if (!IsDestroyed() && !activeInHierarchy() && InsideHidden()) {
        // A hidden object gets what it missed when it shows again.
        for (const auto& c : components_) {
            // One component with the operation is enough: the message is kept once for the whole
            // object and counts as taken.
            if (!c->IsDestroyed() && c->type_->FindOp(op)) {
                world_->KeepMessage(this, op, arg);
                return true;
            }
        }
    } else if (!IsDestroyed() && activeInHierarchy()) {
        // Goes by index and rereads the size because an operation may add components, which would
        // invalidate iterators; those added are reached in this same send. The active state was
        // checked once, so switching the object off midway does not stop the loop.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->IsDestroyed()) continue;
            if (const TypeInfo::Caller* call = c->type_->FindOp(op)) {
                taken = true;
                (*call)(*c, arg, world_->log(), op);
            }
        }
    }
    if (!taken && receiver == Receiver::Required) {
        world_->log().Error("SendMessage \"" + std::string(op) + "\" has no receiver on \"" + Path() + "\"" +
                            (activeInHierarchy() ? "" : " (inactive)"));
    }
    return taken;
}

void Object::SendToChildren(std::string_view op, const Value& arg) {
    // Loops over a copy, so an operation may reparent or reorder the children.
    for (Object* c : Children()) {
        if (!c->IsDestroyed()) c->SendMessage(op, arg, Receiver::Optional);
    }
}

}  // namespace engine
