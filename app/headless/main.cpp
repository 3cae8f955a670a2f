// escape-headless: the game without a window, driven by line commands (see driver.h).
//
//   escape-headless [--resources DIR] [--data-dir DIR] [--seed N] [--screen WxH]
//                   [--lang CODE] [--editor] [--scene NAME] [--script FILE] [--log-stderr]
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/headless/driver.h"
#include "app/common/resource_folders.h"
#include "app/headless/game_commands.h"
#include "app/headless/object_commands.h"
#include "engine/services.h"
#include "engine/world.h"

namespace {

constexpr const char* kUsage =
    "usage: escape-headless [--resources DIR] [--data-dir DIR] [--seed N] [--screen WxH]\n"
    "                       [--lang CODE] [--editor] [--scene NAME] [--script FILE] [--log-stderr]\n"
    "                       [--set NAME=VALUE]...\n";

// False (with a line on standard error) when the arguments make no sense.
bool ParseOptions(int argc, char** argv, headless::DriverOptions& o) {
    o.resources = ESCAPE_RESOURCES_DIR;
    app::OptionParser parser("escape-headless");
    parser.AddCommon(o);
    parser.Text("--script", &o.script);
    switch (parser.Parse(argc, argv)) {
        case app::OptionParser::Result::Ok:
            return true;
        case app::OptionParser::Result::Help:
            std::fputs(kUsage, stdout);
            std::exit(0);
        case app::OptionParser::Result::Bad:
            break;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    headless::DriverOptions options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    app::ResourceFolders folders;
    if (!app::CheckResourceFolders(options, "escape-headless") ||
        !app::OpenResources("escape-headless", options, folders) ||
        !app::CheckStartOptions(options, "escape-headless")) {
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
    // Only --lang sets the language, so that a run does not depend on the machine's locale.
    app::SetUpServices(world, options, [](const std::string&) { return std::optional<std::string>(); });
    engine::InstallDefaultServices(world);

    headless::Driver driver(world, options);
    headless::AddGameCommands(driver);
    headless::AddObjectCommands(driver);
    // A missing first scene is an error line in the log; the driver still takes commands.
    world.BuildScene(options.scene);

    std::istream& in = options.script.empty() ? std::cin : static_cast<std::istream&>(script);
    driver.Run(in, std::cout);
    return 0;
}
