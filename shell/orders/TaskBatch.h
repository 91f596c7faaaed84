#pragma once
#include <cstdint>
#include <vector>

#include "engine/io/JsonRecord.h"
#include "shell/orders/TaskData.h"

namespace tolvanne {

// One batch of the designed pool: its orders in hand-out order and the slots it runs with.
struct TaskBatch {
    std::int32_t maximumTasksVisibleTogether = 1;  // capped at 5 by the orders model
    std::vector<TaskData> tasks;

    TOLVANNE_RECORD(TaskBatch, maximumTasksVisibleTogether, tasks)
};

}  // namespace tolvanne
