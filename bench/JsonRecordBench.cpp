// JSON record round trip: a save record holding a list of 64 board cells (16 fields each, the
// shape of the board's PersistentGridSlotData), written to text and read back.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/JsonRecord.h"

namespace {

// Fills one fixed board of 64 cells and measures three things on it: writing and reading together,
// writing alone and reading alone. The data comes from the cell index, so each run handles
// identical text and the figures can be compared. The separate figures show which half a change in
// the round trip comes from.
struct BenchCell {
    int gridSlotID = 0;
    int treeID = -1;
    int nodeID = 0;
    bool initialized = false;
    bool isInBubble = false;
    std::int64_t BubbleTimestamp = 0;
    int limitedSpawnUses = 0;
    int slotState = 0;
    int availableItemsToSpawn = 0;
    std::int64_t lastCooldownTimestamp = 0;
    bool isRecharging = false;
    std::int64_t lastRechargeTimestamp = 0;
    bool isUnlocking = false;
    bool isLocked = false;
    float progress = 0;
    std::string tag;
    // The record lists its members by name, so a field added to the struct must be added here too
    // to take part in the measured text.
    TOLVANNE_RECORD(BenchCell, gridSlotID, treeID, nodeID, initialized, isInBubble, BubbleTimestamp,
                    limitedSpawnUses, slotState, availableItemsToSpawn, lastCooldownTimestamp, isRecharging,
                    lastRechargeTimestamp, isUnlocking, isLocked, progress, tag)
};

struct BenchBoard {
    int version = 3;
    std::int64_t lastSave = 0;
    std::vector<BenchCell> cells;
    TOLVANNE_RECORD(BenchBoard, version, lastSave, cells)
};

BenchBoard MakeBoard() {
    BenchBoard b;
    b.lastSave = 1735300000;
    for (int i = 0; i < 64; ++i) {
        BenchCell c;
        c.gridSlotID = i;
        // 9 and 7 share no factor, so the tree and node pairs differ for cells 0 to 62; cell 63
        // repeats the pair 0, 0.
        c.treeID = i % 9;
        c.nodeID = i % 7;
        c.initialized = true;
        c.isInBubble = i % 13 == 0;
        c.BubbleTimestamp = 1735300000 + i;
        c.limitedSpawnUses = i % 5;
        c.slotState = i % 3;
        c.availableItemsToSpawn = 10 - i % 10;
        // The sum is worked out in int before it is widened: at i = 63 it is 1735299693, still
        // below the int limit of 2147483647.
        c.lastCooldownTimestamp = 1735299000 + i * 11;
        c.lastRechargeTimestamp = 1735298000 + i * 17;
        c.isLocked = i % 11 == 0;
        // Dividing by a power of two is exact in float: i = 3 gives 0.046875.
        c.progress = static_cast<float>(i) / 64.0f;
        c.tag = "cell-" + std::to_string(i);
        b.cells.push_back(c);
    }
    return b;
}

void BM_JsonRoundTrip64(benchmark::State& state) {
    const BenchBoard board = MakeBoard();
    for (auto _ : state) {
        std::string text = engine::json::ToJson(board);
        auto back = engine::json::FromJson<BenchBoard>(text);
        benchmark::DoNotOptimize(back);
        // Checks the parse result and the cell count, not the values of the fields.
        if (!back.ok() || back.value.cells.size() != 64) state.SkipWithError("round trip failed");
    }
    state.counters["bytes"] = static_cast<double>(engine::json::ToJson(board).size());
}
BENCHMARK(BM_JsonRoundTrip64)->Unit(benchmark::kMicrosecond);

void BM_JsonWrite64(benchmark::State& state) {
    const BenchBoard board = MakeBoard();
    for (auto _ : state) benchmark::DoNotOptimize(engine::json::ToJson(board));
}
BENCHMARK(BM_JsonWrite64)->Unit(benchmark::kMicrosecond);

void BM_JsonRead64(benchmark::State& state) {
    // The text is made once, outside the loop, so writing it does not count towards the reading
    // time.
    const std::string text = engine::json::ToJson(MakeBoard());
    for (auto _ : state) benchmark::DoNotOptimize(engine::json::FromJson<BenchBoard>(text));
}
BENCHMARK(BM_JsonRead64)->Unit(benchmark::kMicrosecond);

}  // namespace
