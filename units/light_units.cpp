#include "units/light_units.h"

namespace game {

LightUnit::LightUnit(const units::KindShape& shape, float press) : PuzzleUnit(shape) {
    const auto n = static_cast<std::size_t>(shape.input.fixedLength);
    m_Kaito.assign(n, light_units::BUTTON_OFF);
    m_ButtonPass.assign(n, "");
    m_MoveValue = press;
}

}  // namespace game

ESC_REGISTER_COMPONENT(game::UnitShikakeButtonColor8)
ESC_REGISTER_COMPONENT(game::UnitShikakeButtonOshiColor9)
ESC_REGISTER_COMPONENT(game::UnitShikakeButtonOshiColor10)
