// The gallery played as a player would, through the headless driver on the game's own
// resources with the gallery's screens layered on top: every kind is failed once by
// taps with a wrong input and then solved by taps with its answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/driver_run.h"

namespace {

using nlohmann::json;

const std::string kGallery = ESCAPE_FIXTURES_DIR "/gallery";
const char* const kStart = "CanvasUI/TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/StartButton";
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
    auto taps = [&unit](const json& ops) {
        std::string s;
        for (const json& op : ops) s += "tap " + unit + "/GrpButtonObj/" + op.get<std::string>() + "\nsettle\n";
        return s;
    };
    std::string script = "frames 30\nsettle\ntap " + std::string(kStart) + "\nsettle\n";
    // The game's own start may log errors of the room still to be built; the kind's play
    // must add none.
    script += "log 100000\n#started\n";
    script += "send PanelWall OnScreenButton " + std::to_string(row["screen"].get<int>()) + "\nsettle\n";
    script += "inspect " + std::string(kLockIcon) + "\n#arrived\n";
    script += taps(row["wrong"]) + "sounds\ntap " + unit + "/GrpButtonObj/OnOKButton\nsounds\n#failed\nstate\n#failstate\n";
    script += taps(row["solve"]) + "tap " + unit + "/GrpButtonObj/OnOKButton\n";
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
    EXPECT_TRUE(PlayedClip(before("failed", 1), "LockKeySound")) << "a wrong try plays the lock sound";
    EXPECT_EQ(before("failstate", 1)["eventInfo"][event], false) << "the wrong try set nothing";
    EXPECT_EQ(before("solved", 1)["eventInfo"][event], true) << "solved by its answer";
    EXPECT_EQ(SpriteOf(before("moved", 5)), "UnlockIcon");
    EXPECT_EQ(before("moved", 4)["active"], false) << "the controls hide on success";
    EXPECT_EQ(before("moved", 1)["nowScreenNo"], gallery["backScreen"]) << "and the unit moves on";
    const json& log = run.answers.back()["log"];
    for (std::size_t i = before("started", 1)["log"].size(); i < log.size(); ++i) {
        EXPECT_EQ(log[i]["text"].get<std::string>().find("ERROR"), std::string::npos) << log[i]["text"];
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, GalleryTest, ::testing::ValuesIn(Kinds()),
                         [](const ::testing::TestParamInfo<json>& p) {
                             return p.param["kind"].get<std::string>();
                         });

}  // namespace
