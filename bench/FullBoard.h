// A full 63-cell board for the benchmarks of its records and saves: spawners with charges, chests
// unlocking, bubbled items, plain items, two blocked areas and 6 full storage slots, on an engine
// with the timers and the wallet. `local` and `cloud` hold its records as captured at the start.
#pragma once
#include <string>

#include "board/economy/EconomyController.h"
#include "board/model/BubbleConfig.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/model/GameplayInternalSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/time/TimerController.h"

namespace benchboard {

using namespace tolvanne;

// Builds a deterministic full board: Template makes a spawner for tree 0, a locked chest with
// three uses for tree 1 and a plain mergeable item for any other tree. The constructor creates the
// settings assets, then the components in one lifecycle batch, then fills cells, blocked areas and
// storage, and captures both records last. The economy's static state is reset on construction and
// on destruction, so two of these boards should not be alive at the same time.
inline Entity Template(std::int32_t tree, std::int32_t level) {
    Entity e;
    e.TreeID = tree;
    e.NodeID = level;
    e.IsMergeable = true;
    e.Sprite = "item_" + std::to_string(tree) + "_" + std::to_string(level);
    if (tree == 0) {
        e.IsSpawner = true;
        e.SpawnCost = 1;
        e.AvailableItemsToSpawn = e.MaxAvailableItemsToSpawn = 12;
        e.SpawnerRechargeTimeSingle = 60;
        e.SpawnerRechargeTime = 600;
        e.spawnerTreeChances.push_back({1, 100.f, {{0, 100.f, SlotState::Unlocked}}});
    } else if (tree == 1) {
        e.IsMergeable = false;
        e.IsSpawner = true;
        e.LimitedSpawn = true;
        e.LimitedSpawnUses = 3;
        e.IsLocked = true;
        e.UnlockTime = 3600;
        e.spawnerPredefinedItems = {{{2, 0}, SlotState::Unlocked}};
    }
    return e;
}

struct FullBoard {
    // Declared first, so it is destroyed after the other members; board points to a component
    // created on this engine and must not be used beyond its life.
    engine::Engine engine;
    GameplayController* board = nullptr;
    std::string local;
    std::string cloud;

    FullBoard() {
        engine::Debug::SetEchoToStderr(false);
        // Done before the wallet component exists, so it starts without static state from an
        // earlier board; the destructor does the same for whatever runs next.
        EconomyController::ResetStaticState();
        auto* design = engine.CreateAsset<GameplayConfigurableSettings>("Design");
        // 38 trees of 8 levels give 304 templates. The fill below reaches tree 32 and level 7 at
        // most, so each pair it asks for exists.
        for (std::int32_t t = 0; t < 38; ++t) {
            ItemTree tree;
            tree.treeID = t;
            for (std::int32_t l = 0; l < 8; ++l) tree.itemSettings.push_back(Template(t, l));
            design->itemTrees.push_back(tree);
        }
        auto* internal = engine.CreateAsset<GameplayInternalSettings>("Internal");
        internal->gridWidth = 7;
        internal->gridHeight = 9;
        internal->totalAdditionalStorageCapacity = 6;
        internal->initialAdditonalStorageCapacity = 6;
        internal->boardCurrencyAmount = 1;
        internal->timeToRegenerateBoardCurrency = 120;
        auto* bubbles = engine.CreateAsset<BubbleConfig>("Bubbles");
        BubbleData data;
        // Taken as seconds this is over 31 years, so no bubble runs out during a benchmark.
        data.bubbleTimerInSeconds = 1'000'000'000;
        bubbles->configData = bubbles->configDataDefault = data;

        engine.BeginLifecycleBatch();
        engine::GameObject::Create("Timers")->AddComponent<TimerController>();
        auto* wallet = engine::GameObject::Create("Wallet")->AddComponent<EconomyController>();
        wallet->gameplayInternalSettings = internal;
        auto* boardObject = engine::GameObject::Create("Board");
        board = boardObject->AddComponent<GameplayController>();
        board->configurableSettings = design;
        board->gameplayConfigurableSettings = design;
        board->settings = internal;
        board->bubbleConfig = bubbles;
        board->saveLoader = boardObject->AddComponent<SaveLoadProxy>();
        engine.EndLifecycleBatch();
        wallet->RecreateDefaultStateCloud();

        // Every cell full: spawners part-way through their charges, chests unlocking, bubbles,
        // plain items; two blocked areas; every storage slot full.
        for (std::int32_t i = 0; i < 63; ++i) {
            // Cells are numbered row by row, seven to a row: i = 45 gives x = 3, y = 6. The direct
            // writes to grid[i] below rely on the board using this same order.
            const std::int32_t x = i % 7, y = i / 7;
            // The remainder splits the 63 cells into 16 spawners, 16 chests, 16 bubbles and 15
            // plain items.
            switch (i % 4) {
                case 0:
                    board->SpawnItem(0, i % 8, false, x, y, true, -1, -1);
                    // Three of the template's 12 charges remain, and a cooldown start is set, so
                    // the spawner has a part-used state to record.
                    board->grid[static_cast<std::size_t>(i)].Entity.AvailableItemsToSpawn = 3;
                    board->grid[static_cast<std::size_t>(i)].Entity.CooldownStartTimestamp = 1'000;
                    break;
                case 1:
                    board->SpawnItem(1, 0, false, x, y, true, -1, -1);
                    board->grid[static_cast<std::size_t>(i)].Entity.IsUnlocking = true;
                    // Each chest gets its own start: 3'999'999'900 for i = 1 down to 3'999'993'900
                    // for i = 61. The literal is too large for a 32-bit int, so the subtraction is
                    // done in a wider type.
                    board->grid[static_cast<std::size_t>(i)].Entity.UnlockstartTimestamp =
                        4'000'000'000 - 100 * i;
                    break;
                case 2:
                    // The offset of 2 keeps clear of the spawner and chest trees: i = 62 gives
                    // tree 4, level 6.
                    board->SpawnItem(2 + i % 30, i % 8, true, x, y, true, -1, -1);
                    break;
                default:
                    board->SpawnItem(3 + i % 30, i % 8, false, x, y, true, -1, -1);
            }
        }
        board->AddBlockedArea({0, 7, 7, 2});
        board->AddBlockedArea({5, 0, 2, 1});
        for (std::int32_t i = 0; i < 6; ++i) {
            GridSlotData& slot = board->additionalStorage[static_cast<std::size_t>(i)];
            // Trees 4 to 9 at levels 0 to 5, all plain items. The slots are written directly
            // instead of through a board call, so Initialized here and the item count after the
            // loop have to be set by hand.
            slot = GridSlotData(i, 0, SlotState::Unlocked, false, Entity::FromTemplate(Template(4 + i, i)));
            slot.Entity.Initialized = true;
        }
        board->itemsInAdditionalStorage = 6;
        // Captured last, once cells, areas, storage and the storage count agree; a change made
        // after this would be missing from both strings.
        board->CaptureLocalState(local);
        board->CaptureCloudState(cloud);
    }
    ~FullBoard() { EconomyController::ResetStaticState(); }
};

}  // namespace benchboard
