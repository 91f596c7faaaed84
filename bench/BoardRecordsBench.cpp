// The board's records on a full 63-cell board (spawners with charges, chests unlocking, bubbled
// items, plain items) with 6 storage slots. Goals: CaptureLocalState <= 50 us; CaptureCloudState
// <= 60 us; the load from both records (parse, upgrade check, rebuild of 63 cells with their
// timers and catch-ups, saving paused) <= 1 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "FullBoard.h"

using namespace tolvanne;

namespace {

using Records = benchboard::FullBoard;

void BM_CaptureLocalState(benchmark::State& state) {
    Records r;
    std::string buffer;
    buffer.reserve(r.local.size());
    for (auto _ : state) {
        buffer.clear();
        r.board->CaptureLocalState(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetLabel(std::to_string(r.local.size()) + " bytes");
}
BENCHMARK(BM_CaptureLocalState)->Unit(benchmark::kMicrosecond);

void BM_CaptureCloudState(benchmark::State& state) {
    Records r;
    std::string buffer;
    buffer.reserve(r.cloud.size());
    for (auto _ : state) {
        buffer.clear();
        r.board->CaptureCloudState(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetLabel(std::to_string(r.cloud.size()) + " bytes, 6 storage slots");
}
BENCHMARK(BM_CaptureCloudState)->Unit(benchmark::kMicrosecond);

void BM_LoadFromBothRecords(benchmark::State& state) {
    Records r;
    for (auto _ : state) {
        r.board->RecreateLocalState(r.local);
        r.board->RecreateCloudState(r.cloud);
        benchmark::DoNotOptimize(r.board->grid.data());
        // A frame between loads, as in the game: the timer controller takes in the new timers and
        // drops the stopped ones (otherwise its waiting lists grow with every load).
        state.PauseTiming();
        r.engine.RunFrame(1.0 / 60);
        state.ResumeTiming();
    }
    state.SetLabel("63 cells with timers and catch-ups, 6 stored items, saving paused");
}
BENCHMARK(BM_LoadFromBothRecords)->Unit(benchmark::kMicrosecond);

}  // namespace
