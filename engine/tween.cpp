/*
 * Runs tweens and sequences that live in reusable slots and are reached through handles of slot
 * and generation. Update advances the top-level nodes in creation order; Goto puts a node at a
 * given time, and a node that reached its end is killed before its completion callback runs.
 * Killing bumps the generation, which makes old handles and order_ entries stale at once, while
 * the slot itself waits in dead_ until ReleaseDead resets it. Callbacks may create or kill tweens
 * at nearly any point, so the code looks a node up again, or checks that it is alive, after
 * running them.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "engine/object.h"
#include "engine/tween_internal.h"
#include "engine/world.h"

namespace engine {

using detail::kEpsilon;
using detail::kMaxWrapsPerUpdate;

TweenManager::TweenManager(World& world) : world_(world) {}
TweenManager::~TweenManager() = default;

// Gives null for a slot out of range, a dead node, or a slot that has been reused since the handle
// was made.
TweenManager::Node* TweenManager::Resolve(std::uint32_t slot, std::uint32_t gen) const {
    if (slot >= nodes_.size()) return nullptr;
    Node* n = nodes_[slot].get();
    return n->live && n->gen == gen ? n : nullptr;
}

bool TweenManager::Alive(const Node& n, std::uint32_t gen) const { return n.live && n.gen == gen; }

bool TweenManager::TargetAlive(const Node& n) const {
    if (!n.hasTarget) return true;
    // The token first: once it expired the target's memory is gone.
    return !n.token.expired() && !n.target->IsDestroyed();
}

void TweenManager::Warn(const char* text) { world_.log().Warning(std::string("tween: ") + text); }

// The nodes are held by pointer, so a reference to one stays good when a callback adds tweens and
// nodes_ grows. A reused slot keeps the generation raised by its last kill, so entries left in
// order_ from its former user do not match.
TweenManager::Node& TweenManager::NewNode() {
    std::uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(nodes_.size());
        nodes_.push_back(std::make_unique<Node>());
        nodes_.back()->slot = slot;
    }
    Node& n = *nodes_[slot];
    n.live = true;
    order_.push_back({slot, n.gen});
    return n;
}

Tween TweenManager::Create(const Lifetime* target, std::unique_ptr<TweenDriver> driver, float duration) {
    Node& n = NewNode();
    n.driver = std::move(driver);
    // Negative, infinite and NaN durations all become 0, so the time arithmetic that follows sees
    // finite values.
    n.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    if (target) {
        n.hasTarget = true;
        n.target = target;
        n.token = target->Token();
    }
    return Tween(this, n.slot, n.gen);
}

Tween TweenManager::ObjectTween(Object* object, std::unique_ptr<TweenDriver> driver, float duration,
                                const char* what) {
    if (!object) {
        world_.log().Error(std::string("tween ") + what + " on no object");
        return Tween();
    }
    return Create(object, std::move(driver), duration);
}

Sequence TweenManager::CreateSequence() {
    Node& n = NewNode();
    n.isSequence = true;
    n.ease = Ease::Linear;
    return Sequence(this, n.slot, n.gen);
}

// ---------------------------------------------------------------------------
// Playing

double TweenManager::FullDuration(const Node& n) const {
    // The delay counts once, not per loop: a delay of 0.5 and three loops of 2 seconds give 6.5.
    if (n.loops < 0) return std::numeric_limits<double>::infinity();
    const double one = n.isSequence ? n.length : n.duration;
    return n.delay + one * n.loops;
}

bool TweenManager::Goto(Node& n, double t) { return n.isSequence ? GotoSequence(n, t) : GotoTween(n, t); }

// Puts the tween at time t, counted from before the delay, and returns true once it has ended. The
// target has to be alive, which callers check first.
bool TweenManager::GotoTween(Node& n, double t) {
    if (!n.started) {
        if (t + kEpsilon < n.delay) return false;
        n.started = true;
        // Capture runs when the delay is over, not when the tween is created, so it sees the state
        // of that moment.
        n.driver->Capture();
    }
    const bool yoyo = n.loopType == LoopType::Yoyo;
    // After an even number of yoyo loops the tween is back where it started.
    const float finalShare = yoyo && n.loops > 0 && n.loops % 2 == 0 ? 0.0f : 1.0f;
    // A restarted tween is still marked started while it waits out its delay again; the clamp then
    // holds it at its start.
    const double run = std::max(0.0, t - n.delay);
    const double d = n.duration;
    if (d <= 0.0) {
        n.driver->Apply(finalShare);
        // Handled apart because the code below divides by d. An endless tween of no length does
        // not end by itself.
        return n.loops >= 0;
    }
    if (n.loops >= 0 && run + kEpsilon >= d * n.loops) {
        n.driver->Apply(finalShare);
        return true;
    }
    const double cycles = run / d;
    const double whole = std::floor(cycles);
    const double frac = cycles - whole;
    // Odd loops of a yoyo run backward: with a duration of 2 and a run of 2.5, cycles is 1.25,
    // whole is 1 and p is 0.75.
    const bool back = yoyo && (static_cast<std::int64_t>(whole) & 1) != 0;
    const float p = static_cast<float>(back ? 1.0 - frac : frac);
    n.driver->Apply(EaseValue(n.ease, p));
    return false;
}

void TweenManager::Rewind(Node& n) {
    n.done = false;
    if (!n.isSequence) {
        // A plain tween keeps its started flag, so a restart reuses what Capture took the first
        // time.
        if (n.started && TargetAlive(n)) n.driver->Apply(0.0f);
        return;
    }
    RewindItems(n);
    n.started = false;
    n.loop = 0;
}

void TweenManager::Update(float dt) {
    // Written as a negated comparison so that NaN is caught as well; such a step counts as 0.
    if (!(dt > 0.0f) || !std::isfinite(dt)) dt = 0.0f;
    Busy busy(*this);
    // Tweens created from here on (by completions) are appended and first move next frame.
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Copied, since a callback may append to order_ and move its storage.
        const Entry e = order_[i];
        Node& n = *nodes_[e.slot];
        if (!Alive(n, e.gen) || n.nested) continue;
        if (!TargetAlive(n)) {
            // Comes before the pause test, so a paused tween is dropped too once its target has
            // died.
            KillNode(n);
            continue;
        }
        if (n.paused) continue;
        n.time += dt;
        const bool end = Goto(n, n.time);
        if (!Alive(n, e.gen) || !end) continue;
        // Dead before the completion runs, so the completion sees it inactive and may
        // start a new tween on the same value.
        std::function<void()> fn = std::move(n.onComplete);
        KillNode(n);
        if (fn) fn();
    }
    // Stale entries are removed after the loop, because erasing them earlier would shift the
    // indices it walks.
    order_.erase(std::remove_if(order_.begin(), order_.end(),
                                [this](const Entry& e) { return !Resolve(e.slot, e.gen); }),
                 order_.end());
}

std::size_t TweenManager::ActiveCount(bool includeEndless) const {
    std::size_t n = 0;
    for (const Entry& e : order_) {
        const Node* node = Resolve(e.slot, e.gen);
        // A sequence counts as one; the tweens nested in it are not counted.
        if (!node || node->nested || node->paused || !TargetAlive(*node)) continue;
        if (!includeEndless && node->loops < 0) continue;
        ++n;
    }
    return n;
}

// ---------------------------------------------------------------------------
// Killing

void TweenManager::KillNode(Node& n) {
    if (!n.live) return;
    n.live = false;
    // From here on handles no longer resolve, even though the node's contents remain until its
    // release.
    ++n.gen;
    if (n.isSequence) {
        for (const Node::Item& item : n.items) {
            if (item.slot == kNone) continue;
            if (Node* c = Resolve(item.slot, item.gen)) KillNode(*c);
        }
    }
    dead_.push_back(n.slot);
    // While busy_ is above zero the slot stays in dead_, so callers further up the stack can still
    // use their reference to the node.
    if (busy_ == 0) ReleaseDead();
}

// Jumps to the end, kills the node and then runs its completion. If the target is already gone,
// nothing is applied and no completion runs.
void TweenManager::CompleteAndKill(Node& n) {
    Busy busy(*this);
    if (!TargetAlive(n)) {
        KillNode(n);
        return;
    }
    const std::uint32_t gen = n.gen;
    if (n.loops < 0) {
        // Endless: the loop in progress is the last.
        const double one = n.isSequence ? n.length : n.duration;
        const double run = std::max(0.0, n.time - n.delay);
        // With a length of 2, no delay and a time of 5, floor(2.5) + 1 gives 3 loops, so the end
        // lies at 6. The cap keeps the value within int.
        n.loops = one > 0.0 ? static_cast<int>(std::min(std::floor(run / one) + 1.0, 1e9)) : 1;
    }
    Goto(n, FullDuration(n));
    if (!Alive(n, gen)) return;  // killed by a callback on the way
    std::function<void()> fn;
    if (!n.done) fn = std::move(n.onComplete);
    KillNode(n);
    if (fn) fn();
}

void TweenManager::ReleaseDead() {
    // Releasing drops callbacks, whose captures may kill more tweens; those land in
    // dead_ again and are picked up by the next round.
    while (!dead_.empty()) {
        std::vector<std::uint32_t> batch;
        batch.swap(dead_);
        for (std::uint32_t slot : batch) {
            Node& n = *nodes_[slot];
            const std::uint32_t gen = n.gen;
            Node fresh;
            fresh.slot = slot;
            fresh.gen = gen;
            // The old contents move into fresh and are destroyed at the end of this pass, when the
            // node is already clean and its slot free. The generation is carried over so that old
            // handles still fail.
            std::swap(n, fresh);
            freeSlots_.push_back(slot);
        }
    }
}

std::size_t TweenManager::KillAll(bool complete) {
    Busy busy(*this);
    // Works on a copy, so tweens started by completions are left running; each entry is resolved
    // again because an earlier callback may have killed it.
    const std::vector<Entry> entries = order_;
    std::size_t killed = 0;
    for (const Entry& e : entries) {
        Node* n = Resolve(e.slot, e.gen);
        if (!n || n->nested) continue;
        if (complete) {
            CompleteAndKill(*n);
        } else {
            KillNode(*n);
        }
        ++killed;
    }
    return killed;
}

// Unlike KillAll, this also reaches tweens nested in a sequence.
std::size_t TweenManager::KillTweensOf(const Lifetime* target, bool complete) {
    if (!target) return 0;
    Busy busy(*this);
    const std::vector<Entry> entries = order_;
    std::size_t killed = 0;
    for (const Entry& e : entries) {
        Node* n = Resolve(e.slot, e.gen);
        if (!n || !n->hasTarget || n->target != target) continue;
        if (complete) {
            CompleteAndKill(*n);
        } else {
            KillNode(*n);
        }
        ++killed;
    }
    return killed;
}

// ---------------------------------------------------------------------------
// Handles

// A tween whose target died is as good as dropped, even before the update drops it.
bool TweenManager::HandleActive(std::uint32_t slot, std::uint32_t gen) const {
    const Node* n = Resolve(slot, gen);
    return n && TargetAlive(*n);
}

bool TweenManager::HandlePlaying(std::uint32_t slot, std::uint32_t gen) const {
    const Node* n = Resolve(slot, gen);
    return n && TargetAlive(*n) && !n->paused;
}

void TweenManager::HandleSetEase(std::uint32_t slot, std::uint32_t gen, Ease ease) {
    if (Node* n = Resolve(slot, gen)) n->ease = ease;
}

void TweenManager::HandleSetDelay(std::uint32_t slot, std::uint32_t gen, float seconds) {
    if (Node* n = Resolve(slot, gen)) n->delay = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
}

void TweenManager::HandleSetLoops(std::uint32_t slot, std::uint32_t gen, int loops, LoopType type) {
    Node* n = Resolve(slot, gen);
    if (!n) return;
    if (loops == 0) loops = 1;
    if (loops < 0) loops = -1;
    // An endless child would have an infinite FullDuration, so it gets a single loop instead.
    if (loops < 0 && n->nested) {
        Warn("endless loops inside a sequence play once");
        loops = 1;
    }
    n->loops = loops;
    n->loopType = type;
}

void TweenManager::HandleOnComplete(std::uint32_t slot, std::uint32_t gen, std::function<void()> fn) {
    if (Node* n = Resolve(slot, gen)) n->onComplete = std::move(fn);
}

void TweenManager::HandlePause(std::uint32_t slot, std::uint32_t gen, bool paused) {
    Node* n = Resolve(slot, gen);
    // Nested nodes take no pause or restart of their own, since Update leaves them to their
    // sequence.
    if (n && !n->nested) n->paused = paused;
}

void TweenManager::HandleRestart(std::uint32_t slot, std::uint32_t gen) {
    Node* n = Resolve(slot, gen);
    if (!n || n->nested) return;
    Busy busy(*this);
    Rewind(*n);
    n->time = 0.0;
    n->paused = false;
}

void TweenManager::HandleKill(std::uint32_t slot, std::uint32_t gen, bool complete) {
    Node* n = Resolve(slot, gen);
    if (!n) return;
    Busy busy(*this);
    if (complete) {
        CompleteAndKill(*n);
    } else {
        KillNode(*n);
    }
}

void TweenManager::SequenceCallback(std::uint32_t slot, std::uint32_t gen, bool append, float at,
                                    std::function<void()> fn) {
    Node* s = Resolve(slot, gen);
    if (!s || !s->isSequence) return;
    if (s->started || s->nested) {
        Warn("a sequence that started or sits in another takes no more callbacks");
        return;
    }
    // Appending places the callback at the current end; otherwise the given time is used, with
    // negative or non-finite values taken as 0.
    const double when = append ? s->length : (std::isfinite(at) ? std::max(0.0f, at) : 0.0);
    s->items.push_back({when, kNone, 0, std::move(fn)});
    // A callback past the end stretches the sequence: one at 5 in a sequence of length 3 makes it
    // 5 long.
    s->length = std::max(s->length, when);
}

}  // namespace engine
