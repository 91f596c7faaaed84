/*
 * Pairs a time stamp with a list of 32-bit counts as one JSON record; unloaded, they are zero and
 * empty.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "engine/io/JsonRecord.h"

namespace tolvanne {

// The daily bubble quota's local record.
struct BubbleControllerPersistentData {
    std::int64_t timeStampFromLastActivity = 0;
    std::vector<std::int32_t> bubbleLeftForTreesForCurrentDay;
    TOLVANNE_RECORD(BubbleControllerPersistentData, timeStampFromLastActivity,
                    bubbleLeftForTreesForCurrentDay)
};

}  // namespace tolvanne
