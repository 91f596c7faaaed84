#pragma once
#include <string_view>
#include <vector>

#include "engine/core/DataAsset.h"
#include "shell/orders/TaskBatch.h"

namespace tolvanne {

// The designed order pool, batches in order.
class TasksDatabase : public engine::DataAsset {
public:
    static constexpr const char* kAssetName = "Config/TasksDatabase";

    std::vector<TaskBatch> taskPool;

    // Reads {"taskPool": [...]} from the content file; false with an error line when it is
    // missing or unreadable (the pool stays as it was).
    bool Load(std::string_view resourceName);
};

}  // namespace tolvanne
