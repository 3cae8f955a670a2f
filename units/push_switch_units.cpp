/*
 * Registers the 15-button and 18-button push-switch kinds as components.
 */
#include "units/push_switch_units.h"

ESC_REGISTER_COMPONENT(game::UnitShikakeSwitchOshi15)
ESC_REGISTER_COMPONENT(game::UnitShikakeSwitchOshi18)
