#pragma once
// The clock's lock: three dials on the clock face, twelve positions each. Two dials are
// there from the start, the third is an item the player inserts. The OK button shows
// once the third dial is in, and opens when the three clock clues were seen and the
// dials show the answer.
#include <array>
#include <functional>
#include <vector>

#include "engine/ref.h"
#include "rooms/gimmick.h"
#include "units/dial_turn.h"

namespace game::rooms {

class ZelShikakeTokeiDial : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeTokeiDial)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeTokeiDial>& t);

    using onTapDialComplete = std::function<void()>;
    using onTapOKButtonComplete = std::function<void(bool)>;

    static constexpr int kDials = 3;
    static constexpr int EVENT_DIAL_SET = 54;
    static constexpr int kClueEvents[3] = {55, 56, 57};

    void InitProc();
    void DispSetDial();
    void TapDial(int _dialNo, onTapDialComplete _callback);
    void StartKaitenProc(int _dialNo);
    void TapOKButton(onTapOKButtonComplete _callback);

    void BackUpDialRotateForHint();
    void ResetDialForHint();
    void ModosuDialForHint();
    void SetSeikaiDial1ForHint();
    void SetSeikaiDial2ForHint();
    void SetSeikaiDial3ForHint();

    std::vector<engine::Ref<engine::Object>> m_DialObj;
    std::vector<float> m_KaitenKakudo{0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330};
    units::DialAngle Type = units::DialAngle::z;
    std::vector<int> m_Ango{0, 0, 0};
    std::array<int, kDials> shikakeDial3Pass{};
    std::array<PoseBackup, kDials> m_DialRotateBK{};

protected:
    void OnUpdate() override;

private:
    void PoseDials(const glm::vec3& d0, const glm::vec3& d1, const glm::vec3& d2);
    engine::Object* Dial(int i) const;
    float Angle(int position) const;

    units::DialTurn turn_;
    onTapDialComplete m_TapDialCallback;
};

class ZelShikakeTokeiDialScreen : public GimmickScreen {
    ESC_COMPONENT_TYPE(ZelShikakeTokeiDialScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeTokeiDialScreen>& t);
    ZelShikakeTokeiDialScreen() : GimmickScreen({"ShikakeTokeiDial"}) {}

    static constexpr int kDialItem = 26;
    static constexpr int EVENT_SOLVED = 58;
    static constexpr int kNextScreenNo = 612;

    void MoveEnd();
    void OnButton1() { ButtonProc(0); }
    void OnButton2() { ButtonProc(1); }
    void OnButton3();
    void ButtonProc(int _buttonNo);
    void OnOKButton();
    void DispLockImageAndOKButton();
    void TapDialCallback();
    void TapOKButtonCallback(bool _kaijo);

    engine::Ref<engine::Object> m_OKButtonObj;

protected:
    void OnCreate() override;
};

}  // namespace game::rooms
