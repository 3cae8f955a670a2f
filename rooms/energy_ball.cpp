/*
 * Four of the sources go from unused, to used, to taken, and saved events hold that state. A
 * close-up spends the selected ball and then starts the throw, or for the thunder opens the
 * throw's own screen; the gimmick flies a ball to the source and leaves a filled one to be taken.
 * InitProc rebuilds these states from the events without replaying a throw. Poses are written in a
 * design frame and pass through SourcePose, so they follow their source's base object. The ice is
 * different: a pick breaks it and no ball is thrown.
 */
#include "rooms/energy_ball.h"

#include <algorithm>
#include <memory>

#include "core/application_controller.h"
#include "core/audio_mixer.h"
#include "core/screen_controller.h"
#include "engine/audio_source.h"
#include "engine/render.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game::rooms {

namespace {

using Source = ZelShikakeEnergyBall::Source;

// Each source's reference point, the pose its base object stands for.
glm::vec3 ReferencePoint(Source s) {
    // There is no default case, so a compiler can warn when a new source lacks a point. The zero
    // below only answers a value outside the enum.
    switch (s) {
        case Source::Kaminari: return {11.172f, 8.196f, -52.74f};
        case Source::Danro: return {-21.857f, -0.44f, -2.769f};
        case Source::Water: return {-19.05f, 0.449f, -45.366f};
        case Source::Ice: return {4.809587f, -7.74088f, -34.59136f};
        case Source::Kaze: return {8.9f, 0.0f, -17.9f};
    }
    return glm::vec3(0.0f);
}

// The fixed poses, in the sources' frames.
constexpr glm::vec3 kEffKaminariPos{11.172f, 8.196f, -52.74f};
constexpr glm::vec3 kEffKaminariRot{90.0f, 0.0f, 0.0f};
// Also the end point of the thunder's flight, so the thrown ball lands where the filled one will
// stand.
constexpr glm::vec3 kKaminariBallPos{11.151f, 8.859f, -52.763f};
constexpr float kKaminariBallScale = 1.8f;
constexpr glm::vec3 kDanroFirePos{-21.857f, -0.44f, -2.769f};
constexpr glm::vec3 kDanroFireRot{-90.0f, 0.0f, 0.0f};
constexpr glm::vec3 kFireBallPos{-21.857f, -0.3689f, -2.8108f};
constexpr float kFireBallScale = 1.0f;
constexpr glm::vec3 kWaterBallPos{-19.05f, 0.449f, -45.366f};
// Lies 1.049 below kWaterBallPos, the height the filled ball climbs after a throw.
constexpr glm::vec3 kWaterBallRisePos{-19.05f, -0.6f, -45.366f};
constexpr float kWaterBallScale = 2.5f;
constexpr float kWaterBallRiseSeconds = 3.0f;
constexpr glm::vec3 kWaterSplashPos{-19.05f, -0.293f, -45.366f};
constexpr glm::vec3 kWaterSplashRot{90.0f, 0.0f, 0.0f};
constexpr glm::vec3 kMagicRayPos{4.809587f, -7.74088f, -34.59136f};
constexpr glm::vec3 kMagicRayRot{-90.0f, 0.0f, 0.0f};
constexpr glm::vec3 kPickelPos{3.878f, -8.057f, -34.614f};
constexpr glm::vec3 kPickelRot{0.0f, 180.0f, -15.0f};
constexpr glm::vec3 kHitIcePos{4.692f, -7.651f, -34.614f};
constexpr glm::vec3 kTornadoPos{8.9f, 0.0f, -17.9f};
constexpr glm::vec3 kTornadoRot{-72.589f, -38.952f, 39.752f};
constexpr glm::vec3 kWindBallPos{8.9f, 3.0f, -17.69f};
constexpr float kWindBallScale = 4.0f;

// Added on the way down and subtracted on the way back. Using one constant for both keeps the pick
// from drifting over several swings.
constexpr float kPickelSwing = 55.0f;
constexpr float kPickelSwingSeconds = 0.2f;
constexpr float kPickelReturnSeconds = 1.0f;
// With the delay below, a flight is over 1.5 s after ThrowStart. The waits in the throw coroutines
// are laid out around that sum.
constexpr float kFlightSeconds = 1.0f;
constexpr float kFlightDelay = 0.5f;  // the thrown ball shows before it flies

}  // namespace

void ZelShikakeEnergyBall::Describe(engine::TypeBuilder<ZelShikakeEnergyBall>& t) {
    using E = ZelShikakeEnergyBall;
    t.Field("m_EffKaminariPrefab", &E::m_EffKaminariPrefab);
    t.Field("m_GetItemEnergyBallKaminariPrefab", &E::m_GetItemEnergyBallKaminariPrefab);
    t.Field("m_EffDanroFirePrefab", &E::m_EffDanroFirePrefab);
    t.Field("m_GetItemEnergyBallFirePrefab", &E::m_GetItemEnergyBallFirePrefab);
    t.Field("m_GetItemEnergyBallWaterPrefab", &E::m_GetItemEnergyBallWaterPrefab);
    t.Field("m_EffWaterSplashPrefab", &E::m_EffWaterSplashPrefab);
    t.Field("m_EffMagicRayPrefab", &E::m_EffMagicRayPrefab);
    t.Field("m_PickelPrefab", &E::m_PickelPrefab);
    t.Field("m_EffHitIcePrefab", &E::m_EffHitIcePrefab);
    t.Field("m_EffTornadoPrefab", &E::m_EffTornadoPrefab);
    t.Field("m_GetItemEnergyBallWindPrefab", &E::m_GetItemEnergyBallWindPrefab);
    t.Field("m_ThrowEnergyBallPrefab", &E::m_ThrowEnergyBallPrefab);
    t.Field("m_KaminariBaseObj", &E::m_KaminariBaseObj);
    t.Field("m_DanroBaseObj", &E::m_DanroBaseObj);
    t.Field("m_WaterBaseObj", &E::m_WaterBaseObj);
    t.Field("m_IceBaseObj", &E::m_IceBaseObj);
    t.Field("m_KazeBaseObj", &E::m_KazeBaseObj);
    t.Field("m_IceBlockObj", &E::m_IceBlockObj);
    t.Field("m_IceBlockKowaretaObj", &E::m_IceBlockKowaretaObj);
    // The close-ups send their throw and removal messages by name, so the names held in kind_ must
    // match the ones registered here.
    t.Op("InitProc", &E::InitProc);
    t.Op("DeleteEffKaminari", &E::DeleteEffKaminari);
    t.Op("DispGetItemEnergyBallKaminari", &E::DispGetItemEnergyBallKaminari);
    t.Op("DeleteGetItemEnergyBallKaminari", &E::DeleteGetItemEnergyBallKaminari);
    t.Op("DeleteEffDanroFire", &E::DeleteEffDanroFire);
    t.Op("DispGetItemEnergyBallFire", &E::DispGetItemEnergyBallFire);
    t.Op("DeleteGetItemEnergyBallFire", &E::DeleteGetItemEnergyBallFire);
    t.Op("DeleteGetItemEnergyBallWater", &E::DeleteGetItemEnergyBallWater);
    t.Op("DispEffMagicRay", &E::DispEffMagicRay);
    t.Op("DeleteEffMagicRay", &E::DeleteEffMagicRay);
    t.Op("DeleteEffWind", &E::DeleteEffWind);
    t.Op("DispGetItemEnergyBallWind", &E::DispGetItemEnergyBallWind);
    t.Op("DeleteGetItemEnergyBallWind", &E::DeleteGetItemEnergyBallWind);
    t.Op("ThrowEnergyBallForKaminari", &E::ThrowEnergyBallForKaminari);
    t.Op("ThrowEnergyBallForDanro", &E::ThrowEnergyBallForDanro);
    t.Op("ThrowEnergyBallForWater", &E::ThrowEnergyBallForWater);
    t.Op("ThrowEnergyBallForKaze", &E::ThrowEnergyBallForKaze);
    t.Op("UsePickel", &E::UsePickel);
    t.Op("PlayEnergyBallSound", &E::PlayEnergyBallSound);
}

glm::vec3 ZelShikakeEnergyBall::Parabola(const glm::vec3& start, const glm::vec3& end, float height, float t) {
    const float c = std::clamp(t, 0.0f, 1.0f);
    glm::vec3 p = start + (end - start) * c;
    // The added height is zero at both ends and exactly the given height at t = 0.5, since 4 *
    // (0.5 - 0.25) = 1. From y 0 to y 2 with height 0.8, the middle lies at 1 + 0.8 = 1.8.
    p.y += 4.0f * height * (t - t * t);
    return p;
}

// Carries a design pose over to where the source's base now stands. The offset from the reference
// point is turned by the base and added to its position, and the angles are turned with it. If an
// unturned water base stands at x -18.05 instead of -19.05, every water pose moves by 1 in x. The
// base's scale plays no part.
Placement ZelShikakeEnergyBall::SourcePose(Source source, const glm::vec3& pos, const glm::vec3& euler) const {
    const engine::Ref<engine::Object>* base = nullptr;
    switch (source) {
        case Source::Kaminari: base = &m_KaminariBaseObj; break;
        case Source::Danro: base = &m_DanroBaseObj; break;
        case Source::Water: base = &m_WaterBaseObj; break;
        case Source::Ice: base = &m_IceBaseObj; break;
        case Source::Kaze: base = &m_KazeBaseObj; break;
    }
    // Without a base object the design pose is used unchanged.
    if (!base || !*base) return {pos, euler};
    // The base stands for the reference point, turned as the base is turned.
    const glm::quat turn = (*base)->rotation();
    return {(*base)->position() + turn * (pos - ReferencePoint(source)),
            engine::EulerFromQuat(turn * engine::QuatFromEuler(euler))};
}

// The scale is set after creation and replaces the prefab's own. A null result is passed on, so a
// caller that goes on to move the object has to test it.
engine::Object* ZelShikakeEnergyBall::DispWithScale(engine::Ref<engine::Object>& slot, const std::string& prefab,
                                                    const Placement& at, float scale) {
    engine::Object* o = DispObject(slot, prefab, at);
    if (o) o->SetLocalScale(glm::vec3(scale));
    return o;
}

// ---- restore --------------------------------------------------------------------------

void ZelShikakeEnergyBall::InitProc() {
    InitKaminari();
    InitFire();
    InitWater();
    InitIce();
    InitWind();
}

void ZelShikakeEnergyBall::InitKaminari() {
    DeleteEffKaminari();
    DeleteGetItemEnergyBallKaminari();
    // All four throws share this one slot, and no other Init method clears it, so this line also
    // removes a ball left from a fire, water or wind throw.
    DeleteObject(m_ThrowEnergyBallObj);
    // The two events give three pictures: unused shows the effect, used but not taken shows the
    // filled ball, and taken shows neither. Both objects were deleted above, so a repeated restore
    // starts from nothing.
    if (!EventIsSet(EVENT_KAMINARI_USED)) DispEffKaminari();
    if (EventIsSet(EVENT_KAMINARI_USED) && !EventIsSet(EVENT_KAMINARI_TAKEN)) DispGetItemEnergyBallKaminari();
}

void ZelShikakeEnergyBall::InitFire() {
    DeleteEffDanroFire();
    DeleteGetItemEnergyBallFire();
    if (!EventIsSet(EVENT_FIRE_USED)) DispEffDanroFire();
    if (EventIsSet(EVENT_FIRE_USED) && !EventIsSet(EVENT_FIRE_TAKEN)) DispGetItemEnergyBallFire();
}

void ZelShikakeEnergyBall::InitWater() {
    DeleteGetItemEnergyBallWater();
    // Water has no standing effect of its own, so before the throw there is nothing to create.
    if (EventIsSet(EVENT_WATER_USED) && !EventIsSet(EVENT_WATER_TAKEN)) DispGetItemEnergyBallWater();
}

void ZelShikakeEnergyBall::InitIce() {
    DeleteEffMagicRay();
    ShowIceBlock(EventIsSet(EVENT_ICE_BROKEN));
    // The ray stands from the break until its own event ends it, so a restore between the two
    // brings it back.
    if (EventIsSet(EVENT_ICE_BROKEN) && !EventIsSet(EVENT_ICE_RAY_ENDED)) DispEffMagicRay();
}

void ZelShikakeEnergyBall::InitWind() {
    DeleteEffWind();
    DeleteGetItemEnergyBallWind();
    if (!EventIsSet(EVENT_WIND_USED)) DispEffTornado();
    if (EventIsSet(EVENT_WIND_USED) && !EventIsSet(EVENT_WIND_TAKEN)) DispGetItemEnergyBallWind();
}

// The whole and the broken block are both scene objects that swap places. Both calls are needed,
// or the two would be seen together or not at all.
void ZelShikakeEnergyBall::ShowIceBlock(bool broken) {
    if (m_IceBlockObj) m_IceBlockObj->SetActive(!broken);
    if (m_IceBlockKowaretaObj) m_IceBlockKowaretaObj->SetActive(broken);
}

// ---- created objects ------------------------------------------------------------------

void ZelShikakeEnergyBall::DispEffKaminari() {
    DispObject(m_EffKaminariObj, m_EffKaminariPrefab, SourcePose(Source::Kaminari, kEffKaminariPos, kEffKaminariRot));
}
void ZelShikakeEnergyBall::DeleteEffKaminari() { DeleteObject(m_EffKaminariObj); }
void ZelShikakeEnergyBall::DispGetItemEnergyBallKaminari() {
    DispWithScale(m_GetItemEnergyBallKaminariObj, m_GetItemEnergyBallKaminariPrefab,
                  SourcePose(Source::Kaminari, kKaminariBallPos), kKaminariBallScale);
}
void ZelShikakeEnergyBall::DeleteGetItemEnergyBallKaminari() { DeleteObject(m_GetItemEnergyBallKaminariObj); }

void ZelShikakeEnergyBall::DispEffDanroFire() {
    DispObject(m_EffDanroFireObj, m_EffDanroFirePrefab, SourcePose(Source::Danro, kDanroFirePos, kDanroFireRot));
}
void ZelShikakeEnergyBall::DeleteEffDanroFire() { DeleteObject(m_EffDanroFireObj); }
void ZelShikakeEnergyBall::DispGetItemEnergyBallFire() {
    DispWithScale(m_GetItemEnergyBallFireObj, m_GetItemEnergyBallFirePrefab, SourcePose(Source::Danro, kFireBallPos),
                  kFireBallScale);
}
void ZelShikakeEnergyBall::DeleteGetItemEnergyBallFire() { DeleteObject(m_GetItemEnergyBallFireObj); }

void ZelShikakeEnergyBall::DispGetItemEnergyBallWater() {
    DispWithScale(m_GetItemEnergyBallWaterObj, m_GetItemEnergyBallWaterPrefab,
                  SourcePose(Source::Water, kWaterBallPos), kWaterBallScale);
}
void ZelShikakeEnergyBall::DeleteGetItemEnergyBallWater() { DeleteObject(m_GetItemEnergyBallWaterObj); }

void ZelShikakeEnergyBall::DispEffMagicRay() {
    DispObject(m_EffMagicRayObj, m_EffMagicRayPrefab, SourcePose(Source::Ice, kMagicRayPos, kMagicRayRot));
}
void ZelShikakeEnergyBall::DeleteEffMagicRay() { DeleteObject(m_EffMagicRayObj); }

void ZelShikakeEnergyBall::DispEffTornado() {
    DispObject(m_EffTornadoObj, m_EffTornadoPrefab, SourcePose(Source::Kaze, kTornadoPos, kTornadoRot));
}
// Clears the tornado's slot; the wind ball has a slot and a delete of its own.
void ZelShikakeEnergyBall::DeleteEffWind() { DeleteObject(m_EffTornadoObj); }
void ZelShikakeEnergyBall::DispGetItemEnergyBallWind() {
    DispWithScale(m_GetItemEnergyBallWindObj, m_GetItemEnergyBallWindPrefab, SourcePose(Source::Kaze, kWindBallPos),
                  kWindBallScale);
}
void ZelShikakeEnergyBall::DeleteGetItemEnergyBallWind() { DeleteObject(m_GetItemEnergyBallWindObj); }

// Expects a finished world position. ThrowStart has already applied SourcePose, and applying it
// here again would shift the ball twice.
void ZelShikakeEnergyBall::DispThrowEnergyBall(const glm::vec3& pos, float scale) {
    DispWithScale(m_ThrowEnergyBallObj, m_ThrowEnergyBallPrefab, {pos, glm::vec3(0.0f)}, scale);
}

void ZelShikakeEnergyBall::PlayEnergyBallSound() { PlayOwnSound(); }

// ---- throws ---------------------------------------------------------------------------

void ZelShikakeEnergyBall::ThrowStart(const Flight& f) {
    // Both ends go through the same base, so the arc still meets its source when the base is moved
    // or turned.
    const glm::vec3 start = SourcePose(f.source, f.start).position;
    const glm::vec3 end = SourcePose(f.source, f.end).position;
    DispThrowEnergyBall(start, f.scale);
    engine::Object* ball = m_ThrowEnergyBallObj.get();
    // Without a ball there is nothing to fly, but the calling coroutine keeps its waits and still
    // shows the filled ball.
    if (!ball) return;
    // The tween reads and writes its progress after this method has returned, so the value lives
    // in shared memory held by both lambdas.
    auto t = std::make_shared<float>(0.0f);
    const float height = f.height;
    world()
        .tweens()
        .FloatTo(
            ball, [t] { return *t; },
            [t, ball, start, end, height](float v) {
                *t = v;
                // Progress runs evenly from 0 to 1 and Parabola gives the path its shape. The ball
                // is held as a bare pointer: the coroutines delete it 2.5 s or, for the thunder,
                // 3.5 s after ThrowStart, well past the flight's end at 1.5 s. Keep those waits
                // longer than the flight.
                ball->SetPosition(Parabola(start, end, height, v));
            },
            1.0f, kFlightSeconds)
        .SetEase(engine::Ease::Linear)
        .SetDelay(kFlightDelay);
}

// The throws and the pick each start a coroutine and do not wait for it, so the caller goes on
// while the scene plays.
void ZelShikakeEnergyBall::ThrowEnergyBallForKaminari() { StartCoroutine(CoThrowKaminari()); }
void ZelShikakeEnergyBall::ThrowEnergyBallForDanro() { StartCoroutine(CoThrowDanro()); }
void ZelShikakeEnergyBall::ThrowEnergyBallForWater() { StartCoroutine(CoThrowWater()); }
void ZelShikakeEnergyBall::ThrowEnergyBallForKaze() { StartCoroutine(CoThrowKaze()); }
void ZelShikakeEnergyBall::UsePickel() { StartCoroutine(CoUsePickel()); }

engine::Co ZelShikakeEnergyBall::CoThrowKaminari() {
    // The thunder's throw runs on a locked screen of its own, so it takes no cinema.
    ThrowStart({Source::Kaminari, {11.38f, 7.48f, -55.79f}, 1.8f, kKaminariBallPos, 0.8f});
    co_await engine::WaitSeconds(kFlightDelay);
    // The flight ends 1 s into this wait. The shake therefore starts on a resting ball, and the
    // two tweens do not both set its position.
    co_await engine::WaitSeconds(1.5f);
    if (engine::Object* ball = m_ThrowEnergyBallObj.get()) {
        engine::ShakeOptions shake;
        shake.vibrato = 20;
        shake.randomness = 90.0f;
        shake.fade = true;
        world().tweens().ShakePosition(ball, 1.0f, 0.3f, shake);
    }
    co_await engine::WaitSeconds(1.5f);
    // The thrown and the filled ball have the same place and the same scale of 1.8, so the
    // exchange looks like one ball staying put.
    DeleteObject(m_ThrowEnergyBallObj);
    DispGetItemEnergyBallKaminari();
    co_await engine::WaitSeconds(0.5f);
    PlayEnergyBallSound();
    co_await engine::WaitSeconds(0.5f);
    // The mouse belongs to another gimmick; if it is not found, only its message is skipped and
    // the flow goes on.
    if (engine::Object* mouse = FindGimmickObject(world(), "ShikakeTutorialNezumi", type().name)) {
        mouse->SendMessage("StopBiriBiriSound");
    }
    DeleteEffKaminari();
    // Reached 4.5 s after the start: 0.5 + 1.5 + 1.5 + 0.5 + 0.5.
    MoveScreen(kThunderBallScreenNo);
}

engine::Co ZelShikakeEnergyBall::CoThrowDanro() {
    // Must stay paired with EndLongFlow at the bottom. The coroutine has no early return between
    // them, and one added later would have to end the flow too.
    StartLongFlow();
    ThrowStart({Source::Danro, {-22.31f, -0.16f, -0.58f}, 1.0f, kFireBallPos, 0.5f});
    co_await engine::WaitSeconds(kFlightDelay);
    co_await engine::WaitSeconds(2.0f);
    DeleteObject(m_ThrowEnergyBallObj);
    // The fire goes before the filled ball appears, which matches InitFire: it never shows the two
    // together.
    DeleteEffDanroFire();
    DispGetItemEnergyBallFire();
    co_await engine::WaitSeconds(0.1f);
    PlayEnergyBallSound();
    co_await engine::WaitSeconds(0.4f);
    EndLongFlow();
}

engine::Co ZelShikakeEnergyBall::CoThrowWater() {
    StartLongFlow();
    ThrowStart({Source::Water, {-13.379f, 2.199f, -36.15f}, 2.0f, {-19.34f, -0.51f, -45.84f}, 0.8f});
    co_await engine::WaitSeconds(kFlightDelay);
    // Brings the splash to 1.4 s, a tenth of a second before the ball reaches the end of its
    // flight.
    co_await engine::WaitSeconds(0.9f);
    const Placement splash = SourcePose(Source::Water, kWaterSplashPos, kWaterSplashRot);
    // The splash is a single effect and goes into no slot, so the Delete methods here do not reach
    // it.
    world().InstantiateAt(m_EffWaterSplashPrefab, splash.position, engine::QuatFromEuler(splash.euler), object());
    PlaySound("PlayWaterPochanSound");
    co_await engine::WaitSeconds(1.1f);
    DeleteObject(m_ThrowEnergyBallObj);
    // The rising ball is already in the slot of the filled ball, so the removal message and
    // InitWater can delete it even during its climb.
    if (engine::Object* ball = DispWithScale(m_GetItemEnergyBallWaterObj, m_GetItemEnergyBallWaterPrefab,
                                             SourcePose(Source::Water, kWaterBallRisePos), kWaterBallScale)) {
        // Rises to where the waiting ball stands after a restart.
        world().tweens().Move(ball, SourcePose(Source::Water, kWaterBallPos).position, kWaterBallRiseSeconds);
    }
    co_await engine::WaitSeconds(0.5f);
    PlayEnergyBallSound();
    // Together with the 0.5 s above this makes the 3 s of kWaterBallRiseSeconds, so the flow ends
    // as the ball arrives. Change these times together.
    co_await engine::WaitSeconds(2.5f);
    EndLongFlow();
}

engine::Co ZelShikakeEnergyBall::CoThrowKaze() {
    StartLongFlow();
    ThrowStart({Source::Kaze, {0.96f, 0.91f, -12.56f}, 4.0f, kWindBallPos, 1.6f});
    co_await engine::WaitSeconds(kFlightDelay);
    co_await engine::WaitSeconds(2.0f);
    DeleteObject(m_ThrowEnergyBallObj);
    DispGetItemEnergyBallWind();
    co_await engine::WaitSeconds(0.1f);
    PlayEnergyBallSound();
    co_await engine::WaitSeconds(0.4f);
    // The tornado goes last, so it and the filled ball stand together for half a second.
    DeleteEffWind();
    EndLongFlow();
}

// ---- ice --------------------------------------------------------------------------------

void ZelShikakeEnergyBall::FuriOrosuPickel(engine::Object* pickelObj) {
    // Without a pick there is no swing, and so no hit sound or effect either. CoUsePickel runs on
    // all the same and still breaks the ice.
    if (!pickelObj) return;
    world()
        .tweens()
        .LocalRotate(pickelObj, glm::vec3(0.0f, 0.0f, kPickelSwing), kPickelSwingSeconds,
                     engine::RotateMode::LocalAxisAdd)
        .OnComplete(WhileAlive([this] {
            // Waits for the end of the swing, so sound and effect come as the pick strikes.
            PlaySound("PlayHitIceSound");
            const Placement hit = SourcePose(Source::Ice, kHitIcePos);
            world().InstantiateAt(m_EffHitIcePrefab, hit.position, engine::QuatFromEuler(hit.euler), object());
        }));
}

void ZelShikakeEnergyBall::ModosuPickel(engine::Object* pickelObj) {
    if (!pickelObj) return;
    // Turns back by the same angle about the same local axis, so two rounds leave the pick where
    // it began.
    world().tweens().LocalRotate(pickelObj, glm::vec3(0.0f, 0.0f, -kPickelSwing), kPickelReturnSeconds,
                                 engine::RotateMode::LocalAxisAdd);
}

engine::Co ZelShikakeEnergyBall::CoUsePickel() {
    // A local slot that InitProc knows nothing of, so this coroutine has to delete the pick
    // itself.
    engine::Ref<engine::Object> pickel;
    DispObject(pickel, m_PickelPrefab, SourcePose(Source::Ice, kPickelPos, kPickelRot));
    co_await engine::WaitSeconds(1.0f);
    for (int swing = 0; swing < 2; ++swing) {
        FuriOrosuPickel(pickel.get());
        // A round takes 2.2 s: 0.2 s down, 0.5 s resting at the ice, 1 s back and 0.5 s of rest.
        // Both waits must outlast the tween they follow, or two rotations would run at once.
        co_await engine::WaitSeconds(0.7f);
        ModosuPickel(pickel.get());
        co_await engine::WaitSeconds(1.5f);
    }
    FuriOrosuPickel(pickel.get());
    // As long as the swing itself, so the block breaks on the third blow, 1 + 2 * 2.2 + 0.2 = 5.6
    // s after the start. This last swing is not taken back.
    co_await engine::WaitSeconds(0.2f);
    ShowIceBlock(true);
    DispEffMagicRay();
    co_await engine::WaitSeconds(0.5f);
    PlayEnergyBallSound();
    co_await engine::WaitSeconds(0.5f);
    DeleteObject(pickel);
    MoveScreen(kIceBallScreenNo);
}

// ---- close-ups ----------------------------------------------------------------------------

EnergyBallSourceScreen::EnergyBallSourceScreen(const Kind& kind)
    : GimmickScreen({"ShikakeEnergyBall"}), kind_(kind) {}

void EnergyBallSourceScreen::OnBallButton() {
    // Tested before BeginTap, so a tap refused here leaves nothing to end.
    if (ApplicationController::State().onMoveLock) return;
    if (!BeginTap()) return;
    engine::Object* gimmick = gimmickObject();
    // A filled ball that waits is taken whatever item is selected. Once it is taken neither branch
    // applies, and the tap simply ends.
    if (EventIsSet(kind_.usedEvent) && !EventIsSet(kind_.takenEvent)) {
        UseItem(kind_.takenEvent, "GetItem", kind_.filledItem);
        if (gimmick) gimmick->SendMessage(kind_.removal);
    } else if (!EventIsSet(kind_.usedEvent) && FirstSelectedItem({12, 13, 14, 15}) != 0) {
        // The used event and the item are handled before the throw is sent. If the gimmick is
        // missing, InitProc can still show the filled ball at the next restore.
        UseItem(kind_.usedEvent, "DeleteUsedEnergyBall");
        if (gimmick) gimmick->SendMessage(kind_.shikakeThrow);
    }
    // Comes in the same call that started the throw, so the tap does not last as long as the scene
    // does.
    EndTap();
}

void ZelShikakeEnergyBallThunderScreen::Describe(engine::TypeBuilder<ZelShikakeEnergyBallThunderScreen>& t) {
    t.Op("OnBallButton", &ZelShikakeEnergyBallThunderScreen::OnBallButton);
}

void ZelShikakeEnergyBallThunderScreen::OnCreate() {
    GimmickScreen::OnCreate();
    StartCoroutine(CoStartBuzz());
}

engine::Co ZelShikakeEnergyBallThunderScreen::CoStartBuzz() {
    // Once the screen it replaced is gone: leaving the thunder view stops the buzz, and
    // that must not cut off the buzz this close-up starts.
    co_await engine::WaitUntil([this] {
        engine::Object* screen = object()->parent();
        engine::Object* host = screen ? screen->parent() : nullptr;
        // A count of one means this screen is alone under its host. With no host there is nothing
        // to wait for, so the buzz starts straight away.
        return !host || host->ChildCount() <= 1;
    });
    if (engine::Object* mouse = FindGimmickObject(world(), "ShikakeTutorialNezumi", type().name)) {
        mouse->SendMessage("PlayBiriBiriSound");
    }
}

void ZelShikakeEnergyBallThunderScreen::OnBallButton() {
    if (!BeginTap()) return;
    // Only the first use is handled here. The tap opens the throw's screen and sends no throw
    // message, unlike EnergyBallSourceScreen.
    if (!EventIsSet(ZelShikakeEnergyBall::EVENT_KAMINARI_USED) && FirstSelectedItem({12, 13, 14, 15}) != 0) {
        UseItem(ZelShikakeEnergyBall::EVENT_KAMINARI_USED, "DeleteUsedEnergyBall");
        SendToTag("PanelWall", "OnScreenButton", engine::Value(kThrowScreenNo));
    }
    EndTap();
}

// ---- tornado ------------------------------------------------------------------------------

void ZelEffTornado::Describe(engine::TypeBuilder<ZelEffTornado>& t) {
    t.Field("m_IntervalTime", &ZelEffTornado::m_IntervalTime);
    t.Op("PlayWindSound", &ZelEffTornado::PlayWindSound);
}

void ZelEffTornado::OnCreate() { m_Timer = 0.0f; }

void ZelEffTornado::OnUpdate() {
    m_Timer += world().deltaTime();
    if (m_Timer < m_IntervalTime) return;
    if (auto* particles = object()->GetComponent<engine::ParticleEffect>()) particles->Play();
    PlayWindSound();
    // Goes back to zero and drops the remainder. With an interval of 2 s and steps of 0.3 s it
    // fires at 2.1 s, and the next round again counts from 0.
    m_Timer = 0.0f;
}

void ZelEffTornado::PlayWindSound() {
    // The particles replay in every view, but the sound is kept to the tornado's own screen.
    if (ApplicationController::State().nowScreenNo != kTornadoScreenNo) return;
    PlayOwnSourceSound(object()->GetComponent<engine::AudioSource>());
}

ESC_REGISTER_COMPONENT(ZelShikakeEnergyBall)
ESC_REGISTER_COMPONENT(ZelShikakeEnergyBallFireScreen)
ESC_REGISTER_COMPONENT(ZelShikakeEnergyBallWaterScreen)
ESC_REGISTER_COMPONENT(ZelShikakeEnergyBallWindScreen)
ESC_REGISTER_COMPONENT(ZelShikakeEnergyBallThunderScreen)
ESC_REGISTER_COMPONENT(ZelEffTornado)

}  // namespace game::rooms
