#pragma once
// The long ladder of the start room, which swings about its foot from the start (87.9
// degrees) to midway (25.9) and on to the end (0), where it reaches the loft; a pillar
// stops it at midway until the pillar vanishes in smoke. The two button close-ups only
// set the events that decide how far it may swing and move on to the screens whose
// arrival starts the turns.
#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"
#include "rooms/gimmick.h"

namespace game::rooms {

class ZelShikakeHashigo : public RoomGimmick {
    ESC_COMPONENT_TYPE(ZelShikakeHashigo)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeHashigo>& t);

    static constexpr int EVENT_TOCHU = 21;
    static constexpr int EVENT_HASHIRA = 23;
    static constexpr int EVENT_END = 43;
    static constexpr float kStartAngle = 87.9f;
    static constexpr float kTochuAngle = 25.9f;
    static constexpr float kEndAngle = 0.0f;
    static constexpr const char* kSmokePrefab = "Effect/Smoke";
    static inline const Placement kSmokeAt{{-2.32f, 2.17f, -3.22f}, {0.0f, 0.0f, 0.0f}};
    static constexpr int kHashiraGoneScreenNo = 130;

    // One swing: relative turn about Y, its time, an optional view change while it runs
    // and the screen at its end.
    struct Turn {
        float by;
        float seconds;
        float midWait;  // < 0: no view change during the turn
        int midScreen;
        int endScreen;
    };
    static constexpr Turn kStartToTochu{-62.0f, 7.0f, 2.0f, 177, 100};
    static constexpr Turn kTochuToEnd{-25.9f, 3.0f, 1.5f, 136, 105};
    static constexpr Turn kStartToEnd{-87.9f, 8.0f, -1.0f, 0, 100};

    void InitProc();
    void InitHashigoProc();
    void InitHashiraProc();
    void MoveHashigoStartToTochu() { MoveHashigo(kStartToTochu); }
    void MoveHashigoTochuToEnd() { MoveHashigo(kTochuToEnd); }
    void MoveHashigoStartToEnd() { MoveHashigo(kStartToEnd); }
    void KakureruHashira();
    void PlayHashigoSound() { PlayOwnSound(); }
    void StopHashigoSound() { StopOwnSound(); }

    engine::Ref<engine::Object> m_HashigoObj;
    engine::Ref<engine::Object> m_HashiraObj;

private:
    void MoveHashigo(const Turn& turn);
    engine::Co CoKakureruHashira();
};

// The button at the ladder's foot: with the pillar gone it sends the ladder to the end,
// otherwise only as far as midway; once either happened it does nothing.
class ZelShikakeStartHashigoScreen : public engine::Component {
    ESC_COMPONENT_TYPE(ZelShikakeStartHashigoScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeStartHashigoScreen>& t);
    static constexpr int kToEndScreenNo = 134;
    static constexpr int kToTochuScreenNo = 176;
    void OnHashigoButton();
};

// The button halfway up: once the ladder stands at midway and the pillar is gone, it
// sends the ladder on to the end.
class ZelShikakeTochuHashigoScreen : public engine::Component {
    ESC_COMPONENT_TYPE(ZelShikakeTochuHashigoScreen)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeTochuHashigoScreen>& t);
    static constexpr int kToEndScreenNo = 133;
    void OnHashigoButton();
};

}  // namespace game::rooms
