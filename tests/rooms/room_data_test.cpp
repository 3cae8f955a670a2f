// The shipped room data against the room description: every screen that code or data
// names exists with a camera row, every event is one of the room's, every pick-up has
// its event, every hint has both page sets, and every generated file loads cleanly in
// the game's own scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "core/camera_pos.h"
#include "engine/locale.h"
#include "extras/hint.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kResources = ESCAPE_RESOURCES_DIR;
const fs::path kDescription = fs::path(ESCAPE_RESOURCES_DIR) / ".." / "rooms" / "room";

json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in, nullptr, /*allow_exceptions=*/false);
}

std::vector<fs::path> JsonFiles(const std::string& folder) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(kResources / folder)) {
        if (e.path().extension() == ".json") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Calls visit(key, value) for every setting of every component in an object tree.
void EachSetting(const json& obj, const std::function<void(const std::string&, const json&)>& visit) {
    if (obj.contains("components")) {
        for (const json& c : obj["components"]) {
            if (!c.contains("settings")) continue;
            for (auto it = c["settings"].begin(); it != c["settings"].end(); ++it) visit(it.key(), it.value());
        }
    }
    if (obj.contains("children")) {
        for (const json& child : obj["children"]) EachSetting(child, visit);
    }
}

void Ints(const json& v, std::set<int>& out) {
    if (v.is_number_integer()) out.insert(v.get<int>());
    if (v.is_array()) {
        for (const json& x : v) Ints(x, out);
    }
}

bool NamesScreen(const std::string& key) {
    return key.find("ScreenNo") != std::string::npos || key == "m_ChangeScreenNo" || key == "m_ChangeScreenNo2" ||
           key == "m_ChangeScreenNo3";
}
bool NamesEvent(const std::string& key) {
    return key.find("EventNo") != std::string::npos || key.find("EventFromNo") != std::string::npos ||
           key.find("EventToNo") != std::string::npos;
}

struct RoomFacts {
    std::set<int> events;            // the room's events
    std::map<int, int> gainedAt;     // item -> the event that gains it
    std::set<int> screens;           // shipped templates
    std::set<int> cameraRows;
};

RoomFacts Facts() {
    RoomFacts f;
    const json ev = ReadJson(kDescription / "events.json");
    for (const json& row : ev["events"]) f.events.insert(row[0].get<int>());
    for (const json& row : ev["items"]) f.gainedAt[row[0].get<int>()] = row[2].get<int>();
    for (const fs::path& p : JsonFiles("Screen")) f.screens.insert(std::stoi(p.stem().string().substr(6)));
    const json cams = ReadJson(kResources / "Data" / "RoomCameraPos.json");
    for (const json& row : cams["sheets"][0]["list"]) f.cameraRows.insert(row["screen"].get<int>());
    return f;
}

TEST(RoomDataTest, EveryNamedScreenHasATemplateAndACameraRowAndEveryEventIsTheRooms) {
    const RoomFacts f = Facts();
    ASSERT_FALSE(f.events.empty());
    // Screens the game's code moves to by number.
    std::set<int> named = {100, 105, 113, 426, 433, 613, 614};
    for (const char* folder : {"Screen", "Hint", "Answer", "Board", "Manager/Room"}) {
        for (const fs::path& p : JsonFiles(folder)) {
            SCOPED_TRACE(p.filename().string());
            const json j = ReadJson(p);
            ASSERT_FALSE(j.is_discarded());
            EachSetting(j, [&](const std::string& key, const json& v) {
                if (NamesScreen(key)) Ints(v, named);
                if (!NamesEvent(key)) return;
                std::set<int> used;
                Ints(v, used);
                for (int e : used) EXPECT_TRUE(f.events.contains(e)) << key << " " << e << " is not one of the room's events";
            });
        }
    }
    named.erase(0);
    for (int n : named) {
        EXPECT_TRUE(f.screens.contains(n)) << "no template for screen " << n;
        EXPECT_TRUE(f.cameraRows.contains(n)) << "no camera row for screen " << n;
    }
    for (int pose : {1, 2, 8, 9}) EXPECT_TRUE(f.cameraRows.contains(pose)) << pose;
}

TEST(RoomDataTest, EveryPickUpSetsTheEventItsItemIsGainedBy) {
    const RoomFacts f = Facts();
    int pickUps = 0;
    for (const fs::path& p : JsonFiles("Screen")) {
        const json j = ReadJson(p);
        std::function<void(const json&)> walk = [&](const json& obj) {
            for (const json& c : obj.value("components", json::array())) {
                if (c.value("type", "") != "GetItemButton") continue;
                const json s = c.value("settings", json::object());
                ++pickUps;
                const int item = s.value("m_ItemNo", 0);
                EXPECT_TRUE(s.value("m_OnEvent", false)) << p.filename() << " item " << item;
                ASSERT_TRUE(f.gainedAt.contains(item)) << p.filename() << " item " << item;
                EXPECT_EQ(s.value("m_EventNo", 0), f.gainedAt.at(item)) << p.filename() << " item " << item;
            }
            for (const json& child : obj.value("children", json::array())) walk(child);
        };
        walk(j);
    }
    EXPECT_GT(pickUps, 0);
}

TEST(RoomDataTest, HintZeroAndEveryOrderEventHaveBothPageSets) {
    std::vector<int> hints(game::HintController::kHintOrder.begin(), game::HintController::kHintOrder.end());
    hints.push_back(0);
    for (int n : hints) {
        EXPECT_TRUE(fs::exists(kResources / "Hint" / ("Hint" + std::to_string(n) + ".json"))) << n;
        EXPECT_TRUE(fs::exists(kResources / "Answer" / ("Answer" + std::to_string(n) + ".json"))) << n;
    }
}

// The room's own texts (clues, hint and answer pages) are read in every language the
// game offers: each room term has all twelve, none of them empty.
TEST(RoomDataTest, EveryRoomTermIsInAllTwelveLanguages) {
    const json terms = ReadJson(kResources / "Locale" / "terms.json")["terms"];
    ASSERT_TRUE(terms.is_object());
    std::size_t roomTerms = 0;
    std::map<std::string, std::vector<std::string>> lacking;  // language -> terms without it
    for (auto it = terms.begin(); it != terms.end(); ++it) {
        const std::string& term = it.key();
        if (!term.starts_with("Room/") && !term.starts_with("Hint/") && !term.starts_with("Answer/")) continue;
        ++roomTerms;
        for (std::string_view code : engine::Localization::Codes()) {
            const std::string c(code);
            if (!it.value().contains(c) || !it.value()[c].is_string() || it.value()[c].get<std::string>().empty()) {
                lacking[c].push_back(term);
            }
        }
    }
    EXPECT_GT(roomTerms, 0u);
    for (const auto& [code, missing] : lacking) {
        ADD_FAILURE() << missing.size() << " of " << roomTerms << " room terms have no " << code << " text, the first "
                      << missing.front();
    }
}

// Each generated template is built inside the game's scene (units find their room
// parts there) and must not write an ERROR line.
class RoomFilesLoadTest : public testsupport::GameTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(RoomFilesLoadTest, LoadWithoutErrors) {
    MakeWorld();
    ASSERT_TRUE(world().BuildScene("ManagerScene"));
    Step();
    std::vector<std::string> paths;
    if (fs::is_directory(kResources / GetParam())) {
        for (const fs::path& p : JsonFiles(GetParam())) paths.push_back(GetParam() + "/" + p.stem().string());
    } else {
        paths.push_back(GetParam());
    }
    for (const std::string& path : paths) {
        const std::size_t before = world().log().CountContaining("ERROR");
        engine::Object* o = world().Instantiate(path);
        EXPECT_NE(o, nullptr) << path;
        if (world().log().CountContaining("ERROR") != before) ADD_FAILURE() << path << ": " << world().log().Lines().back().text;
        if (o) world().Destroy(o);
        Step();
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, RoomFilesLoadTest, ::testing::Values("Screen", "Hint", "Answer", "Board/TestSkipBoard"),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string name = param.param;
                             std::erase(name, '/');
                             return name;
                         });

}  // namespace
