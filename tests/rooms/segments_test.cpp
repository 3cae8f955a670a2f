// The room played by a finger: each segment script of tests/rooms/scripts runs in the
// headless driver twice, once from the step skipper's state of the step before it and
// once chained from a new game through every earlier segment, on a 9:19 phone and on a
// 3:4 tablet. A tap by path is a finger's tap where the widget shows, so every tap must
// be taken by the widget it names (save lines marked "# optional"), and at the end every
// event the skipper's own table sets in the segment's steps is set, the bar holds what
// that table holds after its last step, the screen is the stated one and the log has no
// error line but those of parts the room does not have yet.
//
// Script lines are the driver's commands. A line may end in "# optional" (its tap may
// go unanswered), "# screen N" (the screen right after it, e.g. after a long wait) or
// "# ending clear" / "# ending failed" (an ending is shown right after it: its picture on
// the clear layer, and event 0 set only for the clear one).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/application_controller.h"
#include "extras/test_skip_board.h"
#include "support/screen_shapes.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct Segment {
    const char* name;   // tests/rooms/scripts/<name>.txt
    int fromSkip;       // the skipper's button whose state the script starts from
    int lastStep;       // the last skipper step the script plays
    int screenNo;       // where it ends
    const char* after;  // the segment a chained run plays just before it ("" for the first)
    std::vector<int> notOnItsRoute = {};  // events of its steps that its route leaves unset
};

// One line per segment, in play order. A segment that plays another route through the
// same steps names the same predecessor as the main route.
const Segment kSegments[] = {
    {"seg01", 1, 3, 108, ""},
    {"seg02", 3, 9, 214, "seg01"},
    // The pillar first, so the ladder goes from its start to its end in one move: the
    // midway stop (event 21) is seg03b's route.
    {"seg03", 9, 18, 312, "seg02", {21}},
    {"seg03b", 9, 10, 105, "seg02"},
    {"seg04", 18, 24, 614, "seg03"},
    {"seg05", 24, 33, 400, "seg04"},
    {"seg06", 33, 38, 844, "seg05"},
    {"seg06-failed", 33, 38, 844, "seg05"},
};

// Errors that name what the room does not have yet; anything else fails the run.
const char* const kKnownMissing[] = {
    "no host set",   // the title's banner: a test run has no outside host
};

// A phone and a tablet: the tablet's game layer is laid out apart, and its tap layer is
// shorter.
using Shape = testsupport::ScreenShape;
const Shape kShapes[] = {testsupport::kScreenShapes[0], testsupport::kScreenShapes[3]};

constexpr const char* kTitle = "CanvasUI/TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/";
constexpr const char* kSkipBoard = "CanvasUI/PanelCanvas/TestSkipBoard/";

struct Line {
    std::string command;
    std::string where;  // "<script>:<line>" for messages
    bool optional = false;
    int screenNo = 0;    // 0: not checked
    std::string ending = "";  // "clear" or "failed": checked right after the line
};

struct StepTable {
    std::vector<std::vector<int>> events, gained, removed;
};

std::string Trim(std::string s) {
    s.erase(0, s.find_first_not_of(" \t"));
    s.erase(s.find_last_not_of(" \t\r") + 1);
    return s;
}

// The commands of a script with their annotations; comments and blank lines go.
std::vector<Line> ReadScript(const std::string& text, const std::string& name) {
    std::vector<Line> out;
    std::istringstream in(text);
    std::string raw;
    for (int n = 1; std::getline(in, raw); ++n) {
        std::string s = Trim(raw);
        if (s.empty() || s[0] == '#') continue;
        Line line{s, name + ":" + std::to_string(n)};
        if (const auto hash = s.find(" #"); hash != std::string::npos) {
            const std::string note = Trim(s.substr(hash + 2));
            line.command = Trim(s.substr(0, hash));
            line.optional = note == "optional";
            if (note.rfind("screen ", 0) == 0) line.screenNo = std::stoi(note.substr(7));
            if (note.rfind("ending ", 0) == 0) line.ending = note.substr(7);
        }
        out.push_back(line);
    }
    return out;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<Line> SegmentScript(const Segment& seg) {
    const fs::path path = fs::path(ESCAPE_FIXTURES_DIR).parent_path() / "rooms" / "scripts" / (std::string(seg.name) + ".txt");
    const std::string text = ReadFile(path);
    EXPECT_FALSE(text.empty()) << "no script " << path;
    return ReadScript(text, std::string(seg.name) + ".txt");
}

std::vector<Line> Preamble(const std::string& text, const char* name) { return ReadScript(text, name); }

// From a fresh data folder: the skip board, button n, back at the title. The board is
// opened in a game, as the menu's developer group opens it, so the title it returns to
// comes up afresh with its continue button.
std::vector<Line> SkipPreamble(int n) {
    const bool page2 = n > game::TestSkipBoard::kButtonsPerPage;
    std::string s = std::string("settle\ntap ") + kTitle + "StartButton\nsettle\n" +
                    "send UIController DispTestSkipBoard\nsettle\n";
    if (page2) s += std::string("tap ") + kSkipBoard + "P1Obj/NextButton\n";
    s += std::string("tap ") + kSkipBoard + (page2 ? "P2Obj" : "P1Obj") + "/SkipButton" + std::to_string(n) + "\nsettle\n";
    return Preamble(s, "skip preamble");
}

std::vector<Line> NewGamePreamble() {
    return Preamble(std::string("settle\ntap ") + kTitle + "StartButton\nsettle\n", "new-game preamble");
}

// From the game to the title through the in-game menu, where the next segment continues.
std::vector<Line> BackToTitle() {
    return Preamble(
        "tap CanvasUI/GameUIObj/GameUICanvas/MenuObj/MenuButton\nsettle\n"
        "tap CanvasUI/PanelCanvas/MenuBoard/GoTitleButton\nsettle\n",
        "back to the title");
}

StepTable ReadStepTable() {
    StepTable t;
    const json board = json::parse(ReadFile(fs::path(ESCAPE_RESOURCES_DIR) / "Board" / "TestSkipBoard.json"), nullptr,
                                   false);
    for (const json& c : board.value("components", json::array())) {
        if (c.value("type", "") != "TestSkipBoard") continue;
        const json& s = c["settings"];
        t.events = s["m_StepEventNo"].get<std::vector<std::vector<int>>>();
        t.gained = s["m_StepGetItemNo"].get<std::vector<std::vector<int>>>();
        t.removed = s["m_StepDeleteItemNo"].get<std::vector<std::vector<int>>>();
    }
    return t;
}

// The bar after the skipper's steps 1..last, replayed by the skipper's own item steps.
std::multiset<int> SkipperBar(const StepTable& t, int last) {
    game::ApplicationController::ResetState();
    game::GameState& s = game::ApplicationController::State();
    s.itemTBL.fill(game::Const::EMPTY_SLOT);
    for (int step = 0; step < last; ++step) {
        const auto i = static_cast<std::size_t>(step);
        if (i < t.gained.size()) {
            for (int item : t.gained[i]) game::TestSkipBoard::GetItemProc(item);
        }
        if (i < t.removed.size()) {
            for (int item : t.removed[i]) game::TestSkipBoard::DeleteItemProc(item);
        }
    }
    std::multiset<int> bar;
    for (int slot : s.itemTBL) {
        if (slot != game::Const::EMPTY_SLOT) bar.insert(slot);
    }
    game::ApplicationController::ResetState();
    return bar;
}

constexpr const char* kClearCanvas = "CanvasUI/ClearUIObj/ClearUICanvas/";

// The queries after an ending: the state (event 0), then each picture of the clear layer.
std::vector<Line> EndingCheck(const std::string& ending, const std::string& where) {
    std::vector<Line> out;
    for (const char* command : {"state", "inspect CongratsImage", "inspect FailedImage"}) {
        Line l;
        l.command = command;
        if (l.command.rfind("inspect ", 0) == 0) l.command = "inspect " + std::string(kClearCanvas) + l.command.substr(8);
        l.where = where + " (ending check)";
        l.ending = ending;
        out.push_back(l);
    }
    return out;
}

// An ending check's answers: the clear ending sets event 0 and shows the congratulation,
// the failed one leaves event 0 unset and shows the failure picture.
void CheckEnding(const Line& l, const json& a) {
    const bool clear = l.ending == "clear";
    EXPECT_TRUE(clear || l.ending == "failed") << l.where << ": unknown ending \"" << l.ending << "\"";
    if (l.command == "state") {
        const auto events = a.value("eventInfo", std::vector<int>{});
        EXPECT_EQ(!events.empty() && events[0] != 0, clear) << l.where << ": event 0";
        return;
    }
    const bool congrats = l.command.find("CongratsImage") != std::string::npos;
    EXPECT_EQ(a.value("activeInHierarchy", false), congrats == clear) << l.where << ": " << l.command;
}

struct Run {
    std::vector<Line> lines;
    std::vector<json> answers;
};

// Runs the lines (with a state query after each "# screen" line and at the end, and
// the log) in the driver on a fresh data folder, on the screen shape.
// seed: the driver's --seed (0: its default), which picks the statue's riddle among others.
Run Play(std::vector<Line> lines, const Shape& shape, int seed = 0) {
    std::vector<Line> all;
    for (const Line& l : lines) {
        all.push_back(l);
        if (l.screenNo != 0) all.push_back({"state", l.where + " (screen check)", false, l.screenNo});
        if (!l.ending.empty()) {
            for (const Line& check : EndingCheck(l.ending, l.where)) all.push_back(check);
        }
    }
    all.push_back({"state", "end"});
    all.push_back({"log 100000", "end"});

    std::string dir = (fs::temp_directory_path() / "segment-XXXXXX").string();
    if (!mkdtemp(dir.data())) return {};
    const std::string scriptFile = (fs::path(dir) / "script.txt").string();
    {
        std::ofstream out(scriptFile);
        for (const Line& l : all) out << l.command << "\n";
    }
    const std::string cmd = std::string(ESCAPE_HEADLESS_BIN) + " --screen " + std::to_string(shape.width) + "x" +
                            std::to_string(shape.height) + " --data-dir '" + dir +
                            "/data' --script '" + scriptFile + "'" +
                            (seed != 0 ? " --seed " + std::to_string(seed) : "") + " 2>/dev/null";
    Run run;
    run.lines = all;
    if (FILE* pipe = popen(cmd.c_str(), "r")) {
        std::string out;
        char buf[65536];
        std::size_t n = 0;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
        pclose(pipe);
        std::istringstream answers(out);
        std::string line;
        while (std::getline(answers, line)) run.answers.push_back(json::parse(line, nullptr, false));
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return run;
}

bool IsTap(const std::string& command) {
    for (const char* tap : {"tap ", "tapitem ", "tapxy ", "down ", "up "}) {
        if (command.rfind(tap, 0) == 0) return true;
    }
    return false;
}

// A tap by path must reach the handler of the widget it names: the widget's own, or the
// one its tap goes up to when it names a picture inside a button.
bool TakenByTheNamedWidget(const std::string& command, const json& answer) {
    if (!answer.value("delivered", false)) return false;
    const auto space = command.find(' ');
    const std::string verb = command.substr(0, space);
    if (verb != "tap" && verb != "down" && verb != "up") return true;
    const std::string path = command.substr(space + 1);
    const std::string handler = answer.value("handler", json()).is_string() ? answer["handler"].get<std::string>() : "";
    return !handler.empty() && (handler == path || path.rfind(handler + "/", 0) == 0);
}

// seg: the segment played last; notSet: events of the steps played that the route taken
// leaves unset.
void Check(const Run& run, const Segment& seg, const StepTable& table, const std::set<int>& notSet) {
    ASSERT_EQ(run.answers.size(), run.lines.size()) << "the driver answered fewer lines than it was given";
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
        const Line& l = run.lines[i];
        const json& a = run.answers[i];
        EXPECT_FALSE(a.contains("error")) << l.where << ": " << l.command << " -> " << a.dump();
        if (IsTap(l.command) && !l.optional) {
            EXPECT_TRUE(TakenByTheNamedWidget(l.command, a)) << l.where << ": " << l.command << " -> " << a.dump();
        }
        if (l.command == "state" && l.screenNo != 0) {
            EXPECT_EQ(a.value("nowScreenNo", -1), l.screenNo) << l.where;
        }
        if (!l.ending.empty() && l.where.find("(ending check)") != std::string::npos) CheckEnding(l, a);
    }
    const json& state = run.answers[run.answers.size() - 2];
    EXPECT_EQ(state.value("nowScreenNo", -1), seg.screenNo);
    const auto events = state.value("eventInfo", std::vector<int>{});
    for (int step = 0; step < seg.lastStep && step < static_cast<int>(table.events.size()); ++step) {
        for (int e : table.events[static_cast<std::size_t>(step)]) {
            if (notSet.count(e)) continue;
            const bool set = static_cast<std::size_t>(e) < events.size() && events[static_cast<std::size_t>(e)] != 0;
            EXPECT_TRUE(set) << "event " << e << " of step " << step + 1 << " is not set";
        }
    }
    std::multiset<int> held;
    for (int slot : state.value("itemTBL", std::vector<int>{})) {
        if (slot != game::Const::EMPTY_SLOT) held.insert(slot);
    }
    EXPECT_EQ(held, SkipperBar(table, seg.lastStep)) << "the bar after step " << seg.lastStep;
    for (const json& entry : run.answers.back().value("log", json::array())) {
        if (entry.value("level", "") != "error") continue;
        const std::string text = entry.value("text", "");
        const bool known = std::any_of(std::begin(kKnownMissing), std::end(kKnownMissing),
                                       [&text](const char* k) { return text.find(k) != std::string::npos; });
        EXPECT_TRUE(known) << text;
    }
}

class SegmentTest : public ::testing::TestWithParam<std::tuple<Segment, Shape>> {};

TEST_P(SegmentTest, FromTheSkippersState) {
    const auto& [seg, shape] = GetParam();
    std::vector<Line> lines = SkipPreamble(seg.fromSkip);
    const std::vector<Line> script = SegmentScript(seg);
    lines.insert(lines.end(), script.begin(), script.end());
    Check(Play(lines, shape), seg, ReadStepTable(), {seg.notOnItsRoute.begin(), seg.notOnItsRoute.end()});
}

TEST_P(SegmentTest, ChainedFromANewGame) {
    const auto& [seg, shape] = GetParam();
    // The chain back to the first segment, through each one's predecessor.
    std::vector<const Segment*> chain{&seg};
    while (*chain.back()->after != '\0') {
        const std::string after = chain.back()->after;
        const auto it = std::find_if(std::begin(kSegments), std::end(kSegments),
                                     [&after](const Segment& s) { return after == s.name; });
        if (it == std::end(kSegments)) GTEST_SKIP() << "the chain lacks " << after;
        ASSERT_EQ(it->lastStep, chain.back()->fromSkip) << after << " does not end where " << chain.back()->name << " starts";
        chain.push_back(&*it);
    }
    ASSERT_EQ(chain.back()->fromSkip, 1) << chain.back()->name << " does not start from a new game";
    std::vector<Line> lines = NewGamePreamble();
    std::set<int> notSet;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const std::vector<Line> back = BackToTitle();
        lines.insert(lines.end(), back.begin(), back.end());
        const std::vector<Line> script = SegmentScript(**it);
        lines.insert(lines.end(), script.begin(), script.end());
        notSet.insert((*it)->notOnItsRoute.begin(), (*it)->notOnItsRoute.end());
    }
    Check(Play(lines, shape), seg, ReadStepTable(), notSet);
}

// The statue's riddle is drawn at every new game: the segment that solves it must do so
// whichever riddle it meets. Seeds are tried until each riddle has come up once.
TEST(StatueSegment, SolvesEveryRiddle) {
    const auto seg = std::find_if(std::begin(kSegments), std::end(kSegments),
                                  [](const Segment& s) { return std::string(s.name) == "seg03"; });
    ASSERT_NE(seg, std::end(kSegments));
    std::set<int> riddles;
    for (int seed = 1; seed <= 16 && riddles.size() < 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::vector<Line> lines = SkipPreamble(seg->fromSkip);
        const std::vector<Line> script = SegmentScript(*seg);
        lines.insert(lines.end(), script.begin(), script.end());
        const ::Run run = Play(lines, kShapes[0], seed);
        Check(run, *seg, ReadStepTable(), {seg->notOnItsRoute.begin(), seg->notOnItsRoute.end()});
        ASSERT_GE(run.answers.size(), 2u);
        riddles.insert(run.answers[run.answers.size() - 2].value("nezumiNazoPattern", -1));
    }
    EXPECT_EQ(riddles, (std::set<int>{0, 1, 2}));
}

INSTANTIATE_TEST_SUITE_P(Room, SegmentTest, ::testing::Combine(::testing::ValuesIn(kSegments), ::testing::ValuesIn(kShapes)),
                         [](const ::testing::TestParamInfo<std::tuple<Segment, Shape>>& p) {
                             // Test names take letters, digits and '_': "seg06-failed" runs as seg06_failed_9x19.
                             std::string name = std::string(std::get<0>(p.param).name) + "_" + std::get<1>(p.param).id;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
