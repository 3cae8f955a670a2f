#pragma once
// On/off light units: a panel of lamps in the room, each tap switching one lamp
// between off and on and painting it in the off or on colour; OK compares the on/off
// pattern with the answer. The lamp changes at once; the pressing kinds run their
// press afterwards and stay busy until it is back. Every entry of the screen starts
// with all lamps off, and a wrong OK turns them all off again. All of them are
// configurations of the shared puzzle unit engine.
#include <string>
#include <vector>

#include "units/lamp_buttons.h"

namespace game {

namespace light_units {
inline constexpr int BUTTON_OFF = 0;
inline constexpr int BUTTON_ON = 1;
inline constexpr float kLampPress = 0.01f;

constexpr units::KindShape Shape(int lamps, units::Feedback feedback, const char* rootTagField,
                                 const char* pressOptionField) {
    return {
        .controls = {.rootTagField = rootTagField},
        .feedback = {.kind = feedback,
                     .pressOptionField = pressOptionField,
                     .record = units::RecordAt::Tap,
                     .soundFlagField = "m_OnChangeSound",
                     .soundNameField = "m_OnSoundName"},
        .input = {.rule = units::InputRule::Toggle, .fixedLength = lamps, .guideDots = false},
        .look = {.lamps = units::Lamps::OnOff, .offColorField = "m_OffColor", .onColorField = "m_OnColor"},
        .judging = {.hintList = false},
    };
}
}  // namespace light_units

// Eight lamps that never move, so taps are taken at any rate.
class UnitShikakeButtonColor8 : public units::LampButtonsUnit {
    ESC_COMPONENT_TYPE(UnitShikakeButtonColor8)
public:
    static constexpr units::KindShape kShape = light_units::Shape(8, units::Feedback::None, "m_TagName", nullptr);
    static void Describe(engine::TypeBuilder<UnitShikakeButtonColor8>& t) { DescribeKind(t); }
    UnitShikakeButtonColor8() : LampButtonsUnit(kShape, 8, 8, 0.05f) {}
};

// Nine lamps under the room, each pressed in after it changes.
class UnitShikakeButtonOshiColor9 : public units::LampButtonsUnit {
    ESC_COMPONENT_TYPE(UnitShikakeButtonOshiColor9)
public:
    static constexpr units::KindShape kShape = light_units::Shape(9, units::Feedback::Press, nullptr, nullptr);
    static void Describe(engine::TypeBuilder<UnitShikakeButtonOshiColor9>& t) { DescribeKind(t); }
    UnitShikakeButtonOshiColor9() : LampButtonsUnit(kShape, 9, 9, light_units::kLampPress) {}
};

// Ten lamps, pressed in only when m_OnMoveButton is set.
class UnitShikakeButtonOshiColor10 : public units::LampButtonsUnit {
    ESC_COMPONENT_TYPE(UnitShikakeButtonOshiColor10)
public:
    static constexpr units::KindShape kShape =
        light_units::Shape(10, units::Feedback::Press, "m_TagName", "m_OnMoveButton");
    static void Describe(engine::TypeBuilder<UnitShikakeButtonOshiColor10>& t) { DescribeKind(t); }
    UnitShikakeButtonOshiColor10() : LampButtonsUnit(kShape, 10, 10, light_units::kLampPress) { m_OnMoveButton = false; }
};

}  // namespace game
