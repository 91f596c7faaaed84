#pragma once
#include "board/model/SlotState.h"
#include "board/model/Vector2iRecord.h"
#include "engine/io/JsonRecord.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

// A weighted whole item; probability as a fraction of 1.
struct SpawnerSpecificItemChance {
    Vector2i itemDefinition;
    float probability = 0;
    SlotState slotState = SlotState::Unlocked;
    TOLVANNE_RECORD(SpawnerSpecificItemChance, itemDefinition, probability, slotState)
};

}  // namespace tolvanne
