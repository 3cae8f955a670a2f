#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "engine/object.h"
#include "engine/world.h"

namespace engine {

namespace detail {
// What a tween moves: reads its start values once, then writes the value for an eased
// share of the way. A share of exactly 0 writes the start values and exactly 1 the end
// values, so that ends are exact and not a float multiply away from them.
struct TweenDriver {
    virtual ~TweenDriver() = default;
    virtual void Capture() = 0;
    virtual void Apply(float share) = 0;
};
}  // namespace detail

namespace {

using detail::TweenDriver;

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
// Frame times are summed floats; a hair short of a boundary counts as on it, as the
// timed sequences do.
constexpr double kEpsilon = 1e-6;
// A loop shorter than a frame could wrap thousands of times in one update; past this
// many the rest are skipped rather than stalling the frame.
constexpr int kMaxWrapsPerUpdate = 1000;

float Mix(float a, float b, float s) {
    if (s == 0.0f) return a;
    if (s == 1.0f) return b;
    return a + (b - a) * s;
}
glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float s) {
    return {Mix(a.x, b.x, s), Mix(a.y, b.y, s), Mix(a.z, b.z, s)};
}
Color Mix(const Color& a, const Color& b, float s) {
    return {Mix(a.r, b.r, s), Mix(a.g, b.g, s), Mix(a.b, b.b, s), Mix(a.a, b.a, s)};
}

// From a to b about the axis of the smaller turn, for any share (overshooting eases
// go past b along the same path).
glm::quat ShortestWay(const glm::quat& a, const glm::quat& b, float s) {
    if (s == 0.0f) return a;
    if (s == 1.0f) return b;
    glm::quat d = glm::inverse(a) * b;
    if (d.w < 0.0f) d = -d;
    const float sinHalf = std::sqrt(std::max(0.0f, 1.0f - d.w * d.w));
    if (sinHalf < 1e-6f) return a;
    const float angle = 2.0f * std::acos(std::clamp(d.w, -1.0f, 1.0f));
    const glm::vec3 axis = glm::vec3(d.x, d.y, d.z) / sinHalf;
    return glm::normalize(a * glm::angleAxis(angle * s, axis));
}

class LocalMoveDriver final : public TweenDriver {
public:
    LocalMoveDriver(Object* o, const glm::vec3& to, int axis) : o_(o), to_(to), axis_(axis) {}
    void Capture() override { from_ = o_->localPosition(); }
    void Apply(float s) override {
        if (axis_ < 0) {
            o_->SetLocalPosition(Mix(from_, to_, s));
            return;
        }
        // One axis only, so that tweens on the other axes run alongside.
        glm::vec3 p = o_->localPosition();
        p[axis_] = Mix(from_[axis_], to_[axis_], s);
        o_->SetLocalPosition(p);
    }

private:
    Object* o_;
    glm::vec3 from_{0.0f}, to_;
    int axis_;
};

class MoveDriver final : public TweenDriver {
public:
    MoveDriver(Object* o, const glm::vec3& to) : o_(o), to_(to) {}
    void Capture() override { from_ = o_->position(); }
    void Apply(float s) override { o_->SetPosition(Mix(from_, to_, s)); }

private:
    Object* o_;
    glm::vec3 from_{0.0f}, to_;
};

class ScaleDriver final : public TweenDriver {
public:
    ScaleDriver(Object* o, const glm::vec3& to) : o_(o), to_(to) {}
    void Capture() override { from_ = o_->localScale(); }
    void Apply(float s) override { o_->SetLocalScale(Mix(from_, to_, s)); }

private:
    Object* o_;
    glm::vec3 from_{1.0f}, to_;
};

class RotateDriver final : public TweenDriver {
public:
    RotateDriver(Object* o, const glm::vec3& euler, bool local, RotateMode mode)
        : o_(o), euler_(euler), local_(local || mode == RotateMode::LocalAxisAdd), mode_(mode) {}
    void Capture() override {
        from_ = local_ ? o_->localRotation() : o_->rotation();
        fromEuler_ = EulerFromQuat(from_);
        to_ = QuatFromEuler(euler_);
    }
    void Apply(float s) override {
        glm::quat q = from_;
        switch (mode_) {
            case RotateMode::Shortest: q = ShortestWay(from_, to_, s); break;
            case RotateMode::Euler: q = s == 0.0f ? from_ : QuatFromEuler(Mix(fromEuler_, euler_, s)); break;
            // The turn is composed on the right: about the object's own axes as they
            // were at the start, however far it has turned since.
            case RotateMode::LocalAxisAdd: q = s == 0.0f ? from_ : from_ * QuatFromEuler(euler_ * s); break;
        }
        if (local_) {
            o_->SetLocalRotation(q);
        } else {
            o_->SetRotation(q);
        }
    }

private:
    Object* o_;
    glm::vec3 euler_;
    bool local_;
    RotateMode mode_;
    glm::quat from_{1, 0, 0, 0}, to_{1, 0, 0, 0};
    glm::vec3 fromEuler_{0.0f};
};

// Offsets along a path of keys that starts and ends at 0; the share picks the place.
glm::vec3 AlongKeys(const std::vector<glm::vec3>& keys, float s, bool smooth) {
    if (!(s > 0.0f) || s >= 1.0f || keys.size() < 2) return glm::vec3(0.0f);
    const float x = s * static_cast<float>(keys.size() - 1);
    const std::size_t seg = std::min(static_cast<std::size_t>(x), keys.size() - 2);
    float f = x - static_cast<float>(seg);
    // Punches ease in and out of every swing so the turn-arounds are soft; shakes go
    // straight from key to key.
    if (smooth) f = 0.5f * (1.0f - std::cos(3.14159265f * f));
    return Mix(keys[seg], keys[seg + 1], f);
}

class PunchScaleDriver final : public TweenDriver {
public:
    PunchScaleDriver(Object* o, const glm::vec3& punch, int vibrato, float elasticity) : o_(o) {
        // Out to the punch, then swings that shrink evenly to nothing, every other one
        // going past the start by `elasticity` of its size.
        const int n = std::max(1, vibrato);
        elasticity = std::clamp(elasticity, 0.0f, 1.0f);
        keys_.push_back(glm::vec3(0.0f));
        keys_.push_back(punch);
        for (int i = 1; i < n; ++i) {
            const float amplitude = static_cast<float>(n - i) / static_cast<float>(n);
            keys_.push_back(punch * (i % 2 == 1 ? -amplitude * elasticity : amplitude));
        }
        keys_.push_back(glm::vec3(0.0f));
    }
    void Capture() override { from_ = o_->localScale(); }
    void Apply(float s) override { o_->SetLocalScale(from_ + AlongKeys(keys_, std::clamp(s, 0.0f, 1.0f), true)); }

private:
    Object* o_;
    glm::vec3 from_{1.0f};
    std::vector<glm::vec3> keys_;
};

class ShakeDriver final : public TweenDriver {
public:
    ShakeDriver(Object* o, const glm::vec3& strength, const ShakeOptions& options, std::uint64_t seed) : o_(o) {
        std::mt19937_64 rng(seed);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        auto randomDirection = [&] {
            for (int tries = 0; tries < 64; ++tries) {
                const glm::vec3 v(unit(rng), unit(rng), unit(rng));
                const float len2 = glm::dot(v, v);
                if (len2 > 1e-4f && len2 <= 1.0f) return v / std::sqrt(len2);
            }
            return glm::vec3(1, 0, 0);
        };
        const int n = std::max(1, options.vibrato);
        const float randomness = std::clamp(options.randomness, 0.0f, 180.0f);
        std::uniform_real_distribution<float> stray(-randomness, randomness);
        glm::vec3 dir = randomDirection();
        keys_.push_back(glm::vec3(0.0f));
        for (int i = 0; i < n; ++i) {
            if (i > 0) {
                // Mostly back the way it came, strayed by up to `randomness` degrees.
                const glm::vec3 back = -dir;
                glm::vec3 axis = glm::cross(back, randomDirection());
                const float len = glm::length(axis);
                axis = len > 1e-4f ? axis / len : glm::vec3(0, 0, 1);
                dir = glm::angleAxis(glm::radians(stray(rng)), axis) * back;
            }
            const float amplitude = options.fade ? static_cast<float>(n - i) / static_cast<float>(n) : 1.0f;
            keys_.push_back(dir * strength * amplitude);
        }
        keys_.push_back(glm::vec3(0.0f));
    }
    void Capture() override { from_ = o_->localPosition(); }
    void Apply(float s) override { o_->SetLocalPosition(from_ + AlongKeys(keys_, std::clamp(s, 0.0f, 1.0f), false)); }

private:
    Object* o_;
    glm::vec3 from_{0.0f};
    std::vector<glm::vec3> keys_;
};

template <class V>
class ValueDriver final : public TweenDriver {
public:
    ValueDriver(std::function<V()> get, std::function<void(V)> set, const V& to)
        : get_(std::move(get)), set_(std::move(set)), to_(to) {}
    void Capture() override { from_ = get_(); }
    void Apply(float s) override { set_(Mix(from_, to_, s)); }

private:
    std::function<V()> get_;
    std::function<void(V)> set_;
    V from_{};
    V to_;
};

class AlphaDriver final : public TweenDriver {
public:
    AlphaDriver(std::function<Color()> get, std::function<void(Color)> set, float to)
        : get_(std::move(get)), set_(std::move(set)), to_(to) {}
    void Capture() override { from_ = get_().a; }
    void Apply(float s) override {
        Color c = get_();
        c.a = Mix(from_, to_, s);
        set_(c);
    }

private:
    std::function<Color()> get_;
    std::function<void(Color)> set_;
    float from_ = 1.0f;
    float to_;
};

}  // namespace

// ---------------------------------------------------------------------------

struct TweenManager::Node {
    struct Item {
        double at = 0.0;                // start on the sequence's timeline
        std::uint32_t slot = kNone;     // kNone: a callback
        std::uint32_t gen = 0;
        std::function<void()> callback;
    };

    std::uint32_t slot = 0;
    std::uint32_t gen = 1;
    std::uint32_t parent = kNone;  // the sequence holding it
    bool live = false;
    bool isSequence = false;
    bool nested = false;
    bool paused = false;
    bool started = false;  // the delay is over (a tween has read its start values)
    bool done = false;     // inside a sequence: reached its end in this loop
    bool hasTarget = false;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    float delay = 0.0f;
    float duration = 0.0f;
    double time = 0.0;  // playhead of one updated on its own, delay included
    const Lifetime* target = nullptr;
    std::weak_ptr<char> token;
    std::unique_ptr<TweenDriver> driver;
    std::function<void()> onComplete;

    // Sequences.
    std::vector<Item> items;
    double length = 0.0;
    double lastStart = 0.0;
    double cursor = -1.0;  // playhead within the current loop; below 0 before it began
    int loop = 0;          // the loop being played
};

// Kills during an update or a completion only mark the node; it is released (and its
// slot reused) once nothing that might still be looking at it is running.
class TweenManager::Busy {
public:
    explicit Busy(TweenManager& m) : m_(m) { ++m_.busy_; }
    ~Busy() {
        if (--m_.busy_ == 0) m_.ReleaseDead();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    TweenManager& m_;
};

TweenManager::TweenManager(World& world) : world_(world) {}
TweenManager::~TweenManager() = default;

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
// Kinds

Tween TweenManager::Move(Object* object, const glm::vec3& to, float duration) {
    return ObjectTween(object, std::make_unique<MoveDriver>(object, to), duration, "Move");
}
Tween TweenManager::LocalMove(Object* object, const glm::vec3& to, float duration) {
    return ObjectTween(object, std::make_unique<LocalMoveDriver>(object, to, -1), duration, "LocalMove");
}
Tween TweenManager::LocalMoveX(Object* object, float to, float duration) {
    return ObjectTween(object, std::make_unique<LocalMoveDriver>(object, glm::vec3(to, 0, 0), 0), duration,
                       "LocalMoveX");
}
Tween TweenManager::LocalMoveY(Object* object, float to, float duration) {
    return ObjectTween(object, std::make_unique<LocalMoveDriver>(object, glm::vec3(0, to, 0), 1), duration,
                       "LocalMoveY");
}
Tween TweenManager::LocalMoveZ(Object* object, float to, float duration) {
    return ObjectTween(object, std::make_unique<LocalMoveDriver>(object, glm::vec3(0, 0, to), 2), duration,
                       "LocalMoveZ");
}
Tween TweenManager::Rotate(Object* object, const glm::vec3& euler, float duration, RotateMode mode) {
    return ObjectTween(object, std::make_unique<RotateDriver>(object, euler, false, mode), duration, "Rotate");
}
Tween TweenManager::LocalRotate(Object* object, const glm::vec3& euler, float duration, RotateMode mode) {
    return ObjectTween(object, std::make_unique<RotateDriver>(object, euler, true, mode), duration, "LocalRotate");
}
Tween TweenManager::Scale(Object* object, const glm::vec3& to, float duration) {
    return ObjectTween(object, std::make_unique<ScaleDriver>(object, to), duration, "Scale");
}
Tween TweenManager::Scale(Object* object, float to, float duration) {
    return Scale(object, glm::vec3(to), duration);
}
Tween TweenManager::PunchScale(Object* object, const glm::vec3& punch, float duration, int vibrato,
                               float elasticity) {
    return ObjectTween(object, std::make_unique<PunchScaleDriver>(object, punch, vibrato, elasticity), duration,
                       "PunchScale");
}
Tween TweenManager::ShakePosition(Object* object, float duration, const glm::vec3& strength,
                                  ShakeOptions options) {
    const std::uint64_t seed = options.seed != 0 ? options.seed : world_.random()();
    return ObjectTween(object, std::make_unique<ShakeDriver>(object, strength, options, seed), duration,
                       "ShakePosition");
}
Tween TweenManager::ShakePosition(Object* object, float duration, float strength, ShakeOptions options) {
    return ShakePosition(object, duration, glm::vec3(strength), options);
}
Tween TweenManager::FloatTo(const Lifetime* target, std::function<float()> get, std::function<void(float)> set,
                            float to, float duration) {
    return Create(target, std::make_unique<ValueDriver<float>>(std::move(get), std::move(set), to), duration);
}
Tween TweenManager::Vec3To(const Lifetime* target, std::function<glm::vec3()> get,
                           std::function<void(glm::vec3)> set, const glm::vec3& to, float duration) {
    return Create(target, std::make_unique<ValueDriver<glm::vec3>>(std::move(get), std::move(set), to), duration);
}
Tween TweenManager::ColorTo(const Lifetime* target, std::function<Color()> get, std::function<void(Color)> set,
                            const Color& to, float duration) {
    return Create(target, std::make_unique<ValueDriver<Color>>(std::move(get), std::move(set), to), duration);
}
Tween TweenManager::AlphaTo(const Lifetime* target, std::function<Color()> get, std::function<void(Color)> set,
                            float to, float duration) {
    return Create(target, std::make_unique<AlphaDriver>(std::move(get), std::move(set), to), duration);
}

// ---------------------------------------------------------------------------
// Playing

double TweenManager::FullDuration(const Node& n) const {
    if (n.loops < 0) return std::numeric_limits<double>::infinity();
    const double one = n.isSequence ? n.length : n.duration;
    return n.delay + one * n.loops;
}

bool TweenManager::Goto(Node& n, double t) { return n.isSequence ? GotoSequence(n, t) : GotoTween(n, t); }

bool TweenManager::GotoTween(Node& n, double t) {
    if (!n.started) {
        if (t + kEpsilon < n.delay) return false;
        n.started = true;
        n.driver->Capture();
    }
    const bool yoyo = n.loopType == LoopType::Yoyo;
    // After an even number of yoyo loops the tween is back where it started.
    const float finalShare = yoyo && n.loops > 0 && n.loops % 2 == 0 ? 0.0f : 1.0f;
    const double run = std::max(0.0, t - n.delay);
    const double d = n.duration;
    if (d <= 0.0) {
        n.driver->Apply(finalShare);
        return n.loops >= 0;
    }
    if (n.loops >= 0 && run + kEpsilon >= d * n.loops) {
        n.driver->Apply(finalShare);
        return true;
    }
    const double cycles = run / d;
    const double whole = std::floor(cycles);
    const double frac = cycles - whole;
    const bool back = yoyo && (static_cast<std::int64_t>(whole) & 1) != 0;
    const float p = static_cast<float>(back ? 1.0 - frac : frac);
    n.driver->Apply(EaseValue(n.ease, p));
    return false;
}

bool TweenManager::GotoSequence(Node& s, double t) {
    if (!s.started) {
        if (t + kEpsilon < s.delay) return false;
        s.started = true;
        s.cursor = -1.0;
        s.loop = 0;
    }
    const std::uint32_t gen = s.gen;
    const double run = std::max(0.0, t - s.delay);
    const double length = s.length;
    const bool endless = s.loops < 0;
    if (length <= 0.0) {
        // Everything sits at time 0: one pass runs it.
        MoveSequence(s, 0.0);
        return !endless && Alive(s, gen);
    }
    const bool yoyo = s.loopType == LoopType::Yoyo;
    const bool atEnd = !endless && run + kEpsilon >= length * s.loops;
    int targetLoop;
    double frac;
    if (atEnd) {
        targetLoop = s.loops - 1;
        frac = 1.0;
    } else {
        const double whole = std::floor(run / length);
        targetLoop = static_cast<int>(std::min(whole, static_cast<double>(std::numeric_limits<int>::max() - 1)));
        frac = run / length - whole;
    }
    if (targetLoop < s.loop) s.loop = targetLoop;  // moved back by a yoyo parent
    for (int wraps = 0; s.loop < targetLoop; ++wraps) {
        if (wraps == kMaxWrapsPerUpdate) s.loop = targetLoop - 1;
        // Finish the loop in progress, then start the next from its beginning.
        const bool back = yoyo && s.loop % 2 == 1;
        MoveSequence(s, back ? 0.0 : length);
        if (!Alive(s, gen)) return false;
        ++s.loop;
        if (!yoyo) RewindItems(s);
    }
    const bool back = yoyo && s.loop % 2 == 1;
    const double p = back ? 1.0 - frac : frac;
    const double eased = s.ease == Ease::Linear ? p : static_cast<double>(EaseValue(s.ease, static_cast<float>(p)));
    MoveSequence(s, eased * length);
    return atEnd && Alive(s, gen);
}

void TweenManager::MoveSequence(Node& s, double pos) {
    const std::uint32_t gen = s.gen;
    if (pos < s.cursor) {
        // Backwards (a yoyo loop): values only, last item first; completions and
        // callbacks run on the way forward.
        for (std::size_t i = s.items.size(); i-- > 0;) {
            const double at = s.items[i].at;
            if (s.items[i].slot == kNone) continue;
            Node* c = Resolve(s.items[i].slot, s.items[i].gen);
            if (!c || !c->started) continue;
            if (!TargetAlive(*c)) {
                KillNode(*c);
                continue;
            }
            const double full = FullDuration(*c);
            const double local = std::clamp(pos - at, 0.0, full);
            // Still past its end: it holds its end values and must not write over the
            // later items that are being run back.
            if (c->done && local + kEpsilon >= full) continue;
            Goto(*c, local);
            c->done = false;
        }
        s.cursor = pos;
        return;
    }
    // Forward: stop at every start and end inside the step, so that what comes earlier
    // on the timeline happens first even when one step jumps over several.
    std::vector<double> stops;
    auto consider = [&](double b) {
        if (b > s.cursor + kEpsilon && b + kEpsilon < pos) stops.push_back(b);
    };
    for (const Node::Item& item : s.items) {
        consider(item.at);
        if (item.slot == kNone) continue;
        if (const Node* c = Resolve(item.slot, item.gen)) consider(item.at + FullDuration(*c));
    }
    if (!stops.empty()) {
        std::sort(stops.begin(), stops.end());
        stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
        for (double b : stops) {
            SweepSequence(s, b);
            if (!Alive(s, gen)) return;
        }
    }
    SweepSequence(s, pos);
}

void TweenManager::SweepSequence(Node& s, double to) {
    const std::uint32_t gen = s.gen;
    const double from = s.cursor;
    // Items are not added once the sequence started, and a killed sequence is released
    // only after the update, so indexing stays valid while callbacks run.
    for (std::size_t i = 0; i < s.items.size(); ++i) {
        const double at = s.items[i].at;
        if (s.items[i].slot == kNone) {
            if (from + kEpsilon < at && at <= to + kEpsilon && s.items[i].callback) {
                const std::function<void()> fn = s.items[i].callback;
                fn();
                if (!Alive(s, gen)) return;
            }
            continue;
        }
        const double local = to - at;
        if (local + kEpsilon < 0.0) continue;
        Node* c = Resolve(s.items[i].slot, s.items[i].gen);
        if (!c || c->done) continue;
        if (!TargetAlive(*c)) {
            KillNode(*c);
            continue;
        }
        const std::uint32_t childGen = c->gen;
        const bool end = Goto(*c, std::min(local, FullDuration(*c)));
        if (!Alive(s, gen)) return;
        if (end && Alive(*c, childGen) && !c->done) {
            c->done = true;
            // A copy: the sequence may loop and run it again.
            const std::function<void()> fn = c->onComplete;
            if (fn) {
                fn();
                if (!Alive(s, gen)) return;
            }
        }
    }
    s.cursor = to;
}

void TweenManager::Rewind(Node& n) {
    n.done = false;
    if (!n.isSequence) {
        if (n.started && TargetAlive(n)) n.driver->Apply(0.0f);
        return;
    }
    RewindItems(n);
    n.started = false;
    n.loop = 0;
}

void TweenManager::RewindItems(Node& s) {
    // Last item first, so that of two tweens on one value the first one's start stays.
    for (std::size_t i = s.items.size(); i-- > 0;) {
        if (s.items[i].slot == kNone) continue;
        Node* c = Resolve(s.items[i].slot, s.items[i].gen);
        if (!c) continue;
        if (!TargetAlive(*c)) {
            KillNode(*c);
            continue;
        }
        Rewind(*c);
    }
    s.cursor = -1.0;
}

void TweenManager::Update(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) dt = 0.0f;
    Busy busy(*this);
    // Tweens created from here on (by completions) are appended and first move next frame.
    const std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Entry e = order_[i];
        Node& n = *nodes_[e.slot];
        if (!Alive(n, e.gen) || n.nested) continue;
        if (!TargetAlive(n)) {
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
    order_.erase(std::remove_if(order_.begin(), order_.end(),
                                [this](const Entry& e) { return !Resolve(e.slot, e.gen); }),
                 order_.end());
}

std::size_t TweenManager::ActiveCount(bool includeEndless) const {
    std::size_t n = 0;
    for (const Entry& e : order_) {
        const Node* node = Resolve(e.slot, e.gen);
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
    ++n.gen;
    if (n.isSequence) {
        for (const Node::Item& item : n.items) {
            if (item.slot == kNone) continue;
            if (Node* c = Resolve(item.slot, item.gen)) KillNode(*c);
        }
    }
    dead_.push_back(n.slot);
    if (busy_ == 0) ReleaseDead();
}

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
            std::swap(n, fresh);
            freeSlots_.push_back(slot);
        }
    }
}

std::size_t TweenManager::KillAll(bool complete) {
    Busy busy(*this);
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

void TweenManager::SequenceAdd(std::uint32_t slot, std::uint32_t gen, Place place, float at, Tween tween) {
    Node* s = Resolve(slot, gen);
    if (!s || !s->isSequence) return;
    Node* c = tween.manager_ == this ? Resolve(tween.slot_, tween.gen_) : nullptr;
    if (!c) return;  // an inert handle: whatever made it already said why
    if (s->started || s->nested) {
        Warn("a sequence that started or sits in another takes no more tweens");
        return;
    }
    if (c->nested) {
        Warn("a tween can sit in one sequence only");
        return;
    }
    // As a sequence inside another takes nothing more, holding itself is the only cycle.
    if (c == s) {
        Warn("a sequence cannot hold itself");
        return;
    }
    c->nested = true;
    c->parent = s->slot;
    c->paused = false;
    c->time = 0.0;
    if (c->loops < 0) {
        Warn("endless loops inside a sequence play once");
        c->loops = 1;
    }
    double start = 0.0;
    switch (place) {
        case Place::Append: start = s->length; break;
        case Place::Join: start = s->lastStart; break;
        case Place::Insert: start = std::isfinite(at) ? std::max(0.0f, at) : 0.0; break;
    }
    s->items.push_back({start, c->slot, c->gen, {}});
    s->lastStart = start;
    s->length = std::max(s->length, start + FullDuration(*c));
}

void TweenManager::SequenceInterval(std::uint32_t slot, std::uint32_t gen, float seconds) {
    Node* s = Resolve(slot, gen);
    if (!s || !s->isSequence) return;
    if (s->started || s->nested) {
        Warn("a sequence that started or sits in another takes no more intervals");
        return;
    }
    if (std::isfinite(seconds) && seconds > 0.0f) s->length += seconds;
}

void TweenManager::SequenceCallback(std::uint32_t slot, std::uint32_t gen, bool append, float at,
                                    std::function<void()> fn) {
    Node* s = Resolve(slot, gen);
    if (!s || !s->isSequence) return;
    if (s->started || s->nested) {
        Warn("a sequence that started or sits in another takes no more callbacks");
        return;
    }
    const double when = append ? s->length : (std::isfinite(at) ? std::max(0.0f, at) : 0.0);
    s->items.push_back({when, kNone, 0, std::move(fn)});
    s->length = std::max(s->length, when);
}

float TweenManager::SequenceLength(std::uint32_t slot, std::uint32_t gen) const {
    const Node* s = Resolve(slot, gen);
    return s && s->isSequence ? static_cast<float>(s->length) : 0.0f;
}

}  // namespace engine
