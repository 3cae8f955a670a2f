// A phone can die at any frame. For every tap of every playthrough script, the driver is
// killed (SIGKILL: no destructor, flush or checkpoint runs) a few frames after the tap,
// a new driver continues the game from what the store kept, and the whole script is
// played again as a player retraces their route:
// - a tap that meets no handler (a lock already solved, a door already open) goes
//   unanswered, and the use of an item the player no longer holds goes with its item tap;
// - the view the room shows instead of a screen (a solved lock's screen shows what it
//   opened) counts as that screen, with the same targets;
// - where the room has moved on by itself past taps that are done, they are left out;
//   elsewhere the player looks around (the screen's move targets) and steps back to
//   where the tap was made;
// - a close-up that the script found open (a pick-up opened it before the kill) the
//   player opens from the bar.
// The segment's end must be reached as if nothing had happened: its screen (unless the
// kill came after the last tap: a continued game starts where every game starts), the
// events of its steps, the bar the step skipper holds after them, and not one error line
// in the continued game's log.
//
// Every tap is killed after each offset of kOffsets. ESCAPE_KILL_SAMPLE=N plays every
// Nth of these runs only (the sanitizer build's share); ESCAPE_JOBS caps the drivers run
// at once (default: one per core). ESCAPE_KILL_ONLY=seg02.txt:78 plays only the kills
// after that script line and writes each continued run's lines and answers to standard
// error, to see where a replay went.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/const.h"
#include "support/driver_process.h"
#include "support/driver_run.h"
#include "support/room_segments.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testsupport::DriverProcess;
using testsupport::RoomSegment;
using testsupport::ScriptLine;

// Frames between the tap and the kill: at once, mid-animation, around the usual 1 s
// wait of a lock and past the 1.5 s of the longest short sequence.
constexpr int kOffsets[] = {1, 15, 45, 90};

std::size_t EnvNumber(const char* name, std::size_t fallback) {
    const char* v = std::getenv(name);
    if (v == nullptr || *v == '\0') return fallback;
    const long n = std::strtol(v, nullptr, 10);
    return n > 0 ? static_cast<std::size_t>(n) : fallback;
}

std::vector<std::string> DataDirArgs(const fs::path& data) { return {"--data-dir", data.string()}; }

// The lines played through by a driver on the data folder that ends normally: all their
// answers, or nothing.
std::optional<std::vector<json>> PlayThrough(const fs::path& data, const std::vector<std::string>& lines) {
    DriverProcess driver(DataDirArgs(data));
    if (!driver.Send(lines)) return std::nullopt;
    driver.CloseInput();
    std::vector<json> answers = driver.Answers(lines.size());
    if (driver.Wait() != 0 || answers.size() != lines.size()) return std::nullopt;
    return answers;
}

// A data folder with the segment's starting state, made once by the skip preamble.
bool MakeStartFolder(const RoomSegment& seg, const fs::path& data, std::string& why) {
    if (PlayThrough(data, testsupport::SkipPreamble(seg.fromSkip))) return true;
    why = "the skip preamble did not run through";
    return false;
}

constexpr const char* kBackPath = "CanvasUI/GameUIObj/GameUIMoveButtonCanvas/MoveButtonObj/BackButton";

// The screen shown, from a "state" answer.
int ScreenOf(const json& state) { return state.is_object() ? state.value("nowScreenNo", -1) : -1; }

// The screen each line of the script is played on, and last the one it ends on, and the
// item whose close-up shows when the line is played, from one run without a kill.
bool TraceScreens(const std::vector<ScriptLine>& script, const fs::path& start, std::vector<int>& screens,
                  std::vector<int>& boardItems, std::string& why) {
    testsupport::TempDir dir;
    std::error_code ec;
    fs::copy(start, fs::path(dir.path) / "data", fs::copy_options::recursive, ec);
    std::vector<std::string> lines{"settle"};
    for (const ScriptLine& l : script) {
        lines.push_back("state");
        lines.push_back(l.text);
    }
    lines.push_back("state");
    const auto played = ec ? std::nullopt : PlayThrough(fs::path(dir.path) / "data", lines);
    if (!played) {
        why = "the tracing run did not play through";
        return false;
    }
    const std::vector<json>& answers = *played;
    screens.clear();
    boardItems.clear();
    std::vector<int> bar;
    int gained = -1;
    for (std::size_t i = 0; i <= script.size(); ++i) {
        const json& state = i < script.size() ? answers[1 + 2 * i] : answers.back();
        screens.push_back(ScreenOf(state));
        if (i == script.size()) break;
        // The item of an open close-up: the one zoomed from the bar, else the one that came
        // into the bar last (a pick-up opens its close-up).
        const auto slots = state.value("itemTBL", std::vector<int>{});
        const auto items = state.value("itemInfo", std::vector<int>{});
        for (int item : slots) {
            if (item != game::Const::EMPTY_SLOT && std::find(bar.begin(), bar.end(), item) == bar.end()) {
                gained = item;  // of two that came at once, the first: the one taken (a letter's enclosure follows)
                break;
            }
        }
        bar = slots;
        const auto zoomed = std::find(items.begin(), items.end(), game::Const::ItemInfo::ZOOM_ITEM);
        boardItems.push_back(zoomed != items.end() ? static_cast<int>(zoomed - items.begin()) : gained);
    }
    return true;
}

// A driver played line by line, each answer read before the next line goes.
class Player {
public:
    Player(const fs::path& data, bool verbose) : driver_(DataDirArgs(data)), verbose_(verbose) {}
    std::optional<json> Play(const std::string& line) {
        if (!driver_.Send({line})) return std::nullopt;
        std::vector<json> a = driver_.Answers(1);
        if (a.empty()) return std::nullopt;
        if (verbose_ && line != "state" && line != "buttons" && line.rfind("log", 0) != 0) {
            std::fprintf(stderr, "  %s -> %s\n", line.c_str(), a.front().dump().substr(0, 160).c_str());
        }
        return a.front();
    }
    int Screen() {
        const auto a = Play("state");
        return a ? ScreenOf(*a) : -1;
    }
    // A tap by path and the frames until the game settles; true when a handler took it.
    bool Tap(const std::string& path) {
        const auto a = Play("tap " + path);
        if (!a || !a->value("delivered", false)) return false;
        Play("settle");
        return true;
    }
    // Taps the close button of an open item close-up, if there is one.
    void CloseCloseUp() {
        for (const std::string& path : Buttons()) {
            if (path.rfind("CanvasUI/ItemCanvas/", 0) == 0 && path.size() > 12 &&
                path.compare(path.size() - 12, 12, "/CloseButton") == 0) {
                Tap(path);
                Play("settle");  // the close button's punch
                return;
            }
        }
    }
    // False when the player has looked around `screen` for `wanted` before.
    bool LookAround(int screen, int wanted) {
        const auto key = std::make_pair(screen, wanted);
        if (std::find(looked_.begin(), looked_.end(), key) != looked_.end()) return false;
        looked_.push_back(key);
        return true;
    }
    std::vector<std::string> Buttons() {
        const auto a = Play("buttons");
        return a ? a->value("buttons", std::vector<std::string>{}) : std::vector<std::string>{};
    }
    DriverProcess& driver() { return driver_; }

private:
    DriverProcess driver_;
    bool verbose_;
    std::vector<std::pair<int, int>> looked_;
};

// A tap that takes the player to another screen: a move button or a move target.
bool IsStep(const ScriptLine& l) {
    return l.command.find("MoveButtonObj/") != std::string::npos ||
           l.command.find("/ScreenButton") != std::string::npos;
}

// Screens the room shows instead of others: a screen with a switch rule shows its switch
// target once the rule's events are set (a solved lock's view shows what it opened), and
// that view then stands in for the switching screen and for every screen the script went
// on to from it without a step of its own (a lock's next screen).
class StandIns {
public:
    StandIns(const std::vector<ScriptLine>& script, const std::vector<int>& screens) {
        for (const auto& entry : fs::directory_iterator(fs::path(ESCAPE_RESOURCES_DIR) / "Screen")) {
            const json screen = json::parse(testsupport::ReadTextFile(entry.path()), nullptr, false);
            const std::string name = screen.is_object() ? screen.value("name", "") : "";
            if (name.rfind("Screen", 0) != 0) continue;
            const int no = std::atoi(name.c_str() + 6);
            for (const json& c : screen.value("components", json::array())) {
                if (c.value("type", "") != "ScreenController") continue;
                const json& set = c.value("settings", json::object());
                if (set.value("m_OnSwitchScreen", false)) switches_[no].push_back(set.value("m_OnSwitchScreenNo", 0));
                if (set.value("m_OnSwitchScreenBeforeEvent", false)) {
                    switches_[no].push_back(set.value("m_OnSwitchBeforeEventScreenNo", 0));
                }
            }
        }
        // Where the script went on from each screen after a tap that was no step to another.
        int last = 0;
        bool stepped = true;
        for (std::size_t i = 0; i <= script.size(); ++i) {
            if (i < script.size() && !script[i].IsTap()) continue;
            if (last != 0 && screens[i] != last && !stepped) onwards_[last].push_back(screens[i]);
            last = screens[i];
            stepped = i < script.size() && IsStep(script[i]);
        }
    }

    // The player on `shown` stands where the script stands on `wanted`.
    bool Covers(int shown, int wanted) const {
        if (shown == wanted || Switches(wanted, shown)) return true;
        for (const auto& [from, onwards] : onwards_) {
            if (Switches(from, shown) && std::find(onwards.begin(), onwards.end(), wanted) != onwards.end()) {
                return true;
            }
        }
        return false;
    }

private:
    // `from` shows `to` instead, directly or through screens that switch in turn.
    bool Switches(int from, int to) const {
        std::vector<int> todo{from};
        std::vector<int> seen;
        while (!todo.empty()) {
            const int at = todo.back();
            todo.pop_back();
            const auto it = switches_.find(at);
            if (it == switches_.end()) continue;
            for (int next : it->second) {
                if (next == to) return true;
                if (std::find(seen.begin(), seen.end(), next) != seen.end()) continue;
                seen.push_back(next);
                todo.push_back(next);
            }
        }
        return false;
    }

    std::map<int, std::vector<int>> switches_;
    std::map<int, std::vector<int>> onwards_;
};

// A tap by path on one screen, made on the screen shown instead: the same target there.
std::string OnScreen(const std::string& command, int from, int to) {
    const std::string a = "/Screen" + std::to_string(from) + "/";
    const auto at = command.find(a);
    if (from == to || at == std::string::npos) return command;
    return command.substr(0, at) + "/Screen" + std::to_string(to) + "/" + command.substr(at + a.size());
}

// A player on another screen than the one a tap was made on. When the room switched on by
// itself to where the route goes next (the script's next screens after this one's taps,
// at most kScreensAhead of them), the room is ahead of the script and the tap is left out.
// Otherwise the player looks around: each way on from the screen shown (its move
// targets) is tried for the screen wanted, coming back after each; then the player steps back, at most kMostStepsBack times, and looks
// around there. The interrupted sequence of a kill often leaves the room with such a way
// back in (the card box opens again, the stand's button is reached from the stand) that
// the script, written for a game that was never killed, does not take.
constexpr int kScreensAhead = 2;
constexpr int kMostStepsBack = 4;

// The script's screens are those its taps were made on, then the one it ends on. Taps that
// only move are left out freely; taps that do something on a screen are left out only
// where the script went on from that screen without a step of the player's own (the
// room moved on when they were done, and it is done already).
bool AheadOnTheRoute(const std::vector<ScriptLine>& script, const std::vector<int>& screens, const StandIns& standIns,
                     std::size_t i, int screen) {
    if (i >= script.size()) return false;
    int run = screens[i];
    bool acted = false;    // the run holds a tap that does more than move
    bool stepped = false;  // its last tap was a step to another screen
    int runs = 0;
    for (std::size_t j = i; j <= script.size(); ++j) {
        if (j < script.size() && !script[j].IsTap()) continue;
        if (j < script.size() && screens[j] == run) {
            acted = acted || !IsStep(script[j]);
            stepped = IsStep(script[j]);
            continue;
        }
        if (acted && stepped) return false;
        const int next = screens[j];
        if (standIns.Covers(screen, next)) return true;
        if (++runs >= kScreensAhead) return false;
        run = next;
        acted = j < script.size() && !IsStep(script[j]);
        stepped = j < script.size() && IsStep(script[j]);
    }
    return false;
}

enum class Reached { There, Ahead, Lost };

// Brings the player where line i of the script was played (i = the script's size: where it
// ends), by the rules above.
Reached Reach(Player& player, const std::vector<ScriptLine>& script, const std::vector<int>& screens,
              const StandIns& standIns, std::size_t i, bool verbose) {
    auto judge = [&](int screen) -> std::optional<Reached> {
        if (standIns.Covers(screen, screens[i])) return Reached::There;
        if (AheadOnTheRoute(script, screens, standIns, i, screen)) return Reached::Ahead;
        return std::nullopt;
    };
    int screen = player.Screen();
    for (int step = 0; step <= kMostStepsBack; ++step) {
        if (const auto r = judge(screen)) return *r;
        if (verbose) {
            std::fprintf(stderr, "on %d, %s was on %d\n", screen,
                         i < script.size() ? script[i].where.c_str() : "the end", screens[i]);
        }
        const std::string ways = "PanelWall/PanelWallCanvas/Screen" + std::to_string(screen) + "/TapCanvas/ScreenButton";
        // Each screen is looked around once for each screen wanted.
        const bool looked = !player.LookAround(screen, screens[i]);
        for (const std::string& way : looked ? std::vector<std::string>{} : player.Buttons()) {
            if (way.rfind(ways, 0) != 0) continue;
            if (!player.Tap(way)) continue;
            const int there = player.Screen();
            if (standIns.Covers(there, screens[i])) return Reached::There;
            if (there != screen && (!player.Tap(kBackPath) || player.Screen() != screen)) break;
        }
        if (const auto r = judge(player.Screen())) return *r;
        if (!player.Tap(kBackPath)) return Reached::Lost;
        screen = player.Screen();
    }
    return Reached::Lost;
}

// The tap of line i as made where the player stands (the same target on the screen shown
// instead), or nothing to leave it out.
std::optional<std::string> TapOnItsScreen(Player& player, const std::vector<ScriptLine>& script,
                                          const std::vector<int>& screens, const StandIns& standIns, std::size_t i,
                                          bool verbose) {
    if (Reach(player, script, screens, standIns, i, verbose) != Reached::There) return std::nullopt;
    return OnScreen(script[i].text, screens[i], player.Screen());
}

struct Kill {
    std::size_t line;  // index into the script of the tap killed after
    int frames;
};

// One kill and continue; empty when the segment's end was reached cleanly, else what
// went wrong.
std::string KillAndContinue(const std::vector<ScriptLine>& script, const std::vector<int>& screens,
                            const std::vector<int>& boardItems, const StandIns& standIns, const Kill& kill,
                            const fs::path& start, const testsupport::SegmentEnd& end, bool verbose) {
    testsupport::TempDir dir;
    const fs::path data = fs::path(dir.path) / "data";
    std::error_code ec;
    fs::copy(start, data, fs::copy_options::recursive, ec);
    if (ec) return "cannot copy the start folder: " + ec.message();

    // A fresh driver shows the title once its loading scene is done.
    std::vector<std::string> before{"settle"};
    for (std::size_t i = 0; i <= kill.line; ++i) before.push_back(script[i].text);
    before.push_back("frames " + std::to_string(kill.frames));
    {
        DriverProcess driver(DataDirArgs(data));
        if (!driver.Send(before)) return "the first driver did not take its lines";
        const std::size_t answered = driver.Answers(before.size()).size();
        driver.Kill();
        if (answered != before.size()) {
            return "the first driver answered " + std::to_string(answered) + " of " + std::to_string(before.size()) +
                   " lines before the kill";
        }
    }

    std::string faults;
    auto add = [&faults](const std::string& f) { faults += (faults.empty() ? "" : "; ") + f; };
    Player player(data, verbose);
    if (!player.Play("settle")) return "the continued driver did not start";
    bool unheld = false;  // the last item tap found no such item in the bar
    for (std::size_t i = 0; i < script.size(); ++i) {
        const ScriptLine& l = script[i];
        // What an item tap selects is for the tap after it: without the item that one goes.
        if (l.IsTap() && unheld && l.command.rfind("tapitem", 0) != 0) {
            unheld = false;
            continue;
        }
        std::string line = l.text;
        if (l.IsTap()) {
            const auto tap = TapOnItsScreen(player, script, screens, standIns, i, verbose);
            if (!tap) continue;
            line = *tap;
        }
        auto answer = player.Play(line);
        if (!answer) return faults + (faults.empty() ? "" : "; ") + "the continued driver stopped at " + l.where;
        // A close-up that the script found open (a pick-up opened it before the kill) the
        // player opens from the bar: a tap on the item, a second one to zoom it.
        if (l.IsTap() && !answer->value("delivered", false) && l.command.find(" CanvasUI/ItemCanvas/") != std::string::npos &&
            boardItems[i] >= 0) {
            const std::string item = "tapitem " + std::to_string(boardItems[i]);
            const auto first = player.Play(item);
            if (first && first->value("delivered", false) && player.Play(item)) {
                player.Play("settle");
                answer = player.Play(line);
                if (!answer) return faults + (faults.empty() ? "" : "; ") + "the continued driver stopped at " + l.where;
                // Another kind of close-up than the script's (the item has changed): shut again.
                if (!answer->value("delivered", false)) player.CloseCloseUp();
            }
        }
        if (l.command.rfind("tapitem", 0) == 0) unheld = !answer->value("delivered", false);
        // A tap may meet nothing; any other line must be taken.
        if (!l.IsTap() && answer->contains("error")) add(l.where + " " + l.command + " -> " + answer->dump());
    }
    // Where the script ends, unless the room has no way there left to show.
    Reach(player, script, screens, standIns, script.size(), verbose);
    const auto state = player.Play("state");
    const auto log = player.Play("log 100000");
    player.driver().CloseInput();
    if (player.driver().Wait() != 0 || !state || !log) return "the continued driver did not end normally";
    // The end screen, or the one the room shows instead of it. After the script's last tap
    // there is nothing left to retrace: the room's moves that followed it are what the
    // events say, and a continued game stands where every game starts.
    json shown = *state;
    const bool afterTheLastTap = std::none_of(script.begin() + static_cast<std::ptrdiff_t>(kill.line) + 1,
                                              script.end(), [](const ScriptLine& l) { return l.IsTap(); });
    if (afterTheLastTap || standIns.Covers(ScreenOf(shown), end.screenNo)) shown["nowScreenNo"] = end.screenNo;
    for (const std::string& d : testsupport::EndDifferences(shown, end)) add(d);
    for (const std::string& e : testsupport::UnexpectedErrors(*log)) add("error line: " + e);
    return faults;
}

class KillAnywhere : public ::testing::TestWithParam<RoomSegment> {};

TEST_P(KillAnywhere, TheContinuedGameReachesTheSegmentsEnd) {
    const RoomSegment& seg = GetParam();
    const std::vector<ScriptLine> script = testsupport::ReadSegmentScript(seg);
    ASSERT_FALSE(script.empty()) << "no script " << seg.name;
    const testsupport::SegmentEnd end = testsupport::ExpectedEnd(seg);

    testsupport::TempDir startDir;
    const fs::path start = fs::path(startDir.path) / "data";
    std::string why;
    ASSERT_TRUE(MakeStartFolder(seg, start, why)) << why;
    std::vector<int> screens;
    std::vector<int> boardItems;
    ASSERT_TRUE(TraceScreens(script, start, screens, boardItems, why)) << why;
    const StandIns standIns(script, screens);

    const std::size_t sample = EnvNumber("ESCAPE_KILL_SAMPLE", 1);
    const char* only = std::getenv("ESCAPE_KILL_ONLY");
    std::vector<Kill> kills;
    std::size_t run = 0;
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (!script[i].IsTap()) continue;
        for (int frames : kOffsets) {
            if (only != nullptr && *only != '\0') {
                if (script[i].where == only) kills.push_back({i, frames});
            } else if (run++ % sample == 0) {
                kills.push_back({i, frames});
            }
        }
    }
    const bool verbose = only != nullptr && *only != '\0';
    if (verbose && kills.empty()) GTEST_SKIP() << only << " is no tap of " << seg.name;

    std::vector<std::string> failures(kills.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t k = next++; k < kills.size(); k = next++) {
            failures[k] = KillAndContinue(script, screens, boardItems, standIns, kills[k], start, end, verbose);
        }
    };
    const std::size_t jobs = verbose ? 1 : std::min<std::size_t>(kills.size(), EnvNumber("ESCAPE_JOBS", std::max(1u, std::thread::hardware_concurrency())));
    std::vector<std::thread> workers;
    for (std::size_t j = 0; j < jobs; ++j) workers.emplace_back(work);
    for (std::thread& t : workers) t.join();

    std::size_t failed = 0;
    for (std::size_t k = 0; k < kills.size(); ++k) {
        if (failures[k].empty()) continue;
        ++failed;
        const ScriptLine& tap = script[kills[k].line];
        ADD_FAILURE() << "killed " << kills[k].frames << " frames after " << tap.where << " (" << tap.command
                      << "): " << failures[k];
    }
    RecordProperty("kills", static_cast<int>(kills.size()));
    EXPECT_EQ(failed, 0u) << "of " << kills.size() << " kills";
}

INSTANTIATE_TEST_SUITE_P(Room, KillAnywhere, ::testing::ValuesIn(testsupport::RoomSegments()),
                         [](const ::testing::TestParamInfo<RoomSegment>& p) {
                             std::string name = p.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
