#pragma once
#include <cstdint>
#include <vector>

#include "board/model/BubbleDataForTree.h"
#include "engine/io/JsonRecord.h"

namespace tolvanne {

// The remote record of bubbled copies (key "BubbleConfig").
struct BubbleData {
    std::int32_t defaultBubbleMinItemLevel = 0;
    std::int32_t bubbleTimerInSeconds = 0;
    std::int32_t maxCostOfBubbleInDiamondsToActivateRV = 0;
    std::vector<BubbleDataForTree> bubbleDataPerTree;  // indexed by tree id
    TOLVANNE_RECORD(BubbleData, defaultBubbleMinItemLevel, bubbleTimerInSeconds,
                    maxCostOfBubbleInDiamondsToActivateRV, bubbleDataPerTree)
};

}  // namespace tolvanne
