/*
 * Upgrades the board's saved records by one version step at a time. Each step reads the utility's
 * workspace into a typed record, changes it in memory and writes it back at the end, so a step
 * that returns early writes nothing. The two From1 steps renumber items through MigrateV1, while
 * LocalFrom2 looks items up in the configured trees and so relies on the numbers being the new
 * ones.
 */
#include "board/upgrades/BoardSaveUpgrades.h"

#include <algorithm>
#include <string>

#include "board/model/GameplayConfigurableSettings.h"
#include "board/upgrades/SaveLoadCompatibilityUtility.h"

namespace tolvanne {

namespace {

void Migrate(const SaveLoadCompatibilityUtility& utility, PersistentGridSlotData& cell) {
    const Vector2i moved = utility.MigrateV1({cell.treeID, cell.nodeID});
    cell.treeID = moved.x;
    cell.nodeID = moved.y;
}

}  // namespace

void BoardSaveUpgrades::CloudFrom1(SaveLoadCompatibilityUtility& utility) {
    CloudDataV1 record;
    if (!utility.ReadWorkspace(record)) return;
    for (PersistentGridSlotData& slot : record.additionalStorage) Migrate(utility, slot);
    utility.WriteWorkspace(record);
}

void BoardSaveUpgrades::LocalFrom1(SaveLoadCompatibilityUtility& utility) {
    LocalDataV1 record;
    if (!utility.ReadWorkspace(record)) return;
    for (PersistentGridSlotData& cell : record.gridSlotDatas) Migrate(utility, cell);
    // With a refill stamp of 100 and a timer start of 250, 250 is stored; the timer stamp itself
    // stays in the record.
    record.lastEnergyRefillTimestamp =
        std::max(record.lastEnergyRefillTimestamp, record.lastEnergyTimerStartTimestamp);
    utility.WriteWorkspace(record);
}

void BoardSaveUpgrades::LocalFrom2(SaveLoadCompatibilityUtility& utility) {
    const GameplayConfigurableSettings* settings = utility.configurableSettings.get();
    if (!settings) {
        utility.LogRecordKept("no item trees to refill the spawners from");
        return;
    }
    LocalDataV1 record;
    if (!utility.ReadWorkspace(record)) return;
    const auto& trees = settings->itemTrees;
    for (PersistentGridSlotData& cell : record.gridSlotDatas) {
        if (cell.treeID == -1) continue;
        // Tested left to right, so the tree index is proved before trees is indexed with it: with
        // 5 trees, tree 5 fails at 5 < 5 and trees[5] is not read.
        const bool known = cell.treeID >= 0 && static_cast<std::size_t>(cell.treeID) < trees.size() &&
                           cell.nodeID >= 0 &&
                           static_cast<std::size_t>(cell.nodeID) <
                               trees[static_cast<std::size_t>(cell.treeID)].itemSettings.size();
        if (!known) {
            // The board's rebuild skips such a cell; its record is kept as it was.
            utility.LogEntryKept("cell " + std::to_string(cell.gridSlotID) + " holds item (" +
                                 std::to_string(cell.treeID) + ", " + std::to_string(cell.nodeID) +
                                 "), which the item trees lack");
            continue;
        }
        const Entity& entity =
            trees[static_cast<std::size_t>(cell.treeID)].itemSettings[static_cast<std::size_t>(cell.nodeID)];
        cell.limitedSpawnUses = entity.LimitedSpawnUses;
        cell.availableItemsToSpawn = entity.MaxAvailableItemsToSpawn;
    }
    utility.WriteWorkspace(record);
}

}  // namespace tolvanne
