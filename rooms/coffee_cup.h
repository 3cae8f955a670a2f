#pragma once
// The lab table's cup: pouring shows a tilted pot over it, steam while it fills and
// the liquid's surface fading in, then moves on to the full cup's view. Once poured
// (event 63) the cup stands full with steam above it at every start.
#include "engine/coroutine.h"
#include "engine/ref.h"
#include "engine/render.h"
#include "rooms/gimmick.h"

namespace game::rooms {

class ZelShikakeCoffeeCup : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeCoffeeCup)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeCoffeeCup>& t);

    static constexpr int EVENT_POURED = 63;
    static constexpr int kFullCupScreenNo = 627;
    static constexpr const char* kSteamPrefab = "Effect/EffCoffeeSteam";
    static constexpr const char* kPotPrefab = "Effect/CoffeePotSosogu";
    static constexpr const char* kPourSteamPrefab = "Effect/EffCoffeeSosoguSteam";
    // The design's poses, around the cup's object standing at kCupAt; they move with it.
    static constexpr glm::vec3 kCupAt{8.1617f, 7.3768f, -55.991f};
    static inline const Placement kSteamAt{{8.1617f, 7.5768f, -55.991f}, {-90.0f, 0.0f, 0.0f}};
    static inline const Placement kPotAt{{8.399f, 7.726125f, -55.98f}, {0.0f, 0.0f, -10.0f}};
    static inline const Placement kPourSteamAt{{8.166f, 7.581f, -55.991f}, {-90.0f, 0.0f, 0.0f}};
    static constexpr float kTiltSeconds = 0.5f;
    static constexpr float kFillSeconds = 3.0f;
    static constexpr float kFadeSeconds = 2.0f;
    static constexpr float kStartFillScaleY = 0.1f;

    void InitProc();
    void DispEffSteam();
    void DeleteEffSteam();
    void SosoguCoffee();

    engine::Ref<engine::Object> m_CoffeeObj;
    engine::Ref<engine::Object> m_ChemicalObj;
    engine::Ref<engine::MeshRenderer> m_ChemicalMeshRenderer;
    engine::Ref<engine::Object> m_EffSteamObj;

protected:
    void OnCreate() override;

private:
    engine::Co CoSosoguCoffee();
    void SetSurfaceAlpha(float alpha);

    // The surface's colour as the room gives it; the pour fades its alpha alone.
    engine::Color surfaceColor_ = engine::Color::White();
    // Made for the pour and gone at its end.
    engine::Ref<engine::Object> potObj_;
    engine::Ref<engine::Object> pourSteamObj_;
};

}  // namespace game::rooms
