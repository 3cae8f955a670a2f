#pragma once
// The two mice. The stair mouse lives behind a little door on the stairs: three knocks
// lead to it, it takes the cheese and hands over a sealed letter. The pink tutorial
// mouse on the upper floor takes out the first empty energy ball and gives it; it also
// owns the electric buzz heard at the thunder cloud. Both characters run on the
// engine's animator; their clips call back at fixed moments (the AnimationEvent...
// operations).
#include <functional>

#include "engine/ref.h"
#include "rooms/gimmick.h"

namespace engine {
class Animator;
}

namespace game::rooms {

// What both mouse characters share: the three things they may hold and their animator.
class NezumiChara : public engine::Component {
public:
    static void Describe(engine::TypeBuilder<NezumiChara>& t);

    engine::Ref<engine::Object> m_CheeseObj;
    engine::Ref<engine::Object> m_TegamiObj;
    engine::Ref<engine::Object> m_EnergyBallObj;
    engine::Ref<engine::Animator> m_Animator;  // the animator on the mouse's own object unless set

protected:
    void OnCreate() override;
    // A state from its start on the first layer; a trigger.
    void PlayState(const char* state);
    void Trigger(const char* trigger);
    static void Show(const engine::Ref<engine::Object>& part, bool shown);
};

// ---- the stair mouse ------------------------------------------------------------------

class ZelCharaNezumi : public NezumiChara {
    ESC_COMPONENT_TYPE(ZelCharaNezumi)
public:
    static void Describe(engine::TypeBuilder<ZelCharaNezumi>& t);

    using onUketoruCheeseComplete = std::function<void()>;
    using onWatashitaTegamiComplete = std::function<void()>;

    static constexpr int EVENT_CHEESE_GIVEN = 48;
    static constexpr int EVENT_LETTER_TAKEN = 49;

    // Waiting with the letter held out between the cheese and the letter, else idle.
    void InitKaidanNezumi();
    // Takes the cheese, brings out the letter and holds it out; the callback runs when
    // the bring-out clip ends. The whole animation runs in cinema mode.
    void UketoruCheese(onUketoruCheeseComplete callback);
    void WatashitaTegami(onWatashitaTegamiComplete callback);
    void AnimationEventEndUketoruCheese();
    void AnimationEventStartToridasuTegami();
    void AnimationEventEndToridasuTegami();

    onUketoruCheeseComplete m_onUketoruCheeseCallback;
};

class ZelShikakeKaidanNezumi : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeKaidanNezumi)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeKaidanNezumi>& t);

    static constexpr float kOpenAngle = 130.0f;
    static constexpr float kOpenSeconds = 0.8f;
    static constexpr float kCloseSeconds = 0.5f;
    static constexpr int kMouseScreenNo = 512;

    void InitProc();
    void OpenNezumiDoor();
    void CloseNezumiDoor();
    void DispCharaNezumi();
    void UnDispCharaNezumi();
    void StartHint();
    void EndHint();
    void CloseNezumiDoorForHint();
    void OpenNezumiDoorForHint();

    engine::Ref<engine::Object> m_DoorObj;
    engine::Ref<engine::Object> m_CharaNezumiObj;
    engine::Ref<engine::Object> m_NezumiShadowObj;
    bool m_OnOpen = false;

private:
    void InitChara();
    void PoseDoor(bool open);
};

// The little door's close-up: three knocks, each with its picture, then the cinema and
// the screen where the door opens.
class ZelShikakeNezumiDoor : public engine::Component {
    ESC_COMPONENT_TYPE(ZelShikakeNezumiDoor)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeNezumiDoor>& t);

    static constexpr int kKnocks = 3;
    static constexpr float kKnockWait = 0.5f;
    static constexpr int kOpenScreenNo = 511;

    void OnDoorButton();
    void PlayDoorKnockSound();
    void DispKnockImage();
    void UnDispKnockImage();

    engine::Ref<engine::Object> m_KnockImage1Obj;
    engine::Ref<engine::Object> m_KnockImage2Obj;
    engine::Ref<engine::Object> m_KnockImage3Obj;
    int m_KnockCount = 0;
    bool m_OnButton = false;

protected:
    void OnCreate() override;

private:
    engine::Co CoMoveScreen();
};

class ZelShikakeKaidanNezumiScreen : public GimmickScreen {
    ESC_COMPONENT_TYPE(ZelShikakeKaidanNezumiScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeKaidanNezumiScreen>& t);
    ZelShikakeKaidanNezumiScreen() : GimmickScreen({"ShikakeKaidanNezumi"}) {}

    static constexpr int kCheeseItem = 22;
    static constexpr int kLetterItem = 23;

    void OnNezumiButton();
    void InitFukidashi();
    void UketoruCheeseCallback();
    void WatashitaTegamiCallback();

    engine::Ref<ZelCharaNezumi> m_ZelCharaNezumi;
    engine::Ref<engine::Object> m_FukidashiObj;

protected:
    void OnCreate() override;
};

// ---- the tutorial mouse ---------------------------------------------------------------

class ZelCharaNezumiPink : public NezumiChara {
    ESC_COMPONENT_TYPE(ZelCharaNezumiPink)
public:
    static void Describe(engine::TypeBuilder<ZelCharaNezumiPink>& t);

    static constexpr int EVENT_BALL_OUT = 105;
    static constexpr int EVENT_BALL_GIVEN = 45;
    static constexpr int kCloseUpScreenNo = 716;

    // Waiting with the ball held out once it is out and not yet given, else idle.
    void InitTutorialNezumi();
    void PlayAnimeToridasuBall();
    void WatashitaEnergyBall();
    void AnimationEventDispBall();
    void AnimationEventEndToridasuBall();
};

class ZelShikakeTutorialNezumi : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeTutorialNezumi)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeTutorialNezumi>& t);

    void InitProc();
    void ToridasuBall();
    void PlayBiriBiriSound();
    void StopBiriBiriSound();

    engine::Ref<engine::Object> m_CharaNezumiObj;
};

class ZelShikakeTutorialNezumiScreen : public GimmickScreen {
    ESC_COMPONENT_TYPE(ZelShikakeTutorialNezumiScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeTutorialNezumiScreen>& t);
    ZelShikakeTutorialNezumiScreen() : GimmickScreen({"ShikakeTutorialNezumi"}) {}

    static constexpr int kBallItem = 12;
    static constexpr int EVENT_THUNDER_USED = 46;

    void OnNezumiButton();
    // The advice shows while the ball is held and the thunder not yet used.
    void InitFukidashi();
    void DispFukidashiScreen716();

    engine::Ref<engine::Object> m_FukidashiObj;

protected:
    void OnCreate() override;
};

}  // namespace game::rooms
