#pragma once
// Named object pools configured in scene data: a pool hands out objects built from
// templates, tells each one "OnSpawned" when it is handed out, and takes it back for
// reuse. Objects wait, inactive, under the pool's own object.
#include <string>
#include <string_view>
#include <vector>

#include "engine/world.h"

namespace engine {

class ObjectPool : public Component {
    ESC_COMPONENT_TYPE(ObjectPool)
public:
    static void Describe(TypeBuilder<ObjectPool>& t);

    std::string m_PoolName = "Effect";
    // Templates built ahead of use, m_Preload of each, so a hand-out does not build.
    std::vector<std::string> m_Templates;
    int m_Preload = 0;

    // The pool of that name in the world, or nullptr.
    static ObjectPool* Find(World& world, std::string_view name);

    // An object of the template at the world pose, active; nullptr (and an error line)
    // when the template cannot be built.
    Object* Spawn(std::string_view templatePath, const glm::vec3& position, const glm::quat& rotation);
    // Takes back an object this pool handed out; anything else is an error line.
    bool Despawn(Object* object);
    bool IsSpawned(const Object* object) const;
    std::size_t SpawnedCount() const;
    std::size_t IdleCount() const;

protected:
    void OnCreate() override;

private:
    struct Entry {
        std::string templatePath;
        Ref<Object> object;
        bool out = false;
    };
    Object* Build(std::string_view templatePath);
    std::vector<Entry> entries_;
};

}  // namespace engine
