/*
 * Looks up button numbers in the input and registers the five press-order kinds.
 */
#include "units/press_order_units.h"

#include <algorithm>

namespace game {

// Searches the whole input for the number; an empty input gives false.
bool PressOrderUnit::CheckInputAngo(int checkNo) const {
    return std::find(input().begin(), input().end(), checkNo) != input().end();
}

}  // namespace game

ESC_REGISTER_COMPONENT(game::UnitShikakeJunbanOshi5)
ESC_REGISTER_COMPONENT(game::UnitShikakeJunbanOshi6)
ESC_REGISTER_COMPONENT(game::UnitShikakeJunbanOshi8)
ESC_REGISTER_COMPONENT(game::UnitShikakeJunbanOshi9)
ESC_REGISTER_COMPONENT(game::UnitShikakeJunbanOshi10)
