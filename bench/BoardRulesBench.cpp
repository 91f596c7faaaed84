// The board's rules on the 63-cell board with a listener on every event and the analytics gates
// off. Goals: a merge through TryMergeOrSwap (reveal, merge-reward search, bubble roll and
// placement) <= 5 us; a swap whose only empty cell is the far corner <= 5 us; a spawner tap rolling
// a tree-chance table and placing the item <= 5 us; the load-time energy catch-up from an empty
// wallet to 100 with its events <= 0.5 ms. Each measured step also puts the board back (one
// removal or move), which the figures include.
#include <benchmark/benchmark.h>

#include <memory>

#include "board/economy/BubbleController.h"
#include "board/economy/BubbleControllerProxy.h"
#include "board/economy/EconomyController.h"
#include "board/model/BubbleConfig.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/model/GameplayInternalSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/time/TimerController.h"

using namespace tolvanne;

namespace {

// Sets up a merge board with its wallet, timers and bubble quota in memory, then times four of the
// board's rules on it. The Rules constructor fills the assets from Template, wires the controllers
// to them and attaches the listeners last. A benchmark makes its own Rules, lays out cells through
// Put and At, and loops over one board call plus the steps that reset the board or wallet for the
// next pass. The wallet keeps static state, which the fixture clears at both ends of its life, so
// two Rules must not be alive together.
Entity Template(std::int32_t tree, std::int32_t level) {
    Entity e;
    e.TreeID = tree;
    e.NodeID = level;
    e.IsMergeable = true;
    e.Sprite = "item_" + std::to_string(tree) + "_" + std::to_string(level);
    // Tree 0 is the spawner tree, at all eight of its levels. Items of the other trees leave here
    // as plain mergeable items, so what a tap produces is never a spawner itself.
    if (tree != 0) return e;
    e.IsSpawner = true;
    e.SpawnCost = 1;
    // The current supply and its cap get the same huge value, so a long run of taps does not end
    // because the spawner has run out.
    e.AvailableItemsToSpawn = e.MaxAvailableItemsToSpawn = 1'000'000'000;
    e.SpawnerRechargeTimeSingle = 60;
    e.SpawnerRechargeTime = 600;
    // The two tree chances, 60 and 40, add up to 100, and so do the 60, 30 and 10 inside each
    // tree's own table.
    for (std::int32_t t : {1, 2})
        e.spawnerTreeChances.push_back({t,
                                        t == 1 ? 60.f : 40.f,
                                        {{0, 60.f, SlotState::Unlocked},
                                         {1, 30.f, SlotState::Unlocked},
                                         {2, 10.f, SlotState::Unlocked}}});
    return e;
}

// The engine is a member, so it is destroyed after the destructor body has run. The static wallet
// state is therefore reset while the objects still exist.
struct Rules {
    engine::Engine engine;
    GameplayController* board = nullptr;
    // Every listener adds one here, so raising an event costs a real call with a side effect.
    int heard = 0;

    Rules() {
        engine::Debug::SetEchoToStderr(false);
        // Clears what an earlier fixture in the same process left in the wallet's static state,
        // before a new wallet is created.
        EconomyController::ResetStaticState();
        // No analytics switches are handed to the board or the wallet: every gate is off.
        auto* design = engine.CreateAsset<GameplayConfigurableSettings>("Design");
        // 38 trees of 8 levels make 304 templates. The benchmarks rely on trees 0 to 30 being
        // there, and the bubble table below has to cover the same 38 trees.
        for (std::int32_t t = 0; t < 38; ++t) {
            ItemTree tree;
            tree.treeID = t;
            tree.eligibleToSpawnRewardOnMerge = true;
            for (std::int32_t l = 0; l < 8; ++l) tree.itemSettings.push_back(Template(t, l));
            design->itemTrees.push_back(tree);
        }
        // The merge benchmark finds the reward again by its tree number, 3. If this tree changes,
        // the clean-up loop there has to change with it.
        design->afterMergeRewardItemDefinition = {3, 0};
        // With the minimum at 0, no level is too low for a reward, so merging two level 0 items
        // qualifies.
        design->minLevelToSpawnRewardAfterMerge = 0;
        auto* internal = engine.CreateAsset<GameplayInternalSettings>("Internal");
        // The benchmarks turn a flat index into a cell with i % 7 and i / 7 and count to 63, so
        // these two sizes cannot change alone.
        internal->gridWidth = 7;
        internal->gridHeight = 9;
        internal->boardCurrencyAmount = 1;
        internal->timeToRegenerateBoardCurrency = 120;
        auto* bubbles = engine.CreateAsset<BubbleConfig>("Bubbles");
        BubbleData data;
        data.bubbleTimerInSeconds = 60;
        for (std::int32_t t = 0; t < 38; ++t) data.bubbleDataPerTree.push_back({t, 0, true, 0, 0, 50.f});
        bubbles->configData = bubbles->configDataDefault = data;

        // AddComponent comes before a component's fields are filled in, so all the wiring between
        // these objects has to be finished before the batch ends.
        engine.BeginLifecycleBatch();
        engine::GameObject::Create("Timers")->AddComponent<TimerController>();
        auto* walletObject = engine::GameObject::Create("Wallet");
        auto* wallet = walletObject->AddComponent<EconomyController>();
        wallet->gameplayInternalSettings = internal;
        auto* quotaObject = engine::GameObject::Create("Bubbles");
        auto* quota = quotaObject->AddComponent<BubbleController>();
        quota->bubbleConfig = bubbles;
        auto* bubbleProxy = quotaObject->AddComponent<BubbleControllerProxy>();
        board = engine::GameObject::Create("Board")->AddComponent<GameplayController>();
        board->configurableSettings = design;
        board->gameplayConfigurableSettings = design;
        board->settings = internal;
        board->bubbleConfig = bubbles;
        board->bubbleControllerProxy = bubbleProxy;
        engine.EndLifecycleBatch();
        wallet->RecreateDefaultStateCloud();
        quota->RecreateDefaultStateLocal();  // no allowance: every roll is refused at the quota
        // A fixed seed gives the same sequence of rolls in every run, which keeps the figures
        // comparable.
        board->random.InitState(11);
        // Attached last, so the set-up above is not counted in heard.
        Listen();
    }
    ~Rules() { EconomyController::ResetStaticState(); }

    // The lambdas capture this, so the fixture must stay where it was built for as long as the
    // board can raise events.
    void Listen() {
        GameplayController& b = *board;
        b.onItemSpawned.Add([this](const GridSlotData&, const GridSlotData&) { ++heard; });
        b.onItemSpawnedFromSpawner.Add(
            [this](const GridSlotData&, const GridSlotData&, SpawnSource) { ++heard; });
        b.onItemsMerged.Add([this](const GridSlotData&, const GridSlotData&, bool, bool) { ++heard; });
        b.onItemsSwapped.Add(
            [this](const GridSlotData&, const GridSlotData&, const GridSlotData&) { ++heard; });
        b.onItemRemovedFromBoard.Add([this](const GridSlotData&, ItemRemovalSource) { ++heard; });
        b.onSlotDataUpdated.Add([this](const GridSlotData&) { ++heard; });
        b.onSlotClicked.Add([this](const GridSlotData&) { ++heard; });
        b.onRewardInCollection.Add([this] { ++heard; });
        b.onBoardResourceRefill.Add([this](std::int32_t) { ++heard; });
        b.onBoardResourceFullyRestored.Add([this] { ++heard; });
        b.onBoardResourceTimerUpdate.Add([this](std::int32_t) { ++heard; });
    }
    // Returns a reference into the model's own grid. Writing through it skips the board's methods,
    // so no event is raised.
    GridSlotData& At(std::int32_t x, std::int32_t y) {
        return board->grid[GameplayController::GetFlatID(x, y)];
    }
    // Goes through SpawnItem instead of writing to the grid, so a Put inside a timed loop pays for
    // the board's full placement.
    void Put(std::int32_t tree, std::int32_t level, std::int32_t x, std::int32_t y) {
        board->SpawnItem(tree, level, false, x, y, true, -1, -1);
    }
};

void BM_MergeThroughTheDropRule(benchmark::State& state) {
    Rules r;
    // Hidden neighbours around the merge cell, some items elsewhere.
    for (auto [x, y] : {std::pair{3, 2}, {4, 3}, {3, 4}, {2, 3}}) {
        r.Put(5, 1, x, y);
        // The state is written after the item is placed, so the placement cannot overwrite it.
        r.At(x, y).SlotState = SlotState::Hidden;
    }
    for (std::int32_t i = 0; i < 63; i += 4)
        if (r.At(i % 7, i / 7).IsEmpty()) r.Put(6, 2, i % 7, i / 7);
    for (auto _ : state) {
        r.Put(1, 0, 0, 8);
        r.Put(1, 0, 3, 3);
        // The destination cell is passed first and the dragged cell second, as in the swap
        // benchmark.
        benchmark::DoNotOptimize(r.board->TryMergeOrSwap(r.At(3, 3), r.At(0, 8)));
        // Back: the merged item and its reward go, the neighbours hide again.
        r.board->RemoveItemFromBoard(GameplayController::GetFlatID(3, 3), ItemRemovalSource::Debug);
        // The board picks the reward's cell itself, so the whole grid is searched. The items
        // placed here belong to trees 1, 5 and 6, so tree 3 matches nothing but a reward.
        for (std::size_t i = 0; i < r.board->grid.size(); ++i)
            if (r.board->grid[i].Entity.TreeID == 3 && !r.board->grid[i].IsEmpty())
                r.board->RemoveItemFromBoard(static_cast<std::int32_t>(i), ItemRemovalSource::Debug);
        // The merge reveals these cells. Without hiding them again, only the first pass would
        // include the reveal.
        for (auto [x, y] : {std::pair{3, 2}, {4, 3}, {3, 4}, {2, 3}})
            r.At(x, y).SlotState = SlotState::Hidden;
    }
    state.SetLabel("includes two placements and the removals that put the board back");
}
BENCHMARK(BM_MergeThroughTheDropRule)->Unit(benchmark::kMicrosecond);

void BM_SwapWithTheOnlyEmptyCellInTheFarCorner(benchmark::State& state) {
    Rules r;
    // Fills cells 0 to 61 and leaves 62, which is (6, 8), empty. Cell 0 gets tree 1 level 0 and
    // cell 1 gets tree 2 level 1, so the drop swaps them instead of merging.
    for (std::int32_t i = 0; i < 62; ++i) r.Put(1 + i % 30, i % 7, i % 7, i / 7);
    const std::int32_t corner = 62, src = 1, dest = 0;
    for (auto _ : state) {
        // After the move back, the two items have traded cells, so passes alternate between two
        // layouts. The items still differ in both, and the corner is empty again each time.
        benchmark::DoNotOptimize(r.board->TryMergeOrSwap(r.board->grid[dest], r.board->grid[src]));
        // Back: the displaced item returns from the corner to the source cell.
        r.board->ReparentEntity(corner, src);
    }
}
BENCHMARK(BM_SwapWithTheOnlyEmptyCellInTheFarCorner)->Unit(benchmark::kMicrosecond);

void BM_SpawnerTapRollingATreeTable(benchmark::State& state) {
    Rules r;
    r.board->totalSpawnCount = 10;
    r.Put(0, 0, 3, 4);
    for (auto _ : state) {
        // A tap costs 1 energy, so refilling to 50 on every pass means a tap never fails for lack
        // of it.
        EconomyController::SetCurrency(CurrencyType::Energy, 50, "bench", false, false);
        benchmark::DoNotOptimize(r.board->TryPerformEntityAction(r.At(3, 4)));
        // The roll decides what appears and the board decides where, so every cell is searched.
        // The IsSpawner test keeps the tapped spawner in place.
        for (std::size_t i = 0; i < r.board->grid.size(); ++i)
            if (!r.board->grid[i].IsEmpty() && !r.board->grid[i].Entity.IsSpawner)
                r.board->RemoveItemFromBoard(static_cast<std::int32_t>(i), ItemRemovalSource::Debug);
    }
    state.SetLabel("includes an energy reset and the removal of the produced item");
}
BENCHMARK(BM_SpawnerTapRollingATreeTable)->Unit(benchmark::kMicrosecond);

void BM_LoadTimeEnergyCatchUpFromEmpty(benchmark::State& state) {
    Rules r;
    for (auto _ : state) {
        // Without this the first pass would leave the wallet full and later passes would have
        // nothing to catch up.
        EconomyController::SetCurrency(CurrencyType::Energy, 0, "bench", false, false);
        // At one unit per 120, an absence of 1,000,000 is worth 8,333 units, far more than the 100
        // the wallet fills to, so the catch-up ends at the cap and not for lack of time.
        r.board->CalculateOfflineEnergyRecharge(1'000'000);
    }
}
BENCHMARK(BM_LoadTimeEnergyCatchUpFromEmpty)->Unit(benchmark::kMicrosecond);

}  // namespace
