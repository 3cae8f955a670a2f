#pragma once
// The five element sources that fill an empty energy ball: the thunder cloud, the
// fireplace, the water basin, the block of ice and the tornado. The room side shows
// each source's effect or its waiting filled ball from the events, throws the empty
// ball in along a parabola and breaks the ice with the pickaxe; the close-ups take
// the empty ball and hand over the filled one.
//
// Poses: every created object has a fixed pose in the source's own frame. A source's
// spot in the room is its base object (m_KaminariBaseObj, ...), standing for the
// source's reference point (the thunder effect, the fireplace fire, the waiting water
// ball, the magic ray, the tornado) and turning the frame as it is turned; without a
// base the poses are world poses.
#include <array>
#include <glm/glm.hpp>
#include <string>

#include "engine/ref.h"
#include "rooms/gimmick.h"

namespace game::rooms {

class ZelShikakeEnergyBall : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeEnergyBall)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeEnergyBall>& t);

    enum class Source { Kaminari, Danro, Water, Ice, Kaze };

    // Events of the chain: spent (used) and taken / ended.
    static constexpr int EVENT_KAMINARI_USED = 46;
    static constexpr int EVENT_KAMINARI_TAKEN = 108;
    static constexpr int EVENT_FIRE_USED = 93;
    static constexpr int EVENT_FIRE_TAKEN = 109;
    static constexpr int EVENT_WATER_USED = 94;
    static constexpr int EVENT_WATER_TAKEN = 110;
    static constexpr int EVENT_ICE_BROKEN = 75;
    static constexpr int EVENT_ICE_RAY_ENDED = 112;
    static constexpr int EVENT_WIND_USED = 95;
    static constexpr int EVENT_WIND_TAKEN = 111;
    static constexpr int kThunderBallScreenNo = 762;
    static constexpr int kIceBallScreenNo = 447;

    // Where the thrown ball is on its way: the straight line from start to end at t
    // (clamped to 0..1), lifted by 4 * height * (t - t^2).
    static glm::vec3 Parabola(const glm::vec3& start, const glm::vec3& end, float height, float t);

    void InitProc();
    void InitKaminari();
    void InitFire();
    void InitWater();
    void InitIce();
    void InitWind();

    void DeleteEffKaminari();
    void DispGetItemEnergyBallKaminari();
    void DeleteGetItemEnergyBallKaminari();
    void DeleteEffDanroFire();
    void DispGetItemEnergyBallFire();
    void DeleteGetItemEnergyBallFire();
    void DeleteGetItemEnergyBallWater();
    void DispEffMagicRay();
    void DeleteEffMagicRay();
    void DeleteEffWind();
    void DispGetItemEnergyBallWind();
    void DeleteGetItemEnergyBallWind();

    void ThrowEnergyBallForKaminari();
    void ThrowEnergyBallForDanro();
    void ThrowEnergyBallForWater();
    void ThrowEnergyBallForKaze();
    void UsePickel();

    // The thrown ball at a world position, zero rotation, uniform scale.
    void DispThrowEnergyBall(const glm::vec3& pos, float scale);
    void FuriOrosuPickel(engine::Object* pickelObj);
    void ModosuPickel(engine::Object* pickelObj);
    void PlayEnergyBallSound();

    // Stored templates of what the sources create (scene data).
    std::string m_EffKaminariPrefab;
    std::string m_GetItemEnergyBallKaminariPrefab;
    std::string m_EffDanroFirePrefab;
    std::string m_GetItemEnergyBallFirePrefab;
    std::string m_GetItemEnergyBallWaterPrefab;
    std::string m_EffWaterSplashPrefab;
    std::string m_EffMagicRayPrefab;
    std::string m_PickelPrefab;
    std::string m_EffHitIcePrefab;
    std::string m_EffTornadoPrefab;
    std::string m_GetItemEnergyBallWindPrefab;
    std::string m_ThrowEnergyBallPrefab;

    // The sources' spots in the room (optional, see above).
    engine::Ref<engine::Object> m_KaminariBaseObj;
    engine::Ref<engine::Object> m_DanroBaseObj;
    engine::Ref<engine::Object> m_WaterBaseObj;
    engine::Ref<engine::Object> m_IceBaseObj;
    engine::Ref<engine::Object> m_KazeBaseObj;

    engine::Ref<engine::Object> m_IceBlockObj;
    engine::Ref<engine::Object> m_IceBlockKowaretaObj;

    // Created at run time.
    engine::Ref<engine::Object> m_EffKaminariObj;
    engine::Ref<engine::Object> m_GetItemEnergyBallKaminariObj;
    engine::Ref<engine::Object> m_EffDanroFireObj;
    engine::Ref<engine::Object> m_GetItemEnergyBallFireObj;
    engine::Ref<engine::Object> m_GetItemEnergyBallWaterObj;
    engine::Ref<engine::Object> m_EffMagicRayObj;
    engine::Ref<engine::Object> m_EffTornadoObj;
    engine::Ref<engine::Object> m_GetItemEnergyBallWindObj;
    engine::Ref<engine::Object> m_ThrowEnergyBallObj;

    // The world pose of a point given in a source's frame.
    Placement SourcePose(Source source, const glm::vec3& pos, const glm::vec3& euler = glm::vec3(0.0f)) const;

private:
    struct Flight {
        Source source;
        glm::vec3 start;
        float scale;
        glm::vec3 end;
        float height;
    };
    // The thrown ball appears at the start and, 0.5 s later, flies for 1 s.
    void ThrowStart(const Flight& flight);
    engine::Co CoThrowKaminari();
    engine::Co CoThrowDanro();
    engine::Co CoThrowWater();
    engine::Co CoThrowKaze();
    engine::Co CoUsePickel();
    engine::Object* DispWithScale(engine::Ref<engine::Object>& slot, const std::string& prefab, const Placement& at,
                                  float scale);
    void DispEffKaminari();
    void DispEffDanroFire();
    void DispGetItemEnergyBallWater();
    void DispEffTornado();
    void ShowIceBlock(bool broken);
};

// The close-ups of the fireplace, the water basin and the tornado: one behaviour, each
// kind with its own events, filled ball and messages.
class EnergyBallSourceScreen : public GimmickScreen {
public:
    struct Kind {
        int usedEvent;
        int takenEvent;
        int filledItem;
        const char* removal;  // the waiting ball's removal, sent to the room object
        const char* shikakeThrow;
    };
    static constexpr Kind kFire{93, 109, 16, "DeleteGetItemEnergyBallFire", "ThrowEnergyBallForDanro"};
    static constexpr Kind kWater{94, 110, 17, "DeleteGetItemEnergyBallWater", "ThrowEnergyBallForWater"};
    static constexpr Kind kWind{95, 111, 18, "DeleteGetItemEnergyBallWind", "ThrowEnergyBallForKaze"};

    static void Describe(engine::TypeBuilder<EnergyBallSourceScreen>& t) {
        t.Op("OnBallButton", &EnergyBallSourceScreen::OnBallButton);
    }

    // The empty ball goes in, or the filled ball comes out. A tap while input is locked
    // (the throw running) does nothing: the filled ball is not there yet.
    void OnBallButton();

protected:
    explicit EnergyBallSourceScreen(const Kind& kind);

private:
    Kind kind_;
};

class ZelShikakeEnergyBallFireScreen : public EnergyBallSourceScreen {
    ESC_COMPONENT_TYPE(ZelShikakeEnergyBallFireScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeEnergyBallFireScreen>& t) {
        t.Base<EnergyBallSourceScreen>();
    }
    ZelShikakeEnergyBallFireScreen() : EnergyBallSourceScreen(kFire) {}
};

class ZelShikakeEnergyBallWaterScreen : public EnergyBallSourceScreen {
    ESC_COMPONENT_TYPE(ZelShikakeEnergyBallWaterScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeEnergyBallWaterScreen>& t) {
        t.Base<EnergyBallSourceScreen>();
    }
    ZelShikakeEnergyBallWaterScreen() : EnergyBallSourceScreen(kWater) {}
};

class ZelShikakeEnergyBallWindScreen : public EnergyBallSourceScreen {
    ESC_COMPONENT_TYPE(ZelShikakeEnergyBallWindScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeEnergyBallWindScreen>& t) {
        t.Base<EnergyBallSourceScreen>();
    }
    ZelShikakeEnergyBallWindScreen() : EnergyBallSourceScreen(kWind) {}
};

// The thunder close-up: the buzz starts when it is entered; an empty ball spends
// itself on the cloud once, and the throw follows on screen 761.
class ZelShikakeEnergyBallThunderScreen : public GimmickScreen {
    ESC_COMPONENT_TYPE(ZelShikakeEnergyBallThunderScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeEnergyBallThunderScreen>& t);
    ZelShikakeEnergyBallThunderScreen() : GimmickScreen({"ShikakeEnergyBall"}) {}

    static constexpr int kThrowScreenNo = 761;

    // Does nothing once the thunder was used: a second ball would be lost, and the
    // game needs one for every source.
    void OnBallButton();

protected:
    void OnCreate() override;

private:
    engine::Co CoStartBuzz();
};

// The tornado effect: replays every m_IntervalTime seconds; its wind is heard only on
// the tornado's own view.
class ZelEffTornado : public engine::Component {
    ESC_COMPONENT_TYPE(ZelEffTornado)
public:
    static void Describe(engine::TypeBuilder<ZelEffTornado>& t);

    static constexpr int kTornadoScreenNo = 320;

    void PlayWindSound();

    float m_IntervalTime = 3.0f;
    float m_Timer = 0.0f;

protected:
    void OnCreate() override;
    void OnUpdate() override;
};

}  // namespace game::rooms
