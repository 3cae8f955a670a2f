// The gallery played as a player would, through the headless driver on the game's own
// resources with the gallery's screens layered on top: every unit kind is failed once by
// taps with a wrong input and then solved by taps with its answer; the kinds that keep
// their input between entries leave the screen and come back to it in between, and are
// started once more in a new driver on the same data. The table must name every unit
// kind the game registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/component.h"
#include "support/driver_run.h"
#include "units/puzzle_unit.h"

namespace {

using nlohmann::json;

const std::string kGallery = ESCAPE_FIXTURES_DIR "/gallery";
const char* const kStart = "CanvasUI/TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/StartButton";
const char* const kContinue = "CanvasUI/TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/LoadButton";
const char* const kLockIcon = "CanvasUI/GameUIObj/GameUICanvas/MenuObj/LockImageObj/Image";

json Gallery() {
    std::ifstream in(kGallery + "/gallery.json");
    return json::parse(in);
}

std::vector<json> Kinds() {
    const json g = Gallery();
    return {g["kinds"].begin(), g["kinds"].end()};
}

bool PlayedClip(const json& sounds, const std::string& clip) {
    for (const json& e : sounds["sounds"]) {
        if (e["kind"] == "play" && e["clip"] == clip) return true;
    }
    return false;
}

std::string SpriteOf(const json& inspected) {
    for (const json& c : inspected["components"]) {
        if (c["type"] == "Image") return c["sprite"];
    }
    return {};
}

class GalleryTest : public ::testing::TestWithParam<json> {};

TEST_P(GalleryTest, FailsOnceByTapsThenSolvesByTaps) {
    const json& row = GetParam();
    const json gallery = Gallery();
    const int event = gallery["event"];
    const std::string unit = "PanelWall/PanelWallCanvas/Screen" + std::to_string(row["screen"].get<int>()) + "/Unit";
    // Each tap is let run out, but for the last one of a kind without OK: that tap solves
    // it, and its unlocked look is read before the move on.
    auto taps = [&unit](const json& ops, bool settleLast = true) {
        std::string s;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            s += "tap " + unit + "/GrpButtonObj/" + ops[i].get<std::string>() + "\n";
            if (settleLast || i + 1 < ops.size()) s += "settle\n";
        }
        return s;
    };
    const int screen = row["screen"].get<int>();
    const bool ok = row.value("ok", true);
    const std::string kept = row.value("kept", "");
    auto enter = [screen](int n = 0) { return "send PanelWall OnScreenButton " + std::to_string(n ? n : screen) + "\nsettle\n"; };
    const std::string tapOk = ok ? "tap " + unit + "/GrpButtonObj/OnOKButton\n" : "";
    std::string script = "frames 30\nsettle\ntap " + std::string(kStart) + "\nsettle\n";
    // The game's own start may log errors of the room still to be built; the kind's play
    // must add none.
    script += "log 100000\n#started\n";
    script += enter();
    script += "inspect " + std::string(kLockIcon) + "\n#arrived\n";
    for (const json& command : row.value("before", json::array())) script += command.get<std::string>() + "\n";
    script += taps(row["wrong"]) + "sounds\n" + tapOk + "sounds\n#failed\nstate\n#failstate\n";
    // A kind that keeps its input finds it again after the player went elsewhere: the
    // solve goes on from the wrong try's input.
    if (!kept.empty()) script += enter(gallery["backScreen"].get<int>()) + enter();
    script += taps(row["solve"], ok) + tapOk;
    script += "state\n#solved\ninspect " + std::string(kLockIcon) + "\ninspect " + unit + "/GrpButtonObj\n";
    script += "settle\nwait 1.5\nstate\n#moved\nlog 100000\n";

    testsupport::TempDir dir;
    // The gallery's camera table stands for the game's with the gallery's poses added, and
    // the game's table changes with the room: a last layer joins today's game table with
    // the gallery's poses, so the play does not hang on the gallery's copy being fresh.
    std::filesystem::create_directories(dir.File("cameras/Data"));
    {
        auto table = [](const std::string& file) {
            std::ifstream in(file);
            return json::parse(in);
        };
        json cameras = table(ESCAPE_RESOURCES_DIR "/Data/RoomCameraPos.json");
        const json poses = table(kGallery + "/Data/RoomCameraPos.json");
        for (const json& pose : poses["sheets"][0]["list"]) {
            for (const json& k : gallery["kinds"]) {
                if (k["screen"] == pose["screen"]) cameras["sheets"][0]["list"].push_back(pose);
            }
        }
        std::ofstream(dir.File("cameras/Data/RoomCameraPos.json")) << cameras.dump();
    }
    const std::string args = "--resources '" ESCAPE_RESOURCES_DIR "' --resources '" + kGallery + "' --resources '" +
                             dir.File("cameras") + "' --data-dir '" + dir.File("data") + "' --screen 1080x2340";
    const testsupport::DriverRun run = testsupport::RunDriver(dir, args, script);
    ASSERT_EQ(run.status, 0);
    // "#name" lines mark the place of the answers checked below: before(name, k) is the
    // k-th answer before the mark.
    std::vector<std::string> commands, marks;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') {
            if (line.size() > 1) marks.push_back(line.substr(1) + "@" + std::to_string(commands.size()));
            continue;
        }
        commands.push_back(line);
    }
    ASSERT_EQ(run.answers.size(), commands.size());
    auto before = [&](const std::string& mark, int back) -> const json& {
        for (const std::string& m : marks) {
            if (m.rfind(mark + "@", 0) == 0) return run.answers.at(std::stoul(m.substr(mark.size() + 1)) - back);
        }
        throw std::runtime_error("no mark " + mark);
    };
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].rfind("tap ", 0) == 0) {
            EXPECT_EQ(run.answers[i]["delivered"], true) << commands[i];
        }
    }
    EXPECT_EQ(SpriteOf(before("arrived", 1)), "LockIcon");
    EXPECT_EQ(PlayedClip(before("failed", 1), "LockKeySound"), ok)
        << "a wrong OK plays the lock sound; a kind without OK stays silent";
    EXPECT_EQ(before("failstate", 1)["eventInfo"][event], false) << "the wrong try set nothing";
    EXPECT_EQ(before("solved", 1)["eventInfo"][event], true) << "solved by its answer";
    if (!kept.empty()) {
        EXPECT_TRUE(before("failstate", 1)["shikakePass"].contains(kept)) << "the wrong try's input is kept";
        EXPECT_FALSE(before("solved", 1)["shikakePass"].contains(kept)) << "a solved kind keeps nothing";
    }
    EXPECT_EQ(SpriteOf(before("moved", 5)), "UnlockIcon");
    EXPECT_EQ(before("moved", 4)["active"], false) << "the controls hide on success";
    EXPECT_EQ(before("moved", 1)["nowScreenNo"], gallery["backScreen"]) << "and the unit moves on";
    const json& log = run.answers.back()["log"];
    for (std::size_t i = before("started", 1)["log"].size(); i < log.size(); ++i) {
        EXPECT_EQ(log[i]["text"].get<std::string>().find("ERROR"), std::string::npos) << log[i]["text"];
    }
    if (kept.empty()) return;

    // A new driver on the same data continues the game: the solve was saved, while the
    // kept input lives only as long as the process, and a game start empties it anyway.
    const std::string again = "frames 30\nsettle\ntap " + std::string(kContinue) + "\nsettle\nlog 100000\n" +
                              enter() + "state\nlog 100000\n";
    const testsupport::DriverRun second = testsupport::RunDriver(dir, args, again);
    ASSERT_EQ(second.status, 0);
    ASSERT_EQ(second.answers.size(), 9u);
    EXPECT_EQ(second.answers[7]["eventInfo"][event], true) << "the solve outlives the process";
    EXPECT_EQ(second.answers[7]["shikakePass"], json::object());
    const json& log2 = second.answers[8]["log"];
    for (std::size_t i = second.answers[4]["log"].size(); i < log2.size(); ++i) {
        EXPECT_EQ(log2[i]["text"].get<std::string>().find("ERROR"), std::string::npos) << log2[i]["text"];
    }
}

// Every registered unit kind has its row, once: a kind added to the game without one fails here.
TEST(GalleryTable, NamesEveryUnitKind) {
    std::vector<std::string> rows;
    for (const json& k : Kinds()) rows.push_back(k["kind"]);
    std::sort(rows.begin(), rows.end());
    // The unit kinds are the types on the unit engine named UnitShikake...; room close-ups
    // built on the same engine are not among them.
    std::vector<std::string> kinds;
    for (const std::string& name : engine::ComponentRegistry::Instance().Names(game::units::PuzzleUnit::kFamilyName)) {
        if (name.rfind("UnitShikake", 0) == 0) kinds.push_back(name);
    }
    std::vector<std::string> missing, unknown;
    std::set_difference(kinds.begin(), kinds.end(), rows.begin(), rows.end(), std::back_inserter(missing));
    std::set_difference(rows.begin(), rows.end(), kinds.begin(), kinds.end(), std::back_inserter(unknown));
    EXPECT_EQ(missing, std::vector<std::string>{}) << "unit kinds without a gallery row";
    EXPECT_EQ(unknown, std::vector<std::string>{}) << "rows of no registered unit kind";
    EXPECT_EQ(rows.size(), kinds.size()) << "a kind with two rows";
}

INSTANTIATE_TEST_SUITE_P(Kinds, GalleryTest, ::testing::ValuesIn(Kinds()),
                         [](const ::testing::TestParamInfo<json>& p) {
                             return p.param["kind"].get<std::string>();
                         });

}  // namespace
