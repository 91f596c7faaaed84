#pragma once
#include <cstdint>
#include <vector>

#include "board/model/PersistentGridSlotData.h"
#include "board/model/PersistentRect.h"
#include "engine/io/JsonRecord.h"

namespace tolvanne {

// The board's record in the cloud snapshot: the cells as in the local record, plus what only the
// cloud keeps (blocked areas, storage).
struct PersistentCloudData {
    std::int32_t version = 0;
    std::vector<PersistentRect> blockedAreas;
    std::int32_t additionalStorageAvailableCapacity = 0;
    std::vector<PersistentGridSlotData> additionalStorage;  // every storage slot in index order
    std::vector<PersistentGridSlotData> gridSlotDatas;
    std::int64_t lastSave = 0;

    TOLVANNE_RECORD(PersistentCloudData, version, blockedAreas, additionalStorageAvailableCapacity,
                    additionalStorage, gridSlotDatas, lastSave)
};

}  // namespace tolvanne
