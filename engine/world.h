#pragma once
// The world: the live scene (its root objects), the stepped clock, the frame loop,
// look-ups by tag, deferred destruction, timed sequences, templates and scene
// loading, and the services the game reaches through it.
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/coroutine.h"
#include "engine/log.h"
#include "engine/main_queue.h"
#include "engine/object.h"

namespace engine {

class TemplateCache;
struct LateSetting;
class TweenManager;
struct Services;

struct WorldConfig {
    std::string resourcesRoot = "resources";
    std::uint64_t seed = 0;  // 0: seeded from the clock
    float fixedStep = 0.02f;
};

// Progress of a scene load: stops at 0.9 until the new scene is activated.
struct SceneLoad {
    std::string name;
    float progress = 0.0f;
    bool done = false;
    bool failed = false;
};

class World {
public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    const WorldConfig& config() const { return config_; }
    Log& log() { return log_; }
    MainQueue& mainQueue() { return mainQueue_; }
    PostToMain Poster();
    std::mt19937_64& random() { return random_; }
    // Uniform integer in [lo, hi].
    int RandomRange(int lo, int hi);
    TweenManager& tweens();
    Services& services();
    TemplateCache& templates();

    // Clock: game time advances only by Step; real time is separate.
    double time() const { return time_; }
    float deltaTime() const { return deltaTime_; }
    std::uint64_t frameCount() const { return frame_; }
    double realTime() const;

    // One frame: queued completions, scene activation, start steps, fixed steps,
    // updates, tweens, timed sequences, end-of-frame waits, then the destroyed objects
    // are freed.
    void Step(float dt);
    void StepFrames(int frames, float dt = 1.0f / 60.0f);
    // Called at the end of every frame with the frame's dt (services that advance with time).
    void AddFrameHook(std::function<void(float)> hook);

    // Objects.
    Object* CreateObject(std::string name, Object* parent = nullptr);
    void Destroy(Object* object);
    void Destroy(Component* component);
    std::size_t RootCount() const { return roots_.size(); }
    Object* GetRoot(std::size_t i) const { return roots_[i].get(); }
    std::vector<Object*> Roots() const;
    // "Root/A/B": a path from a root object; sees inactive objects.
    Object* Find(std::string_view path) const;
    // Only objects active in the hierarchy, in hierarchy order.
    Object* FindWithTag(std::string_view tag) const;
    std::vector<Object*> FindAllWithTag(std::string_view tag) const;
    // The message to the object with the tag; with none, one error line and false.
    bool SendToTag(std::string_view tag, std::string_view op, const Value& arg = {});
    // The message to every object with the tag (no error when there is none).
    void SendToAllWithTag(std::string_view tag, std::string_view op, const Value& arg = {});

    // Templates: the file "<resources>/<path>.json". A missing or broken file is an
    // error line and nullptr. Local values are kept unless worldPositionStays.
    Object* Instantiate(std::string_view path, Object* parent = nullptr, bool worldPositionStays = false);
    Object* InstantiateAt(std::string_view path, const glm::vec3& position, const glm::quat& rotation,
                          Object* parent = nullptr);
    // Builds a scene file "<resources>/Scenes/<name>.json" at once, adding its roots.
    bool BuildScene(std::string_view name);
    // Replaces the current scene (all roots but the persistent ones) over a few frames.
    std::shared_ptr<const SceneLoad> LoadSceneAsync(std::string name);
    bool IsLoadingScene() const { return pendingLoad_ != nullptr; }

    // Frames in which a hierarchy order comparison is needed (tags, start order).
    static bool HierarchyLess(const Object* a, const Object* b);

    // Internal hooks for Object and Component.
    void OnStructureChanged() { structureDirty_ = true; }
    void TagChanged(Object* o, const std::string& oldTag, const std::string& newTag);
    void ActivateSubtree(Object* root);    // root just became active in the hierarchy
    // Several roots in one pass, so execution order holds across them and every object
    // of the build is findable by the first creation step.
    void ActivateSubtrees(const std::vector<Object*>& roots);
    void DeactivateSubtree(Object* root);  // root just stopped being active
    // Messages to hidden objects, kept until they show again (Object::Hide).
    void KeepMessage(Object* target, std::string_view op, const Value& arg);
    void DeliverKeptMessages();
    // Ends the paused sequences and drops the kept messages of a subtree.
    void EndPausedUnder(Object* root);
    void ComponentAttached(Component* c);
    void ComponentEnabledChanged(Component* c);
    CoroutineId StartCoroutine(Component* owner, Co co);
    void StopCoroutine(CoroutineId id);
    void StopCoroutinesOf(const Component* owner);
    std::size_t RunningCoroutineCount() const;  // paused ones under hidden objects do not count
    bool IsBusy() const;  // a timed sequence or finite tween running, or a start step waiting

private:
    friend class Object;
    struct CoEntry;
    struct Builder;
    struct PendingLoad;
    struct KeptMessage {
        Ref<Object> target;
        std::string op;
        Value arg;
    };
    // Creation, enable and start queueing of a component whose object is live.
    void Wake(Component* c);
    // Disable and destroyed hooks of a component about to be freed.
    void Retire(Component* c);
    void RunStarts();
    void RunFixed(float dt);
    void RunUpdates();
    void ResumeCoroutines(bool endOfFrame);
    bool ResumeEntry(CoEntry& e);
    void EndEntry(CoEntry& e);
    void FreeDestroyed();
    void RebuildLists();
    void AdvanceSceneLoad();
    Object* BuildTemplateJson(const void* json, const std::string& file, Object* parent, bool worldPositionStays,
                              bool place, const glm::vec3& position, const glm::quat& rotation);
    void MarkSubtreeDestroyed(Object* o);
    void LoadLateSettings(std::vector<LateSetting>& late);
    void FreeObject(Object* o);

    WorldConfig config_;
    Log log_;
    MainQueue mainQueue_;
    std::mt19937_64 random_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<TemplateCache> templates_;

    double time_ = 0.0;
    float deltaTime_ = 0.0f;
    float fixedAccumulator_ = 0.0f;
    std::uint64_t frame_ = 0;
    bool inFrame_ = false;

    std::vector<std::unique_ptr<Object>> roots_;
    std::unordered_map<std::string, std::vector<Object*>> tagIndex_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Component*> updateList_;
    std::vector<Component*> fixedList_;
    bool structureDirty_ = true;
    std::vector<Object*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<std::unique_ptr<CoEntry>> coroutines_;
    std::vector<KeptMessage> keptMessages_;
    CoroutineId nextCoroutineId_ = 1;
    std::vector<std::function<void(float)>> frameHooks_;
    std::unique_ptr<PendingLoad> pendingLoad_;
};

}  // namespace engine
