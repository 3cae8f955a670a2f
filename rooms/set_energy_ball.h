#pragma once
// The energy-ball stand at the tower base: six sockets that take the six element balls
// in any order and give them back, remembered across restarts; its hatch and its
// energy button lead on to the finale. Whether each socket holds its own ball matters
// only to the finale.
#include <array>
#include <functional>
#include <vector>

#include "engine/ref.h"
#include "rooms/gimmick.h"

namespace game::rooms {

class ZelShikakeSetEnergyBall : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeSetEnergyBall)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeSetEnergyBall>& t);
    ZelShikakeSetEnergyBall();

    using onPushButtonComplete = std::function<void(bool _allSet)>;

    static constexpr int kBallCount = 6;
    static constexpr int CONST_BALL_NASHI = 9;
    static constexpr int EVENT_ALL_SET = 103;
    // Ball number to item: balls 0-5 are items 19, 18, 17, 16, 20, 21.
    static constexpr int kBallItem[kBallCount] = {19, 18, 17, 16, 20, 21};
    static constexpr float kHatchSeconds = 0.8f;
    static constexpr int kHatchScreenNo = 820;
    static constexpr float kButtonDownY = 0.8611f;
    static constexpr float kButtonUpY = 0.885825f;
    static constexpr float kButtonSeconds = 0.15f;
    static constexpr int kFinaleScreenNo = 842;

    void InitProc();
    void KaitenBall();
    void ResetKaitenBall();
    void PushButton(int _buttonNo, onPushButtonComplete _callback);
    bool CheckSelectItemEnergyBall();
    void PutEnergyBallProc(int _buttonNo, onPushButtonComplete _callback);
    void GetEnergyBallProc(int _buttonNo, onPushButtonComplete _callback);
    static bool CheckAllSet();
    static int GetItemNoFromEnergyBallPassNo(int _passPos);
    // The ball in socket `s`, or CONST_BALL_NASHI; a stored value that is no ball reads
    // as an empty socket, with an error line.
    int BallInSocket(int s) const;
    void OpenHatch();
    void PushEnergyBallButton();
    void BackUpEnergyBallStatusForHint();
    void ModosuEnergyBallStatusForHint();
    void UnDispAllEnergyBallForHint();
    void SetSeikaiEnergyBallForHint();

    std::vector<engine::Ref<engine::Object>> m_BallObj;
    std::array<glm::vec3, kBallCount> m_BallPos;
    engine::Ref<engine::Object> m_HatchObj;
    engine::Ref<engine::Object> m_EnergyBallButtonObj;
    int m_SelectItemNo = 0;
    int m_SelectItemEnergyBallPassNo = 0;
    std::array<PoseBackup, kBallCount> m_BallBKForHint;

private:
    engine::Object* Ball(int b) const;
    void TurnAllBalls(const glm::vec3& euler);
};

class ZelShikakeSetEnergyBallScreen : public GimmickScreen {
    ESC_COMPONENT_TYPE(ZelShikakeSetEnergyBallScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeSetEnergyBallScreen>& t);
    ZelShikakeSetEnergyBallScreen();

    static constexpr int kNextScreenNo = 831;

    void ButtonProc(int _buttonNo);
    void PushButtonCallback(bool _allSet);
};

}  // namespace game::rooms
