#pragma once
#include "board/model/SlotState.h"
#include "board/model/Vector2iRecord.h"
#include "engine/io/JsonRecord.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

// One item of the fixed sequence a spawner hands out first.
struct SpawnerPredefinedItem {
    Vector2i itemDefinition;  // (tree, level)
    SlotState slotState = SlotState::Unlocked;
    TOLVANNE_RECORD(SpawnerPredefinedItem, itemDefinition, slotState)
};

}  // namespace tolvanne
