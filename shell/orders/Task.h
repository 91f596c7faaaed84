#pragma once
#include <algorithm>
#include <cstdint>

#include "engine/io/JsonRecord.h"
#include "shell/orders/TaskData.h"

namespace tolvanne {

// One order slot. An ID of 0 or less marks an empty slot.
struct Task {
    std::int32_t ID = 0;
    TaskData taskData;
    std::int32_t taskIndex = 0;        // within its batch; 0 for a generated order
    std::int32_t globalTaskIndex = 0;  // across the pool; 0 for a generated order
    bool isCurrencyCollected = false;  // coins paid, collect not finished yet

    TOLVANNE_RECORD(Task, ID, taskData, taskIndex, globalTaskIndex, isCurrencyCollected)

    bool IsEmpty() const { return ID <= 0; }
    // Every found flag set; an order without required items is always ready.
    bool IsReadyToComplete() const {
        const auto& flags = taskData.requiredItemsFoundOnBoard;
        if (flags.size() != taskData.requiredItems.size()) return taskData.requiredItems.empty();
        return std::all_of(flags.begin(), flags.end(), [](bool found) { return found; });
    }
};

}  // namespace tolvanne
