#pragma once
#include <cstdint>
#include <vector>

#include "board/model/PersistentGridSlotData.h"
#include "engine/io/JsonRecord.h"

namespace tolvanne {

// The board's record in the device snapshot.
struct PersistentLocalData {
    std::int32_t version = 0;
    std::vector<PersistentGridSlotData> gridSlotDatas;  // every cell in index order
    std::int64_t lastEnergyRefillTimestamp = 0;         // always written as 0
    std::int32_t totalSpawnCount = 0;
    std::int32_t freeSpawnerSpeedUpTokenCount = 0;
    std::int32_t freeChestSpeedUpTokenCount = 0;
    std::int64_t lastEnergyTimerStartTimestamp = 0;
    std::int64_t lastSave = 0;

    TOLVANNE_RECORD(PersistentLocalData, version, gridSlotDatas, lastEnergyRefillTimestamp, totalSpawnCount,
                    freeSpawnerSpeedUpTokenCount, freeChestSpeedUpTokenCount, lastEnergyTimerStartTimestamp,
                    lastSave)
};

}  // namespace tolvanne
