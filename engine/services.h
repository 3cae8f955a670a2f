#pragma once
// The platform services a world hands to the game. The programs and the tests fill
// them in; whatever is left empty gets a harmless default when the world is made.
#include <memory>
#include <string>

namespace engine {

struct ScreenSize {
    int width = 1080;
    int height = 2340;
};

struct Services {
    ScreenSize screen;
    bool inEditor = false;
    std::string systemLanguage = "en";  // the device's language code, as detected at start
};

}  // namespace engine
