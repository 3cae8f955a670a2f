#pragma once
// The wine bottle's close-up: the bottle (item 2) is shut by six dials on its own 3D
// model. A tap on the bottle brings it close with the lock's buttons; each button turns
// one dial a step (the shared dial turn, about the dial's own Y axis). Once the bottle's
// clue was seen, OK with the right dials opens it: after a second the bottle becomes
// the opened bottle (item 3) in the item states, the bar and the close-up. The dial
// positions are kept under "Dial6" between openings until the lock is solved. Each ring's
// number stands over its button, so a player reads the lock instead of counting taps.
#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "core/records.h"
#include "core/zoom_item.h"
#include "engine/audio_source.h"
#include "engine/coroutine.h"
#include "engine/ui_widgets.h"
#include "units/dial_turn.h"

namespace game {

class ZoomItemWineBottleBoard : public ZoomBoardBase {
    ESC_COMPONENT_TYPE(ZoomItemWineBottleBoard)
public:
    static void Describe(engine::TypeBuilder<ZoomItemWineBottleBoard>& t);

    static constexpr int BOTTLE_ITEM_NO = 2;
    static constexpr int OPENED_BOTTLE_ITEM_NO = 3;
    static constexpr int LOCK_CLUE_EVENT_NO = 5;  // OK answers only once the clue was seen
    static constexpr int BOTTLE_OPENED_EVENT_NO = 6;
    static constexpr int DIAL_COUNT = 6;
    static constexpr const char* kDialName = "zel_item_wine_bottle_dial";  // + 1 ... 6
    static constexpr const char* kNumberName = "ShikakeUI/GrpTextObj/Text";  // + 1 ... 6
    // Where the bottle stands while its lock is worked.
    static constexpr glm::vec3 kLockViewPosition{0.0f, -0.145f, 0.463f};
    static constexpr float kChangeItemDelay = 1.0f;

    void DispItem(const ZoomItemInfo& info);
    void OnItemButton();
    template <int I>
    void OnButton() { ButtonProc(I); }
    void ButtonProc(int buttonNo);
    void OnOKButton();
    void OnCloseButton();
    void PlayDialSwitchSound();
    void ChangeItemProc(const ChangeItemInfo& info);
    // The six dials of the shown model, found by name.
    void GetDialProc();
    // The positions kept under "Dial6", all 0 without it.
    void GetShikakePass();

    bool turning() const { return m_Turn.turning(); }
    const std::vector<int>& positions() const { return shikakeDial6Pass; }
    engine::Object* dial(int i) const { return m_DialObj.at(static_cast<std::size_t>(i)).get(); }

    int m_ItemNo = 0;
    int m_ZoomType = 0;
    // Scene data: the tap area over the bottle, the lock's user interface (parent of the
    // board's lock icon and the dial buttons), the answer and the dials' angle table.
    engine::Ref<engine::Object> m_ItemButtonObj;
    engine::Ref<engine::Object> m_ShikakeUIObj;
    std::vector<int> m_Ango = std::vector<int>(DIAL_COUNT, 0);
    // Eight steps of -45 degrees.
    static std::vector<float> DefaultTable() { return {0.0f, -45.0f, -90.0f, -135.0f, -180.0f, -225.0f, -270.0f, -315.0f}; }
    std::vector<float> m_KaitenKakudo = DefaultTable();

    engine::Ref<engine::Object> m_CloseButtonObj;
    engine::Ref<engine::Object> m_LockImageObj;
    engine::Ref<engine::Object> m_GrpButtonObj;
    engine::Ref<engine::AudioSource> m_AudioSource;
    std::array<engine::Ref<engine::Object>, DIAL_COUNT> m_DialObj;
    std::array<engine::Ref<engine::Text>, DIAL_COUNT> m_NumberText;
    std::vector<int> shikakeDial6Pass = std::vector<int>(DIAL_COUNT, 0);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    engine::Co CoChangeItem();
    void PoseDials();
    void ShowNumbers();
    float AngleOf(int position) const;

    units::DialTurn m_Turn;
};

}  // namespace game
