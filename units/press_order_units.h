#pragma once
// Press-order units: buttons in the room pressed in a given order, each at most once.
// A press appends the button's number (from 1) to the input and lights the button in
// the on colour; a button whose number is in the input ignores taps. When the input is
// full, further presses replace its last entry (a replaced button stays lit but can be
// pressed again). OK compares the input with the answer over the answer's length; a
// wrong OK darkens every button and empties the input. Every entry of the screen starts
// dark and empty. All of them are configurations of the shared puzzle unit engine.
#include <string>
#include <vector>

#include "units/lamp_buttons.h"

namespace game {

namespace press_order {
inline constexpr float kPressDistance = 0.01f;

// buttons: the controls; entries: the input's fixed length (0: as long as the answer).
constexpr units::KindShape Shape(int buttons, int entries, bool press, bool item, bool darkenWhenLeft) {
    return {
        .controls = {.count = buttons},
        .feedback = {.kind = press ? units::Feedback::Press : units::Feedback::None,
                     .pressWays = 4,
                     .record = units::RecordAt::Tap},
        .input = {.rule = units::InputRule::Order, .fixedLength = entries, .guideDots = false},
        .look = {.lamps = units::Lamps::OnOff,
                 .offColorField = "m_OffColor",
                 .onColorField = "m_OnColor",
                 .lampsOffWhenDestroyed = darkenWhenLeft},
        .judging = {.hintList = false},
        .options = {.item = item},
    };
}
}  // namespace press_order

// The family: a kind only names its shape.
class PressOrderUnit : public units::LampButtonsUnit {
public:
    bool CheckInputAngo(int checkNo) const;

protected:
    // paths: the default number of button paths, of which the first `buttons` are read.
    PressOrderUnit(const units::KindShape& shape, int paths, int answer)
        : LampButtonsUnit(shape, paths, answer, press_order::kPressDistance) {}
};

class UnitShikakeJunbanOshi5 : public PressOrderUnit {
    ESC_COMPONENT_TYPE(UnitShikakeJunbanOshi5)
public:
    static constexpr units::KindShape kShape = press_order::Shape(5, 0, true, true, false);
    static void Describe(engine::TypeBuilder<UnitShikakeJunbanOshi5>& t) { DescribeKind(t); }
    UnitShikakeJunbanOshi5() : PressOrderUnit(kShape, 5, 5) {}
};

// Darkens its buttons when its screen is left.
class UnitShikakeJunbanOshi6 : public PressOrderUnit {
    ESC_COMPONENT_TYPE(UnitShikakeJunbanOshi6)
public:
    static constexpr units::KindShape kShape = press_order::Shape(6, 0, true, true, true);
    static void Describe(engine::TypeBuilder<UnitShikakeJunbanOshi6>& t) { DescribeKind(t); }
    UnitShikakeJunbanOshi6() : PressOrderUnit(kShape, 6, 6) {}
};

class UnitShikakeJunbanOshi8 : public PressOrderUnit {
    ESC_COMPONENT_TYPE(UnitShikakeJunbanOshi8)
public:
    static constexpr units::KindShape kShape = press_order::Shape(8, 8, true, false, false);
    static void Describe(engine::TypeBuilder<UnitShikakeJunbanOshi8>& t) { DescribeKind(t); }
    UnitShikakeJunbanOshi8() : PressOrderUnit(kShape, 8, 8) {}
};

// Nine buttons and ten entries: the tenth entry is never filled.
class UnitShikakeJunbanOshi9 : public PressOrderUnit {
    ESC_COMPONENT_TYPE(UnitShikakeJunbanOshi9)
public:
    static constexpr units::KindShape kShape = press_order::Shape(9, 10, true, false, false);
    static void Describe(engine::TypeBuilder<UnitShikakeJunbanOshi9>& t) { DescribeKind(t); }
    UnitShikakeJunbanOshi9() : PressOrderUnit(kShape, 10, 10) {}
};

// Taps act at once: nothing moves and taps are never held off.
class UnitShikakeJunbanOshi10 : public PressOrderUnit {
    ESC_COMPONENT_TYPE(UnitShikakeJunbanOshi10)
public:
    static constexpr units::KindShape kShape = press_order::Shape(10, 10, false, false, false);
    static void Describe(engine::TypeBuilder<UnitShikakeJunbanOshi10>& t) { DescribeKind(t); }
    UnitShikakeJunbanOshi10() : PressOrderUnit(kShape, 10, 10) {}
};

}  // namespace game
