#pragma once
// Two clue pieces of the hall. The wine bottle on the table: in its close-up a tap lifts
// and tilts it so its label can be read (event 117), and leaving the close-up stands it
// back. The dial box behind the tapestry: its lid opens when its four-dial lock is
// solved (event 19) and stays open from then on; hint pages pose its four room dials.
#include <glm/glm.hpp>
#include <vector>

#include "engine/ref.h"
#include "engine/tween.h"
#include "rooms/gimmick.h"

namespace game::rooms {

class ZelShikakeHintWineBottle : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeHintWineBottle)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeHintWineBottle>& t);

    static constexpr int EVENT_BOTTLE_LIFTED = 117;
    static constexpr glm::vec3 kLiftedPosition{-0.24f, 2.076f, 6.044f};
    static constexpr glm::vec3 kLiftedEuler{32.5f, -145.7f, 0.0f};
    static constexpr float kLiftSeconds = 0.5f;

    void InitProc();
    void OrosuWineBottle();
    void TakeWineBottle();
    void StartHint();
    void EndHint();
    void TableOkuBottleForHint();
    void TakeBottleForHint();

    engine::Ref<engine::Object> m_HintWineBottleObj;
    glm::vec3 m_HintWineBottlePosBK{0.0f};
    glm::vec3 m_HintWineBottleRotateBK{0.0f};
    PoseBackup m_HintWineBottleBKForHint;

protected:
    void OnCreate() override;

private:
    void StandBottle();
    engine::Sequence lift_;
};

// The bottle's close-up: one lift per visit.
class ZelShikakeHintWineBottleScreen : public GimmickScreen {
    ESC_COMPONENT_TYPE(ZelShikakeHintWineBottleScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeHintWineBottleScreen>& t);
    ZelShikakeHintWineBottleScreen() : GimmickScreen({"ShikakeHintWineBottle", false, nullptr, "OrosuWineBottle"}) {}

    void OnBottleButton();
};

class ZelShikakeHoleDial : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeHoleDial)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeHoleDial>& t);

    static constexpr int EVENT_BOX_OPEN = 19;
    static constexpr int DIAL_COUNT = 4;
    static constexpr glm::vec3 kFutaOpen{0.0f, 0.0f, 130.0f};
    static constexpr float kFutaSeconds = 0.8f;
    // The dials' answer pose, about each dial's own X axis.
    static constexpr float kSeikaiDialX[DIAL_COUNT] = {72.0f, -144.0f, 0.0f, -72.0f};

    void InitProc();
    void InitBoxFuta();
    void OpenBoxFuta();
    void BackUpDialStatusForHint();
    void ResetDialRotateForHint();
    void ModosuDialStatusForHint();
    void SetSeikaiDialForHint();

    engine::Ref<engine::Object> m_BoxFutaObj;
    std::vector<engine::Ref<engine::Object>> m_DialObj;
    std::vector<PoseBackup> m_DialRotateBK = std::vector<PoseBackup>(DIAL_COUNT);

protected:
    void OnCreate() override;

private:
    engine::Object* Dial(int i) const;
};

}  // namespace game::rooms
