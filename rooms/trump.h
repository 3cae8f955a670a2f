#pragma once
// The library's card pieces: a four-digit lock whose digit buttons sit on a lid in the
// room and pulse at each press, that lid (open once the lock is solved and the lid
// swung), and the card box whose heart slot shows the heart once it is set. The lock
// is a digit-wheel unit with its own storage key.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/ref.h"
#include "rooms/gimmick.h"
#include "units/wheel_units.h"

namespace game::rooms {

class ZelShikakeTrumpSuji4 : public DigitWheelUnit {
    ESC_COMPONENT_TYPE(ZelShikakeTrumpSuji4)
public:
    static constexpr const char* PASS_KEY_TRUMP_SUJI4 = "TrumpSuji4";
    static constexpr const char* kButtonPath = "ShikakeObj/ShikakeTrumpSuji/zel_tosho_shikake_trump_futa/zel_shikake_trump_button";
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = Shape(4, PASS_KEY_TRUMP_SUJI4, true);
        s.controls.hasParts = true;
        // The digit changes when its button has grown to full size.
        s.feedback = {.kind = units::Feedback::ScalePulse, .scaleField = "m_ScaleValue", .record = units::RecordAt::PressBottom};
        s.judging.okWaitsForTap = true;
        return s;
    }();
    static void Describe(engine::TypeBuilder<ZelShikakeTrumpSuji4>& t) { DescribeWheels(t); }
    ZelShikakeTrumpSuji4() : DigitWheelUnit(kShape) {
        m_HintNo = {0};
        m_ScaleValue = 1.4f;
    }

protected:
    std::vector<std::string> PartPaths() const override {
        std::vector<std::string> paths;
        for (int i = 1; i <= 4; ++i) paths.push_back(kButtonPath + std::to_string(i));
        return paths;
    }
};

// A lid that swings open by a relative turn and then moves on to the view inside.
class TrumpLid : public RoomGimmick {
protected:
    void OpenLid(const engine::Ref<engine::Object>& lid, const char* field, const glm::vec3& by, int screenNo);
    static constexpr float kOpenSeconds = 0.8f;
};

class ZelShikakeTrumpSuji : public TrumpLid {
    ESC_COMPONENT_TYPE(ZelShikakeTrumpSuji)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeTrumpSuji>& t);

    static constexpr int EVENT_FUTA_OPEN = 37;
    static constexpr float kOpenAngleX = -160.0f;
    static constexpr int kOpenScreenNo = 147;

    void InitProc() { InitShikakeTrumpFuta(); }
    void InitShikakeTrumpFuta();
    void OpenShikakeTrumpFuta();

    engine::Ref<engine::Object> m_ShikakeTrumpFutaObj;
};

class ZelShikakeTrumpBox : public TrumpLid {
    ESC_COMPONENT_TYPE(ZelShikakeTrumpBox)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeTrumpBox>& t);

    static constexpr int EVENT_HEART_SET = 26;
    static constexpr float kOpenAngleZ = -110.0f;
    static constexpr int kOpenScreenNo = 167;

    void InitProc();
    void CloseTrumpBoxFuta();
    void OpenTrumpBoxFuta();
    void DispSetItemHeart();
    void BackUpFutaForHint();
    void SetCloseStatusFutaForHint();
    void SetOpenStatusFutaForHint();
    void ModosuFutaForHint();

    engine::Ref<engine::Object> m_TrumpBoxFutaObj;
    engine::Ref<engine::Object> m_SetItemHeartObj;
    glm::quat m_TrumpBoxFutaRotateBK{1.0f, 0.0f, 0.0f, 0.0f};

private:
    void SetFuta(const glm::vec3& euler);
};

}  // namespace game::rooms
