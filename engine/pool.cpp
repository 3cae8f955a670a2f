/*
 * Keeps every object it builds in one list of entries marked out or idle, and builds a new one
 * only when no idle entry has the wanted template. Entries hold weak Refs, so an object destroyed
 * elsewhere reads as null and its entry is removed at the next Spawn. Despawn only flips the mark
 * and deactivates the object.
 */
#include "engine/pool.h"

#include <algorithm>

namespace engine {

void ObjectPool::Describe(TypeBuilder<ObjectPool>& t) {
    t.Field("m_PoolName", &ObjectPool::m_PoolName);
    t.Field("m_Templates", &ObjectPool::m_Templates);
    t.Field("m_Preload", &ObjectPool::m_Preload);
}

// When several pools share a name, the first one met in root order wins.
ObjectPool* ObjectPool::Find(World& world, std::string_view name) {
    for (Object* root : world.Roots()) {
        if (root->IsDestroyed()) continue;
        for (ObjectPool* pool : root->GetComponentsInChildren<ObjectPool>(true)) {
            if (pool->m_PoolName == name) return pool;
        }
    }
    return nullptr;
}

// Two templates with m_Preload 3 give six idle objects. A template that fails to build is skipped
// after its first try, and the next one still gets its turn.
void ObjectPool::OnCreate() {
    for (const std::string& path : m_Templates) {
        for (int i = 0; i < m_Preload; ++i) {
            if (!Build(path)) break;
        }
    }
}

// The new entry goes to the end of the list, which Spawn relies on when it takes entries_.back().
Object* ObjectPool::Build(std::string_view templatePath) {
    Object* o = world().Instantiate(templatePath, object());
    if (!o) return nullptr;
    o->SetActive(false);
    entries_.push_back({std::string(templatePath), Ref<Object>(o), false});
    return o;
}

Object* ObjectPool::Spawn(std::string_view templatePath, const glm::vec3& position, const glm::quat& rotation) {
    // Entries whose object died (destroyed by someone else) are forgotten.
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.object; }),
                   entries_.end());
    Entry* entry = nullptr;
    for (Entry& e : entries_) {
        if (!e.out && e.templatePath == templatePath) {
            entry = &e;
            break;
        }
    }
    if (!entry) {
        if (!Build(templatePath)) {
            world().log().Error("pool \"" + m_PoolName + "\" cannot build \"" + std::string(templatePath) + "\"");
            return nullptr;
        }
        // Fetched only after Build, since the push may have moved the entries in memory.
        entry = &entries_.back();
    }
    Object* o = entry->object.get();
    // Marked out before any callback can run, so a nested Spawn cannot hand out the same object.
    // The pose is set before activation, so code run on enabling already sees it.
    entry->out = true;
    o->SetPosition(position);
    o->SetRotation(rotation);
    o->SetActive(true);
    o->SendMessage("OnSpawned", {}, Receiver::Optional);
    return o;
}

// A second Despawn of the same object finds no entry marked out and ends in the error line.
bool ObjectPool::Despawn(Object* o) {
    for (Entry& e : entries_) {
        if (e.out && e.object.get() == o) {
            e.out = false;
            o->SetActive(false);
            return true;
        }
    }
    world().log().Error("pool \"" + m_PoolName + "\" did not hand out \"" + (o ? o->Path() : std::string("null")) +
                        "\"");
    return false;
}

bool ObjectPool::IsSpawned(const Object* o) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.out && e.object.get() == o; });
}

// An entry whose object has died counts neither as spawned nor as idle.
std::size_t ObjectPool::SpawnedCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.out && e.object; }));
}

std::size_t ObjectPool::IdleCount() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.out && e.object; }));
}

ESC_REGISTER_COMPONENT(ObjectPool)

}  // namespace engine
