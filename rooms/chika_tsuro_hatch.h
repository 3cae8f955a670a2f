#pragma once
// The stuck hatch in the underground passage's floor: tapped it only rattles; the
// string tied to it lifts it open for good, and once open a tap leads down through it.
// A cold smoke rises at the hatch once the statue's pedestal has opened.
#include <functional>

#include "engine/ref.h"
#include "rooms/gimmick.h"

namespace game::rooms {

class ZelShikakeChikaTsuroHatch : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeChikaTsuroHatch)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeChikaTsuroHatch>& t);

    using onOpenCloseHatchComplete = std::function<void()>;
    using onUseHimoForHatchComplete = std::function<void()>;

    static constexpr float CONST_CLOSE_POSY = -7.594626f;
    static constexpr float CONST_OPEN_POSY = -6.483f;
    static constexpr int EVENT_HATCH_OPEN = 74;
    static constexpr int EVENT_PEDESTAL_OPEN = 40;
    static constexpr float kRattleSeconds = 0.2f;
    static constexpr float kLiftSeconds = 0.8f;
    static constexpr const char* kSmokePrefab = "Effect/EffIceSmoke";
    // In the design's frame, where the gimmick's own object stands at the origin: the
    // smoke rises just above the shut hatch.
    static inline const Placement kSmokeAt{{4.903f, -7.422f, -34.757f}, {0.0f, 0.0f, 0.0f}};

    void InitProc();
    void InitHatch();
    void DispEffIceSmoke();
    void DeleteEffIceSmoke();
    void OpenCloseHatch(onOpenCloseHatchComplete _callback);
    void UseHimoForHatch(onUseHimoForHatchComplete _callback);

    engine::Ref<engine::Object> m_HatchObj;
    engine::Ref<engine::Object> m_SetItemHimoObj;
    engine::Ref<engine::Object> m_EffIceSmokeObj;

private:
    void SetHatchY(float y);
};

class ZelShikakeChikaTsuroHatchScreen : public GimmickScreen {
    ESC_COMPONENT_TYPE(ZelShikakeChikaTsuroHatchScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeChikaTsuroHatchScreen>& t);

    static constexpr int HIMO_ITEM_NO = 25;
    static constexpr int kLowerLevelScreenNo = 445;

    ZelShikakeChikaTsuroHatchScreen() : GimmickScreen({"ShikakeChikaTsuroHatch"}) {}

    void OnHatchButton();
    void OnHimoButton();
    void UseHimo();
    void OpenCloseHatchCallback() { EndTap(); }
    void UseHimoForHatchCallback() { EndTap(); }

    ZelShikakeChikaTsuroHatch* m_ZelShikakeChikaTsuroHatch = nullptr;

protected:
    void OnCreate() override;
};

}  // namespace game::rooms
