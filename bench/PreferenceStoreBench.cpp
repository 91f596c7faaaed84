// Durable preference writes: each SetString is committed and fsynced (WAL, synchronous=FULL)
// before it returns. The store lives in a fresh folder under the temporary folder ($TMPDIR), which
// must be on a real disk for the figures to mean anything.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "engine/io/PreferenceStore.h"

namespace {
using benchsupport::BenchFolder;

void ReportPercentiles(benchmark::State& state, std::vector<double>& us) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    auto at = [&](double q) { return us[std::min(us.size() - 1, static_cast<size_t>(q * us.size()))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p90_us"] = at(0.90);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = us.back();
}

template <class Fn>
void Timed(benchmark::State& state, Fn fn) {
    std::vector<double> us;
    us.reserve(4096);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        fn();
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    ReportPercentiles(state, us);
}

void BM_DurableWrite100KB(benchmark::State& state) {
    BenchFolder folder;
    engine::PreferenceStore store(folder.path + "/PlayerPrefs.db");
    // Two different snapshots of 100 KB, alternated so every write changes the stored value.
    std::string a(100 * 1024, 'a'), b(100 * 1024, 'b');
    for (size_t i = 0; i < a.size(); i += 97) a[i] = static_cast<char>('0' + i % 10);
    bool flip = false;
    Timed(state, [&] {
        store.SetString("LOCAL_SAVE", flip ? a : b);
        flip = !flip;
    });
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(a.size()));
}
BENCHMARK(BM_DurableWrite100KB)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_DurableWriteInt(benchmark::State& state) {
    BenchFolder folder;
    engine::PreferenceStore store(folder.path + "/PlayerPrefs.db");
    int n = 0;
    Timed(state, [&] { store.SetInt("first_session_timestamp", ++n); });
}
BENCHMARK(BM_DurableWriteInt)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_Read100KB(benchmark::State& state) {
    BenchFolder folder;
    engine::PreferenceStore store(folder.path + "/PlayerPrefs.db");
    store.SetString("LOCAL_SAVE", std::string(100 * 1024, 'x'));
    for (auto _ : state) benchmark::DoNotOptimize(store.GetString("LOCAL_SAVE"));
}
BENCHMARK(BM_Read100KB)->Unit(benchmark::kMicrosecond);

}  // namespace
