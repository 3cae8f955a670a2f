#pragma once
// The room's playthrough scripts (tests/rooms/scripts/<name>.txt) as segments: where each
// one starts (the step skipper's button whose state it continues) and what it ends in
// (its screen, the events of the skipper's steps it plays, and the bar the skipper's own
// table holds after its last step), with the driver lines that bring a fresh data folder
// to its start.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/application_controller.h"
#include "extras/hint.h"
#include "extras/test_skip_board.h"

namespace testsupport {

struct RoomSegment {
    const char* name;  // tests/rooms/scripts/<name>.txt
    int fromSkip;      // the skipper's button whose state the script starts from
    int lastStep;      // the last skipper step the script plays
    int screenNo;      // where it ends
};

// In play order; two routes through the same steps both have a line.
inline const std::vector<RoomSegment>& RoomSegments() {
    static const std::vector<RoomSegment> segments{
        {"seg01", 1, 3, 108},   {"seg02", 3, 9, 214},   {"seg03", 9, 18, 312},  {"seg03b", 9, 10, 105},
        {"seg04", 18, 24, 614}, {"seg05", 24, 33, 400}, {"seg06", 33, 38, 844}, {"seg06-failed", 33, 38, 844},
    };
    return segments;
}

// One command line of a script, as written (a note after two spaces is the driver's
// business), with the command alone and where it stands.
struct ScriptLine {
    std::string text;
    std::string command;
    std::string where;  // "<script>.txt:<line>"

    bool IsTap() const { return command.rfind("tap", 0) == 0 || command.rfind("down ", 0) == 0; }
};

inline std::string ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<ScriptLine> ReadSegmentScript(const RoomSegment& seg) {
    const auto path = std::filesystem::path(ESCAPE_FIXTURES_DIR).parent_path() / "rooms" / "scripts" /
                      (std::string(seg.name) + ".txt");
    std::vector<ScriptLine> lines;
    std::istringstream in(ReadTextFile(path));
    std::string raw;
    for (int n = 1; std::getline(in, raw); ++n) {
        const auto first = raw.find_first_not_of(" \t");
        if (first == std::string::npos || raw[first] == '#') continue;
        std::string command = raw.substr(first);
        if (const auto note = command.find("  #"); note != std::string::npos) command.erase(note);
        command.erase(command.find_last_not_of(" \t\r") + 1);
        lines.push_back({raw, command, std::string(seg.name) + ".txt:" + std::to_string(n)});
    }
    return lines;
}

// From a fresh data folder to the title with the state of the skipper's button n: a new
// game, the skip board opened as the menu's developer group opens it, button n.
inline std::vector<std::string> SkipPreamble(int n) {
    const std::string title = "CanvasUI/TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/";
    const std::string board = "CanvasUI/PanelCanvas/TestSkipBoard/";
    const bool page2 = n > game::TestSkipBoard::kButtonsPerPage;
    std::vector<std::string> lines{"settle", "tap " + title + "StartButton", "settle",
                                   "send UIController DispTestSkipBoard", "settle"};
    if (page2) lines.push_back("tap " + board + "P1Obj/NextButton");
    lines.push_back("tap " + board + (page2 ? "P2Obj" : "P1Obj") + "/SkipButton" + std::to_string(n));
    lines.push_back("settle");
    return lines;
}

// What a segment ends in.
struct SegmentEnd {
    int screenNo = 0;
    std::vector<int> events;   // set at the end (the hint order's events of its steps)
    std::multiset<int> bar;    // the items in the bar, in any order
};

inline SegmentEnd ExpectedEnd(const RoomSegment& seg) {
    using nlohmann::json;
    SegmentEnd end;
    end.screenNo = seg.screenNo;
    const json board = json::parse(
        ReadTextFile(std::filesystem::path(ESCAPE_RESOURCES_DIR) / "Board" / "TestSkipBoard.json"), nullptr, false);
    std::vector<std::vector<int>> events, gained, removed;
    for (const json& c : board.value("components", json::array())) {
        if (c.value("type", "") != "TestSkipBoard") continue;
        const json& s = c["settings"];
        events = s["m_StepEventNo"].get<std::vector<std::vector<int>>>();
        gained = s["m_StepGetItemNo"].get<std::vector<std::vector<int>>>();
        removed = s["m_StepDeleteItemNo"].get<std::vector<std::vector<int>>>();
    }
    const auto& order = game::HintController::kHintOrder;
    // The bar by the skipper's own item steps, on a scratch state.
    game::ApplicationController::ResetState();
    game::GameState& state = game::ApplicationController::State();
    state.itemTBL.fill(game::Const::EMPTY_SLOT);
    for (std::size_t step = 0; step < static_cast<std::size_t>(seg.lastStep); ++step) {
        if (step < events.size()) {
            for (int e : events[step]) {
                if (std::find(order.begin(), order.end(), e) != order.end()) end.events.push_back(e);
            }
        }
        if (step < gained.size()) {
            for (int item : gained[step]) game::TestSkipBoard::GetItemProc(item);
        }
        if (step < removed.size()) {
            for (int item : removed[step]) game::TestSkipBoard::DeleteItemProc(item);
        }
    }
    for (int slot : state.itemTBL) {
        if (slot != game::Const::EMPTY_SLOT) end.bar.insert(slot);
    }
    game::ApplicationController::ResetState();
    return end;
}

// How a driver's "state" answer differs from the end, one line per difference.
inline std::vector<std::string> EndDifferences(const nlohmann::json& state, const SegmentEnd& end) {
    std::vector<std::string> out;
    const int screen = state.value("nowScreenNo", -1);
    if (screen != end.screenNo) {
        out.push_back("on screen " + std::to_string(screen) + ", not " + std::to_string(end.screenNo));
    }
    const auto flags = state.value("eventInfo", std::vector<int>{});
    for (int e : end.events) {
        if (static_cast<std::size_t>(e) >= flags.size() || flags[static_cast<std::size_t>(e)] == 0) {
            out.push_back("event " + std::to_string(e) + " unset");
        }
    }
    std::multiset<int> held;
    for (int slot : state.value("itemTBL", std::vector<int>{})) {
        if (slot != game::Const::EMPTY_SLOT) held.insert(slot);
    }
    auto list = [](const std::multiset<int>& items) {
        std::string s;
        for (int i : items) s += (s.empty() ? "" : " ") + std::to_string(i);
        return "{" + s + "}";
    };
    if (held != end.bar) out.push_back("the bar holds " + list(held) + ", not " + list(end.bar));
    return out;
}

// The error lines of a driver's "log" answer, but for those that name what a test run
// does not have (an outside host).
inline std::vector<std::string> UnexpectedErrors(const nlohmann::json& logAnswer) {
    std::vector<std::string> out;
    for (const nlohmann::json& entry : logAnswer.value("log", nlohmann::json::array())) {
        if (entry.value("level", "") != "error") continue;
        const std::string text = entry.value("text", "");
        if (text.find("no host set") == std::string::npos) out.push_back(text);
    }
    return out;
}

}  // namespace testsupport
