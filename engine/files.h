#pragma once
// The data folder (where the settings store and the photo note's pictures
// live) and plain-name file access inside it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform.h"

namespace engine {

class Log;

// Where the game keeps its data: the --data-dir value when given, else
// $XDG_DATA_HOME/escape-room (only an absolute XDG_DATA_HOME counts), else
// ~/.local/share/escape-room. Does not create anything.
std::string ResolveDataFolder(const std::optional<std::string>& cliValue, const EnvGetter& env = SystemEnv);

// Creates the folder and its parents if needed. False (with an error line)
// when it cannot be made or exists as something other than a folder.
bool EnsureFolder(const std::string& folder, Log& log);

// Files addressed by a plain name inside one folder. Any name that could
// reach outside the folder is refused with an error line.
class DataFiles {
public:
    static constexpr std::size_t kMaxNameLength = 128;
    static constexpr std::size_t kMaxReadBytes = 32u << 20;

    DataFiles(std::string folder, Log& log);

    // A plain name: not empty, at most kMaxNameLength bytes, no '/', '\\',
    // NUL or control characters, and not starting with '.' (which also rules
    // out "." and ".." and keeps the writer's hidden temporary files apart).
    static bool IsPlainName(std::string_view name);

    bool Exists(std::string_view name) const;
    // The whole file, or nullopt (with an error line unless it simply does not
    // exist, which the caller decides about).
    std::optional<std::vector<std::uint8_t>> Read(std::string_view name) const;
    // Writes a temporary file, flushes it to disk and renames it over the
    // name, so a reader sees either the old file or the whole new one.
    bool WriteAtomic(std::string_view name, std::span<const std::uint8_t> bytes);
    // True when the file is gone afterwards (also when it never existed).
    bool Delete(std::string_view name);

    const std::string& Folder() const { return folder_; }
    std::string PathOf(std::string_view name) const;

private:
    bool CheckName(std::string_view name, const char* action) const;

    std::string folder_;
    Log& log_;
};

}  // namespace engine
