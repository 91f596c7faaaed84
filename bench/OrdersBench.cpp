// The orders. Goals: the board check on a full 64-cell board with a full row of three-item orders
// <= 5 us and no allocation after the first check; generating one order from a board of spawners
// <= 20 us; reading a ten-entry reward string <= 5 us.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "board/economy/EconomyController.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/model/GameplayInternalSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/utilities/SpriteDatabase.h"
#include "shell/orders/TasksController.h"
#include "shell/orders/TasksDatabase.h"
#include "shell/orders/TasksGenerator.h"
#include "shell/utilities/StringToItem.h"

using namespace tolvanne;

namespace {

// Ten item trees, a filled 8 x 8 board and a row of five orders, built afresh for each benchmark
// that needs them.
struct Orders {
    engine::Engine engine;
    GameplayConfigurableSettings* design = nullptr;
    GameplayController* board = nullptr;
    TasksController* orders = nullptr;

    Orders() {
        engine::Debug::SetEchoToStderr(false);
        // The economy keeps static state that outlives an engine, so it is reset here and again in
        // the destructor.
        EconomyController::ResetStaticState();
        design = engine.CreateAsset<GameplayConfigurableSettings>("Design");
        for (std::int32_t t = 0; t < 10; ++t) {
            ItemTree tree;
            tree.treeID = t;
            // Tree 0 is kept out of the orders: its eight nodes are the spawners, and each of them
            // lists trees 1 to 9.
            tree.eligibleForTasks = t > 0;
            for (std::int32_t l = 0; l < 8; ++l) {
                Entity e;
                e.TreeID = t;
                e.NodeID = l;
                e.IsMergeable = true;
                if (t == 0) {
                    e.IsSpawner = true;
                    e.SpawnTreeIDs = {1, 2, 3, 4, 5, 6, 7, 8, 9};
                }
                tree.itemSettings.push_back(e);
            }
            design->itemTrees.push_back(tree);
        }
        auto* internal = engine.CreateAsset<GameplayInternalSettings>("Internal");
        internal->gridWidth = 8;
        internal->gridHeight = 8;
        auto* pool = engine.CreateAsset<TasksDatabase>("Pool");
        TaskBatch batch;
        batch.maximumTasksVisibleTogether = 5;
        for (std::int32_t i = 0; i < 5; ++i) {
            TaskData order;
            // The first and third items are the same, so an order needs two of one kind. Order 0
            // asks for tree 1, node 2 twice and tree 2, node 3 once.
            order.requiredItems = {{1 + i, 2}, {2 + i, 3}, {1 + i, 2}};
            order.rewardAmount = 10;
            batch.tasks.push_back(order);
        }
        pool->taskPool = {batch};

        engine.BeginLifecycleBatch();
        board = engine::GameObject::Create("Board")->AddComponent<GameplayController>();
        board->configurableSettings = design;
        board->gameplayConfigurableSettings = design;
        board->settings = internal;
        orders = engine::GameObject::Create("Orders")->AddComponent<TasksController>();
        orders->configurableSettings = design;
        orders->gameplayController = board;
        orders->tasksDatabase = pool;
        // A fixed seed keeps the controller's random choices the same from run to run.
        orders->random.InitState(5);
        engine.EndLifecycleBatch();
        for (std::int32_t i = 0; i < 64; ++i) {
            // Column 0 holds the eight spawners and the other cells take trees 1 to 9 at nodes 0
            // to 4. For i = 9 that is tree 1, node 4 at cell (1, 1). Some orders find both copies
            // of their repeated item and others do not: tree 3, node 2 comes up at i = 2 and i =
            // 47, but tree 1, node 2 just at i = 27.
            const std::int32_t tree = i % 8 == 0 ? 0 : 1 + i % 9;
            board->SpawnItem(tree, i % 5, false, i % 8, i / 8, true, -1, -1);
        }
        // The orders start from their default state once the board is full.
        orders->RecreateDefaultStateCloud();
    }
    ~Orders() { EconomyController::ResetStaticState(); }
};

void BM_BoardCheckFullBoardFullRow(benchmark::State& state) {
    Orders o;
    o.orders->CheckStateOfBoard();  // the first check may size the lists
    // Read after the warm-up check, so the setup and the first sizing of the lists do not count
    // towards the allocations per check.
    const auto before = bench::AllocationCount();
    for (auto _ : state) {
        o.orders->CheckStateOfBoard();
        benchmark::DoNotOptimize(o.orders->activeTasks().data());
    }
    state.counters["allocations_per_check"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BoardCheckFullBoardFullRow);

void BM_GenerateOneOrder(benchmark::State& state) {
    Orders o;
    // The generator lives outside the loop, so successive orders draw on one continuing sequence
    // that is the same in each run.
    engine::RandomGenerator random(3);
    std::int32_t target = 10;
    for (auto _ : state) {
        Task task = TasksGenerator::GenerateTask(&o.board->grid, o.design->itemTrees, target, 50, random);
        benchmark::DoNotOptimize(task.taskData.requiredItems.data());
        // The target runs from 10 to 99 and starts again, so the average covers 90 different
        // targets instead of one.
        target = target == 99 ? 10 : target + 1;
    }
}
BENCHMARK(BM_GenerateOneOrder);

void BM_ReadTenEntryRewardString(benchmark::State& state) {
    engine::Engine engine;
    engine::Debug::SetEchoToStderr(false);
    engine.BeginLifecycleBatch();
    auto* db = engine::GameObject::Create("Sprites")->AddComponent<SpriteDatabase>();
    // The names cover the ten entries of the text below, where coin and gem occur twice. The
    // sprites are null, as the benchmark reads the list and draws nothing.
    for (const char* name : {"coin", "gem", "energy", "ticket", "infinity_energy", "3:5", "7:1", "2:4"})
        db->spritesList.emplace_back(name, nullptr);
    engine.EndLifecycleBatch();
    // The entries mix named rewards with ones that start with a number pair. Of those, 7:1 has no
    // third number, while 3:5:2 and 2:4:3 do.
    const std::string text =
        "coin:250;3:5:2;gem:10;7:1;energy:5;ticket:3;infinity_energy:600;2:4:3;coin:9;gem:1";
    for (auto _ : state) {
        auto rewards = StringToItem::ReturnItemList(text);
        benchmark::DoNotOptimize(rewards.data());
    }
}
BENCHMARK(BM_ReadTenEntryRewardString);

}  // namespace
