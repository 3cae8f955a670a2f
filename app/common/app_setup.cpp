/*
 * Turns the command line into a filled CommonOptions, checks it against the disk and puts the
 * results into the world's services. OptionParser holds a table of named callbacks that write
 * straight into the caller's variables, so parsing returns just a status. Order matters: the
 * options are registered and parsed, then OpenResources settles options.resources, then
 * CheckStartOptions reads from that folder, and SetUpServices runs last on a live world.
 */
#include "app/common/app_setup.h"
#include <nlohmann/json.hpp>
#include <fstream>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include "app/common/resource_folders.h"
#include "engine/files.h"
#include "engine/locale.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/world.h"

namespace app {

namespace {

// The end check refuses trailing text, so "12a" fails, and from_chars itself refuses an empty
// part, leading spaces or a number too big for an int. A minus sign does parse, which is why the
// range test is needed.
bool WholeNumber(std::string_view part, int& out) {
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    return ec == std::errc() && end == part.data() + part.size() && out > 0 && out <= 16384;
}

}  // namespace

// Splits at the first 'x': "540x1170" gives 540 and 1170, while "1x2x3" fails because "2x3" is no
// whole number. The outputs are written after both halves pass, so a bad value leaves the caller's
// size alone.
bool ParseScreenSize(std::string_view text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    int w = 0, h = 0;
    if (!WholeNumber(text.substr(0, x), w) || !WholeNumber(text.substr(x + 1), h)) return false;
    width = w;
    height = h;
    return true;
}

// The callback keeps the pointer, so the target must still exist when Parse runs. It accepts
// whatever text it gets, so it needs no wording for a bad value.
void OptionParser::Text(std::string name, std::string* out) {
    options_.push_back({std::move(name), true, "", [out](std::string_view v) {
                            *out = std::string(v);
                            return true;
                        }});
}

// Takes no value: Parse hands the callback an empty view and leaves the next argument to be read
// as an option.
void OptionParser::Flag(std::string name, bool* out) {
    options_.push_back({std::move(name), false, "", [out](std::string_view) {
                            *out = true;
                            return true;
                        }});
}

void OptionParser::Custom(std::string name, std::string what, std::function<bool(std::string_view)> parse) {
    options_.push_back({std::move(name), true, std::move(what), std::move(parse)});
}

// The callbacks hold a reference to `o`, which must outlive every later Parse. Repeating
// --resources or --set adds to a list; repeating another option with a value overwrites the
// earlier one.
void OptionParser::AddCommon(CommonOptions& o) {
    Custom("--resources", "resources folder", [&o](std::string_view v) {
        o.resourceFolders.emplace_back(v);
        return true;
    });
    Text("--data-dir", &o.dataDir);
    Text("--lang", &o.lang);
    Text("--scene", &o.scene);
    Custom("--seed", "seed", [&o](std::string_view v) {
        // The target is unsigned, so "-1" is refused, while 0 is a valid seed.
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
        return ec == std::errc() && end == v.data() + v.size();
    });
    Custom("--screen", "screen (WxH)", [&o](std::string_view v) { return ParseScreenSize(v, o.width, o.height); });
    Flag("--editor", &o.editor);
    Flag("--log-stderr", &o.logToStderr);
    Custom("--set", "setting (NAME=VALUE)", [&o](std::string_view v) {
        // Splits at the first '=', so a value may contain more of them: "a=b=c" sets "a" to "b=c".
        // "a=" sets an empty value, but an empty name is refused.
        const auto eq = v.find('=');
        if (eq == 0 || eq == std::string_view::npos) return false;
        o.settings.emplace_back(std::string(v.substr(0, eq)), std::string(v.substr(eq + 1)));
        return true;
    });
}

OptionParser::Result OptionParser::Parse(int argc, char** argv) const {
    const char* program = program_.c_str();
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Stops at once, with the options before it already applied. After an option that takes a
        // value, "--help" is consumed as that value and never gets here.
        if (arg == "--help" || arg == "-h") return Result::Help;
        const Option* option = nullptr;
        for (const Option& o : options_) {
            // The search runs on after a match, so of two options with the same name the one
            // registered later wins.
            if (o.name == arg) option = &o;
        }
        if (!option) {
            std::fprintf(stderr, "%s: unknown option \"%s\"\n", program, argv[i]);
            return Result::Bad;
        }
        std::string_view value;
        if (option->takesValue) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s: %s needs a value\n", program, argv[i]);
                return Result::Bad;
            }
            // Steps onto the value, so the loop skips it and argv[i] in the message below is the
            // value, not the option's name.
            value = argv[++i];
        }
        if (!option->apply(value)) {
            std::fprintf(stderr, "%s: bad %s \"%s\"\n", program, option->what.c_str(), argv[i]);
            return Result::Bad;
        }
    }
    return Result::Ok;
}

// With no --resources the default already in options.resources stays; with two or more the path
// comes from `folders`, which must then live as long as anything reads from it.
bool OpenResources(const std::string& program, CommonOptions& options, ResourceFolders& folders) {
    // One folder is taken as given, as before: what it lacks shows as error lines in the log.
    if (options.resourceFolders.size() == 1) options.resources = options.resourceFolders.front();
    if (options.resourceFolders.size() <= 1) return true;
    std::string error;
    if (!folders.Open(options.resourceFolders, error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return false;
    }
    options.resources = folders.root();
    return true;
}

namespace {
std::string SettingsPath(const std::string& resources) { return resources + "/Settings.json"; }
}  // namespace

bool CheckResourceFolders(const CommonOptions& options, const char* program) {
    // The error_code overload makes an unreadable path count as missing instead of throwing.
    std::error_code ec;
    for (const std::string& folder : options.resourceFolders) {
        if (!std::filesystem::is_directory(folder, ec)) {
            std::fprintf(stderr, "%s: the resources folder \"%s\" does not exist\n", program, folder.c_str());
            return false;
        }
    }
    return true;
}

bool CheckStartOptions(const CommonOptions& options, const char* program) {
    std::error_code ec;
    if (!std::filesystem::is_directory(options.resources, ec)) {
        std::fprintf(stderr, "%s: the resources folder \"%s\" does not exist\n", program, options.resources.c_str());
        return false;
    }
    const std::string scene = options.resources + "/Scenes/" + options.scene + ".json";
    // The empty name is tested apart, since it would otherwise look for a file called ".json".
    if (options.scene.empty() || !std::filesystem::is_regular_file(scene, ec)) {
        std::fprintf(stderr, "%s: there is no scene \"%s\" (no file %s)\n", program, options.scene.c_str(),
                     scene.c_str());
        return false;
    }
    if (options.settings.empty()) return true;
    nlohmann::json known = nlohmann::json::object();
    std::ifstream in(SettingsPath(options.resources));
    if (in) {
        // Parsing without exceptions gives a discarded value on bad JSON, which is no object. A
        // malformed file thus lists nothing, as a missing one does, and any --set name is refused.
        known = nlohmann::json::parse(in, nullptr, false);
        if (!known.is_object()) known = nlohmann::json::object();
    }
    // A listed name, or one more of a listed family ("shareTitle.en" lists "shareTitle.<code>").
    auto isKnown = [&](const std::string& name) {
        if (known.contains(name)) return true;
        const auto dot = name.find('.');
        if (dot == std::string::npos || dot == 0) return false;
        for (const auto& [listed, value] : known.items()) {
            // For "shareTitle.en" the dot is at 10, so the first 11 characters, "shareTitle.", are
            // compared. A listed "shareTitle" without a dot does not match.
            if (listed.compare(0, dot + 1, name, 0, dot + 1) == 0) return true;
        }
        return false;
    };
    for (const auto& [name, value] : options.settings) {
        if (!isKnown(name)) {
            std::fprintf(stderr, "%s: --set names an unknown setting \"%s\" (the settings are those of %s)\n",
                         program, name.c_str(), SettingsPath(options.resources).c_str());
            return false;
        }
    }
    return true;
}

namespace {
// Outside addresses and hosts are settings, never built into the code: the shipped
// file names them (empty by default) and --set fills them for one run.
void LoadSettings(engine::World& world, const CommonOptions& options) {
    auto& settings = world.services().settings;
    const std::string path = SettingsPath(world.config().resourcesRoot);
    std::ifstream in(path);
    if (in) {
        try {
            // The whole file is parsed before anything is stored, so a malformed one adds no
            // settings. It is logged and the start goes on.
            const auto j = nlohmann::json::parse(in);
            for (const auto& [name, value] : j.items()) {
                if (value.is_string()) {
                    settings[name] = value.get<std::string>();
                } else {
                    // One wrong entry is skipped; the others still load.
                    world.log().Error(path + ": setting \"" + name + "\" is not a string");
                }
            }
        } catch (const std::exception& e) {
            world.log().Error(path + " is malformed: " + e.what());
        }
    }
    // Runs after the file so that the command line wins, and a name given twice keeps its last
    // value.
    for (const auto& [name, value] : options.settings) settings[name] = value;
}
}  // namespace

void SetUpServices(engine::World& world, const CommonOptions& options, const engine::EnvGetter& env) {
    engine::Services& services = world.services();
    services.screen = {options.width, options.height};
    services.inEditor = options.editor;
    // An empty --lang becomes nullopt, which leaves the choice to `env`.
    services.systemLanguage = engine::DetectSystemLanguage(
        options.lang.empty() ? std::nullopt : std::optional<std::string>(options.lang), env);
    LoadSettings(world, options);
    InstallDataServices(world, options.dataDir);
}

void InstallDataServices(engine::World& world, const std::string& dataDir) {
    engine::Services& s = world.services();
    const std::string folder =
        engine::ResolveDataFolder(dataDir.empty() ? std::nullopt : std::optional<std::string>(dataDir));
    // When the folder cannot be had, the store and files are left as they were and the program
    // carries on.
    if (engine::EnsureFolder(folder, world.log())) {
        s.store = std::make_unique<engine::SqliteStore>(folder, world.log());
        s.files = std::make_unique<engine::DataFiles>(folder, world.log());
    }
}

}  // namespace app
