/*
 * Builds two toggle-button units on the shared puzzle engine: each constructor passes its kShape
 * to PuzzleUnit, which then handles taps, lamps and the answer check.
 */
#include "units/push_switch_units.h"

namespace game {

void UnitShikakeSwitchOshi15::Describe(engine::TypeBuilder<UnitShikakeSwitchOshi15>& t) {
    DescribeUnit(t, kShape);
    // Tap handlers and the input table take their count from the same fixedLength, so they stay in
    // step.
    BindNumberedTaps(t, "OnButton", 1, kShape.fixedLength);
    t.Field("m_ButtonPass", &UnitShikakeSwitchOshi15::m_ButtonPass);
    t.Field("m_OsuHoko", &UnitShikakeSwitchOshi15::m_OsuHoko);
}
UnitShikakeSwitchOshi15::UnitShikakeSwitchOshi15() : PuzzleUnit(kShape) {
    // FindParts logs an error when the number of paths differs from the number of controls.
    m_ButtonPass.assign(kShape.fixedLength, "");
}

void UnitShikakeSwitchOshi18::Describe(engine::TypeBuilder<UnitShikakeSwitchOshi18>& t) {
    DescribeUnit(t, kShape);
    BindNumberedTaps(t, "OnButton", 1, kShape.fixedLength);
    t.Field("m_ButtonPass", &UnitShikakeSwitchOshi18::m_ButtonPass);
    t.Field("m_OsuHoko", &UnitShikakeSwitchOshi18::m_OsuHoko);
}
UnitShikakeSwitchOshi18::UnitShikakeSwitchOshi18() : PuzzleUnit(kShape) {
    m_ButtonPass.assign(kShape.fixedLength, "");
}

}  // namespace game

ESC_REGISTER_COMPONENT(game::UnitShikakeSwitchOshi15)
ESC_REGISTER_COMPONENT(game::UnitShikakeSwitchOshi18)
