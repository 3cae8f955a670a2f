/*
 * Runs a tree of objects frame by frame and builds such trees from JSON. Step fixes the order of a
 * frame: queued jobs, scene loading, start hooks, fixed and normal updates, tweens, timed
 * sequences, then the freeing of what was destroyed. Destroying merely marks and queues, so
 * pointers hold until that last phase. Builders create trees detached and inactive, resolve
 * references, and wake components at the end. Changes to the tree set structureDirty_, which makes
 * the update lists be rebuilt before their next use.
 */
#include "engine/world.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/data_text.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/templates.h"
#include "engine/tween.h"

namespace engine {

using nlohmann::json;

// One timed sequence and the coroutine frame it owns. A finished entry stays in the list, with an
// empty handle, until the end-of-frame pass erases it, so walks by index and references to entries
// stay good while sequences start and stop each other.
struct World::CoEntry {
    CoroutineId id = 0;
    Co::Handle handle;
    Ref<Component> owner;
    // Compared as an address to find an owner's sequences, and not dereferenced.
    const Component* ownerRaw = nullptr;
    // The frame in which it last suspended; the normal pass does not resume it again in that same
    // frame.
    std::uint64_t frameSuspended = 0;
    // Measured on the world's time_, not on the real clock.
    double deadline = 0.0;
    // The entry this one waits for, or 0 for none.
    CoroutineId child = 0;
    // A coroutine frame cannot be destroyed while its own code is executing. A stop during that
    // time sets cancelled, and ResumeEntry destroys the frame once control comes back.
    bool running = false;
    bool cancelled = false;
    bool finished = false;
};

// The status is shared with whoever asked for the load, and stage counts the frames it has been
// through.
struct World::PendingLoad {
    std::shared_ptr<SceneLoad> status;
    int stage = 0;
};

// ---------------------------------------------------------------------------
// Template files

const ParsedFile& TemplateCache::Get(std::string_view path) {
    // Failures are cached like successes, with an empty json and the error text, so a missing file
    // is looked for once and later requests repeat the same answer. Callers must test json before
    // using it.
    auto it = cache_.find(std::string(path));
    if (it != cache_.end()) return it->second;
    ParsedFile parsed;
    parsed.file = root_ + "/" + std::string(path) + ".json";
    std::ifstream in(parsed.file, std::ios::binary);
    if (!in) {
        parsed.error = "not found";
    } else {
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string error;
        if (auto j = ParseDataText<json>(buffer.str(), error)) {
            parsed.json = std::make_shared<const json>(std::move(*j));
        } else {
            parsed.error = "malformed: " + error;
        }
    }
    return cache_.emplace(std::string(path), std::move(parsed)).first->second;
}

// ---------------------------------------------------------------------------

World::World(WorldConfig config)
    : config_(std::move(config)),
      services_(std::make_unique<Services>()),
      templates_(std::make_unique<TemplateCache>(config_.resourcesRoot)) {
    std::uint64_t seed = config_.seed;
    // Seed 0 asks for a different run each time; any other seed repeats the same random sequence.
    if (seed == 0) seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    random_.seed(seed);
    tweens_ = std::make_unique<TweenManager>(*this);
}

World::~World() {
    // Components may reach the world from their destroyed hooks; free everything while
    // the world is whole, children before parents.
    for (auto& e : coroutines_) {
        // The entries hold bare handles that free nothing by themselves, so each unfinished frame
        // is destroyed by hand.
        if (e->handle) e->handle.destroy();
    }
    coroutines_.clear();
    for (auto& r : roots_) MarkSubtreeDestroyed(r.get());
    roots_.clear();
    tweens_.reset();
}

PostToMain World::Poster() {
    // The returned function keeps a pointer to this world's queue, so it must not be called after
    // the world is gone.
    MainQueue* q = &mainQueue_;
    return [q](MainQueue::Job job) { q->Post(std::move(job)); };
}

// Both ends are included: RandomRange(1, 6) can give 1 and 6. lo must not be above hi.
int World::RandomRange(int lo, int hi) {
    std::uniform_int_distribution<int> d(lo, hi);
    return d(random_);
}

TweenManager& World::tweens() { return *tweens_; }
Services& World::services() { return *services_; }
TemplateCache& World::templates() { return *templates_; }

// Not tied to frame time or to dt. The clock's starting point is arbitrary, so only differences
// between two readings mean anything.
double World::realTime() const {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void World::AddFrameHook(std::function<void(float)> hook) { frameHooks_.push_back(std::move(hook)); }

void World::StepFrames(int frames, float dt) {
    for (int i = 0; i < frames; ++i) Step(dt);
}

void World::Step(float dt) {
    // Everything saved during the frame reaches the store as one commit at its end.
    SaveBatch batch(services_->store.get());
    inFrame_ = true;
    ++frame_;
    deltaTime_ = dt;
    time_ += dt;
    // Jobs posted from other threads run before any component does, so what they change is seen by
    // the whole frame.
    mainQueue_.RunPending();
    AdvanceSceneLoad();
    // Starts come before the updates because ShouldTick passes over a component that has not
    // started. One woken before this point therefore starts and gets its first update in the same
    // frame.
    RunStarts();
    RunFixed(dt);
    RunUpdates();
    tweens_->Update(dt);
    // Two passes: the first resumes sequences waiting for time, a condition, a child or the next
    // frame, the second those waiting for the end of the frame. A sequence that asks for the end
    // of the frame during the first pass is resumed by the second.
    ResumeCoroutines(false);
    ResumeCoroutines(true);
    FreeDestroyed();
    for (auto& hook : frameHooks_) hook(dt);
    inFrame_ = false;
}

// ---------------------------------------------------------------------------
// Objects

Object* World::CreateObject(std::string name, Object* parent) {
    auto owned = std::make_unique<Object>(*this, std::move(name));
    Object* raw = owned.get();
    raw->parent_ = parent;
    // A new object has no components yet, so its active state can be copied from the parent
    // without waking anything.
    raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    if (parent) {
        parent->children_.push_back(std::move(owned));
    } else {
        roots_.push_back(std::move(owned));
    }
    structureDirty_ = true;
    return raw;
}

std::vector<Object*> World::Roots() const {
    std::vector<Object*> out;
    for (const auto& r : roots_) out.push_back(r.get());
    return out;
}

Object* World::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    // For "Room/Desk/Key" the root must be named "Room" and "Desk/Key" is searched below it.
    // Several roots may share a name, so a miss under one goes on to the next.
    const std::string_view first = path.substr(0, slash);
    for (const auto& r : roots_) {
        if (r->IsDestroyed() || r->name() != first) continue;
        if (slash == std::string_view::npos) return r.get();
        if (Object* o = r->Find(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

namespace {
// Lists sibling positions from the root down: the third child of the first child of the second
// root gives {1, 0, 2}.
void SiblingPath(const Object* o, std::vector<std::size_t>& out) {
    out.clear();
    for (const Object* p = o; p; p = p->parent()) out.push_back(p->SiblingIndex());
    std::reverse(out.begin(), out.end());
}
}  // namespace

// Orders objects as a walk of the tree meets them. A parent's path is a prefix of its child's, so
// {1} comes before {1, 0}, and that before {2}. The buffers are kept between calls because sorting
// calls this often.
bool World::HierarchyLess(const Object* a, const Object* b) {
    thread_local std::vector<std::size_t> pa, pb;
    SiblingPath(a, pa);
    SiblingPath(b, pb);
    return std::lexicographical_compare(pa.begin(), pa.end(), pb.begin(), pb.end());
}

Object* World::FindWithTag(std::string_view tag) const {
    auto it = tagIndex_.find(std::string(tag));
    if (it == tagIndex_.end()) return nullptr;
    // The index lists objects in the order they got the tag, so the first active one in tree order
    // has to be searched for.
    Object* best = nullptr;
    for (Object* o : it->second) {
        if (!o->activeInHierarchy()) continue;
        if (!best || HierarchyLess(o, best)) best = o;
    }
    return best;
}

std::vector<Object*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    auto it = tagIndex_.find(std::string(tag));
    if (it == tagIndex_.end()) return out;
    for (Object* o : it->second) {
        if (o->activeInHierarchy()) out.push_back(o);
    }
    std::sort(out.begin(), out.end(), HierarchyLess);
    return out;
}

// Reaches one object, the first active one in tree order, and expects it to handle the message.
// SendToAllWithTag reaches every active one and accepts that some do not.
bool World::SendToTag(std::string_view tag, std::string_view op, const Value& arg) {
    Object* o = FindWithTag(tag);
    if (!o) {
        log_.Error("no object tagged \"" + std::string(tag) + "\" for message \"" + std::string(op) + "\"");
        return false;
    }
    return o->SendMessage(op, arg, Receiver::Required);
}

void World::SendToAllWithTag(std::string_view tag, std::string_view op, const Value& arg) {
    // The list is a copy, so a handler may change tags without disturbing the loop.
    for (Object* o : FindAllWithTag(tag)) o->SendMessage(op, arg, Receiver::Optional);
}

// Keeps the index in step with a tag but does not write the object's own tag. An empty tag is not
// indexed, which lets RegisterTags pass "" as the old tag of an object that was not listed yet.
void World::TagChanged(Object* o, const std::string& oldTag, const std::string& newTag) {
    if (!oldTag.empty()) {
        auto& list = tagIndex_[oldTag];
        list.erase(std::remove(list.begin(), list.end(), o), list.end());
    }
    if (!newTag.empty()) tagIndex_[newTag].push_back(o);
}

// The whole subtree counts as destroyed from here on, while its memory stays until FreeDestroyed.
// A second call, or one on a descendant of a destroyed object, does nothing. A child destroyed
// before its parent is in the queue as well, which FreeDestroyed sorts out.
void World::Destroy(Object* object) {
    if (!object || object->IsDestroyed()) return;
    MarkSubtreeDestroyed(object);
    object->queuedForFree_ = true;
    destroyQueue_.push_back(object);
    structureDirty_ = true;
}

void World::Destroy(Component* component) {
    if (!component || component->IsDestroyed()) return;
    // Marked at once so that further calls are ignored; its hooks run later, in FreeDestroyed.
    component->MarkDead();
    componentDestroyQueue_.push_back(component);
    structureDirty_ = true;
}

void World::MarkSubtreeDestroyed(Object* o) {
    o->MarkDestroyed();
    for (auto& c : o->components_) c->MarkDead();
    for (auto& child : o->children_) MarkSubtreeDestroyed(child.get());
}

void World::FreeObject(Object* o) {
    // Hooks first, over the whole subtree, while every object is still in place.
    std::vector<Object*> order;
    std::vector<Object*> stack{o};
    while (!stack.empty()) {
        Object* cur = stack.back();
        stack.pop_back();
        order.push_back(cur);
        // Children are pushed in reverse so that the first is taken off first, giving parent
        // before child and siblings in order.
        for (auto it = cur->children_.rbegin(); it != cur->children_.rend(); ++it) stack.push_back(it->get());
    }
    for (Object* cur : order) {
        // Walked by index with the size read each time, because a hook may add components and move
        // the array.
        for (std::size_t i = 0; i < cur->components_.size(); ++i) Retire(cur->components_[i].get());
        cur->activeInHierarchy_ = false;
        // The index holds plain pointers, so the object must leave it before its memory goes.
        if (!cur->tag_.empty()) {
            auto& list = tagIndex_[cur->tag_];
            list.erase(std::remove(list.begin(), list.end(), cur), list.end());
        }
    }
    auto& list = o->parent_ ? o->parent_->children_ : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == o; });
    if (it != list.end()) {
        // The object is taken out of the list before it is deleted, so the list is already in
        // order when the destructor runs.
        std::unique_ptr<Object> doomed = std::move(*it);
        list.erase(it);
        doomed.reset();
    }
}

void World::FreeDestroyed() {
    // Hooks may destroy more, which goes into the fresh queues and is handled in the next round.
    // After 16 rounds the rest waits for the next frame, so hooks that keep destroying new things
    // cannot hold the frame forever.
    for (int round = 0; round < 16 && !(destroyQueue_.empty() && componentDestroyQueue_.empty()); ++round) {
        std::vector<Object*> batch;
        batch.swap(destroyQueue_);
        // Components destroyed on their own; one whose object is going too goes with it.
        std::vector<Component*> components;
        components.swap(componentDestroyQueue_);
        for (Component* c : components) {
            Object* owner = c->object_;
            if (owner->IsDestroyed()) continue;
            auto& list = owner->components_;
            auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            if (it == list.end()) continue;
            Retire(c);
            // The hooks may have added components: find it again before erasing.
            it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
            list.erase(it);
        }
        // Only the top of each destroyed subtree is freed; its descendants go with it.
        std::vector<Object*> tops;
        for (Object* o : batch) {
            bool underQueued = false;
            // If a desk and its drawer were both destroyed, freeing the desk frees the drawer, and
            // freeing the drawer again would touch dead memory. An ancestor queued by a hook
            // during this round counts too: the object then goes with it later.
            for (Object* p = o->parent_; p; p = p->parent_) {
                if (p->queuedForFree_) {
                    underQueued = true;
                    break;
                }
            }
            if (!underQueued && std::find(tops.begin(), tops.end(), o) == tops.end()) tops.push_back(o);
        }
        for (Object* o : tops) FreeObject(o);
        structureDirty_ = true;
    }
}

// ---------------------------------------------------------------------------
// Life steps

void World::Wake(Component* c) {
    if (!c->created_) {
        c->created_ = true;
        c->OnCreate();
        // OnCreate may have destroyed the component or deactivated its object, and then it must
        // not be enabled.
        if (c->IsDestroyed() || !c->object_->activeInHierarchy()) return;
    }
    if (c->enabled_ && !c->enableCalled_) {
        c->enableCalled_ = true;
        c->OnEnable();
    }
    // enableCalled_ is tested afresh because OnEnable may have disabled the component again. One
    // that has started is not queued a second time when it is re-enabled.
    if (!c->started_ && !c->startQueued_ && c->enableCalled_) {
        c->startQueued_ = true;
        pendingStart_.emplace_back(c);
    }
}

// Undoes Wake in reverse: sequences stop first, then OnDisable, then OnDestroyed. Each flag is
// cleared before its hook, so a second call finds nothing to do, and a component that was not
// created gets no hooks.
void World::Retire(Component* c) {
    StopCoroutinesOf(c);
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
    }
    if (c->created_) {
        c->created_ = false;
        c->OnDestroyed();
    }
}

void World::ComponentAttached(Component* c) {
    structureDirty_ = true;
    // On an inactive object it stays asleep until the object is activated.
    if (c->object_->activeInHierarchy()) Wake(c);
}

void World::ComponentEnabledChanged(Component* c) {
    structureDirty_ = true;
    // Before creation only the flag matters, and Wake reads it later. Disabling does not end the
    // component's timed sequences, since ResumeCoroutines looks at the object's activity instead.
    if (!c->object_->activeInHierarchy() || !c->created_) return;
    if (c->enabled_) {
        Wake(c);
    } else if (c->enableCalled_) {
        c->enableCalled_ = false;
        c->OnDisable();
    }
}

void World::ActivateSubtree(Object* root) { ActivateSubtrees({root}); }

// Works in two phases: the whole set is marked active first, then the components are woken, so a
// hook that looks at another object sees it in its new state. The caller must make sure that the
// parents are active, since this checks only the roots themselves and what lies below them.
void World::ActivateSubtrees(const std::vector<Object*>& roots) {
    structureDirty_ = true;
    std::vector<Component*> comps;
    for (Object* root : roots) {
        std::vector<Object*> stack{root};
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            // A branch switched off by its own flag is left out with everything under it.
            if (o->IsDestroyed() || !o->activeSelf_) continue;
            o->activeInHierarchy_ = true;
            for (auto& c : o->components_) comps.push_back(c.get());
            for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
        }
    }
    // Types with a lower order wake first across all the roots. Equal ones keep tree order, which
    // is why the sort must be stable.
    std::stable_sort(comps.begin(), comps.end(),
                     [](const Component* a, const Component* b) { return a->type_->order < b->type_->order; });
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& ref : refs) {
        Component* c = ref.get();
        // An earlier hook may have destroyed this component or deactivated its object.
        if (c && c->object_->activeInHierarchy()) Wake(c);
    }
}

void World::DeactivateSubtree(Object* root) {
    structureDirty_ = true;
    std::vector<Object*> stack{root};
    std::vector<Component*> comps;
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        // A branch that is already inactive had its OnDisable calls when it was deactivated.
        if (!o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = false;
        for (auto& c : o->components_) comps.push_back(c.get());
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& ref : refs) {
        Component* c = ref.get();
        if (!c) continue;
        // Inside a hidden tree the sequences are kept and stand paused; elsewhere deactivation
        // ends them for good.
        if (!c->object_->InsideHidden()) StopCoroutinesOf(c);
        if (c->enableCalled_) {
            c->enableCalled_ = false;
            c->OnDisable();
        }
    }
}

// Stores copies of the name and the argument, to be sent by DeliverKeptMessages once the target is
// active again.
void World::KeepMessage(Object* target, std::string_view op, const Value& arg) {
    keptMessages_.push_back(KeptMessage{Ref<Object>(target), std::string(op), arg});
}

// For a tree whose pause should not be resumed: it ends the sequences owned at or below root and
// drops the messages kept for them. Messages whose target is gone are cleared out on the way.
void World::EndPausedUnder(Object* root) {
    auto under = [root](const Object* o) { return o == root || o->IsChildOf(root); };
    for (auto& e : coroutines_) {
        const Component* owner = e->owner.get();
        if (e->finished || !owner || !under(owner->object_)) continue;
        EndEntry(*e);
    }
    std::erase_if(keptMessages_, [&](const KeptMessage& m) {
        const Object* o = m.target.get();
        return !o || under(o);
    });
}

void World::DeliverKeptMessages() {
    if (keptMessages_.empty()) return;
    // Messages are sorted out before the first is sent, because a handler may call KeepMessage,
    // which adds to the list. The ones still waiting go back first and are not overwritten by such
    // additions. Sending keeps the order in which they were stored.
    std::vector<KeptMessage> due;
    std::vector<KeptMessage> still;
    for (auto& m : keptMessages_) {
        Object* o = m.target.get();
        if (!o || o->IsDestroyed()) continue;
        if (o->activeInHierarchy()) {
            due.push_back(std::move(m));
        } else if (o->InsideHidden()) {
            still.push_back(std::move(m));
        }  // else deactivated for good meanwhile: the message is dropped as any to an inactive object
    }
    keptMessages_ = std::move(still);
    for (auto& m : due) {
        if (Object* o = m.target.get()) o->SendMessage(m.op, m.arg, Receiver::Optional);
    }
}

void World::RunStarts() {
    if (pendingStart_.empty()) return;
    std::vector<Ref<Component>> batch;
    // Components woken by a start hook land in the emptied list and start in the next frame.
    batch.swap(pendingStart_);
    std::vector<Component*> live;
    for (auto& r : batch) {
        if (Component* c = r.get()) live.push_back(c);
    }
    std::stable_sort(live.begin(), live.end(), [](const Component* a, const Component* b) {
        // Sorted by type order, then by place in the tree. Two components of one object count as
        // equal, and the stable sort keeps them in the order they were queued.
        if (a->type_->order != b->type_->order) return a->type_->order < b->type_->order;
        if (a->object_ == b->object_) return false;
        return HierarchyLess(a->object_, b->object_);
    });
    std::vector<Ref<Component>> refs(live.begin(), live.end());
    for (auto& ref : refs) {
        Component* c = ref.get();
        if (!c) continue;
        // Cleared even when the start is put off, so that Wake can queue the component again.
        c->startQueued_ = false;
        if (c->started_) continue;
        if (!c->enableCalled_ || !c->object_->activeInHierarchy()) continue;  // queued again on activation
        c->started_ = true;
        c->OnStart();
    }
}

void World::RebuildLists() {
    updateList_.clear();
    fixedList_.clear();
    std::vector<std::pair<int, Component*>> upd, fix;
    std::vector<Object*> stack;
    // Walks the tree parent first, skipping inactive branches, so after the stable sort components
    // of equal order run in tree order. Disabled or unstarted ones are listed too, because
    // ShouldTick decides at the moment of the call.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components_) {
            if (c->type_->hasUpdate) upd.emplace_back(c->type_->order, c.get());
            if (c->type_->hasFixedUpdate) fix.emplace_back(c->type_->order, c.get());
        }
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
    auto byOrder = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(upd.begin(), upd.end(), byOrder);
    std::stable_sort(fix.begin(), fix.end(), byOrder);
    for (auto& p : upd) updateList_.push_back(p.second);
    for (auto& p : fix) fixedList_.push_back(p.second);
    structureDirty_ = false;
}

namespace {
// Asked right before each call, so a component switched off earlier in the same frame gets no
// further update.
bool ShouldTick(const Component* c) {
    return c->started() && c->IsActiveAndEnabled();
}
}  // namespace

void World::RunFixed(float dt) {
    fixedAccumulator_ += dt;
    const float step = config_.fixedStep;
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over; the next such
    // frame has 0.06 and runs three. The small tolerance keeps rounding from pushing a due step
    // into the next frame. The step must be above zero or this loop does not end.
    while (fixedAccumulator_ + 1e-6f >= step) {
        fixedAccumulator_ -= step;
        // Checked at each step, because the one before may have changed the tree.
        if (structureDirty_) RebuildLists();
        const std::size_t n = fixedList_.size();
        for (std::size_t i = 0; i < n && i < fixedList_.size(); ++i) {
            Component* c = fixedList_[i];
            if (ShouldTick(c)) c->OnFixedUpdate();
        }
    }
}

void World::RunUpdates() {
    if (structureDirty_) RebuildLists();
    // Objects are freed only at the end of the frame, so the pointers stay valid while
    // updates destroy or create things; the list is rebuilt for the next frame.
    const std::vector<Component*> list = updateList_;
    for (Component* c : list) {
        if (ShouldTick(c)) c->OnUpdate();
    }
}

// ---------------------------------------------------------------------------
// Timed sequences

CoroutineId World::StartCoroutine(Component* owner, Co co) {
    // An empty sequence gives 0 without an error. Otherwise the sequence runs at once, up to its
    // first wait, before the id is returned, so it may already be finished when the caller gets
    // the id.
    if (!co) return 0;
    if (!owner || owner->IsDestroyed() || !owner->object_->activeInHierarchy()) {
        log_.Error("timed sequence not started: " +
                   (owner ? "\"" + owner->object_->Path() + "\" is inactive" : std::string("no owner")));
        return 0;
    }
    auto entry = std::make_unique<CoEntry>();
    entry->id = nextCoroutineId_++;
    entry->handle = co.Release();
    entry->owner = Ref<Component>(owner);
    entry->ownerRaw = owner;
    // Entries live behind pointers, so this one stays put even if the sequence starts others and
    // the list grows.
    CoEntry* raw = entry.get();
    coroutines_.push_back(std::move(entry));
    const CoroutineId id = raw->id;
    ResumeEntry(*raw);
    return id;
}

// Runs a sequence to its next wait and records what it waits for. It returns false when the
// sequence has ended by finishing, being stopped from within or throwing; its frame is then
// already destroyed.
bool World::ResumeEntry(CoEntry& e) {
    e.running = true;
    e.handle.resume();
    e.running = false;
    auto& promise = e.handle.promise();
    if (promise.error) {
        // The coroutine stored the exception in its promise. Throwing it again here is how its
        // text is reached, and it goes no further than the log.
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& ex) {
            log_.Error(std::string("timed sequence stopped by an exception: ") + ex.what());
        } catch (...) {
            log_.Error("timed sequence stopped by an exception");
        }
        e.cancelled = true;
    }
    if (e.cancelled || e.handle.done()) {
        e.handle.destroy();
        e.handle = {};
        e.finished = true;
        return false;
    }
    e.frameSuspended = frame_;
    e.child = 0;
    switch (promise.wait) {
        // A wait of 0.5 seconds begun at time 10.0 falls due at 10.5.
        case WaitKind::Seconds: e.deadline = time_ + promise.seconds; break;
        case WaitKind::Child: {
            // The handle is taken out of the promise, so that the new entry is the only one to
            // destroy it.
            Co::Handle childHandle = std::exchange(promise.child, {});
            Component* owner = e.owner.get();
            if (childHandle && owner) {
                auto child = std::make_unique<CoEntry>();
                child->id = nextCoroutineId_++;
                child->handle = childHandle;
                child->owner = e.owner;
                child->ownerRaw = owner;
                CoEntry* raw = child.get();
                // Recorded before the child runs, so if the child stops its parent during its
                // first stretch, StopCoroutine finds the child too.
                e.child = raw->id;
                coroutines_.push_back(std::move(child));
                ResumeEntry(*raw);
            } else if (childHandle) {
                childHandle.destroy();
            }
            break;
        }
        default: break;
    }
    return true;
}

void World::ResumeCoroutines(bool endOfFrame) {
    // Sequences started during this pass are added behind this count and wait for a later pass;
    // they have already run to their first wait.
    const std::size_t n = coroutines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        CoEntry* e = coroutines_[i].get();
        if (e->finished || !e->handle) continue;
        Component* owner = e->owner.get();
        if (owner && !owner->object_->activeInHierarchy() && owner->object_->InsideHidden()) {
            // Paused while hidden: its clock stands still too.
            if (!endOfFrame) e->deadline += deltaTime_;
            continue;
        }
        // An owner that is gone or inactive without being hidden ends the sequence, and
        // reactivation does not bring it back.
        if (!owner || !owner->object_->activeInHierarchy()) {
            e->handle.destroy();
            e->handle = {};
            e->finished = true;
            continue;
        }
        const auto& promise = e->handle.promise();
        bool ready = false;
        if (endOfFrame) {
            // The suspension frame is not looked at here, so a wait for the end of the frame ends
            // in the frame that began it. When a sequence asks for it again in this pass, its turn
            // is over until the next frame.
            ready = promise.wait == WaitKind::EndOfFrame;
        } else if (e->frameSuspended != frame_) {
            switch (promise.wait) {
                case WaitKind::NextFrame:
                case WaitKind::None: ready = true; break;
                case WaitKind::Seconds: ready = time_ + 1e-6 >= e->deadline; break;
                case WaitKind::Until: ready = !promise.until || promise.until(); break;
                case WaitKind::Child: {
                    ready = true;
                    // A child that is finished, or already erased from the list, no longer holds
                    // the parent. The child sits behind its parent in the list, so one that
                    // finishes in this pass lets the parent go on in the next frame.
                    for (auto& other : coroutines_) {
                        if (other->id == e->child && !other->finished) {
                            ready = false;
                            break;
                        }
                    }
                    break;
                }
                case WaitKind::EndOfFrame: ready = false; break;
            }
        }
        if (ready) ResumeEntry(*e);
    }
    if (endOfFrame) {
        // Erased only here, after the loop, so positions do not shift during a walk.
        coroutines_.erase(std::remove_if(coroutines_.begin(), coroutines_.end(),
                                         [](const auto& e) { return e->finished; }),
                          coroutines_.end());
    }
}

// A running sequence ends when it next suspends; any other at once.
void World::EndEntry(CoEntry& e) {
    // ResumeEntry looks at this mark when the coroutine hands back control, and frees the frame
    // then.
    if (e.running) {
        e.cancelled = true;
    } else {
        e.handle.destroy();
        e.handle = {};
        e.finished = true;
    }
}

void World::StopCoroutine(CoroutineId id) {
    // A sequence waiting on a child sequence takes the child down with it.
    while (id != 0) {
        // If A waits for B and B for C, stopping A ends B and C in turn. The child id is read
        // before the entry is ended. An unknown or finished id ends the loop at once.
        CoroutineId child = 0;
        for (auto& e : coroutines_) {
            if (e->id != id || e->finished) continue;
            child = e->child;
            EndEntry(*e);
        }
        id = child;
    }
}

void World::StopCoroutinesOf(const Component* owner) {
    for (auto& e : coroutines_) {
        // A child sequence has the same owner as its parent, so this ends whole chains without
        // following the child ids.
        if (e->ownerRaw != owner || e->finished) continue;
        EndEntry(*e);
    }
}

// A parent waiting for its child counts as well as the child. Paused sequences are left out, so a
// hidden tree does not make IsBusy report true.
std::size_t World::RunningCoroutineCount() const {
    std::size_t n = 0;
    for (const auto& e : coroutines_) {
        if (e->finished) continue;
        const Component* owner = e->owner.get();
        if (owner && !owner->object_->activeInHierarchy() && owner->object_->InsideHidden()) continue;  // paused
        ++n;
    }
    return n;
}

bool World::IsBusy() const {
    // Components waiting for their start step count too: what was just built has not
    // had its first frame yet. Endless tweens (a swinging arrow) never end, so they
    // do not make the world busy.
    return RunningCoroutineCount() > 0 || tweens_->ActiveCount(false) > 0 || !pendingStart_.empty();
}

// ---------------------------------------------------------------------------
// Building from files

// A setting that names an object by its world path waits for the end of the
// outermost build, when every file of it has been built.
struct LateSetting {
    // A plain pointer, which stays good because Build removes the late settings of an entry it
    // gives up on.
    Component* component;
    const TypeInfo::Loader* loader;
    std::string key;
    std::string typeName;
    std::string objectName;
    std::string file;
    nlohmann::json value;
};

namespace {
// True when any "ref" at any depth is a string starting with '/'. {"ref": "/Room/Door"} counts,
// {"ref": "Door"} does not, and arrays and the other keys of an object are searched too.
bool HasAbsoluteRef(const nlohmann::json& j) {
    if (j.is_object()) {
        auto it = j.find("ref");
        if (it != j.end() && it->is_string()) {
            const auto& s = it->get_ref<const std::string&>();
            if (!s.empty() && s.front() == '/') return true;
        }
        for (const auto& [k, v] : j.items()) {
            if (HasAbsoluteRef(v)) return true;
        }
    } else if (j.is_array()) {
        for (const auto& v : j) {
            if (HasAbsoluteRef(v)) return true;
        }
    }
    return false;
}
}  // namespace

// Turns the JSON of one file into objects. A nested template gets a builder and a context of its
// own, so its references and error lines belong to its own file, while the lists of contexts and
// late settings are shared by the whole build.
struct World::Builder {
    World& world;
    BuildContext& ctx;
    // Held by pointer, so a builder's reference to its context survives when the list grows.
    std::vector<std::unique_ptr<BuildContext>>& nested;
    std::vector<LateSetting>& late;

    void Error(const std::string& text) { world.log().Error(ctx.file + ": " + text); }

    // An object's own keys go through the settings' codecs, so a wrong value reads the
    // same way everywhere: one line naming the file, the object and the key, and the
    // object keeps what it had.
    template <class F>
    bool ReadKey(const json& j, const char* key, const std::string& owner, F& out) {
        auto it = j.find(key);
        // An absent key is no error: the object keeps its default or what its template gave it.
        if (it == j.end()) return false;
        std::string err;
        if (LoadSetting(out, *it, ctx, err)) return true;
        Error("\"" + std::string(key) + "\" of " + owner + " " + err);
        return false;
    }
    static std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

    // Builds an object tree detached from any parent; nothing is activated yet.
    std::unique_ptr<Object> Build(const json& j, int depth) {
        // Nothing in a file may end the program: what the checks below miss still
        // becomes one error line, and the entry is left out, together with the
        // reference resolutions and late settings it queued into what is now freed.
        const std::size_t queued = ctx.deferred.size();
        const std::size_t waiting = late.size();
        try {
            return BuildChecked(j, depth);
        } catch (const std::exception& e) {
            ctx.deferred.erase(ctx.deferred.begin() + static_cast<std::ptrdiff_t>(queued), ctx.deferred.end());
            late.erase(late.begin() + static_cast<std::ptrdiff_t>(waiting), late.end());
            Error(std::string("an object entry cannot be read: ") + e.what());
            return nullptr;
        }
    }

    std::unique_ptr<Object> BuildChecked(const json& j, int depth) {
        if (!j.is_object()) {
            Error("an object entry must be a JSON object");
            return nullptr;
        }
        // Templates inside templates count toward the depth as well as children, so a template
        // that names itself ends here with an error instead of exhausting the stack.
        if (depth > 64) {
            Error("objects nested too deeply");
            return nullptr;
        }
        std::unique_ptr<Object> obj;
        if (j.contains("template")) {
            // The template is built in full first, and the entry's own keys are then applied on
            // top of it.
            obj = BuildNested(j["template"], depth);
            if (!obj) return nullptr;
        } else {
            obj = std::make_unique<Object>(world, "Object");
        }
        Apply(*obj, j, depth);
        return obj;
    }

    std::unique_ptr<Object> BuildNested(const json& pathJson, int depth) {
        if (!pathJson.is_string()) {
            Error("\"template\" expects a path");
            return nullptr;
        }
        const std::string path = pathJson.get<std::string>();
        const ParsedFile& file = world.templates().Get(path);
        if (!file.json) {
            Error("template \"" + path + "\" " + file.error + " (" + file.file + ")");
            return nullptr;
        }
        nested.push_back(std::make_unique<BuildContext>());
        BuildContext& inner = *nested.back();
        inner.file = file.file;
        inner.errorSink = ctx.errorSink;
        inner.world = &world;
        Builder sub{world, inner, nested, late};
        auto obj = sub.Build(*file.json, depth + 1);
        if (obj) inner.roots.push_back(obj.get());
        // The template's references name its own objects, which all exist now. Resolve them
        // before the entry's overrides apply: an override may load a reference setting
        // again (a reloaded vector frees what these would write into) and must win.
        if (obj) {
            for (auto& d : inner.deferred) d();
        }
        // Emptied because the outermost build runs the leftover resolutions of every nested
        // context, and these have been run.
        inner.deferred.clear();
        return obj;
    }

    void Apply(Object& obj, const json& j, int depth) {
        std::string name = obj.name();
        // The name is read first, so later error lines use the new one.
        if (ReadKey(j, "name", Quoted(obj.name()), name)) obj.SetName(name);
        const std::string owner = Quoted(obj.name());
        // Written straight into the field, past the tag index. RegisterTags enters the final tag
        // once the tree is complete, so a template's tag that was overridden does not get indexed.
        ReadKey(j, "tag", owner, obj.tag_);
        ReadKey(j, "active", owner, obj.activeSelf_);
        glm::vec3 v;
        if (ReadKey(j, "position", owner, v)) obj.SetLocalPosition(v);
        if (ReadKey(j, "rotation", owner, v)) obj.SetLocalEulerAngles(v);
        if (ReadKey(j, "scale", owner, v)) obj.SetLocalScale(v);
        if (j.contains("components")) {
            const json& comps = j["components"];
            if (!comps.is_array()) {
                Error("\"components\" of \"" + obj.name() + "\" must be an array");
            } else {
                for (const json& cj : comps) AddComponent(obj, cj);
            }
        }
        if (j.contains("children")) {
            const json& kids = j["children"];
            if (!kids.is_array()) {
                Error("\"children\" of \"" + obj.name() + "\" must be an array");
            } else {
                for (const json& kj : kids) {
                    // An entry that fails is left out and its siblings are still built. New
                    // children come after those that the template brought.
                    auto child = Build(kj, depth + 1);
                    if (!child) continue;
                    child->parent_ = &obj;
                    obj.children_.push_back(std::move(child));
                }
            }
        }
    }

    void AddComponent(Object& obj, const json& cj) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            Error("a component of \"" + obj.name() + "\" has no \"type\"");
            return;
        }
        const std::string typeName = cj["type"].get<std::string>();
        const TypeInfo* type = ComponentRegistry::Instance().Find(typeName);
        if (!type || !type->factory) {
            Error("unknown component type \"" + typeName + "\" on \"" + obj.name() + "\"");
            return;
        }
        // If the object already has this type (from a nested template), the settings
        // apply to that one instead of adding a second.
        Component* c = detail::FindComponentByTypeName(&obj, typeName);
        bool add = false;
        const std::string owner = typeName + " on " + Quoted(obj.name());
        ReadKey(cj, "add", owner, add);
        if (!c || add) c = obj.AddComponentByType(*type);
        // Set directly, without the hooks that a later change would trigger; Wake reads it when
        // the tree goes live.
        ReadKey(cj, "enabled", owner, c->enabled_);
        if (!cj.contains("settings")) return;
        const json& settings = cj["settings"];
        if (!settings.is_object()) {
            Error("\"settings\" of " + typeName + " must be an object");
            return;
        }
        for (auto it = settings.begin(); it != settings.end(); ++it) {
            auto f = type->fields.find(it.key());
            if (f == type->fields.end()) {
                Error("unknown setting \"" + it.key() + "\" of " + typeName + " on \"" + obj.name() + "\"");
                continue;
            }
            // A later load of the same setting (an override) replaces a waiting one.
            std::erase_if(late, [&](const LateSetting& l) { return l.component == c && l.key == it.key(); });
            if (HasAbsoluteRef(it.value())) {
                // The value is copied, and the names are kept for the error line, since this
                // builder's context is not used when the setting is finally loaded.
                late.push_back({c, &f->second, it.key(), typeName, obj.name(), ctx.file, it.value()});
                continue;
            }
            std::string err;
            ctx.where = "setting \"" + it.key() + "\" of " + typeName + " on \"" + obj.name() + "\"";
            if (!f->second(*c, it.value(), ctx, err)) Error(ctx.where + " " + err);
            ctx.where.clear();
        }
    }
};

namespace {
void RegisterTags(World& world, Object* o) {
    if (!o->tag().empty()) world.TagChanged(o, "", o->tag());
    for (std::size_t i = 0; i < o->ChildCount(); ++i) RegisterTags(world, o->GetChild(i));
}
}  // namespace

void World::LoadLateSettings(std::vector<LateSetting>& late) {
    // Each setting gets a fresh context that knows the world but has no roots of its own, and its
    // resolutions run before the next setting is loaded.
    for (LateSetting& l : late) {
        BuildContext ctx;
        ctx.file = l.file;
        ctx.world = this;
        ctx.errorSink = [this](const std::string& text) { log_.Error(text); };
        ctx.where = "setting \"" + l.key + "\" of " + l.typeName + " on \"" + l.objectName + "\"";
        std::string err;
        if (!(*l.loader)(*l.component, l.value, ctx, err)) log_.Error(l.file + ": " + ctx.where + " " + err);
        for (auto& d : ctx.deferred) d();
    }
    late.clear();
}

// Builds one tree and makes it live, or returns null when its top entry fails. The tree first
// becomes a root of the world, gets its tags indexed and its references resolved, then moves under
// the parent, and only then wakes, so no hook sees an unresolved reference or a temporary
// position.
Object* World::BuildTemplateJson(const void* jsonPtr, const std::string& file, Object* parent, bool worldPositionStays,
                                 bool place, const glm::vec3& position, const glm::quat& rotation) {
    const json& j = *static_cast<const json*>(jsonPtr);
    BuildContext ctx;
    ctx.file = file;
    ctx.errorSink = [this](const std::string& text) { log_.Error(text); };
    ctx.world = this;
    std::vector<std::unique_ptr<BuildContext>> nested;
    std::vector<LateSetting> late;
    Builder builder{*this, ctx, nested, late};
    std::unique_ptr<Object> root = builder.Build(j, 0);
    if (!root) return nullptr;
    Object* raw = root.get();
    ctx.roots.push_back(raw);
    // Components attached during the build saw an inactive object; the tree goes live
    // below once every reference is resolved.
    raw->parent_ = nullptr;
    roots_.push_back(std::move(root));
    // Tags are entered before references are resolved, so the lookups find the new objects.
    RegisterTags(*this, raw);
    for (auto& d : ctx.deferred) d();
    for (auto& n : nested) {
        for (auto& d : n->deferred) d();
    }
    LoadLateSettings(late);
    // Move under the parent without waking anything yet.
    if (parent) {
        // With no parent yet, the local pose is also the world pose. If the file says x = 1 and
        // the plain, unrotated parent stands at x = 5, keeping the world position gives a local x
        // of -4; otherwise the object ends up at world x = 6.
        const glm::vec3 p = raw->localPosition();
        const glm::quat r = raw->localRotation();
        const glm::vec3 s = raw->localScale();
        auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& q) { return q.get() == raw; });
        std::unique_ptr<Object> owned = std::move(*it);
        roots_.erase(it);
        owned->parent_ = parent;
        parent->children_.push_back(std::move(owned));
        if (worldPositionStays) {
            raw->SetPosition(p);
            raw->SetRotation(r);
            raw->SetLocalScale(s);
        }
    }
    // An explicit pose is set after the move, so it is in world space even under a parent and
    // replaces the one from the file.
    if (place) {
        raw->SetPosition(position);
        raw->SetRotation(rotation);
    }
    structureDirty_ = true;
    const bool parentActive = parent ? parent->activeInHierarchy() : true;
    // ActivateSubtree does not look at the parent, so that is checked here. Under an inactive
    // parent the tree sleeps until the parent is activated.
    if (raw->activeSelf() && parentActive) ActivateSubtree(raw);
    return raw;
}

Object* World::Instantiate(std::string_view path, Object* parent, bool worldPositionStays) {
    const ParsedFile& file = templates_->Get(path);
    if (!file.json) {
        log_.Error("template \"" + std::string(path) + "\" " + file.error + " (" + file.file + ")");
        return nullptr;
    }
    return BuildTemplateJson(file.json.get(), file.file, parent, worldPositionStays, false, {}, {});
}

Object* World::InstantiateAt(std::string_view path, const glm::vec3& position, const glm::quat& rotation,
                             Object* parent) {
    const ParsedFile& file = templates_->Get(path);
    if (!file.json) {
        log_.Error("template \"" + std::string(path) + "\" " + file.error + " (" + file.file + ")");
        return nullptr;
    }
    return BuildTemplateJson(file.json.get(), file.file, parent, false, true, position, rotation);
}

bool World::BuildScene(std::string_view name) {
    const std::string path = "Scenes/" + std::string(name);
    const ParsedFile& file = templates_->Get(path);
    if (!file.json) {
        log_.Error("scene \"" + std::string(name) + "\" " + file.error + " (" + file.file + ")");
        return false;
    }
    const json& j = *file.json;
    // The shape is checked before anything is built, so a refused file adds no objects.
    if (!j.is_object() || !j.contains("objects") || !j["objects"].is_array()) {
        log_.Error("scene \"" + std::string(name) + "\" has no \"objects\" array (" + file.file + ")");
        return false;
    }
    BuildContext ctx;
    ctx.file = file.file;
    ctx.pathsIncludeRoot = true;
    ctx.errorSink = [this](const std::string& text) { log_.Error(text); };
    ctx.world = this;
    std::vector<std::unique_ptr<BuildContext>> nested;
    std::vector<LateSetting> late;
    Builder builder{*this, ctx, nested, late};
    std::vector<Object*> built;
    for (const json& oj : j["objects"]) {
        auto root = builder.Build(oj, 0);
        // A root that cannot be built is logged and skipped; the scene still counts as built.
        if (!root) continue;
        Object* raw = root.get();
        ctx.roots.push_back(raw);
        built.push_back(raw);
        roots_.push_back(std::move(root));
        RegisterTags(*this, raw);
    }
    // Run after every root exists, so objects may refer to roots that come later in the file.
    for (auto& d : ctx.deferred) d();
    for (auto& n : nested) {
        for (auto& d : n->deferred) d();
    }
    LoadLateSettings(late);
    structureDirty_ = true;
    // One activation pass over the whole scene, so execution order holds across roots.
    std::vector<Object*> active;
    for (Object* r : built) {
        if (r->activeSelf()) active.push_back(r);
    }
    ActivateSubtrees(active);
    return true;
}

// Nothing is read yet: the caller keeps the status and watches it while AdvanceSceneLoad does the
// work. There is room for one pending load, so a new call replaces one that is still waiting,
// whose status then stops changing.
std::shared_ptr<const SceneLoad> World::LoadSceneAsync(std::string name) {
    auto status = std::make_shared<SceneLoad>();
    status->name = std::move(name);
    pendingLoad_ = std::make_unique<PendingLoad>();
    pendingLoad_->status = status;
    return status;
}

void World::AdvanceSceneLoad() {
    if (!pendingLoad_) return;
    PendingLoad& load = *pendingLoad_;
    SceneLoad& s = *load.status;
    // One stage per frame: the first reads the file and reports 0.45, the second reports 0.9, and
    // the third swaps the scenes and reports 1.0.
    switch (load.stage++) {
        case 0: {
            const ParsedFile& file = templates_->Get("Scenes/" + s.name);
            if (!file.json) {
                log_.Error("scene \"" + s.name + "\" " + file.error + " (" + file.file + ")");
                // A file that cannot be read ends the load here, with the current scene untouched.
                s.failed = true;
                s.done = true;
                pendingLoad_.reset();
                return;
            }
            s.progress = 0.45f;
            return;
        }
        case 1: s.progress = 0.9f; return;
        default: {
            for (const auto& r : roots_) {
                // The old roots are only marked here and are freed at the end of this frame, so
                // for a while they stand beside the new ones. Find skips them, and persistent
                // roots stay.
                if (!r->persistent() && !r->IsDestroyed()) Destroy(r.get());
            }
            const bool ok = BuildScene(s.name);
            s.progress = 1.0f;
            s.failed = !ok;
            s.done = true;
            pendingLoad_.reset();
            return;
        }
    }
}

}  // namespace engine
