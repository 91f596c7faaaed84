/*
 * Loads the order pool from a JSON resource, parsing into a separate record that replaces the pool
 * only after both the read and the parse have succeeded.
 */
#include "shell/orders/TasksDatabase.h"

#include <string>

#include "engine/diag/Debug.h"
#include "engine/io/Resources.h"

namespace tolvanne {

namespace {
// The field name is also the key expected at the top level of the JSON.
struct PoolFile {
    std::vector<TaskBatch> taskPool;
    TOLVANNE_RECORD(PoolFile, taskPool)
};
}  // namespace

bool TasksDatabase::Load(std::string_view resourceName) {
    const auto text = engine::Resources::LoadText(resourceName);
    if (!text) {
        engine::Debug::LogError("[TasksDatabase] Missing order pool " + std::string(resourceName));
        return false;
    }
    auto read = engine::json::FromJson<PoolFile>(*text);
    if (!read.ok()) {
        engine::Debug::LogError("[TasksDatabase] Unreadable order pool " + std::string(resourceName) + ": " +
                                read.error());
        return false;
    }
    taskPool = std::move(read.value.taskPool);
    return true;
}

}  // namespace tolvanne
