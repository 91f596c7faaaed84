/*
 * Declares the record that the remote override text is read into: a list of entries, each with an
 * order's ID, its reward and required items and a reward amount.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/model/Vector2iRecord.h"
#include "engine/core/Ref.h"
#include "engine/io/JsonRecord.h"
#include "framework/remoteconfig/ScriptableConfig.h"
#include "framework/utilities/grid/Vector2i.h"
#include "shell/orders/TasksDatabase.h"

namespace tolvanne {

// A new entry starts with ID 0, no items and no amount.
struct TaskOverrideEntry {
    std::int32_t taskID = 0;
    std::vector<Vector2i> rewardItems;
    std::vector<Vector2i> requiredItems;
    std::int32_t rewardAmount = 0;
    // A field added to the struct must be added to this list too, or it stays outside the record.
    TOLVANNE_RECORD(TaskOverrideEntry, taskID, rewardItems, requiredItems, rewardAmount)
};

struct TaskOverrideData {
    std::vector<TaskOverrideEntry> overrideTaskData;
    TOLVANNE_RECORD(TaskOverrideData, overrideTaskData)
};

// Remote per-order overrides. The record is read and kept; the pool takes nothing from it.
class TasksOverrideConfig : public ScriptableConfig<TaskOverrideData> {
public:
    using TaskData = TaskOverrideEntry;
    static constexpr const char* kAssetName = "Config/TasksOverrideConfig";

    engine::Ref<TasksDatabase> tasksDatabase;

    bool Deserialize(const std::string& text) override;
};

}  // namespace tolvanne
