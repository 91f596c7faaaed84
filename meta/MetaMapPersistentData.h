#pragma once
#include <cstdint>
#include <vector>

#include "engine/io/JsonRecord.h"

namespace tolvanne {

// The meta map's cloud record, by global building id where it holds a list per building.
struct MetaMapPersistentData {
    std::int32_t version = 0;
    std::vector<std::int32_t> buildingLevels;
    std::vector<std::int32_t> buildingStyles;
    std::vector<std::int32_t> completedQuestsCounter;
    std::int32_t currentQuestBatchIndex = 0;
    std::int32_t currentMapIndex = 0;
    std::vector<std::int32_t> currentQuestChains;
    std::vector<bool> adStyleWasBuy;
    std::vector<bool> gemStyleWasBuy;
    TOLVANNE_RECORD(MetaMapPersistentData, version, buildingLevels, buildingStyles, completedQuestsCounter,
                    currentQuestBatchIndex, currentMapIndex, currentQuestChains, adStyleWasBuy,
                    gemStyleWasBuy)
};

}  // namespace tolvanne
