#pragma once
// Driver commands that look at and talk to single objects by path: inspect and call.
#include "app/headless/driver.h"

namespace headless {

void AddObjectCommands(Driver& driver);

}  // namespace headless
