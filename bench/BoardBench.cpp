// The board model's hot queries on the 63-cell board. Goals: GetEmptySlotCount and
// IsValidItemDefinition <= 0.1 us; GetNearestEmptySlot from a corner whose only empty cell is the
// opposite corner <= 2 us; SpawnItem then RemoveItemFromBoard of a spawner template with its choice
// tables, four listeners on each event, <= 5 us.
#include <benchmark/benchmark.h>

#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/model/GameplayInternalSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"

using namespace tolvanne;

namespace {

Entity Template(std::int32_t tree, std::int32_t level, bool spawner) {
    Entity e;
    e.TreeID = tree;
    e.NodeID = level;
    e.IsMergeable = true;
    e.Sprite = "item_" + std::to_string(tree) + "_" + std::to_string(level);
    // Plain items stop here, so only spawner templates carry the choice tables that make copying
    // them dearer.
    if (!spawner) return e;
    e.IsSpawner = true;
    e.SpawnCost = 1;
    e.AvailableItemsToSpawn = e.MaxAvailableItemsToSpawn = 12;
    e.SpawnTreeIDs = {1, 2};
    e.SpawnTreeChances = {60, 40};
    // Repeats the 60 and 40 weights given above and adds level weights of 60, 30 and 10 for each
    // tree. The two tables must be changed together to stay in step.
    for (std::int32_t t : {1, 2})
        e.spawnerTreeChances.push_back({t,
                                        t == 1 ? 60.f : 40.f,
                                        {{0, 60.f, SlotState::Unlocked},
                                         {1, 30.f, SlotState::Unlocked},
                                         {2, 10.f, SlotState::Unlocked}}});
    e.spawnerPredefinedItems = {{{1, 0}, SlotState::Unlocked}, {{2, 0}, SlotState::Unlocked}};
    return e;
}

// An engine with a 7 x 9 board model over 38 trees of 8 levels; tree 0 holds spawners.
struct Board {
    // Declared first, so it exists before the constructor's body creates assets and objects in it.
    engine::Engine engine;
    GameplayController* board = nullptr;

    Board() {
        engine::Debug::SetEchoToStderr(false);
        auto* design = engine.CreateAsset<GameplayConfigurableSettings>("Design");
        // Trees are added in id order, so a tree's place in the list equals its id. 38 trees of 8
        // levels make 304 templates.
        for (std::int32_t t = 0; t < 38; ++t) {
            ItemTree tree;
            tree.treeID = t;
            for (std::int32_t l = 0; l < 8; ++l) tree.itemSettings.push_back(Template(t, l, t == 0));
            design->itemTrees.push_back(tree);
        }
        auto* internal = engine.CreateAsset<GameplayInternalSettings>("Internal");
        internal->gridWidth = 7;
        internal->gridHeight = 9;
        internal->totalAdditionalStorageCapacity = 6;
        // Both settings are assigned before the batch ends, so the controller has its grid size
        // and trees by then.
        engine.BeginLifecycleBatch();
        board = engine::GameObject::Create("Board")->AddComponent<GameplayController>();
        board->configurableSettings = design;
        board->settings = internal;
        engine.EndLifecycleBatch();
    }
};

void BM_GetEmptySlotCount(benchmark::State& state) {
    Board b;
    // The index runs along rows of 7: 30 becomes column 2, row 4. Steps of 3 ask for 21 items,
    // leaving 42 of the 63 cells empty, so the count meets both kinds.
    for (std::int32_t i = 0; i < 63; i += 3) b.board->SpawnItem(1, 0, false, i % 7, i / 7, true, -1, -1);
    for (auto _ : state) benchmark::DoNotOptimize(b.board->GetEmptySlotCount());
}
BENCHMARK(BM_GetEmptySlotCount)->Unit(benchmark::kNanosecond);

void BM_IsValidItemDefinition(benchmark::State& state) {
    Board b;
    std::int32_t tree = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.board->IsValidItemDefinition(tree, 7));
        // 13 and 40 share no factor, so the ids 0, 13, 26, 39, 12 and so on pass through all 40
        // values before repeating. Ids 38 and 39 are the two outside the list.
        tree = (tree + 13) % 40;  // some outside the list
    }
}
BENCHMARK(BM_IsValidItemDefinition)->Unit(benchmark::kNanosecond);

void BM_GetNearestEmptySlotAcrossTheBoard(benchmark::State& state) {
    Board b;
    // Indexes 0 to 61 are filled, leaving index 62, which is column 62 % 7 = 6 and row 62 / 7 = 8.
    for (std::int32_t i = 0; i < 62; ++i) b.board->SpawnItem(1, 0, false, i % 7, i / 7, true, -1, -1);
    GridSlotData found;
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.board->GetNearestEmptySlot(0, 0, found));
        benchmark::DoNotOptimize(found);
    }
    // Checked once after the loop, on the last answer. Any other cell would mean the search did
    // not cross the whole board, and its time would not be the one wanted.
    if (found.Coordinates() != Vector2i(6, 8)) state.SkipWithError("the search found another cell");
}
BENCHMARK(BM_GetNearestEmptySlotAcrossTheBoard)->Unit(benchmark::kNanosecond);

void BM_SpawnAndRemoveASpawner(benchmark::State& state) {
    Board b;
    // The listeners add to this by reference, and it is read after the loop so that their work
    // counts as used.
    int heard = 0;
    for (int i = 0; i < 4; ++i) {
        b.board->onItemSpawned.Add([&](const GridSlotData& slot, const GridSlotData&) { heard += slot.x; });
        b.board->onItemRemovedFromBoard.Add(
            [&](const GridSlotData& slot, ItemRemovalSource) { heard += slot.y; });
        b.board->onRewardInCollection.Add([&] { ++heard; });
    }
    // Removal takes a flat id while spawning takes column and row, so both must name cell (3, 4).
    // It is worked out once, outside the timing.
    const std::int32_t cell = GameplayController::GetFlatID(3, 4);
    // Each pass removes what it spawned, so the next one finds the cell free and the board does
    // not fill up.
    for (auto _ : state) {
        b.board->SpawnItem(0, 2, false, 3, 4, false, -1, -1);
        b.board->RemoveItemFromBoard(cell, ItemRemovalSource::Debug);
    }
    benchmark::DoNotOptimize(heard);
}
BENCHMARK(BM_SpawnAndRemoveASpawner)->Unit(benchmark::kMicrosecond);

}  // namespace
