#pragma once
// The game's side of the headless driver: the commands that read game state. The
// services on the data folder are set up by app/common/app_setup.h.
#include "app/headless/driver.h"

namespace headless {

// state, store, sounds, opened; and the input lock for settle.
void AddGameCommands(Driver& driver);

}  // namespace headless
