// The orders row. Goal: refreshing a full row (five cards of three wanted items each, half of them
// found) after a board check <= 50 us. The board view's own marking of the matching items is not
// part of it (no board view here).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "AllocationCounter.h"
#include "board/economy/EconomyController.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/model/GameplayInternalSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "game/scenes/TaskRowBuild.h"
#include "shell/orders/TaskViewController.h"
#include "shell/orders/TasksController.h"
#include "shell/orders/TasksDatabase.h"

using namespace tolvanne;

namespace {

// Builds the smallest scene that fills the row, then times UpdateTaskState alone. The order of the
// set-up matters: assets first, then the wired scene, a frame, the default orders, the items on
// the board, and a second frame before the row is checked.
void BM_RowRefreshFullRow(benchmark::State& state) {
    engine::Debug::SetEchoToStderr(false);
    engine::Screen::SetSize(1080, 1920);
    // Economy state is static and outlives the engine, so it is reset here and again at the end to
    // keep other benchmarks in the same process apart from this one.
    EconomyController::ResetStaticState();
    engine::Engine e;
    auto* design = e.CreateAsset<GameplayConfigurableSettings>("Design");
    for (std::int32_t t = 0; t < 4; ++t) {
        ItemTree tree;
        tree.treeID = t;
        // Tree 0 is not eligible for tasks; the orders below ask only for trees 1 to 3.
        tree.eligibleForTasks = t > 0;
        for (std::int32_t l = 0; l < 5; ++l) {
            Entity item;
            item.TreeID = t;
            item.NodeID = l;
            item.IsMergeable = true;
            item.Sprite = "item_" + std::to_string(t) + "_" + std::to_string(l);
            tree.itemSettings.push_back(item);
        }
        design->itemTrees.push_back(tree);
    }
    design->characters = {{"character_a", true, 1, 0}, {"character_b", false, 1, 1}};
    auto* internal = e.CreateAsset<GameplayInternalSettings>("Internal");
    internal->gridWidth = 7;
    internal->gridHeight = 9;
    auto* pool = e.CreateAsset<TasksDatabase>("Pool");
    TaskBatch batch;
    // Equal to the number of orders in the batch, so all five can be visible at once.
    batch.maximumTasksVisibleTogether = 5;
    for (std::int32_t i = 0; i < 5; ++i) {
        TaskData order;
        // Levels 1, 2 and 3 from three different trees, rotated by i: order 0 wants trees 1, 2, 3,
        // order 1 wants 2, 3, 1 and order 2 wants 3, 1, 2. Orders 3 and 4 repeat orders 0 and 1.
        order.requiredItems = {{1 + i % 3, 1}, {1 + (i + 1) % 3, 2}, {1 + (i + 2) % 3, 3}};
        order.rewardAmount = 25;
        batch.tasks.push_back(order);
    }
    pool->taskPool = {batch};

    // These components refer to one another, so they are added and have their fields set inside
    // one lifecycle batch, before the first frame runs.
    e.BeginLifecycleBatch();
    auto* board = engine::GameObject::Create("Board")->AddComponent<GameplayController>();
    board->configurableSettings = design;
    board->gameplayConfigurableSettings = design;
    board->settings = internal;
    auto* orders = engine::GameObject::Create("Orders")->AddComponent<TasksController>();
    orders->configurableSettings = design;
    orders->gameplayController = board;
    orders->tasksDatabase = pool;
    // A fixed seed, so random choices repeat from run to run.
    orders->random.InitState(5);
    auto* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::CanvasScaler>()->setReferenceResolution({1080, 1920});
    auto* screen = engine::GameObject::Create("BoardScreen", canvas->transform());
    auto* screenRect = screen->AddComponent<engine::RectTransform>();
    // Anchored to opposite corners of the parent, so the screen follows the canvas size.
    screenRect->setAnchorMin({0, 0});
    screenRect->setAnchorMax({1, 1});
    TaskViewController* row = TaskRowBuild::TaskRow(screen);
    row->gameplayController = board;
    row->configurableSettings = design;
    e.EndLifecycleBatch();
    e.RunFrame(1.0 / 60);
    // No save is loaded here, so the orders are started from their default state.
    orders->RecreateDefaultStateCloud();
    // The first and second wanted item of every order on the board.
    for (std::int32_t i = 0; i < 3; ++i) {
        // Levels 1 and 2 of trees 1 to 3: six items name the first two wants of all five orders,
        // because the orders only rotate the trees. Level 3 is not spawned, so cards show both
        // found and missing items.
        board->SpawnItem(1 + i, 1, false, i, 0, true, -1, -1);
        board->SpawnItem(1 + i, 2, false, i, 1, true, -1, -1);
    }
    // Gives the orders and the row a frame to take in the new items before the row is measured.
    e.RunFrame(1.0 / 60);
    // A shorter row would give a figure that looks better than a full one, so it is reported as an
    // error instead.
    if (row->taskViews().size() != 5) state.SkipWithError("the row holds no full row of cards");

    const auto& slots = orders->activeTasks();
    const auto& matching = orders->boardItemsMatchingTasks();
    // One call outside the count and the timing, so anything set up by a first refresh is not
    // charged to the loop.
    row->UpdateTaskState(slots, matching);
    const auto before = bench::AllocationCount();
    for (auto _ : state) {
        // The inputs stay the same from pass to pass, so this is the cost of refreshing a row
        // whose state has not changed.
        row->UpdateTaskState(slots, matching);
        benchmark::DoNotOptimize(row->taskViews().data());
    }
    // An average over all passes: a rare allocation shows as a small fraction, not as zero.
    state.counters["allocations_per_refresh"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
    EconomyController::ResetStaticState();
}
BENCHMARK(BM_RowRefreshFullRow)->Unit(benchmark::kMicrosecond);

}  // namespace
