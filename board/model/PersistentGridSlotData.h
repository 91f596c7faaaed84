#pragma once
#include <cstdint>

#include "engine/io/JsonRecord.h"

namespace tolvanne {

// One board cell or storage slot in the board's records.
struct PersistentGridSlotData {
    std::int32_t gridSlotID = 0;  // flat cell index; a storage slot's index
    std::int32_t treeID = 0;      // -1: an empty board cell (storage slots always write the tree)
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

    TOLVANNE_RECORD(PersistentGridSlotData, gridSlotID, treeID, nodeID, initialized, isInBubble,
                    BubbleTimestamp, limitedSpawnUses, slotState, availableItemsToSpawn,
                    lastCooldownTimestamp, isRecharging, lastRechargeTimestamp, isUnlocking, isLocked,
                    unlockStartTimestamp, reservedForTask)
};

}  // namespace tolvanne
