#pragma once
// The three mouse figurines in the start room. In their close-up the player lifts one
// at a time (the others go down first); the first lift of each saves its event (10, 11,
// 12). Once their digit lock is open (event 13) the close-up's buttons lead to the
// figurines' bases instead. Leaving the close-up puts them all down.
#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/ref.h"
#include "engine/tween.h"
#include "rooms/gimmick.h"

namespace game::rooms {

class ZelShikakeNezumiOkimono : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeNezumiOkimono)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeNezumiOkimono>& t);
    using onPickUpOkimonoComplete = std::function<void()>;

    static constexpr int OKIMONO_COUNT = 3;
    static constexpr int EVENT_FIRST_LIFT = 10;  // + the figurine's index
    static constexpr std::array<glm::vec3, OKIMONO_COUNT> m_MovePos{
        glm::vec3{-25.24f, 1.539f, 1.208f}, glm::vec3{-25.24f, 1.539f, 1.558f}, glm::vec3{-25.24f, 1.539f, 1.906f}};
    static constexpr glm::vec3 kLiftTurn{0.0f, 0.0f, 90.0f};
    static constexpr float kLiftSeconds = 0.2f;

    void PickUpOkimono(int okimonoNo, onPickUpOkimonoComplete callback);
    void ResetPosOkimono();
    void ResetNezumiOkimonoForHint();
    void ModosuNezumiOkimonoForHint();
    void MochiageruNezumiOkimono(int nezumiNo);
    void OrosuNezumiOkimono(int nezumiNo);
    void MochiageruNezumiOkimono1ForHint() { MochiageruNezumiOkimono(0); }
    void MochiageruNezumiOkimono2ForHint() { MochiageruNezumiOkimono(1); }
    void MochiageruNezumiOkimono3ForHint() { MochiageruNezumiOkimono(2); }
    void OrosuNezumiOkimono1ForHint() { OrosuNezumiOkimono(0); }
    void OrosuNezumiOkimono2ForHint() { OrosuNezumiOkimono(1); }
    void OrosuNezumiOkimono3ForHint() { OrosuNezumiOkimono(2); }

    bool lifted(int i) const { return m_OnPickUp.at(static_cast<std::size_t>(i)); }

    std::vector<engine::Ref<engine::Object>> m_OkimonoObj;
    std::array<glm::vec3, OKIMONO_COUNT> m_OkimonoPosBK{};
    std::array<glm::vec3, OKIMONO_COUNT> m_OkimonoRotateBK{};
    std::array<bool, OKIMONO_COUNT> m_OnPickUp{};
    std::array<PoseBackup, OKIMONO_COUNT> m_BackUpPose{};

protected:
    void OnCreate() override;

private:
    engine::Object* Okimono(int i) const;
    void SetRest(int i);
    engine::Sequence lift_;
};

class ZelShikakeNezumiOkimonoScreen : public GimmickScreen {
    ESC_COMPONENT_TYPE(ZelShikakeNezumiOkimonoScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeNezumiOkimonoScreen>& t);
    ZelShikakeNezumiOkimonoScreen() : GimmickScreen({"ShikakeNezumiOkimono", false, nullptr, "ResetPosOkimono"}) {}

    static constexpr int EVENT_DIGIT_LOCK = 13;
    static constexpr int kBaseScreenBefore = 215;  // + the button's number: 216 to 218

    void OnOkimonoButton1() { ButtonProc(1); }
    void OnOkimonoButton2() { ButtonProc(2); }
    void OnOkimonoButton3() { ButtonProc(3); }
    void ButtonProc(int buttonNo);
    void PickUpOkimonoCallback() { EndTap(); }
};

}  // namespace game::rooms
