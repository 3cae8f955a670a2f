#pragma once
// The mouse statue of the inner garden: each arm takes one of three poses, the face
// shows the game's riddle variant, and the pair of poses that belongs to the variant
// opens it (event 40). The pedestal's door then slides down and opens the way below.
#include <array>
#include <functional>
#include <vector>

#include "engine/ref.h"
#include "rooms/gimmick.h"

namespace game::rooms {

class ZelShikakeNezumiStatu : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeNezumiStatu)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeNezumiStatu>& t);

    using onMoveStatuComplete = std::function<void()>;
    using onCheckKaijoComplete = std::function<void(bool _kaijo)>;

    static constexpr int EVENT_KAIJO = 40;
    static constexpr int kPoseCount = 3;
    static constexpr float CONST_CLOSE_POSY = 0.9447979927062988f;
    static constexpr float CONST_OPEN_POSY = -0.482f;
    static constexpr float kDoorSeconds = 2.0f;
    static constexpr int kOpenScreenNo = 312;

    // What each riddle variant shows and wants.
    struct Variant {
        bool megane, eyeBatsu, eyeMaru, eyeStar;
        int migi, hidari;
    };
    static constexpr std::array<Variant, 3> kVariants{{
        {true, true, false, false, 2, 1},
        {true, false, true, false, 1, 1},
        {false, false, false, true, 2, 2},
    }};

    void InitProc();
    void InitNezumiStatuUde();
    void InitNezumiStatuKao();
    void InitStatuDaiTobira();
    void UnDispUdeObj();
    void MoveStatuMigi(onMoveStatuComplete _callback);
    void MoveStatuHidari(onMoveStatuComplete _callback);
    void CheckKaijo(onCheckKaijoComplete _callback);
    void OpenStatuDaiTobira();
    void ModosuUdeForHint();
    void SetSeikaiUde1ForHint() { ShowPoses(kVariants[0].migi, kVariants[0].hidari); }
    void SetSeikaiUde2ForHint() { ShowPoses(kVariants[1].migi, kVariants[1].hidari); }
    void SetSeikaiUde3ForHint() { ShowPoses(kVariants[2].migi, kVariants[2].hidari); }

    using Arm = std::vector<engine::Ref<engine::Object>>;  // pose objects 0 to 2
    Arm m_MigiObj;
    Arm m_HidariObj;
    engine::Ref<engine::Object> m_MeganeObj;
    engine::Ref<engine::Object> m_EyeBatsuObj;
    engine::Ref<engine::Object> m_EyeMaruObj;
    engine::Ref<engine::Object> m_EyeStarObj;
    engine::Ref<engine::Object> m_StatuDaiTobiraObj;
    int m_PoseStatusMigi = 0;
    int m_PoseStatusHidari = 0;

private:
    // The saved variant, or null (with an error line naming `where`) when it is not 0 to 2.
    const Variant* CurrentVariant(const char* where) const;
    void ShowPoses(int migi, int hidari);
    void MoveArm(Arm& arm, int& pose, onMoveStatuComplete& callback);
    static void ShowPose(Arm& arm, int pose, bool shown);
    void SetDoorY(float y);
};

class ZelShikakeNezumiStatuScreen : public GimmickScreen {
    ESC_COMPONENT_TYPE(ZelShikakeNezumiStatuScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeNezumiStatuScreen>& t);

    static constexpr int kKaijoScreenNo = 311;

    ZelShikakeNezumiStatuScreen() : GimmickScreen({"ShikakeNezumiStatu", true}) {}

    void MoveEnd() { LockArrived(); }
    void OnMigiButton();
    void OnHidariButton();
    void OnOKButton();
    void MoveStatuCallback() { EndTap(); }
    void CheckKaijoCallback(bool _kaijo);

    ZelShikakeNezumiStatu* m_ZelShikakeNezumiStatu = nullptr;

protected:
    void OnCreate() override;
};

}  // namespace game::rooms
