// A version-1 board local record of the full 63-cell board upgraded to the current version (both
// local steps: items moved between trees, then spawner uses and charges refilled from the
// templates). Goal: <= 1 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/ItemTree.h"
#include "board/upgrades/BoardSaveUpgrades.h"
#include "board/upgrades/SaveLoadCompatibilityUtility.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/io/JsonRecord.h"

using namespace tolvanne;

namespace {

// Holds what the benchmark reuses between passes: the finished version-1 text and the engine it
// was built under. The engine is a member rather than a constructor local, so the design asset and
// the utility component are still there when the upgrade runs.
struct Upgrades {
    engine::Engine engine;
    std::string record;

    Upgrades() {
        engine::Debug::SetEchoToStderr(false);
        auto* design = engine.CreateAsset<GameplayConfigurableSettings>("Design");
        // 38 trees of 13 levels, 494 templates in all. The indexes must cover each tree and level
        // named in kItems below, the highest being tree 18 and level 9.
        for (std::int32_t t = 0; t < 38; ++t) {
            ItemTree tree;
            tree.treeID = t;
            for (std::int32_t l = 0; l < 13; ++l) {
                Entity level;
                level.TreeID = t;
                level.NodeID = l;
                // The same uses and charges on every level, so the refill step finds non-zero
                // values whichever item a cell ends up with.
                level.LimitedSpawnUses = 5;
                level.MaxAvailableItemsToSpawn = 12;
                tree.itemSettings.push_back(level);
            }
            design->itemTrees.push_back(tree);
        }
        auto* utility = engine::GameObject::Create("SaveLoadCompatibilityUtility")
                            ->AddComponent<SaveLoadCompatibilityUtility>();
        utility->configurableSettings = design;

        // Every fourth cell empty; the others cycle through items that move and items that stay.
        BoardSaveUpgrades::LocalDataV1 local;
        local.version = 1;
        local.lastEnergyRefillTimestamp = 1'700'000'000;
        local.lastEnergyTimerStartTimestamp = 1'700'000'500;
        local.totalSpawnCount = 420;
        // Cells 0, 4, ... 60 stay empty, 16 of the 63, which leaves 47 with an item.
        for (std::int32_t i = 0; i < 63; ++i) {
            PersistentGridSlotData cell;
            cell.gridSlotID = i;
            // An empty cell keeps tree -1 and the defaults of its other fields.
            cell.treeID = -1;
            if (i % 4 != 0) {
                // Pairs of tree and level, picked by i % 5: cell 7 takes entry 2, level 4 of tree
                // 18. The step of 5 shares no factor with the empty step of 4, so no entry always
                // falls on an empty cell.
                static constexpr std::int32_t kItems[][2] = {{12, 9}, {13, 6}, {18, 4}, {3, 2}, {7, 5}};
                cell.treeID = kItems[i % 5][0];
                cell.nodeID = kItems[i % 5][1];
                cell.initialized = true;
                // The cell index makes each cell's times distinct, and the bases 100 apart keep
                // the three fields' ranges from meeting with 63 cells.
                cell.lastCooldownTimestamp = 1'700'000'100 + i;
                cell.lastRechargeTimestamp = 1'700'000'200 + i;
                cell.unlockStartTimestamp = 1'700'000'300 + i;
                // Below the templates' 12, so a refill has something to change.
                cell.availableItemsToSpawn = 3;
            }
            local.gridSlotDatas.push_back(cell);
        }
        record = engine::json::ToJson(local);
    }
};

void BM_BoardLocalRecordFromVersion1(benchmark::State& state) {
    Upgrades upgrades;
    for (auto _ : state) {
        // A fresh copy for each pass, so every pass upgrades version-1 text whatever the last one
        // left behind. The copy is inside the timed loop and counts in the figure.
        std::string text = upgrades.record;
        SaveLoadCompatibilityUtility::SaveUpgradeLocal("GameplayController", 1, 3, text);
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_BoardLocalRecordFromVersion1)->Unit(benchmark::kMicrosecond);

}  // namespace
