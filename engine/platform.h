#pragma once
// Small facts about the machine the game runs on, and the environment lookup
// that language detection and data-folder resolution share (so tests can pass
// their own environment instead of touching the process's).
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// The screen the game lays its UI out for. The default is the tall phone
// screen the UI was designed on; the desktop front-end fills in its window.
struct ScreenInfo {
    int width = 1080;
    int height = 2340;
};

struct PlatformInfo {
    ScreenInfo screen;
    // True when running inside a development tool rather than as the shipped
    // game; some debug-only behaviour keys off it.
    bool inEditor = false;
};

// Returns the value of an environment variable, or nullopt when it is unset.
using EnvGetter = std::function<std::optional<std::string>(const std::string& name)>;

// Reads the real process environment.
inline std::optional<std::string> SystemEnv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace engine
