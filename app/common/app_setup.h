#pragma once
// What the programs share: the options both take, their parsing, and the services
// they set up from them before the engine's defaults fill in the rest.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform.h"

namespace engine {
class World;
}

namespace app {

class ResourceFolders;

struct CommonOptions {
    std::string resources;  // the folder loaded from (the default, or what OpenResources made)
    // --resources DIR, in order: a later folder adds files and replaces the earlier ones'.
    std::vector<std::string> resourceFolders;
    std::string dataDir;     // empty: the user's data folder
    std::uint64_t seed = 1;  // a fixed seed by default, so runs repeat
    int width = 1080;
    int height = 2340;
    std::string lang;
    bool editor = false;
    std::string scene = "StartScene";
    bool logToStderr = false;
    // --set NAME=VALUE, in order; they override <resources>/Settings.json.
    std::vector<std::pair<std::string, std::string>> settings;
};

// "WxH" with whole numbers from 1 to 16384.
bool ParseScreenSize(std::string_view text, int& width, int& height);

// Command-line options by name. Errors are written to standard error, prefixed with
// the program's name.
class OptionParser {
public:
    enum class Result { Ok, Help, Bad };

    explicit OptionParser(std::string program) : program_(std::move(program)) {}

    void Text(std::string name, std::string* out);
    void Flag(std::string name, bool* out);
    // `parse` false means a bad value: "<program>: bad <what> "<value>"".
    void Custom(std::string name, std::string what, std::function<bool(std::string_view)> parse);
    // --resources, --data-dir, --seed, --screen, --lang, --editor, --scene, --log-stderr, --set.
    void AddCommon(CommonOptions& options);

    Result Parse(int argc, char** argv) const;

private:
    struct Option {
        std::string name;
        bool takesValue = true;
        std::string what;
        std::function<bool(std::string_view)> apply;
    };
    std::string program_;
    std::vector<Option> options_;
};

// Points options.resources at the --resources folders layered in order (the default
// folder when none was given). False, with a line on standard error, when layered folders
// are missing or cannot be layered.
bool OpenResources(const std::string& program, CommonOptions& options, ResourceFolders& folders);

// The options that must name something that exists: the resources folder, the first
// scene in it, and every --set name (a name that <resources>/Settings.json lists).
// False, with a line on standard error prefixed with the program's name, when one
// does not: the program then stops with a non-zero exit.
// Call it once the resources are open (OpenResources).
bool CheckStartOptions(const CommonOptions& options, const char* program);
// Every folder given with --resources exists; else the same kind of stop.
bool CheckResourceFolders(const CommonOptions& options, const char* program);

// Screen size, editor flag and device language from the options, the outside
// addresses and hosts (<resources>/Settings.json, then --set), then the settings
// store and data files in the data folder. The language comes from --lang, else from
// `env` (pass a getter that finds nothing so that a run does not depend on the
// machine's locale).
void SetUpServices(engine::World& world, const CommonOptions& options, const engine::EnvGetter& env);
// Only the settings store and the data files.
void InstallDataServices(engine::World& world, const std::string& dataDir);

}  // namespace app
