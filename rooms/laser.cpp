/*
 * Plays the finale as timed coroutines that create effects around the tower and change screens
 * between the steps. HashaEnergy leads to screen 843 and OpenTokeiTouTop to 844;
 * HashaLaserFromEarth then checks the sockets once and runs either the success or the failure
 * sequence, each of which ends with a message to the UI controller. The created effects are held
 * in member slots, so a step can delete what an earlier one made, and InitProc empties the slots
 * and puts the tops back.
 */
#include "rooms/laser.h"

#include "core/application_controller.h"
#include "engine/coroutine.h"
#include "engine/laser_beam.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace game::rooms {

const Placement ZelShikakeLaser::kClearSkyTarnelAt{{-22.36f, 43.31f, -63.07f}, {-106.4f, -95.3f, 18.8f}};
const Placement ZelShikakeLaser::kEnergyAt{{-29.918f, 1.08f, -45.554f}, {0.0f, 0.0f, 0.0f}};
const Placement ZelShikakeLaser::kLaserRingAt{{-28.11f, 16.17f, -44.43f}, {-90.0f, 0.0f, 0.0f}};
const Placement ZelShikakeLaser::kLaserAt{{-28.16f, 22.85f, -44.52f}, {-90.0f, 0.0f, 0.0f}};
const Placement ZelShikakeLaser::kEarthAt{{1.9f, 17.96f, -1.1f}, {90.0f, 0.0f, 0.0f}};
const Placement ZelShikakeLaser::kSpaceTarnelAt{{-0.73f, 16.38f, 0.62f}, {50.668f, -39.568f, -93.417f}};
const Placement ZelShikakeLaser::kSpaceLaserAt{{0.433f, 17.789f, -0.618f}, {40.3f, -43.8f, 0.0f}};
const Placement ZelShikakeLaser::kWaveExplosionAt{{-0.588f, 16.027f, 0.432f}, {-90.0f, 0.0f, 0.0f}};

namespace {
// Applied to both the space Tarnel and the laser from the earth, so that the two keep the same
// scale.
constexpr float kSpaceScale = 0.5f;
}  // namespace

void ZelShikakeLaser::Describe(engine::TypeBuilder<ZelShikakeLaser>& t) {
    t.Field("m_TokeiTouTop1Obj", &ZelShikakeLaser::m_TokeiTouTop1Obj);
    t.Field("m_TokeiTouTop2Obj", &ZelShikakeLaser::m_TokeiTouTop2Obj);
    t.Field("m_ClearSkyTarnel", &ZelShikakeLaser::m_ClearSkyTarnel);
    t.Field("m_EffEnergyBallEnergy", &ZelShikakeLaser::m_EffEnergyBallEnergy);
    t.Field("m_EffLaserRing", &ZelShikakeLaser::m_EffLaserRing);
    t.Field("m_EffLaser", &ZelShikakeLaser::m_EffLaser);
    t.Field("m_Earth", &ZelShikakeLaser::m_Earth);
    t.Field("m_SpaceTarnel", &ZelShikakeLaser::m_SpaceTarnel);
    t.Field("m_EffSpaceLaser", &ZelShikakeLaser::m_EffSpaceLaser);
    t.Field("m_EffWaveExplosion", &ZelShikakeLaser::m_EffWaveExplosion);
    t.Op("InitProc", &ZelShikakeLaser::InitProc);
    t.Op("InitTokeiTouTop", &ZelShikakeLaser::InitTokeiTouTop);
    t.Op("DispClearSkyTarnel", &ZelShikakeLaser::DispClearSkyTarnel);
    t.Op("HashaEnergy", &ZelShikakeLaser::HashaEnergy);
    t.Op("OpenTokeiTouTop", &ZelShikakeLaser::OpenTokeiTouTop);
    t.Op("HashaLaserFromEarth", &ZelShikakeLaser::HashaLaserFromEarth);
    t.Op("DeleteEarthAndLaser", &ZelShikakeLaser::DeleteEarthAndLaser);
    t.Op("DeleteEarthAndSpaceTarnel", &ZelShikakeLaser::DeleteEarthAndSpaceTarnel);
    t.Op("DeleteEffEnergyBallEnergy", &ZelShikakeLaser::DeleteEffEnergyBallEnergy);
    t.Op("DeleteEffLaser", &ZelShikakeLaser::DeleteEffLaser);
    t.Op("DeleteEffSpaceLaser", &ZelShikakeLaser::DeleteEffSpaceLaser);
    t.Op("DeleteEarth", &ZelShikakeLaser::DeleteEarth);
    t.Op("DeleteSpaceTarnel", &ZelShikakeLaser::DeleteSpaceTarnel);
    t.Op("DeleteClearSkyTarnel", &ZelShikakeLaser::DeleteClearSkyTarnel);
}

// The resting positions must be read before any opening moves the tops, since InitTokeiTouTop puts
// them back from these copies. Had they not been read, the tops would go to the local origin.
void ZelShikakeLaser::OnCreate() {
    if (Require(m_TokeiTouTop1Obj, "m_TokeiTouTop1Obj")) m_TokeiTouTop1PosBK = m_TokeiTouTop1Obj->localPosition();
    if (Require(m_TokeiTouTop2Obj, "m_TokeiTouTop2Obj")) m_TokeiTouTop2PosBK = m_TokeiTouTop2Obj->localPosition();
}

engine::Object* ZelShikakeLaser::DispInFrame(engine::Ref<engine::Object>& slot, const std::string& prefab,
                                             const Placement& at) {
    // The offset is turned by the tower's rotation and added to its position, and the two
    // rotations are multiplied with the tower's on the left. With the tower turned 90 degrees
    // about Y, an offset along X therefore ends up along Z. The tower's scale plays no part.
    const glm::quat frame = object()->rotation();
    const Placement world{object()->position() + frame * at.position,
                          engine::EulerFromQuat(frame * engine::QuatFromEuler(at.euler))};
    return DispObject(slot, prefab, world);
}

void ZelShikakeLaser::InitProc() {
    InitTokeiTouTop();
    DeleteEffEnergyBallEnergy();
    DeleteEffLaser();
    DeleteEffSpaceLaser();
    DeleteEarth();
    DeleteSpaceTarnel();
    DeleteClearSkyTarnel();
    // The ring and the explosion are not the finale's to delete one by one, but a
    // restore must not find them left over from an earlier finale.
    DeleteObject(laserRing_);
    DeleteObject(waveExplosion_);
}

void ZelShikakeLaser::InitTokeiTouTop() {
    if (m_TokeiTouTop1Obj) m_TokeiTouTop1Obj->SetLocalPosition(m_TokeiTouTop1PosBK);
    if (m_TokeiTouTop2Obj) m_TokeiTouTop2Obj->SetLocalPosition(m_TokeiTouTop2PosBK);
}

void ZelShikakeLaser::DispClearSkyTarnel() { DispInFrame(m_ClearSkyTarnelObj, m_ClearSkyTarnel, kClearSkyTarnelAt); }

void ZelShikakeLaser::HashaEnergy() { StartCoroutine(CoHashaEnergy()); }

engine::Co ZelShikakeLaser::CoHashaEnergy() {
    DispInFrame(m_EffEnergyBallEnergyObj, m_EffEnergyBallEnergy, kEnergyAt);
    co_await engine::WaitSeconds(4.0f);
    MoveScreen(kOpenTopScreenNo);
}

void ZelShikakeLaser::OpenTokeiTouTop() { StartCoroutine(CoOpenTokeiTouTop()); }

// Counted from the start: the first top rises at 0 seconds, the second at 3, the ring appears at
// 6, the laser at 9.5, and the earth and the space Tarnel at 14.5, just before the screen changes.
// Each top moves for 2 seconds, so the first has been still for a second when the second sets off.
engine::Co ZelShikakeLaser::CoOpenTokeiTouTop() {
    DeleteEffEnergyBallEnergy();
    auto& tweens = world().tweens();
    if (m_TokeiTouTop1Obj) tweens.LocalMoveY(m_TokeiTouTop1Obj.get(), kTop1OpenY, kTopSeconds);
    co_await engine::WaitSeconds(3.0f);
    if (m_TokeiTouTop2Obj) tweens.LocalMoveY(m_TokeiTouTop2Obj.get(), kTop2OpenY, kTopSeconds);
    co_await engine::WaitSeconds(3.0f);
    DispInFrame(laserRing_, m_EffLaserRing, kLaserRingAt);
    PlaySound("PlayEnergyShusokuSound");
    co_await engine::WaitSeconds(3.5f);
    DispInFrame(m_EffLaserObj, m_EffLaser, kLaserAt);
    PlaySound("PlayLaserSound");
    co_await engine::WaitSeconds(5.0f);
    DispInFrame(m_EarthObj, m_Earth, kEarthAt);
    if (engine::Object* tarnel = DispInFrame(m_SpaceTarnelObj, m_SpaceTarnel, kSpaceTarnelAt)) {
        tarnel->SetLocalScale(glm::vec3(kSpaceScale));
    }
    MoveScreen(kLaserScreenNo);
}

// Socket i must hold ball i, and one mismatch is enough to fail: 0, 1, 2, 3, 5, 4 is rejected at i
// = 4.
bool ZelShikakeLaser::CheckClear() {
    const auto& sockets = ApplicationController::State().energyBallPassPos;
    for (int i = 0; i < kSocketCount; ++i) {
        if (sockets[static_cast<std::size_t>(i)] != i) return false;
    }
    return true;
}

// Looked up afresh on each call rather than kept, because the laser may have been deleted while a
// coroutine was waiting; callers must expect null.
engine::LaserBeam* ZelShikakeLaser::SpaceBeam() const {
    engine::Object* laser = m_EffSpaceLaserObj.get();
    return laser ? laser->GetComponent<engine::LaserBeam>() : nullptr;
}

float ZelShikakeLaser::spaceLaserLength() const {
    const engine::LaserBeam* beam = SpaceBeam();
    return beam ? beam->maxLength() : 0.0f;
}

void ZelShikakeLaser::TweenBeam(float to, float seconds) {
    engine::LaserBeam* beam = SpaceBeam();
    if (!beam) return;
    // The getter supplies the present length, so a tween carries on from wherever the last one
    // left the beam.
    world().tweens().FloatTo(
        beam, [beam] { return beam->maxLength(); }, [beam](float v) { beam->SetMaxLength(v); }, to, seconds);
}

void ZelShikakeLaser::HashaLaserFromEarth() {
    DeleteEffLaser();
    DeleteClearSkyTarnel();
    if (engine::Object* laser = DispInFrame(m_EffSpaceLaserObj, m_EffSpaceLaser, kSpaceLaserAt)) {
        laser->SetLocalScale(glm::vec3(kSpaceScale));
        if (engine::LaserBeam* beam = SpaceBeam()) {
            // The beam starts with no length, so nothing shows during the first second of either
            // ending, until TweenBeam makes it grow.
            beam->SetMaxLength(0.0f);
        } else {
            world().log().Error("ZelShikakeLaser: the laser from the earth \"" + m_EffSpaceLaser +
                                "\" has no LaserBeam");
        }
    }
    if (CheckClear()) {
        // Saved before the ending plays, so the success is already on record during the 8 seconds
        // before DispGameClear is sent.
        ApplicationController::SaveEventInfoProc(EVENT_FINALE_SUCCESS);
        StartCoroutine(CoSuccess());
    } else {
        StartCoroutine(CoFailed());
    }
}

// The beam grows to 2.1 between seconds 1 and 4 and holds until second 6. Then it jumps to 4.0 in
// the same step that swaps the Tarnel for the explosion, and the UI is told at second 8.
engine::Co ZelShikakeLaser::CoSuccess() {
    co_await engine::WaitSeconds(1.0f);
    TweenBeam(2.1f, 3.0f);
    co_await engine::WaitSeconds(5.0f);
    if (engine::LaserBeam* beam = SpaceBeam()) beam->SetMaxLength(4.0f);
    DeleteSpaceTarnel();
    DispInFrame(waveExplosion_, m_EffWaveExplosion, kWaveExplosionAt);
    PlaySound("PlayBombInsekiSound");
    co_await engine::WaitSeconds(2.0f);
    SendToTag("UIController", "DispGameClear");
}

// The beam reaches only 1.13, little more than half the length of the success, and from second 6
// shrinks back to 0. The scaling that starts at second 7 takes 2 seconds, so both finish at second
// 9, when the laser is deleted and the Tarnel starts to drift. The UI is told at second 11, with 3
// seconds of the 5-second drift still to run.
engine::Co ZelShikakeLaser::CoFailed() {
    co_await engine::WaitSeconds(1.0f);
    TweenBeam(1.13f, 3.0f);
    co_await engine::WaitSeconds(5.0f);
    TweenBeam(0.0f, 3.0f);
    co_await engine::WaitSeconds(1.0f);
    if (engine::Object* laser = m_EffSpaceLaserObj.get()) {
        world().tweens().Scale(laser, 0.1f, 2.0f).OnComplete(WhileAlive([this] { DeleteEffSpaceLaser(); }));
    }
    co_await engine::WaitSeconds(2.0f);
    if (engine::Object* tarnel = m_SpaceTarnelObj.get()) {
        const glm::vec3 drift{0.03f, 17.83f, -0.3f};
        world().tweens().LocalMove(tarnel, drift, 5.0f);
        world().tweens().Scale(tarnel, 0.1f, 5.0f);
    }
    co_await engine::WaitSeconds(2.0f);
    SendToTag("UIController", "DispGameClearFailed");
}

// The laser meant here is the one from the earth; the tower's own was deleted when that one was
// fired.
void ZelShikakeLaser::DeleteEarthAndLaser() {
    DeleteEarth();
    DeleteEffSpaceLaser();
}

void ZelShikakeLaser::DeleteEarthAndSpaceTarnel() {
    DeleteEarth();
    DeleteSpaceTarnel();
}

ESC_REGISTER_COMPONENT(ZelShikakeLaser)

}  // namespace game::rooms
