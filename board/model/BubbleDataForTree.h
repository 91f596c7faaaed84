#pragma once
#include <cstdint>

#include "engine/io/JsonRecord.h"

namespace tolvanne {

// Bubble tuning of one tree.
struct BubbleDataForTree {
    std::int32_t treeId = 0;  // informative: lookups use the position in the list
    std::int32_t maxSpawnPerDay = 0;
    bool enable = false;
    std::int32_t minimumLevel = 0;                        // completed quests needed
    std::int32_t overridenMinimumItemLevelForBubble = 0;  // 0 or less: the default minimum applies
    float bubbleItemSpawnChance = 0;                      // percent per merge
    TOLVANNE_RECORD(BubbleDataForTree, treeId, maxSpawnPerDay, enable, minimumLevel,
                    overridenMinimumItemLevelForBubble, bubbleItemSpawnChance)
};

}  // namespace tolvanne
