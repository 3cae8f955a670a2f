// A played session against the settings file, killed at every commit in turn.
//
// A child process plays the real game on two small screens of its own (pick-ups by
// tap with their close-ups, selecting and using an item, a put and a delete by
// message, moves between the screens) and is killed just before its k-th commit.
// Whatever it left on disk must be a whole state: an item is held exactly when it
// is in one bar slot, and a pick-up spot is gone (its event set) exactly when its
// item has been taken, held or used.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/application_controller.h"
#include "core/item_cell.h"
#include "core/item_controller.h"
#include "engine/object.h"
#include "engine/services.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace Const = game::Const;
namespace Key = game::Const::PlayerPrefsKey;

// The pick-up spots of the fixture screens: item number and the event that hides it.
struct Spot {
    int item;
    int event;
};
constexpr std::array<Spot, 3> kSpots{{{1, 125}, {2, 126}, {3, 127}}};

// The game's resources with the screens replaced by the fixture's, as links.
struct SessionRoot {
    SessionRoot() {
        std::string pattern = (fs::temp_directory_path() / "session-XXXXXX").string();
        path = mkdtemp(pattern.data());
        fs::create_directory(Resources());
        for (const auto& entry : fs::directory_iterator(ESCAPE_RESOURCES_DIR)) {
            if (entry.path().filename() == "Screen") continue;
            fs::create_directory_symlink(entry.path(), fs::path(Resources()) / entry.path().filename());
        }
        fs::create_directory_symlink(ESCAPE_FIXTURES_DIR "/session/Screen", fs::path(Resources()) / "Screen");
    }
    ~SessionRoot() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string Resources() const { return path + "/resources"; }
    std::string Data() const { return path + "/data"; }
    std::string path;
};

// The file store, with the process killed just before the commit numbered `killAt`
// (never when 0). Counts the commits that reach the file.
class KillingStore final : public engine::SettingsStore {
public:
    KillingStore(const std::string& folder, engine::Log& log, int killAt)
        : inner_(folder, log), killAt_(killAt) {}
    bool HasKey(std::string_view key) const override { return inner_.HasKey(key); }
    std::optional<engine::SettingType> TypeOfKey(std::string_view key) const override {
        return inner_.TypeOfKey(key);
    }
    std::optional<int> TryGetInt(std::string_view key) const override { return inner_.TryGetInt(key); }
    std::optional<float> TryGetFloat(std::string_view key) const override { return inner_.TryGetFloat(key); }
    std::optional<std::string> TryGetString(std::string_view key) const override {
        return inner_.TryGetString(key);
    }
    void SetInt(std::string_view key, int value) override { inner_.SetInt(key, value); }
    void SetFloat(std::string_view key, float value) override { inner_.SetFloat(key, value); }
    void SetString(std::string_view key, std::string_view value) override { inner_.SetString(key, value); }
    void DeleteKey(std::string_view key) override { inner_.DeleteKey(key); }
    void DeleteAll() override { inner_.DeleteAll(); }
    int commits = 0;

protected:
    bool Commit() override {
        if (!inner_.HasUnsavedChanges()) return true;
        if (++commits == killAt_) raise(SIGKILL);
        return inner_.Save();
    }

private:
    engine::SqliteStore inner_;
    int killAt_;
};

// The session, in the child. Returns the number of commits it made (when not killed).
int PlaySession(const SessionRoot& root, int killAt) {
    engine::World world(engine::WorldConfig{root.Resources(), 7});
    auto& services = world.services();
    services.screen = {1080, 2340};
    services.inEditor = true;
    services.systemLanguage = engine::SystemLanguage{engine::ParseLanguage("en_US.UTF-8"), "en_US.UTF-8"};
    auto owned = std::make_unique<KillingStore>(root.Data(), world.log(), killAt);
    KillingStore* store = owned.get();
    services.store = std::move(owned);
    engine::InstallDefaultServices(world);

    auto settle = [&] {
        for (int i = 0; i < 1800; ++i) {
            world.Step(1.0f / 60.0f);
            if (!world.IsBusy() && !game::ApplicationController::State().onMoveLock) return;
        }
        std::fprintf(stderr, "session: the game never settled\n");
        _exit(5);
    };
    auto tap = [&](const std::string& path) {
        const engine::ui::TapResult r = engine::ui::TapPath(world, path);
        if (!r.delivered) {
            std::fprintf(stderr, "session: tap on %s not taken: %s\n", path.c_str(), r.reason.c_str());
            for (const auto& line : world.log().Lines()) std::fprintf(stderr, "  %s\n", line.text.c_str());
            _exit(6);
        }
        settle();
    };
    auto tapCell = [&](int itemNo) {
        engine::Object* bar = world.FindWithTag("ItemController");
        game::ItemController* controller = bar ? bar->GetComponent<game::ItemController>() : nullptr;
        if (controller) {
            for (game::ItemCell* cell : controller->Cells()) {
                if (cell->itemNo() == itemNo) {
                    engine::ui::TapObject(*cell->object());
                    settle();
                    return;
                }
            }
        }
        std::fprintf(stderr, "session: no cell for item %d\n", itemNo);
        _exit(7);
    };
    auto send = [&](const char* op, int itemNo) {
        engine::SaveBatch batch(world.services().store.get());
        world.SendToTag("ItemController", op, itemNo);
    };
    const std::string screen100 = "PanelWall/PanelWallCanvas/Screen100/TapCanvas/";
    const std::string moves = "CanvasUI/GameUIObj/GameUIMoveButtonCanvas/MoveButtonObj/";
    // Whichever close-up the item has, its close button.
    auto closeUp = [&] {
        for (engine::Object* o : engine::ui::TappableObjects(world)) {
            const std::string path = o->Path();
            if (path.starts_with("CanvasUI/ItemCanvas/") && path.ends_with("/CloseButton")) return path;
        }
        return std::string("(no close-up open)");
    };

    if (!world.BuildScene("ManagerScene")) _exit(4);
    settle();
    tap("CanvasUI/TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/StartButton");
    tap(screen100 + "GetA");
    tap(closeUp());
    tap(screen100 + "GetB");
    tap(closeUp());
    tapCell(1);  // selects item 1
    tap(screen100 + "UseA");  // uses it up
    tap(moves + "RightButton");
    tap("PanelWall/PanelWallCanvas/Screen990/TapCanvas/GetC");
    tap(closeUp());
    send("PutItem", 2);
    settle();
    send("DeleteItem", 3);
    settle();
    tap(moves + "LeftButton");
    return store->commits;
}

struct Outcome {
    bool killed = false;
    int commits = 0;
    std::string failure;
};

Outcome RunChild(const SessionRoot& root, int killAt) {
    int fds[2];
    if (pipe(fds) != 0) return {false, 0, "pipe failed"};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const int commits = PlaySession(root, killAt);
        if (write(fds[1], &commits, sizeof commits) != sizeof commits) _exit(3);
        _exit(0);
    }
    close(fds[1]);
    Outcome out;
    if (read(fds[0], &out.commits, sizeof out.commits) != sizeof out.commits) out.commits = 0;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    out.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!out.killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        out.failure = "the session child failed, status " + std::to_string(status);
    }
    return out;
}

// What a restart finds: every held item in exactly one slot, every slot's item held,
// and each spot gone exactly when its item is no longer lying there.
std::string CheckStored(const std::string& folder) {
    engine::Log log;
    engine::SqliteStore store(folder, log);
    std::string problems;
    const std::string info = store.GetString(Key::ItemInfo, std::string(Const::ITEM_COUNT, '0'));
    const std::string events = store.GetString(Key::EventInfo, std::string(Const::EVENT_COUNT, '0'));
    if (info.size() != Const::ITEM_COUNT || events.size() != Const::EVENT_COUNT) return "malformed progress keys";
    std::array<int, Const::ITEM_COUNT> inSlots{};
    for (const char* key : Key::Item) {
        const int item = store.GetInt(key, Const::EMPTY_SLOT);
        if (item == Const::EMPTY_SLOT) continue;
        if (item < 0 || item >= Const::ITEM_COUNT) return std::string("slot ") + key + " holds no item";
        ++inSlots[static_cast<std::size_t>(item)];
    }
    for (int item = 0; item < Const::ITEM_COUNT; ++item) {
        const int state = info[static_cast<std::size_t>(item)] - '0';
        const bool held = state == Const::ItemInfo::GET_ITEM || state == Const::ItemInfo::SELECT_ITEM ||
                          state == Const::ItemInfo::ZOOM_ITEM;
        const int slots = inSlots[static_cast<std::size_t>(item)];
        if (held != (slots == 1) || slots > 1) {
            problems += "item " + std::to_string(item) + " in state " + std::to_string(state) + " is in " +
                        std::to_string(slots) + " slots; ";
        }
    }
    for (const Spot& spot : kSpots) {
        const bool gone = events[static_cast<std::size_t>(spot.event)] == '1';
        const bool taken = info[static_cast<std::size_t>(spot.item)] != '0';
        if (gone != taken) {
            problems += "the spot of item " + std::to_string(spot.item) + (gone ? " is gone" : " is still there") +
                        " with the item in state " + info[static_cast<std::size_t>(spot.item)] + "; ";
        }
    }
    return problems;
}

class SessionTest : public testsupport::GameTest {};

TEST_F(SessionTest, KilledAtAnyCommitLeavesEveryItemWhole) {
    // The whole session first: it must play through and end in the expected state.
    int total = 0;
    {
        SessionRoot root;
        const Outcome full = RunChild(root, 0);
        ASSERT_EQ(full.failure, "");
        ASSERT_FALSE(full.killed);
        total = full.commits;
        EXPECT_EQ(CheckStored(root.Data()), "");
        engine::Log log;
        engine::SqliteStore store(root.Data(), log);
        std::string expected(Const::ITEM_COUNT, '0');
        expected[1] = expected[3] = '9';
        expected[2] = '3';
        EXPECT_EQ(store.GetString(Key::ItemInfo), expected);
        EXPECT_EQ(store.GetString(Key::EventInfo).substr(124), "1111");
    }
    // A pick-up, a use, a put and a delete are one commit each, plus the start.
    ASSERT_GE(total, 6);
    for (int k = 1; k <= total; ++k) {
        SCOPED_TRACE("killed before commit " + std::to_string(k) + " of " + std::to_string(total));
        SessionRoot root;
        const Outcome run = RunChild(root, k);
        ASSERT_EQ(run.failure, "");
        EXPECT_TRUE(run.killed);
        EXPECT_EQ(CheckStored(root.Data()), "");
    }
}

}  // namespace
