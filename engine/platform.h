#pragma once
// The environment lookup that language detection and data-folder resolution
// share, so tests can pass their own environment instead of the process's.
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

namespace engine {

// Returns the value of an environment variable, or nullopt when it is unset.
using EnvGetter = std::function<std::optional<std::string>(const std::string& name)>;

// Reads the real process environment.
inline std::optional<std::string> SystemEnv(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

}  // namespace engine
