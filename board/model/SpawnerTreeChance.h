#pragma once
#include <cstdint>
#include <vector>

#include "board/model/SpawnerItemChance.h"
#include "engine/io/JsonRecord.h"

namespace tolvanne {

// A weighted tree (probability in percent), then a weighted level inside it.
struct SpawnerTreeChance {
    std::int32_t treeID = 0;
    float probability = 0;
    std::vector<SpawnerItemChance> itemChances;
    TOLVANNE_RECORD(SpawnerTreeChance, treeID, probability, itemChances)
};

}  // namespace tolvanne
