// Every data file under resources/ loads on its own, as the game loads it, and writes
// no ERROR line: a mistake in a file fails the test named after that file. The folder
// is scanned when the tests run, so new files are covered without touching this.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/audio_mixer.h"
#include "engine/locale.h"
#include "engine/object.h"
#include "engine/table.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

struct DataFile {
    std::string path;  // below resources/, without ".json": "Screen/Screen100"
    std::string folder() const { return path.substr(0, path.find('/')); }
    std::string stem() const { return path.substr(path.rfind('/') + 1); }
};

// A failure names the file, not the parameter's bytes.
void PrintTo(const DataFile& file, std::ostream* out) { *out << file.path; }

std::vector<DataFile> ShippedFiles() {
    std::vector<DataFile> files;
    const fs::path root = ESCAPE_RESOURCES_DIR;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::string rel = fs::relative(entry.path(), root).replace_extension().generic_string();
        files.push_back({rel});
    }
    std::sort(files.begin(), files.end(), [](const DataFile& a, const DataFile& b) { return a.path < b.path; });
    return files;
}

std::string TestName(const ::testing::TestParamInfo<DataFile>& info) {
    std::string name = info.param.path;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

class ShippedFileTest : public testsupport::GameTest, public ::testing::WithParamInterface<DataFile> {
protected:
    // The manager scene as the game has it at its title, for the files built into it.
    void StartManagerScene() {
        MakeWorld();
        ASSERT_TRUE(world().BuildScene("ManagerScene"));
        Step();
    }
    void BuildUnder(const std::string& parentPath) {
        engine::Object* parent = world().Find(parentPath);
        ASSERT_NE(parent, nullptr) << parentPath;
        EXPECT_NE(world().Instantiate(GetParam().path, parent, false), nullptr);
        Step(2);
    }
};

TEST_P(ShippedFileTest, LoadsWithoutErrorLines) {
    const DataFile& file = GetParam();
    const std::string folder = file.folder();
    if (folder == "Scenes") {
        MakeWorld();
        ASSERT_TRUE(world().BuildScene(file.stem()));
        Step(3);
    } else if (file.path == "Settings") {
        // Outside addresses, read by the programs' start-up: names with texts.
        std::ifstream in(std::string(ESCAPE_RESOURCES_DIR) + "/Settings.json");
        const auto settings = nlohmann::json::parse(in, nullptr, false);
        ASSERT_TRUE(settings.is_object());
        for (const auto& [name, value] : settings.items()) EXPECT_TRUE(value.is_string()) << name;
    } else if (folder == "Data") {
        MakeWorld();
        const engine::DataTable& table = world().services().tables->Load(file.path);
        EXPECT_TRUE(table.Loaded());
        // The game reads a column of numbers as numbers, row by row: a word or a gap in
        // one row is an ERROR line only when that row is read, so read them all here.
        for (const engine::Sheet& sheet : table.Sheets()) {
            for (const std::string& column : sheet.Columns()) {
                const bool numbers = std::any_of(sheet.begin(), sheet.end(), [&](const engine::Row& row) {
                    const engine::TableCell* cell = row.Cell(column);
                    return cell && (cell->kind == engine::TableCell::Kind::Int ||
                                    cell->kind == engine::TableCell::Kind::Float);
                });
                if (!numbers) continue;
                for (const engine::Row& row : sheet) row.GetFloat(column);
            }
        }
    } else if (folder == "Locale") {
        MakeWorld();
        engine::Localization terms(world().log());
        EXPECT_TRUE(terms.Load(std::string(ESCAPE_RESOURCES_DIR) + "/" + file.path + ".json"));
    } else if (folder == "Screen" && file.stem().starts_with("Screen")) {
        // Entered the way the player enters it.
        StartManagerScene();
        world().SendToTag("PanelWall", "OnScreenButton", std::stoi(file.stem().substr(6)));
        Step(2);
        EXPECT_NE(world().Find("PanelWall/PanelWallCanvas/" + file.stem()), nullptr);
    } else if (folder == "Board" || folder == "Hint" || folder == "Answer") {
        StartManagerScene();
        BuildUnder("CanvasUI/PanelCanvas");
    } else if (folder == "Item" && file.stem().starts_with("Model")) {
        StartManagerScene();
        BuildUnder("RoomController/ItemCameraGrp/itemObj");
    } else if (folder == "Item" || folder == "Effect") {
        StartManagerScene();
        BuildUnder(folder == "Item" ? "CanvasUI/GameUIObj/GameUIItemCanvas/ItemObj" : "RoomController");
    } else {
        // The manager scene's own parts (and anything else): built, references and all,
        // beside the scene that holds them, but not woken a second time.
        StartManagerScene();
        engine::Object* holder = world().CreateObject("Holder");
        holder->SetActive(false);
        EXPECT_NE(world().Instantiate(file.path, holder, false), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Resources, ShippedFileTest, ::testing::ValuesIn(ShippedFiles()), TestName);

// Every clip a scene, template or screen names is a file of resources/Sound: a clip that
// is not there only plays silence, with a warning nobody hears.
TEST(ShippedSounds, EveryClipNamedByAComponentExists) {
    const fs::path root = ESCAPE_RESOURCES_DIR;
    std::vector<std::string> missing;
    std::size_t named = 0;
    auto check = [&](const std::string& file, const std::string& setting, const nlohmann::json& clip) {
        if (!clip.is_string() || clip.get<std::string>().empty()) return;
        ++named;
        if (!fs::exists(root / "Sound" / (clip.get<std::string>() + ".wav"))) {
            missing.push_back(file + ": " + setting + " \"" + clip.get<std::string>() + "\"");
        }
    };
    auto walk = [&](auto& self, const std::string& file, const nlohmann::json& node) -> void {
        if (node.is_array()) {
            for (const auto& child : node) self(self, file, child);
            return;
        }
        if (!node.is_object()) return;
        const auto type = node.find("type");
        const auto settings = node.find("settings");
        if (type != node.end() && type->is_string() && settings != node.end() && settings->is_object()) {
            if (*type == "AudioSource" && settings->contains("m_Clip")) check(file, "m_Clip", (*settings)["m_Clip"]);
            if (*type == "AudioMixerController") {
                for (const auto& sound : game::AudioMixerController::kSounds) {
                    if (settings->contains(sound.setting)) check(file, sound.setting, (*settings)[sound.setting]);
                }
            }
        }
        for (const auto& [key, value] : node.items()) self(self, file, value);
    };
    for (const DataFile& file : ShippedFiles()) {
        std::ifstream in((root / (file.path + ".json")).string());
        walk(walk, file.path, nlohmann::json::parse(in, nullptr, false));
    }
    EXPECT_GT(named, game::AudioMixerController::kSoundCount) << "the sound controller's clips and the own sources";
    EXPECT_EQ(missing, std::vector<std::string>{});
}

}  // namespace
