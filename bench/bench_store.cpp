// What a save costs the main thread: one 128-character string set and committed,
// timed one by one. Besides Google Benchmark's mean it reports the median, p99,
// p99.9 and max of the individual saves, since a rare slow save (a checkpoint)
// is what a player would feel as a hitch and a mean hides it. Run it with
// --benchmark_min_time=10000x for the figures over 10,000 saves.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/store.h"

namespace {

double Percentile(std::vector<double>& sorted, double p) {
    const auto index = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size()))) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

void BM_SqliteSetStringAndSave(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-store-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    std::vector<double> micros;
    std::size_t checkpoints = 0;
    {
        engine::Log log;
        engine::SqliteStore store(folder, log);
        std::string value(128, 'a');
        std::size_t i = 0;
        for (auto _ : state) {
            value[i % value.size()] = static_cast<char>('a' + i % 26);
            ++i;
            const auto start = std::chrono::steady_clock::now();
            store.SetString("EventInfo", value);
            const bool saved = store.Save();
            const auto stop = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(saved);
            micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
        }
        checkpoints = store.CheckpointCount();
        if (log.Contains("ERROR")) state.SkipWithError("the store logged an error");
    }
    std::filesystem::remove_all(folder);
    if (!micros.empty()) {
        std::sort(micros.begin(), micros.end());
        state.counters["saves"] = static_cast<double>(micros.size());
        state.counters["median_us"] = Percentile(micros, 0.5);
        state.counters["p99_us"] = Percentile(micros, 0.99);
        state.counters["p999_us"] = Percentile(micros, 0.999);
        state.counters["max_us"] = micros.back();
        state.counters["checkpoints"] = static_cast<double>(checkpoints);
    }
}
BENCHMARK(BM_SqliteSetStringAndSave)->Unit(benchmark::kMicrosecond)->Iterations(10000);

}  // namespace

BENCHMARK_MAIN();
