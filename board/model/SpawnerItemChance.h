#pragma once
#include <cstdint>

#include "board/model/SlotState.h"
#include "engine/io/JsonRecord.h"

namespace tolvanne {

// A level of the tree chosen by a SpawnerTreeChance; probability in percent.
struct SpawnerItemChance {
    std::int32_t nodeID = 0;
    float probability = 0;
    SlotState slotState = SlotState::Unlocked;
    TOLVANNE_RECORD(SpawnerItemChance, nodeID, probability, slotState)
};

}  // namespace tolvanne
