/*
 * Registers the four dial units and the two-hand clock unit as engine components.
 */
#include "units/dial_units.h"

ESC_REGISTER_COMPONENT(game::UnitShikakeDial3)
ESC_REGISTER_COMPONENT(game::UnitShikakeDial4)
ESC_REGISTER_COMPONENT(game::UnitShikakeDial5)
ESC_REGISTER_COMPONENT(game::UnitShikakeDial6)
ESC_REGISTER_COMPONENT(game::UnitShikakeTokei2)
