#pragma once
// Tweens: values that move over game time from where they are when the tween starts
// to an end value, through an ease. They belong to no object; the world's manager
// advances them once per frame after the component updates, in creation order, so
// of two tweens writing one property the later-created one wins.
//
//   auto& tweens = world.tweens();
//   engine::Tween t = tweens.LocalMove(door, {0, 2, 0}, 0.8f)
//                         .SetEase(engine::Ease::Linear)
//                         .OnComplete([] { ... });
//   t.Kill();                      // stops where it is, no completion
//
//   // Button feedback: out to 1.2 times and back, once, no overshoot.
//   tweens.PunchScale(button, glm::vec3(0.2f), 0.2f, 1, 0.0f).OnComplete([this] { Pressed(); });
//
//   // Camera move: position and rotation linear, field of view on the default ease.
//   engine::Sequence s = tweens.CreateSequence();
//   s.Append(tweens.LocalMove(camera, pos, 0.5f).SetEase(engine::Ease::Linear).OnComplete(done))
//    .Join(tweens.LocalRotate(camera, euler, 0.5f).SetEase(engine::Ease::Linear))
//    .Join(tweens.FloatTo(lens, [lens] { return lens->fov; }, [lens](float v) { lens->fov = v; }, 40.0f, 0.5f));
//   s.Kill();                      // e.g. when the screen that started it is destroyed
//
// Rules that hold everywhere:
// - Start values are read when a tween starts (its first update after the delay), so a
//   tween appended after another on the same object starts where that one ended.
// - The ease is out-quad unless SetEase names another; a sequence's own timeline is linear.
// - A finished tween leaves exactly its end value (the start value after an even number
//   of yoyo loops); a duration of 0 finishes at the next update.
// - A tween whose target died (destroyed, even only marked for the end of the frame) is
//   dropped without its completion. Inside a sequence only that tween is dropped; the
//   sequence keeps its timing, its callbacks and its completion.
// - Completions and callbacks may create and kill tweens, their own included. Tweens
//   created during an update first move at the next one.
// - Handles are small values. A handle whose tween finished, was killed or lost its
//   target is inert: its calls do nothing and IsActive() is false. Handles must not
//   outlive the world.
// - World::IsBusy() counts playing tweens: endless loops keep it busy, paused ones not.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/color.h"
#include "engine/ease.h"
#include "engine/ref.h"

namespace engine {

class World;
class Object;
class TweenManager;
class Tween;

namespace detail {
struct TweenDriver;
}

enum class LoopType {
    Restart,  // every loop runs from the start values to the end values
    Yoyo,     // every other loop runs back from the end values to the start values
};

enum class RotateMode {
    // To the Euler angles' orientation the shortest way (slerp-like); the angles are
    // only a way to name the orientation, so 370 is the same as 10.
    Shortest,
    // Euler components interpolated one by one from the read-back angles (0..360) to
    // the given ones, with no wrap-around: from 350 to 10 turns back through 180.
    Euler,
    // A turn BY the angles about the object's own axes, relative to its rotation at
    // the start (Z, then X, then Y). The angle is interpolated, so 720 turns twice.
    LocalAxisAdd,
};

struct ShakeOptions {
    int vibrato = 10;          // swings over the whole duration
    float randomness = 90.0f;  // degrees: how far each swing may stray from straight back
    bool fade = true;          // swings shrink towards the end
    std::uint64_t seed = 0;    // 0: drawn from world.random()
};

namespace detail {

// The controls tweens and sequences share. Every call on an inert handle is a no-op.
template <class Self>
class TweenControls {
public:
    // Not finished and not killed (a paused tween is active).
    bool IsActive() const;
    bool IsPlaying() const;  // active and not paused

    Self& SetEase(Ease ease);
    // Seconds before the tween starts; its start values are read when the delay is over.
    Self& SetDelay(float seconds);
    // loops: -1 endless, 0 or 1 once, n times. Inside a sequence endless counts as once.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart);
    // Sets (replaces) the completion, run once when the last loop ends.
    Self& OnComplete(std::function<void()> fn);
    // Pause, play and restart act on tweens updated on their own; a tween inside a
    // sequence follows its sequence.
    Self& Pause();
    Self& Play();
    // Back to the beginning (delay included) with the start values written back, playing.
    Self& Restart();
    // Stops the tween. With complete, first jumps to the end values (the end of the
    // current loop for endless loops; for a sequence running the callbacks and
    // completions on the way) and runs the completion.
    void Kill(bool complete = false);

    bool SameAs(const TweenControls& other) const {
        return manager_ == other.manager_ && slot_ == other.slot_ && gen_ == other.gen_;
    }

protected:
    TweenControls() = default;
    TweenControls(TweenManager* manager, std::uint32_t slot, std::uint32_t gen)
        : manager_(manager), slot_(slot), gen_(gen) {}

    TweenManager* manager_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t gen_ = 0;

    friend class engine::TweenManager;
};

}  // namespace detail

// A handle to one tween (or to a sequence, taken as a tween).
class Tween : public detail::TweenControls<Tween> {
public:
    Tween() = default;

private:
    Tween(TweenManager* manager, std::uint32_t slot, std::uint32_t gen) : TweenControls(manager, slot, gen) {}
    friend class TweenManager;
    friend class Sequence;
};

// A handle to a sequence: a timeline of tweens, intervals and callbacks. The sequence
// owns what it holds: a tween put in one is no longer updated on its own, and killing
// the sequence kills its tweens. Build it before its first update; a sequence that has
// started takes nothing more (a warning line says so). Set a tween's delay and loops
// before putting it in, as its place on the timeline is fixed then.
class Sequence : public detail::TweenControls<Sequence> {
public:
    Sequence() = default;

    // At the end of the timeline.
    Sequence& Append(Tween tween);
    // With the previous Append or Insert: same start time.
    Sequence& Join(Tween tween);
    // At a time from the start of the timeline.
    Sequence& Insert(float at, Tween tween);
    Sequence& AppendInterval(float seconds);
    // Callbacks run when the playhead reaches them going forward.
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float at, std::function<void()> fn);

    // The timeline's length (one loop, without the sequence's delay).
    float Length() const;

    operator Tween() const { return Tween(manager_, slot_, gen_); }

private:
    Sequence(TweenManager* manager, std::uint32_t slot, std::uint32_t gen) : TweenControls(manager, slot, gen) {}
    friend class TweenManager;
};

class TweenManager {
public:
    explicit TweenManager(World& world);
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // One frame of game time: called by World::Step after the component updates.
    void Update(float dt);
    // Tweens and sequences updated on their own that are alive and not paused; without
    // the endless ones (a swinging arrow, a blinking mark) on request.
    std::size_t ActiveCount(bool includeEndless = true) const;

    // Position: world, local, or one local axis.
    Tween Move(Object* object, const glm::vec3& to, float duration);
    Tween LocalMove(Object* object, const glm::vec3& to, float duration);
    Tween LocalMoveX(Object* object, float to, float duration);
    Tween LocalMoveY(Object* object, float to, float duration);
    Tween LocalMoveZ(Object* object, float to, float duration);

    // Rotation to (or by, see RotateMode) Euler degrees, in world or local space. With
    // LocalAxisAdd both turn about the object's own axes and mean the same.
    Tween Rotate(Object* object, const glm::vec3& euler, float duration, RotateMode mode = RotateMode::Shortest);
    Tween LocalRotate(Object* object, const glm::vec3& euler, float duration,
                      RotateMode mode = RotateMode::Shortest);

    // Local scale.
    Tween Scale(Object* object, const glm::vec3& to, float duration);
    Tween Scale(Object* object, float to, float duration);
    // Out to start + punch and back, swinging `vibrato` times in all; elasticity (0..1)
    // is how far the swings go past the start the other way. Ends exactly at the start
    // scale. With vibrato 1 and elasticity 0: out and back, no overshoot.
    Tween PunchScale(Object* object, const glm::vec3& punch, float duration, int vibrato = 10,
                     float elasticity = 1.0f);
    // A tap pulse: out to `rest` times `factor` and back to `rest`, `half` seconds each way
    // on the default ease. The object is set to its rest scale first, so a pulse cut off
    // earlier leaves nothing behind. The rest is the object's own (stand-ins carry their
    // size in their scale), never an absolute 1: the caller keeps it from the object's
    // creation rather than reading it mid-pulse.
    Sequence ScalePulse(Object* object, const glm::vec3& rest, float factor, float half);
    // Shakes the local position around its start by up to `strength` (per axis), ending
    // exactly at the start.
    Tween ShakePosition(Object* object, float duration, const glm::vec3& strength, ShakeOptions options = {});
    Tween ShakePosition(Object* object, float duration, float strength = 1.0f, ShakeOptions options = {});

    // Any value through a getter and a setter. The target is what the setter writes
    // into (a component, an object); once it dies the tween is dropped. A null target
    // means a value that never dies.
    Tween FloatTo(const Lifetime* target, std::function<float()> get, std::function<void(float)> set, float to,
                  float duration);
    Tween Vec3To(const Lifetime* target, std::function<glm::vec3()> get, std::function<void(glm::vec3)> set,
                 const glm::vec3& to, float duration);
    Tween ColorTo(const Lifetime* target, std::function<Color()> get, std::function<void(Color)> set,
                  const Color& to, float duration);
    // Only the alpha channel; r, g and b are read back each frame and left as they are.
    Tween AlphaTo(const Lifetime* target, std::function<Color()> get, std::function<void(Color)> set, float to,
                  float duration);

    Sequence CreateSequence();

    // Kills every tween and sequence, or those whose target is the given one (in
    // sequences too). Returns how many were killed.
    std::size_t KillAll(bool complete = false);
    std::size_t KillTweensOf(const Lifetime* target, bool complete = false);

private:
    struct Node;
    class Busy;
    template <class>
    friend class detail::TweenControls;
    friend class Sequence;

    struct Entry {
        std::uint32_t slot;
        std::uint32_t gen;
    };

    Node* Resolve(std::uint32_t slot, std::uint32_t gen) const;
    Tween Create(const Lifetime* target, std::unique_ptr<detail::TweenDriver> driver, float duration);
    Node& NewNode();
    Tween ObjectTween(Object* object, std::unique_ptr<detail::TweenDriver> driver, float duration, const char* what);

    // Playhead moves; each returns whether the node reached its end.
    bool GotoTween(Node& n, double t);
    bool GotoSequence(Node& s, double t);
    bool Goto(Node& n, double t);
    void MoveSequence(Node& s, double pos);
    void SweepSequence(Node& s, double to);
    void Rewind(Node& n);
    void RewindItems(Node& s);
    double FullDuration(const Node& n) const;
    bool TargetAlive(const Node& n) const;
    bool Alive(const Node& n, std::uint32_t gen) const;

    void KillNode(Node& n);
    void CompleteAndKill(Node& n);
    void ReleaseDead();
    void Warn(const char* text);

    // Handle operations.
    bool HandleActive(std::uint32_t slot, std::uint32_t gen) const;
    bool HandlePlaying(std::uint32_t slot, std::uint32_t gen) const;
    void HandleSetEase(std::uint32_t slot, std::uint32_t gen, Ease ease);
    void HandleSetDelay(std::uint32_t slot, std::uint32_t gen, float seconds);
    void HandleSetLoops(std::uint32_t slot, std::uint32_t gen, int loops, LoopType type);
    void HandleOnComplete(std::uint32_t slot, std::uint32_t gen, std::function<void()> fn);
    void HandlePause(std::uint32_t slot, std::uint32_t gen, bool paused);
    void HandleRestart(std::uint32_t slot, std::uint32_t gen);
    void HandleKill(std::uint32_t slot, std::uint32_t gen, bool complete);
    // Sequence building.
    enum class Place { Append, Join, Insert };
    void SequenceAdd(std::uint32_t slot, std::uint32_t gen, Place place, float at, Tween tween);
    void SequenceInterval(std::uint32_t slot, std::uint32_t gen, float seconds);
    void SequenceCallback(std::uint32_t slot, std::uint32_t gen, bool append, float at, std::function<void()> fn);
    float SequenceLength(std::uint32_t slot, std::uint32_t gen) const;

    World& world_;
    // Nodes are held by pointer so that references stay valid while callbacks create
    // tweens; a slot is reused only after its node was released at a safe point.
    std::vector<std::unique_ptr<Node>> nodes_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> dead_;  // killed, released when no update or completion runs
    std::vector<Entry> order_;         // creation order of everything ever made, compacted per update
    int busy_ = 0;                     // depth of updates and completions in progress
};

// ---------------------------------------------------------------------------

namespace detail {

template <class Self>
bool TweenControls<Self>::IsActive() const {
    return manager_ && manager_->HandleActive(slot_, gen_);
}
template <class Self>
bool TweenControls<Self>::IsPlaying() const {
    return manager_ && manager_->HandlePlaying(slot_, gen_);
}
template <class Self>
Self& TweenControls<Self>::SetEase(Ease ease) {
    if (manager_) manager_->HandleSetEase(slot_, gen_, ease);
    return static_cast<Self&>(*this);
}
template <class Self>
Self& TweenControls<Self>::SetDelay(float seconds) {
    if (manager_) manager_->HandleSetDelay(slot_, gen_, seconds);
    return static_cast<Self&>(*this);
}
template <class Self>
Self& TweenControls<Self>::SetLoops(int loops, LoopType type) {
    if (manager_) manager_->HandleSetLoops(slot_, gen_, loops, type);
    return static_cast<Self&>(*this);
}
template <class Self>
Self& TweenControls<Self>::OnComplete(std::function<void()> fn) {
    if (manager_) manager_->HandleOnComplete(slot_, gen_, std::move(fn));
    return static_cast<Self&>(*this);
}
template <class Self>
Self& TweenControls<Self>::Pause() {
    if (manager_) manager_->HandlePause(slot_, gen_, true);
    return static_cast<Self&>(*this);
}
template <class Self>
Self& TweenControls<Self>::Play() {
    if (manager_) manager_->HandlePause(slot_, gen_, false);
    return static_cast<Self&>(*this);
}
template <class Self>
Self& TweenControls<Self>::Restart() {
    if (manager_) manager_->HandleRestart(slot_, gen_);
    return static_cast<Self&>(*this);
}
template <class Self>
void TweenControls<Self>::Kill(bool complete) {
    if (manager_) manager_->HandleKill(slot_, gen_, complete);
}

}  // namespace detail

inline Sequence& Sequence::Append(Tween tween) {
    if (manager_) manager_->SequenceAdd(slot_, gen_, TweenManager::Place::Append, 0.0f, tween);
    return *this;
}
inline Sequence& Sequence::Join(Tween tween) {
    if (manager_) manager_->SequenceAdd(slot_, gen_, TweenManager::Place::Join, 0.0f, tween);
    return *this;
}
inline Sequence& Sequence::Insert(float at, Tween tween) {
    if (manager_) manager_->SequenceAdd(slot_, gen_, TweenManager::Place::Insert, at, tween);
    return *this;
}
inline Sequence& Sequence::AppendInterval(float seconds) {
    if (manager_) manager_->SequenceInterval(slot_, gen_, seconds);
    return *this;
}
inline Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (manager_) manager_->SequenceCallback(slot_, gen_, true, 0.0f, std::move(fn));
    return *this;
}
inline Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    if (manager_) manager_->SequenceCallback(slot_, gen_, false, at, std::move(fn));
    return *this;
}
inline float Sequence::Length() const { return manager_ ? manager_->SequenceLength(slot_, gen_) : 0.0f; }

}  // namespace engine
