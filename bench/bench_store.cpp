// Cost of the common save: one 128-character string set and committed.
// Reports Google Benchmark's usual mean per iteration and, as a counter, the
// median of the individually timed saves (a checkpoint now and then makes the
// mean noisier than what a player feels).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/store.h"

namespace {

void BM_SqliteSetStringAndSave(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-store-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    std::vector<double> micros;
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
        if (log.Contains("ERROR")) state.SkipWithError("the store logged an error");
    }
    std::filesystem::remove_all(folder);
    if (!micros.empty()) {
        auto middle = micros.begin() + static_cast<std::ptrdiff_t>(micros.size() / 2);
        std::nth_element(micros.begin(), middle, micros.end());
        state.counters["median_us"] = *middle;
        state.counters["max_us"] = *std::max_element(micros.begin(), micros.end());
    }
}
BENCHMARK(BM_SqliteSetStringAndSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
