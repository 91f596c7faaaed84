#pragma once
#include <cstdint>
#include <vector>

#include "board/model/PersistentGridSlotData.h"
#include "board/model/PersistentRect.h"
#include "engine/io/JsonRecord.h"

namespace tolvanne {

class SaveLoadCompatibilityUtility;

// The board's upgrade steps and the older record layouts they read and write. Cells and blocked
// areas kept the layout they have today.
class BoardSaveUpgrades {
public:
    // The cloud record of version 1: no grid and no save stamp yet.
    struct CloudDataV1 {
        std::int32_t version = 0;
        std::vector<PersistentRect> blockedAreas;
        std::int32_t additionalStorageAvailableCapacity = 0;
        std::vector<PersistentGridSlotData> additionalStorage;
        TOLVANNE_RECORD(CloudDataV1, version, blockedAreas, additionalStorageAvailableCapacity,
                        additionalStorage)
    };

    // The local record of versions 1 and 2: no save stamp yet.
    struct LocalDataV1 {
        std::int32_t version = 0;
        std::vector<PersistentGridSlotData> gridSlotDatas;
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
