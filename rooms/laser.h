#pragma once
// The finale at the clock tower, in three steps that the finale's screens start:
// energy rises from the stand, the tower's two tops open and shoot a laser into the
// sky, and a laser answers from the earth towards the space Tarnel. Then the sockets
// decide: each holding its own ball makes the beam grow and the Tarnel burst (the
// clear ending); anything else makes the beam falter and the Tarnel drift away (the
// failed ending).
//
// The positions below are in the tower's frame: the gimmick object's own space, which
// the room places where the tower stands.
#include <string>

#include "engine/ref.h"
#include "rooms/gimmick.h"

namespace engine {
class LaserBeam;
}

namespace game::rooms {

class ZelShikakeLaser : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeLaser)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeLaser>& t);

    static constexpr int EVENT_FINALE_SUCCESS = 104;
    static constexpr int kSocketCount = 6;
    static constexpr int kOpenTopScreenNo = 843;
    static constexpr int kLaserScreenNo = 844;
    static constexpr float kTop1OpenY = 17.8f;
    static constexpr float kTop2OpenY = 16.98f;
    static constexpr float kTopSeconds = 2.0f;

    static const Placement kClearSkyTarnelAt, kEnergyAt, kLaserRingAt, kLaserAt, kEarthAt, kSpaceTarnelAt,
        kSpaceLaserAt, kWaveExplosionAt;

    void InitProc();
    void InitTokeiTouTop();
    void DispClearSkyTarnel();
    void HashaEnergy();
    void OpenTokeiTouTop();
    void HashaLaserFromEarth();
    static bool CheckClear();
    void DeleteEarthAndLaser();
    void DeleteEarthAndSpaceTarnel();
    void DeleteEffEnergyBallEnergy() { DeleteObject(m_EffEnergyBallEnergyObj); }
    void DeleteEffLaser() { DeleteObject(m_EffLaserObj); }
    void DeleteEffSpaceLaser() { DeleteObject(m_EffSpaceLaserObj); }
    void DeleteEarth() { DeleteObject(m_EarthObj); }
    void DeleteSpaceTarnel() { DeleteObject(m_SpaceTarnelObj); }
    void DeleteClearSkyTarnel() { DeleteObject(m_ClearSkyTarnelObj); }

    // The beam length of the laser from the earth (0 when there is none).
    float spaceLaserLength() const;

    engine::Ref<engine::Object> m_TokeiTouTop1Obj;
    engine::Ref<engine::Object> m_TokeiTouTop2Obj;
    glm::vec3 m_TokeiTouTop1PosBK{0.0f};
    glm::vec3 m_TokeiTouTop2PosBK{0.0f};
    // Stored templates of what the finale creates.
    std::string m_ClearSkyTarnel = "Effect/ClearSkyTarnel";
    std::string m_EffEnergyBallEnergy = "Effect/EffEnergyBallEnergy";
    std::string m_EffLaserRing = "Effect/EffLaserRing";
    std::string m_EffLaser = "Effect/EffLaser";
    std::string m_Earth = "Effect/Earth";
    std::string m_SpaceTarnel = "Effect/SpaceTarnel";
    std::string m_EffSpaceLaser = "Effect/EffSpaceLaser";
    std::string m_EffWaveExplosion = "Effect/EffWaveExplosion";

    engine::Ref<engine::Object> m_ClearSkyTarnelObj;
    engine::Ref<engine::Object> m_EffEnergyBallEnergyObj;
    engine::Ref<engine::Object> m_EffLaserObj;
    engine::Ref<engine::Object> m_EarthObj;
    engine::Ref<engine::Object> m_SpaceTarnelObj;
    engine::Ref<engine::Object> m_EffSpaceLaserObj;

protected:
    void OnCreate() override;

private:
    engine::Co CoHashaEnergy();
    engine::Co CoOpenTokeiTouTop();
    engine::Co CoSuccess();
    engine::Co CoFailed();
    // A copy of `prefab` at a pose of the tower's frame.
    engine::Object* DispInFrame(engine::Ref<engine::Object>& slot, const std::string& prefab, const Placement& at);
    engine::LaserBeam* SpaceBeam() const;
    // The beam's length tweened to `to` over `seconds`; nothing without the beam.
    void TweenBeam(float to, float seconds);

    engine::Ref<engine::Object> laserRing_;
    engine::Ref<engine::Object> waveExplosion_;
};

}  // namespace game::rooms
