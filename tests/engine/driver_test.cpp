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
#include "support/driver_run.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

using testsupport::DriverRun;
using testsupport::RunDriver;
using testsupport::TempDir;

// The result goes onto a shell command line, so the folder is in single quotes and may hold
// spaces, while the scene name is bare and must not. There is no trailing space, so a caller that
// adds options starts them with one. The 1000x2000 screen fixes the pixel positions the tests
// below expect.
std::string FixtureArgs(const std::string& scene) {
    return std::string("--resources '") + ESCAPE_FIXTURES_DIR "/ui' --scene " + scene + " --screen 1000x2000";
}

// One long script runs in a single driver process, so each command sees the state the earlier ones
// left. Moving or inserting a line changes both the expected state and the answer numbers.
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
    // The comment, the blank line and the command after quit add nothing to the answers, which
    // leaves the 23 commands numbered 0 to 22 in the script.
    const DriverRun run = RunDriver(dir, FixtureArgs("DriverScene"), script);
    ASSERT_EQ(run.status, 0);
    // An assertion rather than an expectation, because the checks below index the answers directly
    // and a short list would be read past its end.
    ASSERT_EQ(run.answers.size(), 23u);
    for (std::size_t i = 0; i < run.answers.size(); ++i) {
        SCOPED_TRACE(run.lines[i]);
        EXPECT_TRUE(run.answers[i].is_object());
    }
    const auto& a = run.answers;
    using Paths = std::vector<std::string>;
    // Door is missing here because it starts inactive, and Lock is missing although it is there to
    // be tapped: the next answer names it as the handler of an undelivered tap.
    EXPECT_EQ(a[0]["buttons"].get<Paths>(), (Paths{"UI/Open", "UI/Target"}));
    EXPECT_EQ(a[1]["delivered"], false);
    EXPECT_EQ(a[1]["handler"], "UI/Lock");
    EXPECT_EQ(a[2]["reason"], "inactive");
    EXPECT_EQ(a[3]["delivered"], true);
    // The tap on UI/Open in between has made Door active, so it now joins the list.
    EXPECT_EQ(a[4]["buttons"].get<Paths>(), (Paths{"UI/Open", "UI/Target", "UI/Door"}));
    EXPECT_EQ(a[5]["delivered"], true);
    // Target leaves the list once it is no longer interactable, though it is still in the scene.
    EXPECT_EQ(a[6]["buttons"].get<Paths>(), (Paths{"UI/Open", "UI/Door"}));
    // The point is the middle of UI/Open: its position is -300 from the centre of the 1000-pixel
    // width, so 500 - 300 = 200, and 1000 is half of the height.
    EXPECT_EQ(a[7]["hit"], "UI/Open");
    EXPECT_EQ(a[7]["delivered"], true);
    // Nothing lies under the top right corner, and the answer says so with a JSON null instead of
    // an error.
    EXPECT_EQ(a[8]["hit"], nullptr);
    // A press without a release does not count as delivered for Open, unlike the full tap of
    // answer 3.
    EXPECT_EQ(a[9]["delivered"], false);
    EXPECT_EQ(a[10]["frames"], 3);
    EXPECT_EQ(a[11]["frames"], 30);
    // Three frames from "frames 3" and thirty from "wait 0.5" at 60 frames a second make 33/60 =
    // 0.55 seconds. The taps, sends and listings before them therefore take no game time; a frame
    // added to any of those commands would break this sum.
    EXPECT_NEAR(a[11]["time"].get<double>(), 33.0 / 60.0, 1e-4);
    EXPECT_EQ(a[12]["settled"], true);
    // Nothing in this scene is moving, so settle is done after a single frame.
    EXPECT_EQ(a[12]["frames"], 1);
    // With a path, the tree has the named object itself as its root entry; without one, as in
    // answer 14, it lists the three roots of the scene.
    EXPECT_EQ(a[13]["tree"][0]["name"], "Door");
    EXPECT_EQ(a[13]["tree"][0]["components"].get<Paths>(), (Paths{"RectTransform", "Image", "Button"}));
    EXPECT_EQ(a[13]["tree"][0]["children"][0]["name"], "Label");
    ASSERT_EQ(a[14]["tree"].size(), 3u);
    EXPECT_EQ(a[14]["tree"][0]["tag"], "MainCamera");
    // A send to a tag nobody carries is an undelivered message, not an error answer. It also
    // leaves a log line, which "log 1" fetches as the newest entry, so the two commands must stay
    // next to each other.
    EXPECT_EQ(a[15]["delivered"], false);
    ASSERT_EQ(a[16]["log"].size(), 1u);
    EXPECT_NE(a[16]["log"][0]["text"].get<std::string>().find("Nobody"), std::string::npos);
    // An unknown command, a count that is not a number, a negative time and a missing path. The
    // snapshot and quit answers that follow show that the run went on after them.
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
    // Reads one pixel as red, green and blue and drops alpha. Pixels are four bytes each, row by
    // row from the top, so (200, 1000) starts at byte (1000 * 1000 + 200) * 4 = 4000800. The row
    // length of 1000 is written in, which is why the width is asserted first.
    auto at = [&](int x, int y) {
        const std::uint8_t* p = &pic.picture->rgba[(static_cast<std::size_t>(y) * 1000 + x) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // The same two points as the tapxy commands: what was hit is what is drawn, and where nothing
    // was hit the background shows.
    EXPECT_EQ(at(200, 1000), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(999, 1), (std::vector<int>{0, 0, 0}));
}

// A tap by path is a finger at the centre of what shows of the widget; "where" tells that
// part and what a tap there would reach instead.
TEST(Driver, TapsByPathGoWhereAFingerCanReach) {
    // The scene holds one widget for each way a tap can go: partly visible, wholly off screen, and
    // covered by another. Each "where" is paired with a "tap" on the same path, so the forecast
    // and the outcome can be compared.
    TempDir dir;
    const DriverRun run = RunDriver(dir, FixtureArgs("WhereScene"),
                                    "where UI/Edge\n"         // 0
                                    "tap UI/Edge\n"           // 1
                                    "where UI/Far\n"          // 2
                                    "tap UI/Far\n"            // 3
                                    "where UI/Under\n"        // 4
                                    "tap UI/Under\n"          // 5
                                    "where UI/Under/Label\n"  // 6
                                    "buttons\n"               // 7
                                    "where UI/Nothing\n"      // 8
                                    "where\n");               // 9
    ASSERT_EQ(run.answers.size(), 10u);
    const auto& a = run.answers;
    using Rect = std::vector<double>;
    // Half off the right edge of the 1000-pixel screen: the half that shows, tapped in its middle.
    EXPECT_EQ(a[0]["rect"].get<Rect>(), (Rect{900, 250, 1000, 350}));
    EXPECT_FALSE(a[0].contains("covered_by"));
    EXPECT_EQ(a[1]["delivered"], true);
    EXPECT_EQ(a[1]["handler"], "UI/Edge");
    // The middle of the visible part: (900 + 1000) / 2 = 950 and (250 + 350) / 2 = 300. The whole
    // widget reaches to 1100, so its own centre would be at x = 1000, one past the last pixel
    // column.
    EXPECT_EQ(a[1]["at"].get<Rect>(), (Rect{950, 300}));
    // Wholly below the screen.
    EXPECT_TRUE(a[2]["rect"].is_null());
    // With no visible part there is no point to touch, so the tap is refused with a reason instead
    // of being sent to the widget by name.
    EXPECT_EQ(a[3]["delivered"], false);
    EXPECT_EQ(a[3]["reason"], "off screen");
    // A blocker without a handler over its centre.
    EXPECT_EQ(a[4]["rect"].get<Rect>(), (Rect{350, 1450, 650, 1550}));
    // The cover does not shrink the reported rectangle; it matters because it lies over the tap
    // point, (500, 1500). The tap is then refused and does not fall through to the widget below.
    EXPECT_EQ(a[4]["covered_by"], "UI/Cover");
    EXPECT_EQ(a[5]["delivered"], false);
    EXPECT_EQ(a[5]["reason"], "covered by UI/Cover");
    EXPECT_EQ(a[6]["takes_taps"], false);
    // The list agrees with the taps above: Far and Under are left out because a finger cannot
    // reach them.
    EXPECT_EQ(a[7]["buttons"].get<std::vector<std::string>>(), std::vector<std::string>{"UI/Edge"});
    // An unknown path and a missing path are errors, whereas a known widget that cannot be reached
    // gets an ordinary answer with a reason.
    EXPECT_TRUE(a[8].contains("error"));
    EXPECT_TRUE(a[9].contains("error"));
}

// The whole text has to read as a number to become one, so "3 apples" stays text. A decimal point
// or an exponent makes it a float, even for a whole value such as 1e3.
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
    // No receiver is needed, since the answer echoes the parsed argument even when nobody gets the
    // message. The empty case sends a line ending in a space, which must count as no argument
    // rather than as empty text.
    for (const Case& c : cases) script += std::string("send Nobody Op ") + c.arg + "\n";
    const DriverRun run = RunDriver(dir, FixtureArgs("DriverScene"), script);
    ASSERT_EQ(run.answers.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].arg);
        EXPECT_EQ(run.answers[i]["arg"], cases[i].described);
    }
}

// Scripts note what a line is for after it: two spaces or more, or a tab, then '#'.
// The note goes; a '#' after a single space is the command's own text.
TEST(Driver, ALineMayEndWithANote) {
    struct Case {
        const char* line;
        const char* described;  // the message argument the send received
    };
    const Case cases[] = {
        {"send Nobody Op 3  # a note", "int 3"},
        {"send Nobody Op 3      # a note after many spaces", "int 3"},
        {"send Nobody Op 3\t# a note after a tab", "int 3"},
        {"send Nobody Op 3 \t # spaces and a tab", "int 3"},
        {"send Nobody Op 3  #", "int 3"},
        {"send Nobody Op a # b", "string \"a # b\""},
        {"send Nobody Op a#b  # the note only", "string \"a#b\""},
    };
    TempDir dir;
    std::string script = "frames 2  # a note on a command without a text argument\n";
    // The sends come after the "frames 2" line, so case i is checked against answer i + 1. The
    // text argument is where a wrongly kept note would show, as it runs to the end of the line.
    for (const Case& c : cases) script += std::string(c.line) + "\n";
    const DriverRun run = RunDriver(dir, FixtureArgs("DriverScene"), script);
    ASSERT_EQ(run.answers.size(), std::size(cases) + 1);
    EXPECT_EQ(run.answers[0]["frames"], 2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].line);
        // In "a#b  # the note only" the first '#' has no space before it and stays, and the cut
        // falls at the second, which two spaces precede.
        EXPECT_EQ(run.answers[i + 1]["arg"], cases[i].described);
    }
}

TEST(Driver, StandardInputWorks) {
    TempDir dir;
    // The last argument makes the script arrive on standard input.
    const DriverRun run = RunDriver(dir, FixtureArgs("DriverScene"), "frames 1\nbuttons\n", true);
    ASSERT_EQ(run.status, 0);  // the end of input ends the run without quit
    ASSERT_EQ(run.answers.size(), 2u);
    EXPECT_FALSE(run.answers[1]["buttons"].empty());
}

// Options that make no sense, or name a folder, scene or setting that does not exist,
// stop the driver with a reason on standard error before it answers anything.
TEST(Driver, BadOptionsStopBeforeRunning) {
    TempDir dir;
    // Ends in a space so that a case can append its option directly. The scene case needs a valid
    // folder, or the run would not get as far as looking for the scene.
    const std::string fixture = std::string("--resources '") + ESCAPE_FIXTURES_DIR "/ui' ";
    const struct {
        std::string args;
        const char* says;
    } cases[] = {
        {"--screen 10by20", "bad screen"},
        {"--seed x", "bad seed"},
        {"--frobnicate", "unknown option"},
        {"--scene", "needs a value"},
        {"--resources '" + dir.File("nowhere") + "'", "does not exist"},
        {fixture + "--scene NoSuchScene", "no scene \"NoSuchScene\""},
        {"--set noSuchSetting=x", "unknown setting \"noSuchSetting\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const DriverRun run = RunDriver(dir, c.args, "buttons\n", true);
        // Status 2 marks a refused start, as against the 0 of a run that ends normally. The script
        // does hold a command, so the empty output shows that the driver stopped before reading
        // it.
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.lines.empty());
        // The reason, as a person running it sees it.
        std::string said;
        // A second run, through the shell, to catch the message: "2>&1" folds standard error into
        // the pipe, and the empty input lets the driver end by itself if it should start after
        // all. The shell takes the redirections away, so "--scene" really is the last word and
        // lacks its value.
        const std::string cmd = std::string(ESCAPE_HEADLESS_BIN) + " " + c.args + " </dev/null 2>&1";
        // If the pipe cannot be opened, the text stays empty and the search below fails, so the
        // case cannot pass unnoticed.
        if (FILE* pipe = popen(cmd.c_str(), "r")) {
            char buf[4096];
            std::size_t n = 0;
            while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) said.append(buf, n);
            pclose(pipe);
        }
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
}

// Numbers no message or screen position can hold are error answers, never cast.
TEST(Driver, OutOfRangeNumbersAreErrorAnswers) {
    TempDir dir;
    // Each line goes just past a different limit: 99999999999 and -2147483649 leave the 32-bit int
    // range, 1e39 is beyond a float, 1e400 beyond even a double, and 1e300 fits a double but not a
    // float. The last line, the largest int, must still be accepted.
    const DriverRun run = RunDriver(dir, FixtureArgs("DriverScene"),
                                    "send Nobody Op 99999999999\n"
                                    "send Nobody Op -2147483649\n"
                                    "send Nobody Op 1e39\n"
                                    "send Nobody Op 1e400\n"
                                    "tapxy 1e300 5\n"
                                    "send Nobody Op 2147483647\n");
    ASSERT_EQ(run.answers.size(), 6u);
    // Covers the five refused lines; the sixth answer is the accepted one, checked after the loop.
    for (std::size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(run.lines[i]);
        ASSERT_TRUE(run.answers[i].contains("error"));
        EXPECT_NE(run.answers[i]["error"].get<std::string>().find("outside"), std::string::npos);
    }
    EXPECT_EQ(run.answers[5]["arg"], "int 2147483647");
}

TEST(Driver, InspectShowsAnObjectAndCallSendsItAMessage) {
    TempDir dir;
    const std::string script =
        "inspect UI/Door/Label\n"      // 0
        "inspect UI/Open\n"            // 1
        "inspect Sparks\n"             // 2
        "call Sparks Play\n"           // 3
        "inspect Sparks\n"             // 4
        "call Sparks Fly 3\n"          // 5: no such operation
        "call UI/Nowhere Play\n"       // 6
        "inspect UI/Nowhere\n"         // 7
        "call Sparks\n";               // 8
    const DriverRun run = RunDriver(dir, FixtureArgs("DriverScene"), script);
    ASSERT_EQ(run.answers.size(), 9u);
    const auto& a = run.answers;
    EXPECT_EQ(a[0]["active"], true);
    // The first flag is the label's own, the second also takes its parents into account, so a
    // visible label under a hidden door gives true and false.
    EXPECT_EQ(a[0]["activeInHierarchy"], false) << "its door is hidden";
    // Index 1 because a UI object lists its RectTransform first. Sparks has its "alive" state at
    // index 0.
    EXPECT_EQ(a[0]["components"][1]["text"], "Door");
    EXPECT_EQ(a[1]["position"], json::array({-300.0, 0.0, 0.0}));
    EXPECT_EQ(a[1]["scale"], json::array({1.0, 1.0, 1.0}));
    EXPECT_EQ(a[1]["components"][1]["color"], json::array({1.0, 0.0, 0.0, 1.0}));
    EXPECT_EQ(a[2]["components"][0]["alive"], false);
    EXPECT_EQ(a[3]["delivered"], true);
    // No frame runs between the call and this inspect, so Play takes effect at once.
    EXPECT_EQ(a[4]["components"][0]["alive"], true);
    // The object exists but has no such operation: the message is undelivered, yet its argument is
    // still parsed and echoed. A path that names no object, or a call without an operation, is an
    // error instead.
    EXPECT_EQ(a[5]["delivered"], false);
    EXPECT_EQ(a[5]["arg"], "int 3");
    for (int i : {6, 7, 8}) EXPECT_TRUE(a[i].contains("error")) << run.lines[i];
}

TEST(Driver, LaterResourceFoldersAddAndReplaceFiles) {
    TempDir dir;
    const std::string layer = dir.File("layer");
    // The layer repeats the folder layout of the fixture, since files replace each other by their
    // relative path. The folder must exist first, as opening a file stream does not create it.
    fs::create_directories(layer + "/Scenes");
    // Replaces the fixture's driver scene and adds a scene of its own.
    std::ofstream(layer + "/Scenes/DriverScene.json") << R"({"objects": [{"name": "Replaced"}]})";
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before the driver starts.
    std::ofstream(layer + "/Scenes/AddedScene.json") << R"({"objects": [{"name": "Added"}]})";
    // The order matters: the layer comes second, and the later folder wins where both have a file.
    const std::string both = std::string("--resources '") + ESCAPE_FIXTURES_DIR "/ui' --resources '" + layer + "'";
    struct Case {
        std::string scene;
        const char* root;
    } cases[] = {{"DriverScene", "Replaced"}, {"AddedScene", "Added"}, {"NestScene", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const DriverRun run = RunDriver(dir, both + " --scene " + c.scene, "tree\nlog\n");
        ASSERT_EQ(run.answers.size(), 2u);
        // A null root marks the scene that the layer does not touch, for which it is enough that
        // something loads.
        if (c.root) {
            EXPECT_EQ(run.answers[0]["tree"][0]["name"], c.root);
        } else {
            EXPECT_FALSE(run.answers[0]["tree"].empty()) << "the first folder's own scene still loads";
        }
        EXPECT_EQ(run.lines[1].find("ERROR"), std::string::npos);
    }
    // One missing folder stops the start even when the folders before it are fine.
    const DriverRun missing = RunDriver(dir, both + " --resources '" + dir.File("nowhere") + "'", "tree\n");
    EXPECT_EQ(missing.status, 2);
}

// Runs without a fixture folder or scene, on the driver's defaults, and gets into the game through
// the title's start button. The data folder is a fresh temporary one, so no earlier save can put
// items in the bar.
TEST(Driver, TapItemTapsTheCellShowingThatItem) {
    TempDir dir;
    const std::string script =
        "frames 30\nsettle\n"
        "tap CanvasUI/TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/StartButton\nsettle\n"
        "send ItemController GetItem 7\nsettle\n"
        "send ItemController GetItem 9\nsettle\n"
        "tapitem 9\n"    // 8
        "settle\n"
        "state\n"        // 10
        "tapitem 30\n"   // 11: not in the bar
        "tapitem x\n"    // 12
        // Eight items: the bar shows five, so a cell at either end is swiped into view first.
        "send ItemController GetAgainItem 1\nsend ItemController GetAgainItem 2\n"
        "send ItemController GetAgainItem 3\nsend ItemController GetAgainItem 4\n"
        "send ItemController GetAgainItem 5\nsend ItemController GetAgainItem 6\nsettle\n"
        "tapitem 6\n"    // 20
        "tapitem 7\n"    // 21
        "state\n";       // 22
    const DriverRun run = RunDriver(dir, "--data-dir '" + dir.File("data") + "'", script);
    ASSERT_EQ(run.answers.size(), 23u);
    EXPECT_EQ(run.answers[8]["delivered"], true);
    EXPECT_EQ(run.answers[8]["item"], 9);
    // The second cell was tapped, not the first one of the same path.
    const json& slots = run.answers[10]["itemBar"]["slots"];
    // Slots follow the order in which the items were received, so item 7 is slot 0 and item 9 slot
    // 1.
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0]["state"], "GET_ITEM");
    EXPECT_EQ(slots[1]["item"], 9);
    EXPECT_EQ(slots[1]["state"], "SELECT_ITEM");
    // Item 30 is a proper number without a cell, and "x" is no number at all; both are errors.
    EXPECT_TRUE(run.answers[11].contains("error"));
    EXPECT_TRUE(run.answers[12].contains("error"));
    // The bar now holds 7, 9, 1, 2, 3, 4, 5, 6. Item 6 sits at the far end and item 7 at the
    // front, so with five cells showing, the two taps need swipes in opposite directions.
    EXPECT_EQ(run.answers[20]["delivered"], true);
    EXPECT_EQ(run.answers[21]["delivered"], true);
    const json& eight = run.answers[22]["itemBar"]["slots"];
    ASSERT_EQ(eight.size(), 8u);
    EXPECT_EQ(eight[0]["state"], "SELECT_ITEM");  // item 7, selected last
    EXPECT_EQ(eight[7]["item"], 6);
}

// A bar holding more than it shows: the cell of the last item lies beyond the bar's
// edge, and tapitem drags the bar first, as a finger would, then taps that cell.
TEST(Driver, TapItemDragsTheBarToACellBeyondItsEdge) {
    TempDir dir;
    std::string script =
        "frames 30\nsettle\n"
        "tap CanvasUI/TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/StartButton\nsettle\n";
    // Nine sends give answers 4 to 12, which puts the tapitem at 14 and the state at 16. Changing
    // the number of items shifts both indices.
    for (int item = 1; item <= 9; ++item) script += "send ItemController GetItem " + std::to_string(item) + "\n";
    script += "settle\ntapitem 9\nsettle\nstate\n";
    const DriverRun run = RunDriver(dir, "--data-dir '" + dir.File("data") + "'", script);
    ASSERT_EQ(run.answers.size(), 17u);
    EXPECT_EQ(run.answers[14]["delivered"], true) << run.answers[14].dump();
    const json& slots = run.answers[16]["itemBar"]["slots"];
    ASSERT_EQ(slots.size(), 9u);
    EXPECT_EQ(slots[8]["item"], 9);
    // The selected slot is checked as well as the delivery, because a tap that landed on a
    // neighbouring cell would also count as delivered.
    EXPECT_EQ(slots[8]["state"], "SELECT_ITEM");
}

}  // namespace
