// Object pools: hand-out with "OnSpawned", take-back and reuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/pool.h"
#include "support/error_lines.h"

namespace {

// Counts the "OnSpawned" calls that reach it, so the test can tell a fresh object (count 1) from
// one handed out again (count 2). The JSON template below names this type, which is how each
// spawned object comes to carry a counter.
class SpawnCounter : public engine::Component {
    ESC_COMPONENT_TYPE(SpawnCounter)
public:
    static void Describe(engine::TypeBuilder<SpawnCounter>& t) { t.Op("OnSpawned", &SpawnCounter::OnSpawned); }
    int spawned = 0;
    void OnSpawned() { ++spawned; }
};
ESC_REGISTER_COMPONENT(SpawnCounter)

TEST(ObjectPoolTest, HandsOutReusesAndRefusesStrangers) {
    testsupport::ExpectErrorLine("pool \"Effect\" did not hand out \"Pools/Spark\"");
    testsupport::ExpectErrorLine("pool \"Effect\" did not hand out \"Stranger\"");
    testsupport::ExpectErrorLine("template \"Fx/Missing\" not found");
    testsupport::ExpectErrorLine("pool \"Effect\" cannot build \"Fx/Missing\"");
    // The process id keeps test processes running at the same time out of each other's folders.
    const auto root = std::filesystem::temp_directory_path() / ("escape-pool-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Fx");
    // The temporary stream closes at the end of the statement, so the template is complete on disk
    // before the world exists.
    std::ofstream(root / "Fx" / "Spark.json") << R"({"name": "Spark", "components": [{"type": "SpawnCounter"}]})";
    {
        // The world lives in an inner scope and is gone before its resource folder is removed.
        engine::World world(engine::WorldConfig{root.string(), 1});
        auto* pool = world.CreateObject("Pools")->AddComponent<engine::ObjectPool>();
        pool->m_PoolName = "Effect";
        EXPECT_EQ(engine::ObjectPool::Find(world, "Effect"), pool);
        EXPECT_EQ(engine::ObjectPool::Find(world, "Other"), nullptr);

        engine::Object* a = pool->Spawn("Fx/Spark", {1, 2, 3}, glm::quat(1, 0, 0, 0));
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->activeInHierarchy());
        EXPECT_EQ(a->position(), glm::vec3(1, 2, 3));
        EXPECT_EQ(a->GetComponent<SpawnCounter>()->spawned, 1);
        EXPECT_TRUE(pool->IsSpawned(a));
        EXPECT_TRUE(pool->Despawn(a));
        EXPECT_FALSE(a->activeSelf());
        EXPECT_FALSE(pool->Despawn(a));  // not out any more

        engine::Object* b = pool->Spawn("Fx/Spark", {0, 0, 0}, glm::quat(1, 0, 0, 0));
        EXPECT_EQ(b, a);  // reused, told again
        EXPECT_EQ(b->GetComponent<SpawnCounter>()->spawned, 2);
        // The only object built so far is out again as b, so the pool has to build a second one.
        engine::Object* c = pool->Spawn("Fx/Spark", {0, 0, 0}, glm::quat(1, 0, 0, 0));
        EXPECT_NE(c, b);
        EXPECT_EQ(pool->SpawnedCount(), 2u);

        engine::Object* stranger = world.CreateObject("Stranger");
        EXPECT_FALSE(pool->Despawn(stranger));
        EXPECT_EQ(pool->Spawn("Fx/Missing", {}, glm::quat(1, 0, 0, 0)), nullptr);
        // One error comes from the repeated Despawn, one from the stranger and two from the
        // missing template.
        EXPECT_EQ(world.log().CountContaining("ERROR"), 4u);
    }
    std::filesystem::remove_all(root);
}

}  // namespace
