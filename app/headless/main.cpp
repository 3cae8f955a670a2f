// escape-headless: the game without a window, driven by line commands (see driver.h).
//
//   escape-headless [--resources DIR] [--data-dir DIR] [--seed N] [--screen WxH]
//                   [--lang CODE] [--editor] [--scene NAME] [--script FILE] [--log-stderr]
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/headless/driver.h"
#include "app/headless/game_commands.h"
#include "engine/locale.h"
#include "engine/services.h"
#include "engine/world.h"

namespace {

constexpr const char* kUsage =
    "usage: escape-headless [--resources DIR] [--data-dir DIR] [--seed N] [--screen WxH]\n"
    "                       [--lang CODE] [--editor] [--scene NAME] [--script FILE] [--log-stderr]\n";

bool ParseScreen(std::string_view s, int& w, int& h) {
    const auto x = s.find('x');
    if (x == std::string_view::npos) return false;
    auto whole = [](std::string_view part, int& out) {
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
        return ec == std::errc() && end == part.data() + part.size() && out > 0 && out <= 16384;
    };
    return whole(s.substr(0, x), w) && whole(s.substr(x + 1), h);
}

// False (with a line on standard error) when the arguments make no sense.
bool ParseOptions(int argc, char** argv, headless::DriverOptions& o) {
    o.resources = ESCAPE_RESOURCES_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "escape-headless: %s needs a value\n", argv[i]);
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--resources") {
            if (!value(o.resources)) return false;
        } else if (arg == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (arg == "--lang") {
            if (!value(o.lang)) return false;
        } else if (arg == "--scene") {
            if (!value(o.scene)) return false;
        } else if (arg == "--script") {
            if (!value(o.script)) return false;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
            if (ec != std::errc() || end != v.data() + v.size()) {
                std::fprintf(stderr, "escape-headless: bad seed \"%s\"\n", v.c_str());
                return false;
            }
        } else if (arg == "--screen") {
            if (!value(v)) return false;
            if (!ParseScreen(v, o.width, o.height)) {
                std::fprintf(stderr, "escape-headless: bad screen \"%s\" (WxH)\n", v.c_str());
                return false;
            }
        } else if (arg == "--editor") {
            o.editor = true;
        } else if (arg == "--log-stderr") {
            o.logToStderr = true;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        } else {
            std::fprintf(stderr, "escape-headless: unknown option \"%s\"\n", argv[i]);
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    headless::DriverOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::ifstream script;
    if (!options.script.empty()) {
        script.open(options.script);
        if (!script) {
            std::fprintf(stderr, "escape-headless: cannot read script \"%s\"\n", options.script.c_str());
            return 2;
        }
    }

    engine::WorldConfig config;
    config.resourcesRoot = options.resources;
    config.seed = options.seed;
    engine::World world(config);
    world.log().SetEcho(options.logToStderr);
    engine::Services& services = world.services();
    services.screen = {options.width, options.height};
    services.inEditor = options.editor;
    // Only --lang sets the language, so that a run does not depend on the machine's locale.
    services.systemLanguage = engine::DetectSystemLanguage(
        options.lang.empty() ? std::nullopt : std::optional<std::string>(options.lang),
        [](const std::string&) { return std::optional<std::string>(); });
    headless::InstallGameServices(world, options);
    engine::InstallDefaultServices(world);

    headless::Driver driver(world, options);
    headless::AddGameCommands(driver);
    // A missing first scene is an error line in the log; the driver still takes commands.
    world.BuildScene(options.scene);

    std::istream& in = options.script.empty() ? std::cin : static_cast<std::istream&>(script);
    driver.Run(in, std::cout);
    return 0;
}
