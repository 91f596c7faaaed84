#pragma once
#include <cstdint>
#include <vector>

#include "engine/io/JsonRecord.h"

namespace tolvanne {

class SaveLoadCompatibilityUtility;

// The board's upgrade steps and the older record layouts they read and write.
class BoardSaveUpgrades {
public:
    // One board cell or storage slot as older releases wrote it.
    struct GridSlotRecord {
        std::int32_t gridSlotID = 0;
        std::int32_t treeID = 0;  // -1: an empty board cell
        std::int32_t nodeID = 0;
        bool initialized = false;
        bool isInBubble = false;
        std::int64_t BubbleTimestamp = 0;
        std::int32_t limitedSpawnUses = 0;
        std::int32_t slotState = 0;
        std::int32_t availableItemsToSpawn = 0;
        std::int64_t lastCooldownTimestamp = 0;
        bool isRecharging = false;
        std::int64_t lastRechargeTimestamp = 0;
        bool isUnlocking = false;
        bool isLocked = false;
        std::int64_t unlockStartTimestamp = 0;
        bool reservedForTask = false;
        TOLVANNE_RECORD(GridSlotRecord, gridSlotID, treeID, nodeID, initialized, isInBubble, BubbleTimestamp,
                        limitedSpawnUses, slotState, availableItemsToSpawn, lastCooldownTimestamp,
                        isRecharging, lastRechargeTimestamp, isUnlocking, isLocked, unlockStartTimestamp,
                        reservedForTask)
    };

    // A blocked area in cells.
    struct AreaRecord {
        float x = 0;
        float y = 0;
        float width = 0;
        float height = 0;
        TOLVANNE_RECORD(AreaRecord, x, y, width, height)
    };

    // The cloud record of version 1: no grid and no save stamp yet.
    struct CloudDataV1 {
        std::int32_t version = 0;
        std::vector<AreaRecord> blockedAreas;
        std::int32_t additionalStorageAvailableCapacity = 0;
        std::vector<GridSlotRecord> additionalStorage;
        TOLVANNE_RECORD(CloudDataV1, version, blockedAreas, additionalStorageAvailableCapacity,
                        additionalStorage)
    };

    // The local record of versions 1 and 2: no save stamp yet.
    struct LocalDataV1 {
        std::int32_t version = 0;
        std::vector<GridSlotRecord> gridSlotDatas;
        std::int64_t lastEnergyRefillTimestamp = 0;
        std::int32_t totalSpawnCount = 0;
        std::int32_t freeSpawnerSpeedUpTokenCount = 0;
        std::int32_t freeChestSpeedUpTokenCount = 0;
        std::int64_t lastEnergyTimerStartTimestamp = 0;
        TOLVANNE_RECORD(LocalDataV1, version, gridSlotDatas, lastEnergyRefillTimestamp, totalSpawnCount,
                        freeSpawnerSpeedUpTokenCount, freeChestSpeedUpTokenCount,
                        lastEnergyTimerStartTimestamp)
    };

    // Storage items move to their new trees; the text keeps only the version-1 layout.
    static void CloudFrom1(SaveLoadCompatibilityUtility& utility);
    // Board items move to their new trees; the energy refill stamp becomes the later of the two.
    static void LocalFrom1(SaveLoadCompatibilityUtility& utility);
    // Spawner uses and charges of every board item are refilled from its template.
    static void LocalFrom2(SaveLoadCompatibilityUtility& utility);
};

}  // namespace tolvanne
