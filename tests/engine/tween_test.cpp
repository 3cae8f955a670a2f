// Tweens and sequences, driven through a real world's frame loop.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/tween.h"
#include "engine/world.h"

namespace {

using engine::Color;
using engine::Ease;
using engine::LoopType;
using engine::Object;
using engine::RotateMode;
using engine::Sequence;
using engine::Tween;
using engine::World;

// Runs the tween manager inside a real world, frame by frame, and compares object values, callback
// counts and handle states with numbers worked out by hand. A test creates objects, asks the
// manager for tweens or sequences, steps whole frames and reads the values back. Frames last 1/60
// s, so a tween of 0.5 s ends on its 30th frame, and the step counts below are durations times 60.
// The ease tests need no world and call the curve function directly.
constexpr float kDt = 1.0f / 60.0f;

// A component holding values the way a camera or an image does.
class TwLens : public engine::Component {
    ESC_COMPONENT_TYPE(TwLens)
public:
    // Tweens read and write this through getter and setter lambdas. The 60 is the start value that
    // the camera test calculates from.
    float fieldOfView = 60.0f;
    Color color = Color::White();
    int writes = 0;
};

// Same orientation (q and -q are one rotation).
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b, float tolerance = 1e-4f) {
    // The dot of two unit quaternions is the cosine of half the angle between them. The default
    // tolerance of 1e-4 therefore accepts rotations up to about 1.6 degrees apart, and 1e-3 up to
    // about 5 degrees.
    const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    if (d > 1.0f - tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ (|dot| = " << d << ")";
}

// GoogleTest builds a new fixture for each test, so a test starts with its own world, log and
// frame count of zero. Cases looped inside one test share that world, which is why such loops
// destroy their objects before the next round.
class TweenTest : public ::testing::Test {
protected:
    // Steps the world rather than the tween manager alone, so the freeing of destroyed objects at
    // the end of a frame and the frame counter take part as they do in a running program.
    void Step(int frames = 1) { world.StepFrames(frames, kDt); }
    engine::TweenManager& tweens() { return world.tweens(); }

    World world{engine::WorldConfig{"resources", 7}};
};

// ---------------------------------------------------------------------------
// End values and durations

struct KindCase {
    const char* name;
    // Has to equal the duration passed inside `make`: the number of frames to step is worked out
    // from this copy.
    float duration;
    // Called after the target has its parent and start position, and the handle it returns gets
    // the completion counter attached.
    std::function<Tween(World&, Object*, TwLens*)> make;
    std::function<void(Object*, TwLens*)> expectEnd;
};

// Each kind is checked on both sides of its last frame: still active with no completion one frame
// earlier, then finished with exactly one. End values are mostly compared with EXPECT_EQ, so a
// tween has to land on the value itself and not on an interpolation that comes close.
TEST_F(TweenTest, EveryKindEndsExactlyOnItsEndValueAfterItsDuration) {
    const glm::quat endRot = engine::QuatFromEuler({10, 200, 30});
    const std::vector<KindCase> cases = {
        {"LocalMove", 0.5f, [](World& w, Object* o, TwLens*) { return w.tweens().LocalMove(o, {1.25f, -3.5f, 7}, 0.5f); },
         [](Object* o, TwLens*) { EXPECT_EQ(o->localPosition(), glm::vec3(1.25f, -3.5f, 7)); }},
        {"LocalMoveY keeps x and z", 1.0f,
         [](World& w, Object* o, TwLens*) { return w.tweens().LocalMoveY(o, -2.75f, 1.0f); },
         [](Object* o, TwLens*) { EXPECT_EQ(o->localPosition(), glm::vec3(0.5f, -2.75f, 0.25f)); }},
        {"Move in world space under a turned parent", 0.5f,
         [](World& w, Object* o, TwLens*) { return w.tweens().Move(o, {4, 5, 6}, 0.5f); },
         [](Object* o, TwLens*) {
             // The parent stands at (1, 2, 3) turned by 90 degrees, so a world position passes
             // through the parent's transform and picks up rounding. Hence a tolerance here, where
             // the local moves are compared exactly.
             const glm::vec3 p = o->position();
             EXPECT_NEAR(p.x, 4, 1e-4f);
             EXPECT_NEAR(p.y, 5, 1e-4f);
             EXPECT_NEAR(p.z, 6, 1e-4f);
         }},
        {"Scale uniform", 0.25f, [](World& w, Object* o, TwLens*) { return w.tweens().Scale(o, 1.7f, 0.25f); },
         [](Object* o, TwLens*) { EXPECT_EQ(o->localScale(), glm::vec3(1.7f)); }},
        {"Scale per axis", 0.5f, [](World& w, Object* o, TwLens*) { return w.tweens().Scale(o, {0.1f, 2, 3.3f}, 0.5f); },
         [](Object* o, TwLens*) { EXPECT_EQ(o->localScale(), glm::vec3(0.1f, 2, 3.3f)); }},
        {"LocalRotate shortest", 0.5f,
         [](World& w, Object* o, TwLens*) { return w.tweens().LocalRotate(o, {10, 200, 30}, 0.5f); },
         [endRot](Object* o, TwLens*) { EXPECT_TRUE(SameRotation(o->localRotation(), endRot)); }},
        {"Rotate world, Euler components", 0.5f,
         [](World& w, Object* o, TwLens*) { return w.tweens().Rotate(o, {10, 200, 30}, 0.5f, RotateMode::Euler); },
         [endRot](Object* o, TwLens*) { EXPECT_TRUE(SameRotation(o->rotation(), endRot)); }},
        {"FloatTo", 0.5f,
         [](World& w, Object*, TwLens* l) {
             // The first argument is the target whose life bounds the tween; the lambdas alone
             // would not tell the manager when the component they point to is gone.
             return w.tweens().FloatTo(
                 l, [l] { return l->fieldOfView; }, [l](float v) { l->fieldOfView = v; }, 37.5f, 0.5f);
         },
         [](Object*, TwLens* l) { EXPECT_EQ(l->fieldOfView, 37.5f); }},
        {"ColorTo", 0.5f,
         [](World& w, Object*, TwLens* l) {
             return w.tweens().ColorTo(
                 l, [l] { return l->color; }, [l](Color c) { l->color = c; }, Color{0.2f, 0.4f, 0.6f, 0.8f}, 0.5f);
         },
         [](Object*, TwLens* l) { EXPECT_EQ(l->color, (Color{0.2f, 0.4f, 0.6f, 0.8f})); }},
        {"AlphaTo leaves r, g, b", 0.5f,
         [](World& w, Object*, TwLens* l) {
             // Works through the same whole-colour getter and setter as ColorTo, so red, green and
             // blue have to be written back as they were read. From white, the end is (1, 1, 1,
             // 0).
             return w.tweens().AlphaTo(
                 l, [l] { return l->color; }, [l](Color c) { l->color = c; }, 0.0f, 0.5f);
         },
         [](Object*, TwLens* l) { EXPECT_EQ(l->color, (Color{1, 1, 1, 0})); }},
        {"Duration 0 finishes at the next update", 0.0f,
         [](World& w, Object* o, TwLens*) { return w.tweens().LocalMove(o, {9, 9, 9}, 0.0f); },
         [](Object* o, TwLens*) { EXPECT_EQ(o->localPosition(), glm::vec3(9, 9, 9)); }},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        Object* parent = world.CreateObject("Parent");
        parent->SetLocalPosition({1, 2, 3});
        // The turn makes local and world space differ. Under an unturned parent at the origin, a
        // world move that wrote local values would pass unnoticed.
        parent->SetLocalEulerAngles({0, 90, 0});
        Object* o = world.CreateObject("Target", parent);
        // Nonzero x and z, so that the LocalMoveY case would show if it reset the axes it does not
        // move.
        o->SetLocalPosition({0.5f, 0, 0.25f});
        auto* lens = o->AddComponent<TwLens>();
        int completions = 0;
        Tween t = c.make(world, o, lens).OnComplete([&] { ++completions; });
        // 0.25 s gives 15 frames. A duration of 0 would give none, so it is raised to 1: the case
        // then steps 0 frames, finds the tween still active, and sees it finish on the first
        // update.
        const int frames = std::max(1, static_cast<int>(std::lround(c.duration * 60.0f)));
        Step(frames - 1);
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(t.IsActive());
        Step();
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(t.IsActive());
        c.expectEnd(o, lens);
        // A few frames past the end, to catch a completion that runs a second time.
        Step(5);
        EXPECT_EQ(completions, 1);
        // Takes the target down with its parent; the step after it lets the world free them before
        // the next case.
        world.Destroy(parent);
        Step();
    }
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    Object* eased = world.CreateObject("Eased");
    Object* linear = world.CreateObject("Linear");
    tweens().LocalMoveX(eased, 1.0f, 1.0f);
    tweens().LocalMoveX(linear, 1.0f, 1.0f).SetEase(Ease::Linear);
    // Frame 30 of 60 is t = 0.5, where out-quad gives 1 - 0.5 * 0.5 = 0.75. The two curves meet at
    // both ends, so a frame in between is needed to tell them apart.
    Step(30);
    // Halfway in time, out-quad is three quarters of the way.
    EXPECT_NEAR(eased->localPosition().x, 0.75f, 1e-4f);
    EXPECT_NEAR(linear->localPosition().x, 0.5f, 1e-4f);
}

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsAtOneExactly) {
    // Walks the enum by number, which relies on its values running from 0 without gaps and on
    // InOutBounce being the last. A curve added after it would not be covered until this bound
    // moves.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto e = static_cast<Ease>(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(engine::EaseValue(e, 0.0f), 0.0f);
        EXPECT_EQ(engine::EaseValue(e, 1.0f), 1.0f);
        // Time outside 0 to 1 is clamped, so a frame that oversteps the end of a tween still
        // yields the end value.
        EXPECT_EQ(engine::EaseValue(e, -0.5f), 0.0f);
        EXPECT_EQ(engine::EaseValue(e, 1.5f), 1.0f);
        // Continuous near the ends: no jump in the last or first hundredth.
        EXPECT_NEAR(engine::EaseValue(e, 0.999f), 1.0f, 0.05f);
        // A slack of 0.05 over a time of 0.001 leaves room for steep curves but catches one whose
        // formula misses 0 and is patched only at the exact end.
        EXPECT_NEAR(engine::EaseValue(e, 0.001f), 0.0f, 0.05f);
    }
}

TEST(EaseTest, MidValuesAndOvershoot) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The in-out curves join two halves at 0.5: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and
    // InOutCubic at 0.75 is 1 - 4 * 0.25 cubed = 0.9375. OutBounce at 1 / 2.75 is its first touch
    // of the end value, well before the time is up.
    const Case cases[] = {
        {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},   {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},   {Ease::OutCubic, 0.5f, 0.875f}, {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InSine, 0.5f, 0.29289f},  {Ease::OutSine, 0.5f, 0.70711f}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f}, {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(engine::EaseValue(c.ease, c.t), c.expected, 1e-4f) << static_cast<int>(c.ease) << " at " << c.t;
    }
    // Only the time is clamped, not the result. Back and elastic curves leave the range 0 to 1 on
    // purpose, so code that uses an eased value must cope with less than 0 and more than 1.
    EXPECT_GT(engine::EaseValue(Ease::OutBack, 0.7f), 1.0f);
    EXPECT_LT(engine::EaseValue(Ease::InBack, 0.2f), 0.0f);
    EXPECT_GT(engine::EaseValue(Ease::OutElastic, 0.1f), 1.0f);
}

// ---------------------------------------------------------------------------
// Start values, delay, pause, restart, overlap

TEST_F(TweenTest, StartValuesAreReadWhenTheDelayIsOver) {
    Object* o = world.CreateObject("O");
    Tween t = tweens().LocalMoveX(o, 10.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear);
    Step(20);
    EXPECT_EQ(o->localPosition().x, 0.0f);
    o->SetLocalPosition({4, 0, 0});  // moved by someone else during the delay
    // Ten frames use up the rest of the 30-frame delay and 15 are half of the move. From 4 to 10
    // that is 7; a start value read at creation would be 0 and give 5.
    Step(10 + 15);
    EXPECT_NEAR(o->localPosition().x, 7.0f, 1e-3f);
    Step(15);
    EXPECT_EQ(o->localPosition().x, 10.0f);
    EXPECT_FALSE(t.IsActive());
}

// Pausing keeps the handle active but takes the tween out of the running count and out of what
// makes the world busy. Anything that waits for the world to settle therefore does not wait for a
// paused tween.
TEST_F(TweenTest, PauseHoldsRestartRewindsAndPlays) {
    Object* o = world.CreateObject("O");
    Tween t = tweens().LocalMoveX(o, 1.0f, 1.0f).SetEase(Ease::Linear);
    Step(30);
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_EQ(tweens().ActiveCount(), 0u);
    EXPECT_FALSE(world.IsBusy());
    const float held = o->localPosition().x;
    Step(30);
    EXPECT_EQ(o->localPosition().x, held);
    // Play goes on from the held time: 30 frames before the pause and 15 after make 45 of 60, so
    // 0.75. The 30 paused frames do not count.
    t.Play();
    Step(15);
    EXPECT_NEAR(o->localPosition().x, 0.75f, 1e-4f);
    // Restart puts the start value back during the call itself, before another frame runs, and the
    // whole duration lies ahead again.
    t.Restart();
    EXPECT_EQ(o->localPosition().x, 0.0f);
    Step(60);
    EXPECT_EQ(o->localPosition().x, 1.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, TwoTweensOnOneValueBothRunAndTheLaterCreatedWins) {
    Object* o = world.CreateObject("O");
    int done = 0;
    tweens().LocalMoveX(o, -5.0f, 1.0f).OnComplete([&] { ++done; });
    tweens().LocalMoveX(o, 3.0f, 0.5f).OnComplete([&] { ++done; });
    Step(30);
    EXPECT_EQ(o->localPosition().x, 3.0f);  // both wrote this frame; the later one last
    EXPECT_EQ(done, 1);
    // Frame 31 of the first tween gives about -5 * 0.766 = -3.83, measured from its own start of 0
    // and not from the 3 the other tween left behind.
    Step();
    EXPECT_LT(o->localPosition().x, 0.0f);  // the first one alone again
    Step(29);
    EXPECT_EQ(o->localPosition().x, -5.0f);
    EXPECT_EQ(done, 2);
}

// ---------------------------------------------------------------------------
// Loops

TEST_F(TweenTest, LoopsRestartOrYoyoAndEndWhereTheLastLoopEnds) {
    struct Case {
        int loops;
        LoopType type;
        // All three cases pass 0.5 here, rising or falling, so this checks the timing of the
        // second loop; the end value is what separates yoyo from restart.
        float at45;   // 0.75 s: halfway through the second loop
        float atEnd;
    };
    // A yoyo turns round at the end of each loop, so an even count ends at the start value (0, 1,
    // 0) and an odd one at the end value (0, 1, 0, 1). Restart ends at the end value.
    const Case cases[] = {
        {2, LoopType::Yoyo, 0.5f, 0.0f},
        {3, LoopType::Yoyo, 0.5f, 1.0f},
        {2, LoopType::Restart, 0.5f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.loops << (c.type == LoopType::Yoyo ? " yoyo" : " restart"));
        Object* o = world.CreateObject("O");
        int completions = 0;
        Tween t = tweens().LocalMoveX(o, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        t.OnComplete([&] { ++completions; });
        // One frame before the first loop ends, at 29/30 = 0.967, which is why the tolerance is
        // 0.04.
        Step(29);
        EXPECT_NEAR(o->localPosition().x, 1.0f, 0.04f);
        Step(16);
        EXPECT_NEAR(o->localPosition().x, c.at45, 1e-3f);
        // Stops one frame before the very end: two loops step 14 more to frame 59, three loops
        // step 44 more to frame 89. The single step after it must bring the only completion.
        Step(15 + 30 * (c.loops - 2) - 1);
        EXPECT_EQ(completions, 0);
        Step();
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(o->localPosition().x, c.atEnd);
        world.Destroy(o);
    }
}

TEST_F(TweenTest, EndlessLoopKeepsRunningUntilKilledWithCompletion) {
    Object* o = world.CreateObject("O");
    int completions = 0;
    Tween t = tweens().LocalMoveX(o, 2.0f, 0.5f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
    Step(600);
    EXPECT_TRUE(t.IsActive());
    // Counted as running, but an endless tween never keeps the world busy.
    EXPECT_EQ(tweens().ActiveCount(), 1u);
    EXPECT_FALSE(world.IsBusy());
    // 645 frames of 30 each are 21.5 loops. The first loop runs forward and they alternate, so the
    // 22nd runs backward, and completing it lands on 0 instead of 2.
    Step(45);  // in the backward half of a loop
    t.Kill(true);
    // The loop in progress is finished: a backward loop ends at the start.
    EXPECT_EQ(o->localPosition().x, 0.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(world.IsBusy());
}

// ---------------------------------------------------------------------------
// Killing and dead targets

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
    // Either way the handle is dead as soon as Kill returns. With completion the target jumps to
    // its end values and the callback runs inside the call; without it the target stays where the
    // last frame put it.
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "plain");
        Object* o = world.CreateObject("O");
        int completions = 0;
        Tween t = tweens().LocalMove(o, {2, 4, 6}, 1.0f).OnComplete([&] { ++completions; });
        Step(30);
        const glm::vec3 mid = o->localPosition();
        t.Kill(complete);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(completions, complete ? 1 : 0);
        EXPECT_EQ(o->localPosition(), complete ? glm::vec3(2, 4, 6) : mid);
        // A dead handle does nothing, twice over.
        t.Kill(true);
        // Each call on a dead handle still returns a handle, so chains need no check. The 100
        // makes a callback that was wrongly attached or run stand out from the normal count of 0
        // or 1.
        t.SetEase(Ease::Linear).SetDelay(1).Pause().Play().Restart().OnComplete([&] { completions += 100; });
        Step(60);
        EXPECT_EQ(completions, complete ? 1 : 0);
        EXPECT_EQ(o->localPosition(), complete ? glm::vec3(2, 4, 6) : mid);
        world.Destroy(o);
    }
}

TEST_F(TweenTest, KillTweensOfATargetReachesIntoSequencesAndSparesOthers) {
    Object* a = world.CreateObject("A");
    Object* b = world.CreateObject("B");
    auto& tw = tweens();
    int completions = 0;
    Tween own = tw.LocalMoveX(a, 1.0f, 1.0f).OnComplete([&] { ++completions; });
    Tween inner = tw.Scale(a, 2.0f, 1.0f);
    Sequence s = tw.CreateSequence();
    // `inner` aims at `a` but now belongs to the sequence, whose other tween aims at `b`. Killing
    // by target therefore has to look inside the sequence without taking the sequence down.
    s.Append(inner).Join(tw.LocalMoveX(b, 1.0f, 1.0f));
    Tween other = tw.LocalMoveY(b, 1.0f, 1.0f);
    Step(30);
    // Counts the free tween and the one inside the sequence, not the sequence itself. With `true`
    // both jump to their ends halfway through, so x is 1 and the scale 2 at once.
    EXPECT_EQ(tw.KillTweensOf(a, true), 2u);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(a->localPosition().x, 1.0f);
    EXPECT_EQ(a->localScale(), glm::vec3(2.0f));
    EXPECT_FALSE(own.IsActive());
    EXPECT_FALSE(inner.IsActive());
    EXPECT_TRUE(s.IsActive());
    EXPECT_TRUE(other.IsActive());
    // The sequence plays on with what it has left, and `b` arrives at the time it would have
    // without the kill.
    Step(30);
    EXPECT_EQ(b->localPosition(), glm::vec3(1, 1, 0));
}

TEST_F(TweenTest, StaleHandleDoesNotReachTheTweenThatReusedItsSlot) {
    Object* o = world.CreateObject("O");
    // Six frames long, so it is finished and its storage is free again after ten.
    Tween old = tweens().LocalMoveX(o, 1.0f, 0.1f);
    Step(10);
    ASSERT_FALSE(old.IsActive());
    Tween fresh = tweens().LocalMoveY(o, 1.0f, 0.5f);
    // Handles must tell one use of a slot from the next. If they went by the slot alone, these two
    // calls would stop `fresh`, which has nothing to do with `old`.
    old.Kill();
    old.Pause();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    Step(30);
    EXPECT_EQ(o->localPosition().y, 1.0f);
}

TEST_F(TweenTest, DestroyedTargetDropsTheTweenWithoutCompletion) {
    Object* o = world.CreateObject("O");
    auto* lens = o->AddComponent<TwLens>();
    int completions = 0;
    Tween move = tweens().LocalMoveX(o, 1.0f, 1.0f).OnComplete([&] { ++completions; });
    // The lambdas hold a raw pointer to the component. A tween that outlived its target would call
    // them on freed memory, so the manager has to drop it before touching the getter or setter
    // again.
    Tween fov = tweens()
                    .FloatTo(
                        lens, [lens] { return lens->fieldOfView; },
                        [lens](float v) {
                            lens->fieldOfView = v;
                            ++lens->writes;
                        },
                        10.0f, 1.0f)
                    .OnComplete([&] { ++completions; });
    Step(10);
    world.Destroy(lens);  // the component only; it is freed at the end of this frame
    Step();
    EXPECT_FALSE(fov.IsActive());
    // This tween aims at the object, not at the component, so losing the component does not end
    // it.
    EXPECT_TRUE(move.IsActive());
    world.Destroy(o);
    EXPECT_FALSE(move.IsActive());
    move.Kill(true);  // a dead target has no end values to jump to and no completion
    // Two seconds, twice the length of either tween, so a completion still pending would have
    // shown by now.
    Step(120);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, TargetDestroyedMidFrameIsDroppedAtTheNextUpdate) {
    Object* o = world.CreateObject("O");
    int completions = 0;
    Tween t = tweens().LocalMoveX(o, 1.0f, 0.5f).OnComplete([&] { ++completions; });
    Step(10);
    world.Destroy(o);  // only marked until the end of the frame
    EXPECT_FALSE(t.IsActive());
    // The handle and the count both go by the target's mark: they stop reporting the tween right
    // after Destroy, before another update has run.
    EXPECT_EQ(tweens().ActiveCount(), 0u);
    Step();
    EXPECT_FALSE(t.IsActive());
    Step(60);
    EXPECT_EQ(completions, 0);
}

// ---------------------------------------------------------------------------
// Completions that change the set of tweens

TEST_F(TweenTest, CompletionMayStartANewTweenThatMovesFromTheNextFrame) {
    Object* o = world.CreateObject("O");
    std::vector<std::uint64_t> frames;
    // Declared outside the callback so that the handle can be checked after the callback has
    // returned.
    Tween second;
    tweens().LocalMoveX(o, 1.0f, 0.5f).OnComplete([&] {
        frames.push_back(world.frameCount());
        second = world.tweens().LocalMoveX(o, 3.0f, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
            frames.push_back(world.frameCount());
        });
    });
    Step(30);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(o->localPosition().x, 1.0f);  // the new one did not move in the same frame
    EXPECT_TRUE(second.IsActive());
    // The second tween starts from the 1 the first one left, so half of its 30 frames brings it to
    // 2.
    Step(15);
    EXPECT_NEAR(o->localPosition().x, 2.0f, 1e-3f);
    Step(15);
    ASSERT_EQ(frames.size(), 2u);
    // The frame that creates a tween does not count towards its duration: created in frame 30, it
    // finishes in frame 60, not 59.
    EXPECT_EQ(frames[1] - frames[0], 30u);
    EXPECT_EQ(o->localPosition().x, 3.0f);
}

TEST_F(TweenTest, CompletionMayKillItselfOthersAndCreateManyWithoutUpsettingTheUpdate) {
    Object* o = world.CreateObject("O");
    // Declared before it is assigned, so that the callback can capture it by reference; it holds
    // the real handle by the time the callback runs.
    Tween self;
    Tween earlier = tweens().LocalMoveY(o, 5.0f, 2.0f);
    int laterCompletions = 0;
    int created = 0;
    self = tweens().LocalMoveX(o, 1.0f, 0.1f).OnComplete([&] {
        self.Kill(true);  // already finished: nothing happens
        earlier.Kill();
        // These are created while the manager is in the middle of its update. A reference into
        // growing storage that was held across the callback would dangle here, and new tweens must
        // not be updated in the same pass.
        for (int i = 0; i < 200; ++i) {
            world.tweens().LocalMoveZ(o, static_cast<float>(i), 0.1f).OnComplete([&] { ++created; });
        }
    });
    // Finishes in the same update as `self` and after it, so its KillAll meets the 200 fresh
    // tweens, the tween `self` has already killed, and itself in the act of completing.
    tweens().LocalMoveZ(o, -1.0f, 0.1f).OnComplete([&] {
        ++laterCompletions;
        world.tweens().KillAll();
    });
    Step(6);
    EXPECT_FALSE(earlier.IsActive());
    EXPECT_EQ(laterCompletions, 1);  // ran after self's completion in the same update
    // KillAll in later's completion killed the 200 new ones before they ever moved.
    Step(30);
    EXPECT_EQ(created, 0);
    EXPECT_EQ(tweens().ActiveCount(), 0u);
}

// ---------------------------------------------------------------------------
// Rotations

TEST_F(TweenTest, ShortestWayGoesThroughZeroWhileEulerModeGoesTheLongWay) {
    struct Case {
        RotateMode mode;
        float mid;
    };
    for (const Case& c : {Case{RotateMode::Shortest, 0.0f}, Case{RotateMode::Euler, 180.0f}}) {
        SCOPED_TRACE(c.mode == RotateMode::Shortest ? "shortest" : "euler");
        Object* o = world.CreateObject("Dial");
        o->SetLocalEulerAngles({0, 0, 350});
        tweens().LocalRotate(o, {0, 0, 10}, 1.0f, c.mode).SetEase(Ease::Linear);
        float farthest = 0.0f;  // from the 0/360 seam
        for (int i = 0; i < 60; ++i) {
            Step();
            const float z = o->localEulerAngles().z;
            // Distance from 0 on the circle: 350 and 10 both give 10. On the shortest way it never
            // grows beyond that, while in Euler mode it reaches 180, so only the former is bounded
            // below.
            farthest = std::max(farthest, std::min(z, 360.0f - z));
            if (i == 29) {
                // Rounding may leave the angle just under 360; 359.98 is read as -0.02 so that it
                // compares with 0.
                EXPECT_NEAR(z > 359.0f ? z - 360.0f : z, c.mid, 0.05f);
            }
        }
        EXPECT_TRUE(SameRotation(o->localRotation(), engine::QuatFromEuler({0, 0, 10})));
        if (c.mode == RotateMode::Shortest) {
            EXPECT_LE(farthest, 10.01f);
        }
        world.Destroy(o);
    }
}

TEST_F(TweenTest, TurnByAnglesAboutOwnAxesFromARotatedStart) {
    struct Case {
        glm::vec3 by;
        glm::vec3 expectedTurn;  // the same turn as a plain rotation
    };
    // A rotation cannot tell 450 degrees from 90 or 720 from 0, so the end pose is checked against
    // the turn that is left after whole turns are taken out.
    const Case cases[] = {
        {{0, 0, 450}, {0, 0, 90}},
        {{0, 0, 720}, {0, 0, 0}},
        {{-90, 0, 0}, {-90, 0, 0}},
        {{0, 90, 0}, {0, 90, 0}},
    };
    const glm::quat start = engine::QuatFromEuler({30, 45, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.by.x << "," << c.by.y << "," << c.by.z);
        Object* o = world.CreateObject("Dial");
        o->SetLocalRotation(start);
        tweens().LocalRotate(o, c.by, 1.0f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
        Step(60);
        // Multiplying on the right turns about the object's own axes. With the factors swapped the
        // turn would be about the parent's axes, and from this tilted start the result would
        // differ.
        EXPECT_TRUE(SameRotation(o->localRotation(), start * engine::QuatFromEuler(c.expectedTurn)));
        world.Destroy(o);
    }
    // The angle is what moves: 450 about z passes a full turn at 0.8 of the way, back
    // at the start pose, and is a quarter turn from it halfway.
    Object* o = world.CreateObject("Dial");
    o->SetLocalRotation(start);
    tweens().LocalRotate(o, {0, 0, 450}, 1.0f, RotateMode::LocalAxisAdd).SetEase(Ease::Linear);
    Step(30);
    // Half of 450 is 225. A blend between the start and end poses would see a turn of 90 and be at
    // 45 here.
    EXPECT_TRUE(SameRotation(o->localRotation(), start * engine::QuatFromEuler({0, 0, 225})));
    Step(18);
    // Frame 48 of 60 is 0.8 * 450 = 360 degrees. The wider tolerance allows about 5 degrees, still
    // less than the 7.5 that one frame covers, so being a frame off would fail.
    EXPECT_TRUE(SameRotation(o->localRotation(), start, 1e-3f));
}

// ---------------------------------------------------------------------------
// Punch and shake

TEST_F(TweenTest, PunchWithOneSwingAndNoElasticityGoesOutAndBackWithoutOvershoot) {
    Object* button = world.CreateObject("Button");
    button->SetLocalScale(glm::vec3(2.0f));
    const glm::vec3 punch(0.4f, 0.2f, 0.0f);
    int completions = 0;
    tweens().PunchScale(button, punch, 0.5f, 1, 0.0f).OnComplete([&] { ++completions; });
    glm::vec3 peak(2.0f);
    for (int i = 0; i < 30; ++i) {
        Step();
        const glm::vec3 s = button->localScale();
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(s[k], 2.0f) << "frame " << i;
            // The bound is per axis: x may reach 2.4, y 2.2, and z, with a punch of 0, has to stay
            // at 2.
            EXPECT_LE(s[k], 2.0f + punch[k] + 1e-6f) << "frame " << i;
        }
        peak = glm::max(peak, s);
    }
    // No frame has to fall exactly on the top of the swing, so the highest sampled value may be
    // slightly below the full punch.
    EXPECT_NEAR(peak.x, 2.4f, 0.01f);
    EXPECT_NEAR(peak.y, 2.2f, 0.01f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(button->localScale(), glm::vec3(2.0f));
}

TEST_F(TweenTest, PunchPeaksAtThePunchHalfwayWhenLinear) {
    Object* button = world.CreateObject("Button");
    tweens().PunchScale(button, glm::vec3(0.5f), 1.0f, 1, 0.0f).SetEase(Ease::Linear);
    Step(30);
    EXPECT_NEAR(button->localScale().x, 1.5f, 1e-4f);
}

TEST_F(TweenTest, ElasticPunchSwingsPastTheStartAndStillEndsOnIt) {
    Object* button = world.CreateObject("Button");
    tweens().PunchScale(button, glm::vec3(0.3f), 0.6f, 10, 1.0f);
    float lowest = 1.0f;
    for (int i = 0; i < 36; ++i) {
        Step();
        lowest = std::min(lowest, button->localScale().x);
    }
    // Below the start scale by more than a sixth of the 0.3 punch, which a swing without
    // elasticity would not do.
    EXPECT_LT(lowest, 0.95f);
    // The swings must have died out by frame 36, and the last write has to be the start scale
    // itself; a leftover would add up over repeated punches.
    EXPECT_EQ(button->localScale(), glm::vec3(1.0f));
}

TEST_F(TweenTest, ScalePulseGoesOutFromTheRestScaleAndEndsOnItEvenWhenStartedOffIt) {
    Object* button = world.CreateObject("Button");
    const glm::vec3 rest(0.14f, 0.14f, 0.03f);
    button->SetLocalScale(rest * 1.1f);  // left grown by a pulse that was cut off
    int completions = 0;
    // The peak is rest times the factor, 0.14 * 1.2 = 0.168. Taken from the current scale of 0.154
    // it would be about 0.185, and a button pulsed again and again would keep growing.
    tweens().ScalePulse(button, rest, 1.2f, 0.05f).OnComplete([&] { ++completions; });
    // Checked before any frame has run: the call itself puts the rest scale back.
    EXPECT_EQ(button->localScale(), rest) << "the pulse starts from the rest";
    glm::vec3 peak = rest;
    for (int i = 0; i < 7; ++i) {
        Step();
        peak = glm::max(peak, button->localScale());
    }
    EXPECT_NEAR(peak.x, 0.168f, 1e-4f);
    EXPECT_NEAR(peak.z, 0.036f, 1e-4f);
    EXPECT_EQ(button->localScale(), rest);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthFollowsItsSeedAndEndsAtTheStart) {
    // Each run uses a new object at the same place, while the world's frame count has moved on.
    // Equal paths therefore mean the shake depends on its seed and its own time, not on when it
    // starts.
    auto run = [&](std::uint64_t seed) {
        Object* o = world.CreateObject("Shaken");
        o->SetLocalPosition({1, 2, 3});
        tweens().ShakePosition(o, 0.5f, glm::vec3(0.5f, 0.25f, 0.0f), {.vibrato = 12, .seed = seed});
        std::vector<glm::vec3> path;
        for (int i = 0; i < 30; ++i) {
            Step();
            const glm::vec3 d = o->localPosition() - glm::vec3(1, 2, 3);
            EXPECT_LE(std::fabs(d.x), 0.5f + 1e-5f);
            EXPECT_LE(std::fabs(d.y), 0.25f + 1e-5f);
            // A strength of 0 must leave the axis untouched, so this is exact, while the other
            // axes get a little room for the rounding of the subtraction.
            EXPECT_EQ(d.z, 0.0f);
            path.push_back(d);
        }
        EXPECT_EQ(o->localPosition(), glm::vec3(1, 2, 3));
        world.Destroy(o);
        return path;
    };
    const auto a = run(42);
    EXPECT_EQ(a, run(42));
    EXPECT_NE(a, run(43));
    // A shake that never moved would satisfy all the bounds above, so the largest displacement is
    // checked as well.
    float moved = 0.0f;
    for (const auto& d : a) moved = std::max(moved, glm::length(d));
    EXPECT_GT(moved, 0.1f);
}

// ---------------------------------------------------------------------------
// Sequences

TEST_F(TweenTest, SequenceAppendJoinInsertIntervalAndCallbacksKeepTheirTimes) {
    Object* o = world.CreateObject("O");
    std::vector<std::pair<std::string, std::uint64_t>> events;
    // Returns a callback that logs its name with the frame number. The name is captured by value
    // because the parameter is gone once `note` returns; the event list outlives the callbacks and
    // is captured by reference.
    auto note = [&](std::string what) { return [&, what] { events.emplace_back(what, world.frameCount()); }; };
    auto& tw = tweens();
    Sequence s = tw.CreateSequence();
    // In seconds: x1 runs 0 to 0.5; y joins it at 0 and ends at 0.25; x2 is appended at the end,
    // 0.5 to 1; z is inserted at 0.25 and ends at 0.75, which does not lengthen the sequence. The
    // interval moves the end to 1.5, where the appended callback sits.
    s.Append(tw.LocalMoveX(o, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete(note("x1")))
        .Join(tw.LocalMoveY(o, 1.0f, 0.25f).SetEase(Ease::Linear).OnComplete(note("y")))
        .Append(tw.LocalMoveX(o, 2.0f, 0.5f).SetEase(Ease::Linear).OnComplete(note("x2")))
        .Insert(0.25f, tw.LocalMoveZ(o, 1.0f, 0.5f).SetEase(Ease::Linear).OnComplete(note("z")))
        .AppendInterval(0.5f)
        .AppendCallback(note("appended"))
        .InsertCallback(0.75f, note("inserted"))
        .OnComplete(note("sequence"));
    EXPECT_FLOAT_EQ(s.Length(), 1.5f);
    EXPECT_EQ(tw.ActiveCount(), 1u);  // the sequence; its tweens are not updated on their own

    Step(15);
    EXPECT_NEAR(o->localPosition().x, 0.5f, 1e-3f);
    EXPECT_EQ(o->localPosition().y, 1.0f);
    EXPECT_NEAR(o->localPosition().z, 0.0f, 1e-5f);
    Step(30);
    // The second x move started where the first ended.
    EXPECT_NEAR(o->localPosition().x, 1.5f, 1e-3f);
    EXPECT_NEAR(o->localPosition().z, 1.0f, 1e-3f);
    Step(45);
    EXPECT_EQ(o->localPosition(), glm::vec3(2, 1, 1));

    // Seconds times 60. Where times are equal the order counts: the completion of z comes before
    // the callback inserted at the same moment, and the sequence's own completion comes last of
    // all.
    const std::vector<std::pair<std::string, std::uint64_t>> expected = {
        {"y", 15}, {"x1", 30}, {"z", 45}, {"inserted", 45}, {"x2", 60}, {"appended", 90}, {"sequence", 90},
    };
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceOwnsItsTweensAndKillsThemWithIt) {
    Object* o = world.CreateObject("O");
    auto& tw = tweens();
    Tween inner = tw.LocalMoveX(o, 1.0f, 0.5f);
    // The delay covers the first 30 frames, so the checks after 25 and 40 frames lie on either
    // side of it.
    Sequence s = tw.CreateSequence().SetDelay(0.5f);
    s.Append(inner);
    inner.Pause();  // follows the sequence, not its own controls
    Step(25);
    EXPECT_EQ(o->localPosition().x, 0.0f);  // not updated on its own during the delay
    Step(15);
    EXPECT_GT(o->localPosition().x, 0.0f);
    // The tweens inside die with the sequence, where they stand; x keeps its value because this
    // kill does not complete them.
    s.Kill();
    EXPECT_FALSE(inner.IsActive());
    const float held = o->localPosition().x;
    Step(60);
    EXPECT_EQ(o->localPosition().x, held);
}

TEST_F(TweenTest, KillingASequenceWithCompletionRunsWhatItJumpsOver) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "plain");
        Object* o = world.CreateObject("O");
        std::vector<std::string> events;
        auto& tw = tweens();
        Sequence s = tw.CreateSequence();
        s.Append(tw.LocalMoveX(o, 1.0f, 0.5f).OnComplete([&] { events.push_back("a"); }))
            .AppendCallback([&] { events.push_back("callback"); })
            .Append(tw.LocalMoveX(o, 3.0f, 0.5f).OnComplete([&] { events.push_back("b"); }))
            .OnComplete([&] { events.push_back("sequence"); });
        Step(10);
        // Ten frames in, the first move is still under way. Completing plays the rest of the
        // timeline in order within this call, so x passes through 1 and ends at 3, and no callback
        // is skipped.
        s.Kill(complete);
        EXPECT_FALSE(s.IsActive());
        if (complete) {
            EXPECT_EQ(events, (std::vector<std::string>{"a", "callback", "b", "sequence"}));
            EXPECT_EQ(o->localPosition().x, 3.0f);
        } else {
            EXPECT_TRUE(events.empty());
            EXPECT_LT(o->localPosition().x, 1.0f);
        }
        // Longer than the whole sequence, so anything still alive would add to the events.
        Step(90);
        EXPECT_EQ(events.size(), complete ? 4u : 0u);
        world.Destroy(o);
    }
}

TEST_F(TweenTest, DeadTargetInASequenceDropsOnlyThatTween) {
    Object* keep = world.CreateObject("Keep");
    Object* doomed = world.CreateObject("Doomed");
    std::vector<std::string> events;
    auto& tw = tweens();
    Sequence s = tw.CreateSequence();
    s.Append(tw.LocalMoveX(keep, 1.0f, 0.5f).OnComplete([&] { events.push_back("keep"); }))
        .Join(tw.LocalMoveX(doomed, 1.0f, 0.5f).OnComplete([&] { events.push_back("doomed"); }))
        .AppendCallback([&] { events.push_back("callback"); })
        .OnComplete([&] { events.push_back("sequence"); });
    Step(10);
    // The dropped tween leaves its place in the timeline behind: the callback after it still runs
    // at 0.5 s, here 10 + 20 frames, and just its own completion is missing.
    world.Destroy(doomed);
    Step(20);
    EXPECT_EQ(events, (std::vector<std::string>{"keep", "callback", "sequence"}));
    EXPECT_EQ(keep->localPosition().x, 1.0f);
}

TEST_F(TweenTest, SequenceCallbackMayKillItsOwnSequence) {
    Object* o = world.CreateObject("O");
    auto& tw = tweens();
    int after = 0;
    Sequence s = tw.CreateSequence();
    // Both callbacks sit at 0.25 s and fall into the same update. The kill therefore has to stop
    // the pass that is running, not just the frames to come.
    s.AppendInterval(0.25f)
        .AppendCallback([&] { s.Kill(); })
        .AppendCallback([&] { ++after; })
        .Append(tw.LocalMoveX(o, 1.0f, 0.25f))
        .OnComplete([&] { ++after; });
    Step(60);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(o->localPosition().x, 0.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, StartedSequenceTakesNothingMore) {
    Object* o = world.CreateObject("O");
    auto& tw = tweens();
    Sequence s = tw.CreateSequence();
    s.AppendInterval(1.0f);
    // One frame is enough to count as started; from here on the timeline is fixed.
    Step();
    Tween late = tw.LocalMoveX(o, 1.0f, 0.5f);
    s.Append(late);
    EXPECT_TRUE(world.log().Contains("takes no more"));
    Step(30);
    // Refused, so it ran on its own.
    EXPECT_EQ(o->localPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(s.Length(), 1.0f);
}

TEST_F(TweenTest, YoyoSequenceRunsBackAndRestartSequenceRewinds) {
    for (LoopType type : {LoopType::Yoyo, LoopType::Restart}) {
        SCOPED_TRACE(type == LoopType::Yoyo ? "yoyo" : "restart");
        Object* o = world.CreateObject("O");
        auto& tw = tweens();
        int callbacks = 0;
        Sequence s = tw.CreateSequence();
        // One loop is 60 frames, with the callback at its very end, which is the turning point of
        // the yoyo.
        s.Append(tw.LocalMoveX(o, 1.0f, 0.5f).SetEase(Ease::Linear))
            .Append(tw.LocalMoveX(o, 2.0f, 0.5f).SetEase(Ease::Linear))
            .AppendCallback([&] { ++callbacks; })
            .SetLoops(2, type);
        Step(45);
        EXPECT_NEAR(o->localPosition().x, 1.5f, 1e-3f);
        // Frame 75 is 0.25 s into the second loop. Backwards that is timeline time 0.75, so x is
        // 1.5 again; after a restart it is 0.25, so x is 0.5.
        Step(30);
        // Yoyo: a quarter of the way back; restart: a quarter into the first move again.
        EXPECT_NEAR(o->localPosition().x, type == LoopType::Yoyo ? 1.5f : 0.5f, 1e-3f);
        Step(45);
        EXPECT_EQ(o->localPosition().x, type == LoopType::Yoyo ? 0.0f : 2.0f);
        // The yoyo reaches the callback once, at the turn, and does not run it again on the way
        // back. The restarted loop passes it in both rounds.
        EXPECT_EQ(callbacks, type == LoopType::Yoyo ? 1 : 2);
        EXPECT_FALSE(s.IsActive());
        world.Destroy(o);
    }
}

TEST_F(TweenTest, RestartedSequenceRewindsItsTweensAndWaitsOutItsDelayAgain) {
    Object* o = world.CreateObject("O");
    auto& tw = tweens();
    int callbacks = 0;
    Sequence s = tw.CreateSequence();
    s.InsertCallback(0.0f, [&] { ++callbacks; })
        .Append(tw.LocalMoveX(o, 1.0f, 0.5f))
        .Append(tw.LocalMoveX(o, 2.0f, 0.5f))
        .SetDelay(0.25f);
    // 15 frames of delay and 40 of play put the sequence at 0.67 s, inside the second move.
    Step(15 + 40);
    EXPECT_GT(o->localPosition().x, 1.0f);
    s.Restart();
    // Both moves drive x, and they start from 0 and 1. The rewind has to end on the start of the
    // earliest one; putting the start values back in timeline order would leave 1.
    EXPECT_EQ(o->localPosition().x, 0.0f);
    // One frame short of the 15-frame delay, so the callback at time 0 has not run again yet. The
    // next single step ends the delay and runs it.
    Step(14);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(o->localPosition().x, 0.0f);
    Step();
    EXPECT_EQ(callbacks, 2);
    Step(60);
    EXPECT_EQ(o->localPosition().x, 2.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, NestedSequenceRunsInsideItsParent) {
    Object* o = world.CreateObject("O");
    auto& tw = tweens();
    Sequence inner = tw.CreateSequence();
    inner.Append(tw.LocalMoveX(o, 1.0f, 0.25f)).Append(tw.LocalMoveY(o, 1.0f, 0.25f));
    Sequence outer = tw.CreateSequence();
    int done = 0;
    outer.AppendInterval(0.5f).Append(inner).Append(tw.LocalMoveZ(o, 1.0f, 0.25f)).OnComplete([&] { ++done; });
    // The nested sequence counts with its own length: 0.5 + (0.25 + 0.25) + 0.25.
    EXPECT_FLOAT_EQ(outer.Length(), 1.25f);
    Step(29);
    EXPECT_EQ(o->localPosition(), glm::vec3(0.0f));
    // Frame 45 is 0.75 s on the outer timeline and 0.25 s on the inner one: the inner x move is
    // done and the y move is just starting.
    Step(16);
    EXPECT_EQ(o->localPosition().x, 1.0f);
    EXPECT_NEAR(o->localPosition().y, 0.0f, 1e-5f);
    EXPECT_EQ(o->localPosition().z, 0.0f);
    Step(30);
    EXPECT_EQ(o->localPosition(), glm::vec3(1, 1, 1));
    EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, SequenceCannotEndUpInsideItself) {
    auto& tw = tweens();
    Sequence a = tw.CreateSequence();
    Sequence b = tw.CreateSequence();
    a.Append(a);
    EXPECT_TRUE(world.log().Contains("cannot hold itself"));
    a.Append(b);
    // `b` already belongs to `a`, and a sequence that is part of another refuses additions just as
    // a started one does. Without that, the two would hold each other and an update would go round
    // without end.
    b.Append(a);
    EXPECT_TRUE(world.log().Contains("takes no more"));
    EXPECT_FLOAT_EQ(a.Length(), 0.0f);
    // With nothing on their timelines, both sequences still have to finish instead of staying
    // active for good.
    Step(2);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
}

// The camera move the game plays between screens: position and rotation linear, the
// field of view on the default ease, joined, one completion on the position tween.
TEST_F(TweenTest, CameraMoveAsOneSequence) {
    Object* camera = world.CreateObject("Camera");
    auto* lens = camera->AddComponent<TwLens>();
    // 350 degrees, so that the turn to 10 crosses 0 and the shortest way of 20 degrees matters.
    camera->SetLocalEulerAngles({0, 350, 0});
    auto& tw = tweens();
    int arrived = 0;
    Sequence s = tw.CreateSequence();
    // The completion hangs on the position tween, not on the sequence. All three parts last 0.6 s,
    // so on frame 36 it runs while the rotation and field of view reach their ends as well.
    s.Append(tw.LocalMove(camera, {0, 1.5f, -4}, 0.6f).SetEase(Ease::Linear).OnComplete([&] { ++arrived; }))
        .Join(tw.LocalRotate(camera, {20, 10, 0}, 0.6f).SetEase(Ease::Linear))
        .Join(tw.FloatTo(
            lens, [lens] { return lens->fieldOfView; }, [lens](float v) { lens->fieldOfView = v; }, 40.0f, 0.6f));
    Step(18);
    EXPECT_NEAR(camera->localPosition().y, 0.75f, 1e-3f);
    EXPECT_NEAR(lens->fieldOfView, 60.0f - 20.0f * 0.75f, 1e-2f);  // out-quad at half time
    Step(18);
    EXPECT_EQ(arrived, 1);
    EXPECT_EQ(camera->localPosition(), glm::vec3(0, 1.5f, -4));
    EXPECT_EQ(lens->fieldOfView, 40.0f);
    EXPECT_TRUE(SameRotation(camera->localRotation(), engine::QuatFromEuler({20, 10, 0})));
    EXPECT_FALSE(s.IsActive());
}

}  // namespace
