#pragma once
// The observatory bed board's screw dials. The sockets take the two screw-dial items,
// either item in either socket, and once both are fitted lead to the board's lock. The
// lock turns the four fitted dials; it opens when each dial's position, taken modulo
// four, is 1, 3, 0 and 2. Both live only in their close-ups: the fitted dials belong to
// the bed board, which the room set-up shows from the sockets' events.
#include <string>

#include "engine/component.h"
#include "units/dial_units.h"

namespace game::rooms {

class ZelShikakeSetNejiDial : public engine::Component {
    ESC_COMPONENT_TYPE(ZelShikakeSetNejiDial)
public:
    static void Describe(engine::TypeBuilder<ZelShikakeSetNejiDial>& t);

    static constexpr int EVENT_SOCKET1 = 107;
    static constexpr int EVENT_SOCKET2 = 114;
    static constexpr int EVENT_BOTH_FITTED = 115;
    static constexpr int DIAL_ITEM1 = 31;
    static constexpr int DIAL_ITEM2 = 32;
    static constexpr int kLockScreenNo = 585;

    void OnDialButton1() { ButtonProc(EVENT_SOCKET1, "DispTenmonBedBoardDial1"); }
    void OnDialButton2() { ButtonProc(EVENT_SOCKET2, "DispTenmonBedBoardDial2"); }
    void ButtonProc(int _eventNo, const std::string& _sendMessage);
    void DeleteItemDial();
    void CheckStartShikake();

    bool m_OnButton = false;
};

class ZelShikakeNejiDial4Screen : public DialUnit<4> {
    ESC_COMPONENT_TYPE(ZelShikakeNejiDial4Screen)
public:
    static constexpr units::KindShape kShape = [] {
        units::KindShape s = DialShape(4, "NejiDial4");
        s.judging.answerField = nullptr;  // the answer is the rule, not a setting
        s.controls.rootTagField = "m_Tag";
        s.input.passKeyField = "PASS_KEY_DIAL4";
        s.judging.answerModulo = 4;
        return s;
    }();
    static void Describe(engine::TypeBuilder<ZelShikakeNejiDial4Screen>& t) { DescribeDials(t, "m_Dial"); }
    ZelShikakeNejiDial4Screen() : DialUnit(kShape, 45.0f, 8) { m_Kaito = {1, 3, 0, 2}; }
};

}  // namespace game::rooms
