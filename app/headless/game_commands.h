#pragma once
// The game's side of the headless driver: its services on the data folder and the
// commands that read game state.
#include "app/headless/driver.h"

namespace headless {

// The settings store and the data files in the data folder (--data-dir, else the
// user's data folder). Call before the engine's defaults fill in the rest.
void InstallGameServices(engine::World& world, const DriverOptions& options);
// state, store, sounds, opened, newgame, continue; and the input lock for settle.
void AddGameCommands(Driver& driver);

}  // namespace headless
