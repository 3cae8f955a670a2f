/*
 * Registers the three letter-wheel and four digit-wheel components, whose own code is all inline
 * in the header.
 */
#include "units/wheel_units.h"

ESC_REGISTER_COMPONENT(game::UnitShikakeMoji3)
ESC_REGISTER_COMPONENT(game::UnitShikakeMoji4)
ESC_REGISTER_COMPONENT(game::UnitShikakeMoji5)
ESC_REGISTER_COMPONENT(game::UnitShikakeSuji3)
ESC_REGISTER_COMPONENT(game::UnitShikakeSuji4)
ESC_REGISTER_COMPONENT(game::UnitShikakeSuji5)
ESC_REGISTER_COMPONENT(game::UnitShikakeSuji6)
