// What a save costs the main thread, and what the store leaves on disk.
//
// BM_SqliteSetStringAndSave: one 128-character string set and committed, timed one by
// one. Besides Google Benchmark's mean it reports the median, p99, p99.9 and max of the
// individual saves, since a rare slow save (a checkpoint) is what a player would feel as
// a hitch and a mean hides it; and the size of the write-ahead log at the end and at
// its largest (target: at most 4 MB after 10,000 commits), with the checkpoints that
// copied it into the database. Run it with --benchmark_min_time=10000x for the figures
// over 10,000 saves (the default).
//
// BM_StartUpAfterAKill: a process makes 10,000 saves and is killed (SIGKILL) without
// closing the store; the time to open the store it left and read a value back is what
// the next start of the game pays for it.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCommits = 10000;

double Percentile(std::vector<double>& sorted, double p) {
    const auto index = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size()))) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

std::string MakeFolder() {
    std::string pattern = (fs::temp_directory_path() / "bench-store-XXXXXX").string();
    return mkdtemp(pattern.data());
}

// The write-ahead log's size, 0 while there is none.
double LogBytes(const std::string& folder) {
    std::error_code ec;
    const auto size = fs::file_size(fs::path(folder) / (std::string(engine::SqliteStore::kFileName) + "-wal"), ec);
    return ec ? 0.0 : static_cast<double>(size);
}

// One save of the benchmark: the string changes a little each time, as the event flags do.
bool SaveOnce(engine::SqliteStore& store, std::string& value, std::size_t i) {
    value[i % value.size()] = static_cast<char>('a' + i % 26);
    store.SetString("EventInfo", value);
    return store.Save();
}

void BM_SqliteSetStringAndSave(benchmark::State& state) {
    const std::string folder = MakeFolder();
    std::vector<double> micros;
    std::size_t checkpoints = 0;
    double logBytes = 0.0;
    double largestLog = 0.0;
    {
        engine::Log log;
        engine::SqliteStore store(folder, log);
        std::string value(128, 'a');
        std::size_t i = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            const bool saved = SaveOnce(store, value, i++);
            const auto stop = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(saved);
            micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
            if (i % 64 == 0) {
                state.PauseTiming();
                largestLog = std::max(largestLog, LogBytes(folder));
                state.ResumeTiming();
            }
        }
        checkpoints = store.CheckpointCount();
        logBytes = LogBytes(folder);
        largestLog = std::max(largestLog, logBytes);
        if (log.Contains("ERROR")) state.SkipWithError("the store logged an error");
    }
    fs::remove_all(folder);
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        state.counters["saves"] = static_cast<double>(micros.size());
        state.counters["median_us"] = Percentile(micros, 0.5);
        state.counters["p99_us"] = Percentile(micros, 0.99);
        state.counters["p999_us"] = Percentile(micros, 0.999);
        state.counters["max_us"] = micros.back();
        state.counters["checkpoints"] = static_cast<double>(checkpoints);
        state.counters["log_MB"] = logBytes / 1e6;
        state.counters["log_max_MB"] = largestLog / 1e6;
    }
}
BENCHMARK(BM_SqliteSetStringAndSave)->Unit(benchmark::kMicrosecond)->Iterations(kCommits);

// A folder as a killed game leaves it after kCommits saves; false when the child failed.
bool KilledAfterSaves(const std::string& folder) {
    const pid_t pid = fork();
    if (pid == 0) {
        engine::Log log;
        auto* store = new engine::SqliteStore(folder, log);  // never closed: the kill comes first
        std::string value(128, 'a');
        for (int i = 0; i < kCommits; ++i) {
            if (!SaveOnce(*store, value, static_cast<std::size_t>(i))) _exit(1);
        }
        kill(getpid(), SIGKILL);
        _exit(1);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void BM_StartUpAfterAKill(benchmark::State& state) {
    double logBytes = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder = MakeFolder();
        if (!KilledAfterSaves(folder)) {
            state.SkipWithError("the saving process did not end as killed");
            break;
        }
        logBytes = LogBytes(folder);
        state.ResumeTiming();
        {
            engine::Log log;
            engine::SqliteStore store(folder, log);
            benchmark::DoNotOptimize(store.GetString("EventInfo"));
            state.PauseTiming();
        }
        fs::remove_all(folder);
        state.ResumeTiming();
    }
    state.counters["log_MB"] = logBytes / 1e6;
}
BENCHMARK(BM_StartUpAfterAKill)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
