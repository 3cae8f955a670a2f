// The 3D stand-ins: camera geometry, materials and sky settings, how long particle
// effects live, and the animator's states, transitions and clip events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/frame_signature.h"
#include "engine/laser_beam.h"
#include "engine/render.h"
#include "engine/services.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "support/error_lines.h"

namespace {

using engine::Object;
using engine::World;

// One simulated frame of a sixtieth of a second, so frame counts below turn into time by dividing
// by 60: 30 frames are half a second, 90 are one and a half.
constexpr float kFrame = 1.0f / 60.0f;

// Receives what animation clips send out. Note and Add are bound by name, so a clip event in the
// scene data can call them, and the tests then read back which calls arrived and how often.
// Renaming an operation breaks the events that name it.
class StandInRecorder : public engine::Component {
    ESC_COMPONENT_TYPE(StandInRecorder)
public:
    static void Describe(engine::TypeBuilder<StandInRecorder>& t) {
        t.Op("Note", &StandInRecorder::Note);
        t.Op("Add", &StandInRecorder::Add);
    }
    std::vector<std::string> notes;
    int sum = 0;
    void Note(std::string s) { notes.push_back(std::move(s)); }
    void Add(int v) { sum += v; }
    long Count(const std::string& s) const { return std::count(notes.begin(), notes.end(), s); }
};
// Registration lets the scene builder create this component from its type name; the tests fetch it
// from Door and Bell after building and never add it by hand.
ESC_REGISTER_COMPONENT(StandInRecorder)

engine::WorldConfig FixtureConfig() {
    engine::WorldConfig c;
    // ESCAPE_FIXTURES_DIR has to expand to a string literal, since it is joined to "/ui" by
    // literal concatenation.
    c.resourcesRoot = ESCAPE_FIXTURES_DIR "/ui";
    c.seed = 1;
    return c;
}

// ---------------------------------------------------------------------------
// Camera

TEST(Camera, MainIsTheEnabledCameraTaggedMainCamera) {
    World w;
    EXPECT_EQ(engine::Camera::Main(w), nullptr);
    Object* other = w.CreateObject("Other");
    other->AddComponent<engine::Camera>();
    // A camera alone is not enough: this one is enabled and active but has no tag, so the lookup
    // still finds nothing.
    EXPECT_EQ(engine::Camera::Main(w), nullptr);
    Object* main = w.CreateObject("Main");
    main->SetTag("MainCamera");
    auto* cam = main->AddComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::Main(w), cam);
    cam->SetEnabled(false);
    EXPECT_EQ(engine::Camera::Main(w), nullptr);
    // The camera is enabled again first, so that the null result below can only come from its
    // object being inactive.
    cam->SetEnabled(true);
    main->SetActive(false);
    EXPECT_EQ(engine::Camera::Main(w), nullptr);
}

TEST(Camera, ProjectsAndCastsRaysConsistently) {
    World w;
    w.services().screen = {1080, 2340};
    Object* o = w.CreateObject("Cam");
    auto* cam = o->AddComponent<engine::Camera>();

    // At the origin it looks along +Z, +Y up, +X right.
    glm::vec3 s = cam->WorldToScreenPoint({0, 0, 10});
    // With a 1080 by 2340 screen, a point straight ahead lands on the centre, (540, 1170). The z
    // component is the distance in front of the camera in world units, not a depth between 0 and
    // 1.
    EXPECT_NEAR(s.x, 540.0f, 1e-3f);
    EXPECT_NEAR(s.y, 1170.0f, 1e-3f);
    EXPECT_NEAR(s.z, 10.0f, 1e-4f);
    // Screen y grows downwards, so a point above the axis gets a y smaller than the centre's.
    EXPECT_LT(cam->WorldToScreenPoint({0, 1, 10}).y, 1170.0f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 540.0f);
    // A point behind the camera still gets a result; the negative z is what tells it from one in
    // front.
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -10}).z, 0.0f);
    const engine::Ray centre = cam->ScreenPointToRay({540, 1170});
    EXPECT_NEAR(centre.direction.z, 1.0f, 1e-5f);

    // Moved and turned: a point's screen position casts a ray back through the point,
    // and the projection matrix agrees with the screen position.
    o->SetPosition({1, 2, 3});
    o->SetEulerAngles({10, 30, 5});
    cam->SetFieldOfView(45.0f);
    const glm::vec3 p(2, -1, 12);
    s = cam->WorldToScreenPoint(p);
    const engine::Ray r = cam->ScreenPointToRay({s.x, s.y});
    const glm::vec3 toPoint = p - r.origin;
    // The cross product vanishes when the two vectors are parallel, so this checks that the ray's
    // line runs through the point without knowing how far along it the point lies.
    EXPECT_NEAR(glm::length(glm::cross(toPoint, r.direction)), 0.0f, 1e-3f);
    const glm::vec4 clip = cam->ProjectionMatrix() * cam->ViewMatrix() * glm::vec4(p, 1.0f);
    // Clip coordinates divided by w run from -1 to 1. Shifting and halving maps them to 0 to 1080,
    // so x = 0 gives 540. In the next check y is subtracted from 1 instead of added, because clip
    // space points up and the screen points down: y = 1 gives row 0.
    EXPECT_NEAR((clip.x / clip.w + 1.0f) * 0.5f * 1080.0f, s.x, 1e-2f);
    EXPECT_NEAR((1.0f - clip.y / clip.w) * 0.5f * 2340.0f, s.y, 1e-2f);
}

TEST(Camera, DegenerateSettingsStillGiveFiniteGeometry) {
    struct Case {
        const char* name;
        float fov, nearPlane, farPlane;
    };
    const Case cases[] = {
        {"fov 0", 0.0f, 0.3f, 1000.0f},
        {"near 0", 60.0f, 0.0f, 1000.0f},
        {"far before near", 60.0f, 5.0f, 1.0f},
        {"fov 180", 180.0f, 0.3f, 1000.0f},
        {"all zero", 0.0f, 0.0f, 0.0f},
    };
    World w;
    auto* cam = w.CreateObject("Cam")->AddComponent<engine::Camera>();
    // One camera serves every case. All three settings are written each time, so nothing carries
    // over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam->SetFieldOfView(c.fov);
        cam->SetNearClipPlane(c.nearPlane);
        cam->SetFarClipPlane(c.farPlane);
        const glm::mat4 m = cam->ProjectionMatrix();
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(m[i][j]));
        }
        // The gap must be strict, because a perspective matrix divides by the difference between
        // far and near. "far before near" asks for 5 and 1 and "all zero" for 0 and 0, yet the
        // values actually used must still be in order.
        EXPECT_GT(cam->SafeFar(), cam->SafeNear());
        const glm::vec3 s = cam->WorldToScreenPoint({0.5f, 0.5f, 10});
        EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
        const engine::Ray r = cam->ScreenPointToRay({10, 10});
        EXPECT_TRUE(std::isfinite(r.direction.x) && std::isfinite(r.origin.z));
    }
}

// ---------------------------------------------------------------------------
// Materials and settings

TEST(RenderSettings, SkyMaterialComesFromTheSceneOrIsMadeOnce) {
    testsupport::ExpectErrorLine("setting \"m_Primitive\" of MeshRenderer on \"Odd\" \"Teapot\"");
    World w(FixtureConfig());
    // Building succeeds although the object Odd names a primitive the renderer does not know. A
    // bad setting costs one error line, not the scene.
    ASSERT_TRUE(w.BuildScene("StandInScene"));
    EXPECT_FLOAT_EQ(engine::RenderSettings::Skybox(w).GetFloat("_Exposure"), 1.3f);
    // Skybox hands out a reference to the live material, so this write must show up in the
    // component found through the scene on the next line.
    engine::RenderSettings::Skybox(w).SetFloat("_Exposure", 0.4f);
    EXPECT_FLOAT_EQ(w.Find("Settings")->GetComponent<engine::RenderSettings>()->skybox().GetFloat("_Exposure"), 0.4f);

    const auto* ball = w.Find("Ball")->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(ball->primitive(), engine::PrimitiveType::Sphere);
    EXPECT_EQ(ball->material().color, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(ball->material().texture, "wood");
    EXPECT_FLOAT_EQ(ball->material().GetFloat("_Glossiness"), 0.5f);
    // A property the material does not have gives the caller's fallback, here -1.
    EXPECT_FLOAT_EQ(ball->material().GetFloat("_Missing", -1.0f), -1.0f);
    EXPECT_TRUE(w.log().Contains("Teapot"));

    World empty;
    // In a world without settings the first call creates them. The second must return the same
    // object, and a root count of 1 shows that no duplicate was made on the way.
    engine::RenderSettings& made = engine::RenderSettings::Of(empty);
    EXPECT_EQ(&engine::RenderSettings::Of(empty), &made);
    EXPECT_EQ(empty.RootCount(), 1u);
    EXPECT_FLOAT_EQ(made.skybox().GetFloat("_Exposure", 1.0f), 1.0f);
}

// ---------------------------------------------------------------------------
// Particle effects

TEST(ParticleEffect, AliveForItsDurationOrUntilStopped) {
    World w;
    Object* o = w.CreateObject("Sparks");
    auto* fx = o->AddComponent<engine::ParticleEffect>();
    fx->m_Duration = 0.5f;
    EXPECT_FALSE(fx->IsAlive());
    fx->Play();
    // 29 frames are about 0.483 s, still inside the 0.5 s duration; the next frame reaches it.
    w.StepFrames(29, kFrame);
    EXPECT_TRUE(fx->IsAlive());
    w.StepFrames(1, kFrame);  // 30 frames: half a second
    EXPECT_FALSE(fx->IsAlive());

    fx->m_Looping = true;
    fx->Play();
    // Ten seconds are twenty durations, so only looping can keep the effect alive this long.
    w.StepFrames(600, kFrame);
    EXPECT_TRUE(fx->IsAlive());
    fx->Stop();
    EXPECT_FALSE(fx->IsAlive());

    // Deactivating stops it; play-on-awake starts it again on activation.
    fx->m_PlayOnAwake = true;
    fx->Play();
    // The effect still loops from the part above, so elapsed time could not end it; only the
    // deactivation can.
    o->SetActive(false);
    EXPECT_FALSE(fx->IsAlive());
    o->SetActive(true);
    EXPECT_TRUE(fx->IsAlive());
}

TEST(ParticleEffect, DestroysItsObjectWhenDoneIfAskedTo) {
    World w;
    Object* o = w.CreateObject("Burst");
    auto* fx = o->AddComponent<engine::ParticleEffect>();
    fx->m_Duration = 0.1f;
    fx->m_DestroyWhenDone = true;
    // The token expires with the object. Once that may have happened, o and fx can dangle, so the
    // test asks the weak pointer and never touches them again.
    const std::weak_ptr<char> alive = o->Token();
    w.StepFrames(10, kFrame);  // never played: stays
    EXPECT_FALSE(alive.expired());
    fx->Play();
    // The 0.1 s effect is over after about 6 frames; the rest leave room for the object to be
    // removed.
    w.StepFrames(10, kFrame);
    EXPECT_TRUE(alive.expired());
}

// ---------------------------------------------------------------------------
// Animator

class AnimatorScene : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running, so the tests can use both pointers
    // without checking them. The world owns what they point to.
    void SetUp() override {
        ASSERT_TRUE(world.BuildScene("StandInScene"));
        Object* door = world.Find("Door");
        animator = door->GetComponent<engine::Animator>();
        recorder = door->GetComponent<StandInRecorder>();
    }
    void Frames(int n) { world.StepFrames(n, kFrame); }

    World world{FixtureConfig()};
    engine::Animator* animator = nullptr;
    StandInRecorder* recorder = nullptr;
};

TEST_F(AnimatorScene, LoopsFireTheirEventsEachRound) {
    // SetUp has already built the scene and logged this line by the time the body runs, so the
    // expectation may be declared after the error.
    testsupport::ExpectErrorLine("setting \"m_Primitive\" of MeshRenderer on \"Odd\" \"Teapot\"");
    EXPECT_EQ(animator->currentState(), "Closed");
    EXPECT_TRUE(recorder->notes.empty());  // events come with frames
    Frames(1);
    EXPECT_EQ(recorder->Count("closed"), 1);
    Frames(89);  // one second and a half
    // 90 frames have passed in all. The event fired at the start of the first round and again when
    // the one-second clip wrapped, which makes two.
    EXPECT_EQ(recorder->Count("closed"), 2);
    // Normalized time keeps counting across rounds instead of falling back to 0. The tolerance
    // covers a single frame, about 0.017 of this clip.
    EXPECT_NEAR(animator->normalizedTime(), 1.5f, 0.02f);
}

TEST_F(AnimatorScene, TriggersMoveThroughTimedStatesAndFireEachEventOnce) {
    testsupport::ExpectErrorLine("setting \"m_Primitive\" of MeshRenderer on \"Odd\" \"Teapot\"");
    Frames(1);
    animator->SetTrigger("Open");
    // The transition is taken in the next frame, not inside SetTrigger, and taking it uses the
    // trigger up.
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Opening");
    EXPECT_FALSE(animator->IsTriggerSet("Open"));
    // The event sits at 0.25 s. 14 frames are about 0.233 s and 16 about 0.267 s, so the two
    // checks leave a frame of room on either side.
    Frames(13);  // 14 frames in: just short of 0.25 s
    EXPECT_EQ(recorder->Count("half"), 0);
    Frames(2);  // past 0.25 s
    EXPECT_EQ(recorder->Count("half"), 1);
    Frames(20);  // past the end: the last events, then on to the next state
    EXPECT_EQ(recorder->sum, 1);
    // Events are written out of time order; the one aimed elsewhere still reaches its
    // own target.
    EXPECT_EQ(world.Find("Bell")->GetComponent<StandInRecorder>()->notes, std::vector<std::string>{"ring"});
    EXPECT_FALSE(world.log().Contains("target is gone"));
    EXPECT_EQ(animator->currentState(), "Open");
    // Half a second later the counts are unchanged: events of a state that was left do not fire
    // again.
    Frames(30);
    EXPECT_EQ(recorder->Count("half"), 1);
    EXPECT_EQ(recorder->sum, 1);

    // A trigger nothing takes stays set until a state can take it.
    animator->SetTrigger("Open");
    Frames(3);
    EXPECT_EQ(animator->currentState(), "Open");
    // Slam leads from Open to Closed. The Open trigger set earlier is still waiting, and Closed
    // can take it one frame later. Stepping single frames shows that the two transitions do not
    // collapse into one frame.
    animator->SetTrigger("Slam");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Closed");
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Opening");
}

TEST_F(AnimatorScene, AnyStateTransitionsDoNotReenterTheCurrentState) {
    testsupport::ExpectErrorLine("setting \"m_Primitive\" of MeshRenderer on \"Odd\" \"Teapot\"");
    Frames(1);
    animator->SetTrigger("Open");
    Frames(5);
    // Unlike a trigger, a bool is not used up, so its condition holds in every frame that follows.
    // Without the guard on the current state, Closed would restart each frame.
    animator->SetBool("Jammed", true);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Closed");
    const long closedSoFar = recorder->Count("closed");
    Frames(10);  // Jammed still holds, but Closed is not entered again
    EXPECT_EQ(recorder->Count("closed"), closedSoFar);
    // 10 frames are about 0.167 s. A state entered again on the way would show a smaller time.
    EXPECT_GT(animator->stateTime(), 0.15f);
}

TEST_F(AnimatorScene, PlayEntersAStateAtOnceAndRefusesUnknownOnes) {
    testsupport::ExpectErrorLine("setting \"m_Primitive\" of MeshRenderer on \"Odd\" \"Teapot\"");
    testsupport::ExpectErrorLine("Animator on \"Door\" has no state \"Nowhere\"");
    animator->Play("Opening");
    EXPECT_EQ(animator->currentState(), "Opening");
    // Play does not wait for a frame: the new state is current at once, with its clock at zero.
    EXPECT_FLOAT_EQ(animator->stateTime(), 0.0f);
    animator->Play("Nowhere");
    EXPECT_EQ(animator->currentState(), "Opening");
    EXPECT_TRUE(world.log().Contains("Nowhere"));
    // Through a message, as a bound call or a clip event would do it.
    world.Find("Door")->SendMessage("Play", engine::Value("Closed"));
    EXPECT_EQ(animator->currentState(), "Closed");
}

}  // namespace

// ---------------------------------------------------------------------------
// LaserBeam

// The beam stand-in runs from the object along its +Z, as long as the maximum length in
// world units whatever the scale the laser is drawn at, and goes when the length is 0.
TEST(LaserBeam, TheStandInFollowsTheLengthInWorldUnits) {
    World w(FixtureConfig());
    Object* laser = w.CreateObject("Laser");
    Object* stick = w.CreateObject("Stick", laser);
    // At half scale a laser unit is half a world unit. A beam of 2.1 world units is 4.2 local
    // units long, so its half length is 2.1, and the expected numbers equal the requested lengths.
    laser->SetLocalScale(glm::vec3(0.5f));
    auto* beam = laser->AddComponent<engine::LaserBeam>();
    beam->m_BeamObj = stick;
    struct Case {
        float length;
        bool shown;
        float localHalf;  // the stick's half length in the laser's own units
    };
    for (const Case& c : {Case{2.1f, true, 2.1f}, Case{4.0f, true, 4.0f}, Case{0.0f, false, 0.0f}}) {
        beam->SetMaxLength(c.length);
        EXPECT_EQ(stick->activeSelf(), c.shown) << c.length;
        EXPECT_NEAR(stick->localScale().y, c.localHalf, 1e-5f) << c.length;
        // Placing the stick's middle half a length along +Z puts its near end at the laser itself.
        EXPECT_NEAR(stick->localPosition().z, c.localHalf, 1e-5f) << c.length;
    }
}

// ---------------------------------------------------------------------------
// Frame signature

namespace signature {

// A small world with one example of each thing the cases change: a camera, a mesh, a text and an
// image. The objects belong to the world, so the pointers last as long as the Scene.
struct Scene {
    World world;
    Object* camera = nullptr;
    Object* box = nullptr;
    Object* label = nullptr;
    Object* badge = nullptr;

    Scene() {
        camera = world.CreateObject("Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<engine::Camera>();
        box = world.CreateObject("Box");
        box->SetLocalPosition({0, 0, 5});
        box->AddComponent<engine::MeshRenderer>();
        Object* canvas = world.CreateObject("Canvas");
        canvas->AddComponent<engine::Canvas>();
        label = world.CreateObject("Label", canvas);
        label->AddComponent<engine::RectTransform>();
        label->AddComponent<engine::Text>()->SetText("Hello");
        badge = world.CreateObject("Badge", canvas);
        badge->AddComponent<engine::RectTransform>();
        badge->AddComponent<engine::Image>()->SetSprite("Badge");
        // One step runs before a test takes its first signature, so work done in the first frame
        // is not mistaken for a change.
        world.Step(kFrame);
    }
};

}  // namespace signature

TEST(FrameSignature, StaysWhileNothingChangesAndMovesWithWhatIsDrawn) {
    struct Case {
        const char* change;
        std::function<void(signature::Scene&)> apply;
    } cases[] = {
        {"a box moves", [](signature::Scene& s) { s.box->SetLocalPosition({0.1f, 0, 5}); }},
        {"a box turns colour", [](signature::Scene& s) { s.box->GetComponent<engine::MeshRenderer>()->material().color.g = 0.5f; }},
        {"a box hides", [](signature::Scene& s) { s.box->SetActive(false); }},
        {"the camera turns", [](signature::Scene& s) { s.camera->SetLocalEulerAngles({0, 5, 0}); }},
        {"the field of view", [](signature::Scene& s) { s.camera->GetComponent<engine::Camera>()->SetFieldOfView(40.0f); }},
        {"a text changes", [](signature::Scene& s) { s.label->GetComponent<engine::Text>()->SetText("Hello!"); }},
        {"a picture changes", [](signature::Scene& s) { s.badge->GetComponent<engine::Image>()->SetSprite("Other"); }},
        {"a picture fades", [](signature::Scene& s) { s.badge->GetComponent<engine::Image>()->SetAlpha(0.5f); }},
        {"a widget moves", [](signature::Scene& s) { s.badge->SetLocalPosition({3, 0, 0}); }},
        {"a widget hides", [](signature::Scene& s) { s.label->SetActive(false); }},
        {"a tween runs", [](signature::Scene& s) { s.world.tweens().LocalMove(s.badge, {100, 0, 0}, 1.0f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // Each case gets a fresh scene, so changes do not pile up and every difference has a
        // single cause.
        signature::Scene scene;
        const std::uint64_t still = engine::FrameSignature(scene.world);
        scene.world.Step(kFrame);
        // Without this check the final one would prove little, since a signature that moved with
        // time alone would differ too.
        ASSERT_EQ(engine::FrameSignature(scene.world), still) << "an idle frame draws the same";
        c.apply(scene);
        // The step is needed for the tween, which has moved nothing yet when it is created.
        scene.world.Step(kFrame);
        EXPECT_NE(engine::FrameSignature(scene.world), still);
    }
}
