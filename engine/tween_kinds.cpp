// The tween kinds: what each one moves and how, and the manager's calls that make them.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "engine/object.h"
#include "engine/tween_internal.h"
#include "engine/world.h"

namespace engine {

namespace {

// Shares outside 0 to 1 are not clamped, because overshooting eases count on going past the end:
// from 2 to 12, a share of 1.1 gives 13.
float Mix(float a, float b, float s) {
    if (s == 0.0f) return a;
    if (s == 1.0f) return b;
    return a + (b - a) * s;
}
glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float s) {
    return {Mix(a.x, b.x, s), Mix(a.y, b.y, s), Mix(a.z, b.z, s)};
}
// Alpha is mixed like the other channels, and none is clamped, so an overshooting share can give a
// channel outside the range of its two ends.
Color Mix(const Color& a, const Color& b, float s) {
    return {Mix(a.r, b.r, s), Mix(a.g, b.g, s), Mix(a.b, b.b, s), Mix(a.a, b.a, s)};
}

// From a to b about the axis of the smaller turn, for any share (overshooting eases
// go past b along the same path).
glm::quat ShortestWay(const glm::quat& a, const glm::quat& b, float s) {
    if (s == 0.0f) return a;
    if (s == 1.0f) return b;
    // d is the turn seen from a's own frame, so that a * d is b. That is why the partial turn
    // below is multiplied onto a from the right.
    glm::quat d = glm::inverse(a) * b;
    // A quaternion and its negative are the same rotation. A negative w means a turn of more than
    // 180 degrees, and flipping the sign gives the short way round: 270 degrees about an axis
    // becomes 90 about the opposite one.
    if (d.w < 0.0f) d = -d;
    // w is the cosine of half the turn. Rounding can push it slightly above 1, and without the max
    // the square root would then be NaN.
    const float sinHalf = std::sqrt(std::max(0.0f, 1.0f - d.w * d.w));
    // With next to no turn there is no usable axis, and the division below would blow up rounding
    // noise.
    if (sinHalf < 1e-6f) return a;
    const float angle = 2.0f * std::acos(std::clamp(d.w, -1.0f, 1.0f));
    const glm::vec3 axis = glm::vec3(d.x, d.y, d.z) / sinHalf;
    // Scaling the angle keeps the axis fixed for any share: of a 90 degree turn, 0.5 gives 45
    // degrees and 1.1 gives 99.
    return glm::normalize(a * glm::angleAxis(angle * s, axis));
}

// An axis of 0 to 2 moves that component alone, a negative one moves the whole position. The
// object is a plain borrowed pointer that is used unchecked, as in the other object drivers here,
// so the caller must know it is alive before Capture or Apply.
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
        // The other two components come from the position as it is now, not from Capture. The
        // zeros LocalMoveX and its siblings put into to_ for those axes are not read.
        p[axis_] = Mix(from_[axis_], to_[axis_], s);
        o_->SetLocalPosition(p);
    }

private:
    Object* o_;
    glm::vec3 from_{0.0f}, to_;
    int axis_;
};

// Each Apply writes all three components from the captured start, so another change to the
// position made during the tween is lost at the next step.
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
    // LocalAxisAdd works on the local rotation even when asked for through Rotate, so in that mode
    // Rotate and LocalRotate give the same motion.
    RotateDriver(Object* o, const glm::vec3& euler, bool local, RotateMode mode)
        : o_(o), euler_(euler), local_(local || mode == RotateMode::LocalAxisAdd), mode_(mode) {}
    void Capture() override {
        from_ = local_ ? o_->localRotation() : o_->rotation();
        // Used by Euler mode alone. Several angle triples describe one rotation, so the path
        // starts from the triple this conversion yields, which need not be the one somebody set
        // earlier.
        fromEuler_ = EulerFromQuat(from_);
        to_ = QuatFromEuler(euler_);
    }
    void Apply(float s) override {
        glm::quat q = from_;
        switch (mode_) {
            case RotateMode::Shortest: q = ShortestWay(from_, to_, s); break;
            // Mixing angles instead of rotations keeps turns beyond 180 degrees: from 0 to 360
            // about one axis goes all the way round, where Shortest finds no turn to make. A share
            // of 0 writes the captured rotation itself, without a round trip through angles.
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
    // Both ends give exactly zero, so the tween finishes on its start value. The negated
    // comparison also catches NaN, which must not reach the index conversion below.
    if (!(s > 0.0f) || s >= 1.0f || keys.size() < 2) return glm::vec3(0.0f);
    // Keys are spaced evenly over the share. With 5 keys, 0.6 gives x = 2.4, which is 0.4 of the
    // way from key 2 to key 3.
    const float x = s * static_cast<float>(keys.size() - 1);
    // A share just under 1 can round x up to the last key. The min keeps seg + 1 a valid index,
    // and f then becomes 1.
    const std::size_t seg = std::min(static_cast<std::size_t>(x), keys.size() - 2);
    float f = x - static_cast<float>(seg);
    // Punches ease in and out of every swing so the turn-arounds are soft; shakes go
    // straight from key to key.
    if (smooth) f = 0.5f * (1.0f - std::cos(3.14159265f * f));
    return Mix(keys[seg], keys[seg + 1], f);
}

// The keys are offsets fixed at construction, and Capture adds the scale they are relative to.
// Playing it backwards therefore retraces the same swings.
class PunchScaleDriver final : public TweenDriver {
public:
    PunchScaleDriver(Object* o, const glm::vec3& punch, int vibrato, float elasticity) : o_(o) {
        // Out to the punch, then swings that shrink evenly to nothing, every other one
        // going past the start by `elasticity` of its size.
        const int n = std::max(1, vibrato);
        elasticity = std::clamp(elasticity, 0.0f, 1.0f);
        keys_.push_back(glm::vec3(0.0f));
        keys_.push_back(punch);
        // For a vibrato of 4 and an elasticity of 0.5 the keys are 0, 1, -0.375, 0.5, -0.125 and 0
        // times the punch. With an elasticity of 0 the odd swings just return to the start.
        for (int i = 1; i < n; ++i) {
            const float amplitude = static_cast<float>(n - i) / static_cast<float>(n);
            keys_.push_back(punch * (i % 2 == 1 ? -amplitude * elasticity : amplitude));
        }
        keys_.push_back(glm::vec3(0.0f));
    }
    void Capture() override { from_ = o_->localScale(); }
    // A share past either end counts as that end, where the offset is zero, so an overshooting
    // ease rests at the start scale instead of extrapolating.
    void Apply(float s) override { o_->SetLocalScale(from_ + AlongKeys(keys_, std::clamp(s, 0.0f, 1.0f), true)); }

private:
    Object* o_;
    glm::vec3 from_{1.0f};
    std::vector<glm::vec3> keys_;
};

// Random numbers are drawn in the constructor alone, so Apply depends on nothing but the share and
// can be replayed or reversed. One seed with the same options repeats the path within one standard
// library; the distributions' algorithms are left to the implementation.
class ShakeDriver final : public TweenDriver {
public:
    ShakeDriver(Object* o, const glm::vec3& strength, const ShakeOptions& options, std::uint64_t seed) : o_(o) {
        std::mt19937_64 rng(seed);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        // Points are drawn in a cube and kept when inside the unit ball, otherwise directions
        // would crowd towards the corners. Very short vectors are dropped because normalizing them
        // magnifies rounding. The try limit bounds the loop, with the x axis as fallback.
        auto randomDirection = [&] {
            for (int tries = 0; tries < 64; ++tries) {
                const glm::vec3 v(unit(rng), unit(rng), unit(rng));
                const float len2 = glm::dot(v, v);
                if (len2 > 1e-4f && len2 <= 1.0f) return v / std::sqrt(len2);
            }
            return glm::vec3(1, 0, 0);
        };
        const int n = std::max(1, options.vibrato);
        // A negative value would put the distribution's lower bound above its upper one, which the
        // standard does not allow.
        const float randomness = std::clamp(options.randomness, 0.0f, 180.0f);
        std::uniform_real_distribution<float> stray(-randomness, randomness);
        glm::vec3 dir = randomDirection();
        keys_.push_back(glm::vec3(0.0f));
        for (int i = 0; i < n; ++i) {
            if (i > 0) {
                // Mostly back the way it came, strayed by up to `randomness` degrees.
                const glm::vec3 back = -dir;
                // The cross product is perpendicular to back, so turning about it strays by the
                // full drawn angle. The random direction decides to which side.
                glm::vec3 axis = glm::cross(back, randomDirection());
                const float len = glm::length(axis);
                // If the random direction is nearly parallel to back, the product has almost no
                // length, and a fixed axis avoids dividing by it.
                axis = len > 1e-4f ? axis / len : glm::vec3(0, 0, 1);
                dir = glm::angleAxis(glm::radians(stray(rng)), axis) * back;
            }
            // With fade and a vibrato of 4 the amplitudes are 1, 0.75, 0.5 and 0.25. Without fade
            // each key has full strength until the closing zero key.
            const float amplitude = options.fade ? static_cast<float>(n - i) / static_cast<float>(n) : 1.0f;
            // The strength applies per component, so a zero in it keeps the shake off that axis.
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

// V needs a default constructor and a Mix overload. The getter runs in Capture and the setter in
// each Apply; both must hold something callable, as an empty std::function throws when called.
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

// Unlike ValueDriver this calls the getter again in each Apply and replaces alpha alone, so
// changes made to red, green and blue meanwhile are kept.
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

// The driver's constructor just stores the pointer, so nothing of the object is touched before
// ObjectTween receives it.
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
// With a rest scale of 1, a factor of 1.2 and a half of 0.1, the scale reaches 1.2 at 0.1 seconds
// and is back at 1 at 0.2.
Sequence TweenManager::ScalePulse(Object* object, const glm::vec3& rest, float factor, float half) {
    Sequence pulse = CreateSequence();
    // The scale is reset at once, so a pulse begun while an earlier one had the object enlarged
    // still grows from rest.
    if (object) object->SetLocalScale(rest);
    pulse.Append(Scale(object, rest * factor, half));
    pulse.Append(Scale(object, rest, half));
    return pulse;
}
Tween TweenManager::ShakePosition(Object* object, float duration, const glm::vec3& strength,
                                  ShakeOptions options) {
    // A seed of 0 means a new shake each time and takes a number from the world's generator, which
    // moves that generator on. Any other seed leaves it untouched.
    const std::uint64_t seed = options.seed != 0 ? options.seed : world_.random()();
    return ObjectTween(object, std::make_unique<ShakeDriver>(object, strength, options, seed), duration,
                       "ShakePosition");
}
Tween TweenManager::ShakePosition(Object* object, float duration, float strength, ShakeOptions options) {
    return ShakePosition(object, duration, glm::vec3(strength), options);
}
// The driver does not see target, which goes to Create alone. The value is reached through get and
// set, so what they capture must stay valid while the tween can run.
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

}  // namespace engine
