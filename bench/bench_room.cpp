// The whole room played as the tests play it: a new game, then every segment script of
// the main route (tests/rooms/scripts/seg01.txt, seg02.txt, ...) one after another, each
// entered from the title, in the headless driver stepping 1/60 s per frame as fast as
// the machine allows. Reports the wall time of the playthrough, the game time it
// covered and the segments it got through (it stops at the first script that does not
// exist yet). Target: the whole room, to the clear ending, under 1 s of wall time in a
// Release build.
//
// The driver runs as its own process, the program the tests run; the start-up of an
// empty session is measured too, so that what the room itself costs can be told apart.
//
// A playthrough that misses the clear ending (event 0 unset at the end) or gets an error
// answer to any of its lines is a failure: the benchmark says so and the program exits 1,
// since a time for a route that broke off measures nothing.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The main route to the clear ending, in play order.
const char* const kRoute[] = {"seg01", "seg02", "seg03", "seg04", "seg05", "seg06"};

constexpr const char* kStart =
    "settle\ntap CanvasUI/TitleUIObj/TitleUIDynamicCanvas/TitleButtonObj/StartButton\nsettle\n";
constexpr const char* kBackToTitle =
    "tap CanvasUI/GameUIObj/GameUICanvas/MenuObj/MenuButton\nsettle\n"
    "tap CanvasUI/PanelCanvas/MenuBoard/GoTitleButton\nsettle\n";

fs::path HeadlessProgram() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return self.parent_path() / "escape-headless";
}

struct Playthrough {
    std::string script;
    int segments = 0;
};

Playthrough MainRoute() {
    Playthrough p{kStart};
    const fs::path scripts = fs::path(ESCAPE_RESOURCES_DIR).parent_path() / "tests" / "rooms" / "scripts";
    for (const char* name : kRoute) {
        std::ifstream in(scripts / (std::string(name) + ".txt"));
        if (!in) break;
        std::stringstream s;
        s << in.rdbuf();
        p.script += kBackToTitle + s.str() + "\n";
        ++p.segments;
    }
    return p;
}

struct Result {
    double wallSeconds = 0.0;
    double gameSeconds = 0.0;
    bool ok = false;            // the driver ran and exited normally
    bool cleared = false;       // event 0 was set at the end
    int errorAnswers = 0;       // lines the driver refused
};

bool g_failed = false;

// Runs the script in a fresh data folder; the game time is what the driver's clock
// reads at the end.
Result Run(const std::string& script) {
    Result r;
    std::string dir = (fs::temp_directory_path() / "bench-room-XXXXXX").string();
    if (!mkdtemp(dir.data())) return r;
    const fs::path file = fs::path(dir) / "script.txt";
    {
        std::ofstream out(file);
        out << script << "\nwait 0\nstate\n";
    }
    const std::string cmd = HeadlessProgram().string() + " --data-dir '" + dir + "/data' --script '" +
                            file.string() + "' 2>/dev/null";
    const auto start = std::chrono::steady_clock::now();
    std::vector<nlohmann::json> answers;
    if (FILE* pipe = popen(cmd.c_str(), "r")) {
        char buf[65536];
        std::string out;
        std::size_t n = 0;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
        r.ok = pclose(pipe) == 0;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty()) answers.push_back(nlohmann::json::parse(line, nullptr, false));
        }
    }
    r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const nlohmann::json& a : answers) {
        if (!a.is_object() || a.contains("error")) ++r.errorAnswers;
    }
    // The last two answers: the final wait (the clock) and the state.
    if (answers.size() >= 2 && answers[answers.size() - 2].is_object()) {
        r.gameSeconds = answers[answers.size() - 2].value("time", 0.0);
    }
    if (!answers.empty() && answers.back().is_object()) {
        const auto events = answers.back().value("eventInfo", std::vector<int>{});
        r.cleared = !events.empty() && events[0] != 0;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    return r;
}

void BM_EmptySession(benchmark::State& state) {
    Result r;
    for (auto _ : state) r = Run(kStart);
    state.counters["wall_s"] = r.wallSeconds;
    state.counters["game_s"] = r.gameSeconds;
}
BENCHMARK(BM_EmptySession)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_WholeRoomToTheClearEnding(benchmark::State& state) {
    const Playthrough p = MainRoute();
    Result r;
    for (auto _ : state) {
        r = Run(p.script);
        const char* failure = !r.ok                ? "the driver failed"
                              : r.errorAnswers > 0 ? "the driver refused lines of the route"
                              : !r.cleared         ? "the route did not reach the clear ending (event 0 unset)"
                                                   : nullptr;
        if (failure) {
            g_failed = true;
            state.SkipWithError(failure);
            break;
        }
    }
    state.counters["error_answers"] = r.errorAnswers;
    state.counters["wall_s"] = r.wallSeconds;
    state.counters["game_s"] = r.gameSeconds;
    state.counters["segments"] = p.segments;
    state.counters["speedup"] = r.wallSeconds > 0.0 ? r.gameSeconds / r.wallSeconds : 0.0;
}
BENCHMARK(BM_WholeRoomToTheClearEnding)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
