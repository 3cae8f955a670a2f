// The headless driver, run as its own program: every command line gets exactly one
// JSON line back, bad commands answer an error and the run goes on.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/image.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct TempDir {
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "driver-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (fs::path(path) / name).string(); }
    std::string path;
};

struct DriverRun {
    int status = -1;
    std::vector<std::string> lines;
    std::vector<json> answers;
};

// Runs the driver on a script, by --script or on standard input.
DriverRun RunDriver(const TempDir& dir, const std::string& args, const std::string& script, bool viaStdin = false) {
    const std::string scriptFile = dir.File("script.txt");
    std::ofstream(scriptFile) << script;
    std::string cmd = std::string(ESCAPE_HEADLESS_BIN) + " " + args;
    cmd += viaStdin ? " < '" + scriptFile + "'" : " --script '" + scriptFile + "'";
    cmd += " 2>/dev/null";
    DriverRun run;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return run;
    std::string out;
    char buf[4096];
    std::size_t n = 0;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        run.lines.push_back(line);
        run.answers.push_back(json::parse(line, nullptr, false));
    }
    return run;
}

std::string FixtureArgs(const std::string& scene) {
    return std::string("--resources '") + ESCAPE_FIXTURES_DIR "/ui' --scene " + scene + " --screen 1000x2000";
}

TEST(Driver, AnswersEveryCommandWithOneJsonLine) {
    TempDir dir;
    const std::string shot = dir.File("shot.png");
    const std::string script =
        "# a comment and a blank line get no answer\n"
        "\n"
        "buttons\n"                            // 0
        "tap UI/Lock\n"                        // 1
        "tap UI/Door\n"                        // 2
        "tap UI/Open\n"                        // 3
        "buttons\n"                            // 4
        "send Target SetInteractable false\n"  // 5
        "buttons\n"                            // 6
        "tapxy 200 1000\n"                     // 7
        "tapxy 999 1\n"                        // 8
        "down UI/Open\n"                       // 9
        "frames 3\n"                           // 10
        "wait 0.5\n"                           // 11
        "settle\n"                             // 12
        "tree UI/Door\n"                       // 13
        "tree\n"                               // 14
        "send Nobody Hello\n"                  // 15
        "log 1\n"                              // 16
        "bogus 1 2\n"                          // 17
        "frames many\n"                        // 18
        "wait -1\n"                            // 19
        "tap\n"                                // 20
        "snapshot " + shot + "\n"              // 21
        "quit\n"                               // 22
        "frames 1\n";                          // after quit: not run
    const DriverRun run = RunDriver(dir, FixtureArgs("DriverScene"), script);
    ASSERT_EQ(run.status, 0);
    ASSERT_EQ(run.answers.size(), 23u);
    for (std::size_t i = 0; i < run.answers.size(); ++i) {
        SCOPED_TRACE(run.lines[i]);
        EXPECT_TRUE(run.answers[i].is_object());
    }
    const auto& a = run.answers;
    using Paths = std::vector<std::string>;
    EXPECT_EQ(a[0]["buttons"].get<Paths>(), (Paths{"UI/Open", "UI/Target"}));
    EXPECT_EQ(a[1]["delivered"], false);
    EXPECT_EQ(a[1]["handler"], "UI/Lock");
    EXPECT_EQ(a[2]["reason"], "inactive");
    EXPECT_EQ(a[3]["delivered"], true);
    EXPECT_EQ(a[4]["buttons"].get<Paths>(), (Paths{"UI/Open", "UI/Target", "UI/Door"}));
    EXPECT_EQ(a[5]["delivered"], true);
    EXPECT_EQ(a[6]["buttons"].get<Paths>(), (Paths{"UI/Open", "UI/Door"}));
    EXPECT_EQ(a[7]["hit"], "UI/Open");
    EXPECT_EQ(a[7]["delivered"], true);
    EXPECT_EQ(a[8]["hit"], nullptr);
    EXPECT_EQ(a[9]["delivered"], false);
    EXPECT_EQ(a[10]["frames"], 3);
    EXPECT_EQ(a[11]["frames"], 30);
    EXPECT_NEAR(a[11]["time"].get<double>(), 33.0 / 60.0, 1e-4);
    EXPECT_EQ(a[12]["settled"], true);
    EXPECT_EQ(a[12]["frames"], 1);
    EXPECT_EQ(a[13]["tree"][0]["name"], "Door");
    EXPECT_EQ(a[13]["tree"][0]["components"].get<Paths>(), (Paths{"RectTransform", "Image", "Button"}));
    EXPECT_EQ(a[13]["tree"][0]["children"][0]["name"], "Label");
    ASSERT_EQ(a[14]["tree"].size(), 3u);
    EXPECT_EQ(a[14]["tree"][0]["tag"], "MainCamera");
    EXPECT_EQ(a[15]["delivered"], false);
    ASSERT_EQ(a[16]["log"].size(), 1u);
    EXPECT_NE(a[16]["log"][0]["text"].get<std::string>().find("Nobody"), std::string::npos);
    for (int i : {17, 18, 19, 20}) {
        SCOPED_TRACE(run.lines[i]);
        EXPECT_TRUE(a[i].contains("error"));
    }
    EXPECT_EQ(a[21]["width"], 1000);
    EXPECT_EQ(a[22]["quit"], true);

    // The snapshot shows the red Open button over the camera's black background.
    const engine::PictureResult pic = engine::LoadPictureFile(shot);
    ASSERT_TRUE(pic) << pic.error;
    ASSERT_EQ(pic.picture->width, 1000);
    auto at = [&](int x, int y) {
        const std::uint8_t* p = &pic.picture->rgba[(static_cast<std::size_t>(y) * 1000 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(200, 1000), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(999, 1), (std::vector<int>{0, 0, 0}));
}

TEST(Driver, SendParsesItsArgumentAsIntFloatBoolOrText) {
    struct Case {
        const char* arg;
        const char* described;
    };
    const Case cases[] = {
        {"3", "int 3"},
        {"-7", "int -7"},
        {"2.5", "float 2.500000"},
        {"1e3", "float 1000.000000"},
        {"true", "bool true"},
        {"false", "bool false"},
        {"hello world", "string \"hello world\""},
        {"3 apples", "string \"3 apples\""},
        {"", "none"},
    };
    TempDir dir;
    std::string script;
    for (const Case& c : cases) script += std::string("send Nobody Op ") + c.arg + "\n";
    const DriverRun run = RunDriver(dir, FixtureArgs("DriverScene"), script);
    ASSERT_EQ(run.answers.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].arg);
        EXPECT_EQ(run.answers[i]["arg"], cases[i].described);
    }
}

TEST(Driver, MissingSceneIsALogLineAndStandardInputWorks) {
    TempDir dir;
    const DriverRun run = RunDriver(dir, FixtureArgs("NoSuchScene"), "log\nbuttons\n", true);
    ASSERT_EQ(run.status, 0);  // the end of input ends the run without quit
    ASSERT_EQ(run.answers.size(), 2u);
    const std::string first = run.answers[0]["log"][0]["text"];
    EXPECT_NE(first.find("NoSuchScene"), std::string::npos);
    EXPECT_NE(first.find("ERROR"), std::string::npos);
    EXPECT_TRUE(run.answers[1]["buttons"].empty());
}

TEST(Driver, BadOptionsStopBeforeRunning) {
    TempDir dir;
    for (const char* args : {"--screen 10by20", "--seed x", "--frobnicate", "--scene"}) {
        SCOPED_TRACE(args);
        const DriverRun run = RunDriver(dir, args, "buttons\n", true);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.lines.empty());
    }
}

}  // namespace
