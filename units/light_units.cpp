/*
 * Registers the three lamp components, whose classes are written inline in headers.
 */
#include "units/light_units.h"

ESC_REGISTER_COMPONENT(game::UnitShikakeButtonColor8)
ESC_REGISTER_COMPONENT(game::UnitShikakeButtonOshiColor9)
ESC_REGISTER_COMPONENT(game::UnitShikakeButtonOshiColor10)
