// The shipped room data against the room description: every screen that code or data
// names exists with a camera row, every event is one of the room's, every pick-up has
// its event, every hint has both page sets, and every generated file loads cleanly in
// the game's own scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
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
// The description lies outside the resources, so its path climbs one folder up from them.
const fs::path kDescription = fs::path(ESCAPE_RESOURCES_DIR) / ".." / "rooms" / "room";

// A missing or malformed file gives a discarded value instead of an exception, so a caller can
// report it as an ordinary test failure.
json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return json::parse(in, nullptr, /*allow_exceptions=*/false);
}

std::vector<fs::path> JsonFiles(const std::string& folder) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(kResources / folder)) {
        if (e.path().extension() == ".json") files.push_back(e.path());
    }
    // Directory iteration has no fixed order; sorting makes failures appear in the same sequence
    // on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// Calls visit(key, value) for every setting of every component in an object tree.
void EachSetting(const json& obj, const std::function<void(const std::string&, const json&)>& visit) {
    if (obj.contains("components")) {
        for (const json& c : obj["components"]) {
            // A component without settings is passed over, not treated as an error. An object's
            // own components are visited before its children.
            if (!c.contains("settings")) continue;
            for (auto it = c["settings"].begin(); it != c["settings"].end(); ++it) visit(it.key(), it.value());
        }
    }
    if (obj.contains("children")) {
        for (const json& child : obj["children"]) EachSetting(child, visit);
    }
}

// Gathers integers from a single number or from arrays nested to any depth: [3, [5, 3]] gives {3,
// 5}. Strings, fractions and objects add nothing.
void Ints(const json& v, std::set<int>& out) {
    if (v.is_number_integer()) out.insert(v.get<int>());
    if (v.is_array()) {
        for (const json& x : v) Ints(x, out);
    }
}

// Settings are recognised by key name alone. A new setting that holds a screen number is checked
// only if its key matches here.
bool NamesScreen(const std::string& key) {
    return key.find("ScreenNo") != std::string::npos || key == "m_ChangeScreenNo" || key == "m_ChangeScreenNo2" ||
           key == "m_ChangeScreenNo3";
}
// The From and To forms need their own tests, since neither "EventFromNo" nor "EventToNo" contains
// "EventNo".
bool NamesEvent(const std::string& key) {
    return key.find("EventNo") != std::string::npos || key.find("EventFromNo") != std::string::npos ||
           key.find("EventToNo") != std::string::npos;
}

// Templates and camera rows are kept as separate sets, so a failure can say which of the two a
// screen lacks.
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
    // The first column is the item and the third the event that gains it; a repeated item would
    // keep its last row.
    for (const json& row : ev["items"]) f.gainedAt[row[0].get<int>()] = row[2].get<int>();
    // Drops the six letters of "Screen", so Screen310.json gives 310. A file in that folder
    // without a number after the prefix would make std::stoi throw.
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
            // Adds the file name to failures raised inside the lambda, whose own messages give
            // only the key and the event.
            SCOPED_TRACE(p.filename().string());
            const json j = ReadJson(p);
            ASSERT_FALSE(j.is_discarded());
            EachSetting(j, [&](const std::string& key, const json& v) {
                // Screen numbers are only collected here and checked once after all folders are
                // read, while events are checked on the spot.
                if (NamesScreen(key)) Ints(v, named);
                if (!NamesEvent(key)) return;
                std::set<int> used;
                Ints(v, used);
                for (int e : used) EXPECT_TRUE(f.events.contains(e)) << key << " " << e << " is not one of the room's events";
            });
        }
    }
    // A screen setting of 0 therefore needs neither a template nor a camera row. Events get no
    // such exception.
    named.erase(0);
    for (int n : named) {
        EXPECT_TRUE(f.screens.contains(n)) << "no template for screen " << n;
        EXPECT_TRUE(f.cameraRows.contains(n)) << "no camera row for screen " << n;
    }
    // These numbers are required to have a camera row only; no template is asked for.
    for (int pose : {1, 2, 8, 9}) EXPECT_TRUE(f.cameraRows.contains(pose)) << pose;
}

TEST(RoomDataTest, EveryPickUpSetsTheEventItsItemIsGainedBy) {
    const RoomFacts f = Facts();
    int pickUps = 0;
    for (const fs::path& p : JsonFiles("Screen")) {
        const json j = ReadJson(p);
        // A std::function is used because the lambda has to call itself for the children.
        std::function<void(const json&)> walk = [&](const json& obj) {
            for (const json& c : obj.value("components", json::array())) {
                if (c.value("type", "") != "GetItemButton") continue;
                const json s = c.value("settings", json::object());
                ++pickUps;
                const int item = s.value("m_ItemNo", 0);
                // A missing setting counts as false and fails, so a pick-up must switch its event
                // on explicitly.
                EXPECT_TRUE(s.value("m_OnEvent", false)) << p.filename() << " item " << item;
                // Guards the at() below, which would throw for an unknown item. Inside the lambda
                // the ASSERT ends only the walk of this object; its siblings and the other files
                // are still checked.
                ASSERT_TRUE(f.gainedAt.contains(item)) << p.filename() << " item " << item;
                EXPECT_EQ(s.value("m_EventNo", 0), f.gainedAt.at(item)) << p.filename() << " item " << item;
            }
            for (const json& child : obj.value("children", json::array())) walk(child);
        };
        walk(j);
    }
    // Without this the test would pass having checked nothing, for instance if the component type
    // were renamed.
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

// Every lock of the room with the ways a screen could spell its answer, and the screens
// that hold its clue (the lock's own screen among them). A clue is a picture that needs a
// step of thought; a screen text that states the answer outright gives the lock away.
struct LockAnswer {
    const char* lock;
    int screen;                        // the lock's screen, 0 for the bottle's close-up
    std::string ango;                  // the lock's own answer as its unit holds it, "" when not a code
    std::vector<std::string> spelled;  // the answer as a text could write it
    std::vector<int> clues;
};

const std::vector<LockAnswer>& Locks() {
    static const std::vector<LockAnswer> locks = {
        {"rocket buttons", 104, "31452", {"3 1 4 5 2", "green red blue white yellow"}, {104, 109}},
        {"digit box", 121, "241", {"2 4 1", "grey 2 pink 4 brown 1"}, {120, 121, 216, 217, 218}},
        {"pillar mask", 131, "1320", {"cheese water fire heart"}, {131, 138}},
        {"bottle rings", 0, "", {"3 1 4 1 5 2", "III I IV I V II"}, {230, 231, 232}},
        {"wine glasses", 0, "", {"2 4 1 3"}, {233, 234, 235, 236, 238, 239}},
        {"candle shapes", 241, "201", {"triangle star circle"}, {216, 217, 218, 241}},
        {"tapestry dial box", 213, "4201", {"4 2 0 1", "4 times 2 times"}, {213, 243}},
        {"dice panel", 143, "132450", {"cheese water fire wind key heart"}, {115, 143}},
        {"card lock", 148, "3142", {"3 1 4 2", "heart 3 spade 1 diamond 4 club 2"}, {145, 148, 155}},
        {"mouse statue", 310, "", {"right 2 left 1", "right 1 left 1", "right 2 left 2"}, {310, 313}},
        {"pond arrows", 375, "1203", {"down left right up"}, {375, 400}},
        {"letter wheels", 563, "STAR", {"S T A R"}, {561, 563}},
        {"clock hands", 611, "", {"2 9 9", "2 steps", "9 steps"}, {611, 615, 616, 617}},
        {"test tubes", 573, "15423", {"1 5 4 2 3"}, {571, 573, 578}},
        {"screw dials", 585, "", {"1 3 0 2", "45 135 0 90"}, {579, 585}},
        {"moon panel", 580, "", {"x x", "x x x"}, {580, 582, 583}},
        {"chemical formula", 721, "6817", {"6 8 1 7"}, {627, 720, 721}},
        {"memo panel", 751, "", {"X - - X", "X X X X", "1 0 0 1", "1 1 1 1"}, {750, 751, 753, 754, 755}},
        {"energy sockets", 832, "", {"star wind water fire ice thunder", "brown green blue red"}, {832, 833}},
    };
    return locks;
}

// Lower-case words of letters and digits, each word framed by spaces; digits also run
// together, so "3 - 1 - 4" and "314" read alike.
std::string Words(const std::string& text) {
    std::string out = " ";
    for (unsigned char c : text) {
        if (std::isalnum(c)) {
            out += static_cast<char>(std::tolower(c));
        } else if (out.back() != ' ') {
            out += ' ';
        }
    }
    if (out.back() != ' ') out += ' ';
    return out;
}
std::string Digits(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        if (std::isdigit(c)) out += static_cast<char>(c);
    }
    return out;
}
// A code of digits only ("3 1 4 5 2"): matched on the digits alone.
bool IsDigitCode(const std::string& answer) {
    return std::all_of(answer.begin(), answer.end(), [](unsigned char c) { return std::isdigit(c) || c == ' '; });
}

bool Spells(const std::string& text, const std::string& answer) {
    if (IsDigitCode(answer)) return Digits(text).find(Digits(answer)) != std::string::npos;
    return Words(text).find(Words(answer)) != std::string::npos;
}

TEST(RoomDataTest, SpellingsAreMatchedAcrossSeparatorsAndCaseButNotInsideWords) {
    EXPECT_TRUE(Spells("3 - 1 - 4 - 5 - 2", "3 1 4 5 2"));
    EXPECT_TRUE(Spells("code 31452", "3 1 4 5 2"));
    EXPECT_TRUE(Spells("Under them: Grey 2 - Pink 4 - brown 1", "grey 2 pink 4 brown 1"));
    EXPECT_TRUE(Spells("III - I - IV - I - V - II", "III I IV I V II"));
    EXPECT_FALSE(Spells("Glass 1", "2 4 1 3"));
    EXPECT_FALSE(Spells("STARS above", "S T A R"));
    EXPECT_FALSE(Spells("THE MASK", "cheese water fire heart"));
}

// The lock's own answer in its generated screen, letters and digits run together.
std::string UnitAnswer(int screen) {
    std::string answer;
    EachSetting(ReadJson(kResources / "Screen" / ("Screen" + std::to_string(screen) + ".json")),
                [&](const std::string& key, const json& v) {
                    if (key != "m_Ango" && key != "m_Kaito") return;
                    if (v.is_string()) answer = v.get<std::string>();
                    if (v.is_array()) {
                        for (const json& x : v) answer += std::to_string(x.get<int>());
                    }
                });
    return answer;
}

TEST(RoomDataTest, NoClueScreenSpellsItsLocksAnswer) {
    const json terms = ReadJson(kResources / "Locale" / "terms.json")["terms"];
    ASSERT_FALSE(terms.empty());
    for (const LockAnswer& lock : Locks()) {
        SCOPED_TRACE(lock.lock);
        if (!lock.ango.empty()) {
            EXPECT_EQ(UnitAnswer(lock.screen), lock.ango) << "the table's answer is not the lock's";
        }
        for (int screen : lock.clues) {
            EXPECT_TRUE(fs::exists(kResources / "Screen" / ("Screen" + std::to_string(screen) + ".json"))) << screen;
            const std::string prefix = "Room/Screen" + std::to_string(screen) + "_";
            for (auto it = terms.begin(); it != terms.end(); ++it) {
                if (it.key().rfind(prefix, 0) != 0) continue;
                for (auto lang = it.value().begin(); lang != it.value().end(); ++lang) {
                    for (const std::string& answer : lock.spelled) {
                        EXPECT_FALSE(Spells(lang.value().get<std::string>(), answer))
                            << it.key() << " (" << lang.key() << ") spells \"" << answer << "\"";
                    }
                }
            }
        }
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
    // The parameter is either a folder, tested file by file, or a single template.
    // "Board/TestSkipBoard" is no directory, so it is used as the path itself.
    if (fs::is_directory(kResources / GetParam())) {
        for (const fs::path& p : JsonFiles(GetParam())) paths.push_back(GetParam() + "/" + p.stem().string());
    } else {
        paths.push_back(GetParam());
    }
    for (const std::string& path : paths) {
        // Comparing the count before and after charges each template only with the errors written
        // while it was built, not with those of the scene or of earlier templates.
        const std::size_t before = world().log().CountContaining("ERROR");
        engine::Object* o = world().Instantiate(path);
        EXPECT_NE(o, nullptr) << path;
        if (world().log().CountContaining("ERROR") != before) ADD_FAILURE() << path << ": " << world().log().Lines().back().text;
        // Each template is removed and a step is run before the next one, so they do not pile up
        // in the scene.
        if (o) world().Destroy(o);
        Step();
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, RoomFilesLoadTest, ::testing::Values("Screen", "Hint", "Answer", "Board/TestSkipBoard"),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the slash is removed: "Board/TestSkipBoard" becomes
                             // "BoardTestSkipBoard".
                             std::string name = param.param;
                             std::erase(name, '/');
                             return name;
                         });

}  // namespace
