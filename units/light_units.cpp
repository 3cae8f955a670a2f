/*
 * Turns three lamp panels into configurations of the shared puzzle engine. Each constructor hands
 * its kShape to PuzzleUnit and then sets defaults on top, while Describe publishes the fields of
 * that same shape with the numbered taps and the lamp paths. Taps, answer and path list all take
 * their size from kShape.fixedLength, so they change together.
 */
#include "units/light_units.h"

namespace game {

namespace {
constexpr float kLampPress = 0.01f;
}  // namespace

void UnitShikakeButtonColor8::Describe(engine::TypeBuilder<UnitShikakeButtonColor8>& t) {
    DescribeUnit(t, kShape);
    // The first number is 1 and the count is 8, which gives OnButton1 to OnButton8.
    BindNumberedTaps(t, "OnButton", 1, kShape.fixedLength);
    t.Field("m_ButtonPass", &UnitShikakeButtonColor8::m_ButtonPass);
}
UnitShikakeButtonColor8::UnitShikakeButtonColor8() : PuzzleUnit(kShape) {
    m_Kaito.assign(kShape.fixedLength, light_units::BUTTON_OFF);
    m_ButtonPass.assign(kShape.fixedLength, "");
}

void UnitShikakeButtonOshiColor9::Describe(engine::TypeBuilder<UnitShikakeButtonOshiColor9>& t) {
    DescribeUnit(t, kShape);
    BindNumberedTaps(t, "OnButton", 1, kShape.fixedLength);
    t.Field("m_ButtonPass", &UnitShikakeButtonOshiColor9::m_ButtonPass);
}
UnitShikakeButtonOshiColor9::UnitShikakeButtonOshiColor9() : PuzzleUnit(kShape) {
    m_Kaito.assign(kShape.fixedLength, light_units::BUTTON_OFF);
    m_ButtonPass.assign(kShape.fixedLength, "");
    // Assigned after the base constructor has run, so this replaces any value set there.
    m_MoveValue = kLampPress;
}

void UnitShikakeButtonOshiColor10::Describe(engine::TypeBuilder<UnitShikakeButtonOshiColor10>& t) {
    DescribeUnit(t, kShape);
    BindNumberedTaps(t, "OnButton", 1, kShape.fixedLength);
    t.Field("m_ButtonPass", &UnitShikakeButtonOshiColor10::m_ButtonPass);
}
UnitShikakeButtonOshiColor10::UnitShikakeButtonOshiColor10() : PuzzleUnit(kShape) {
    m_Kaito.assign(kShape.fixedLength, light_units::BUTTON_OFF);
    m_ButtonPass.assign(kShape.fixedLength, "");
    m_MoveValue = kLampPress;
    m_OnMoveButton = false;
}

}  // namespace game

ESC_REGISTER_COMPONENT(game::UnitShikakeButtonColor8)
ESC_REGISTER_COMPONENT(game::UnitShikakeButtonOshiColor9)
ESC_REGISTER_COMPONENT(game::UnitShikakeButtonOshiColor10)
