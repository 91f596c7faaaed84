/*
 * Trims the saved orders to the keys of their layout, level by level, and renumbers the required
 * items and the reward item of each task. Parts of an unexpected type are left as they are, and
 * the whole record is written once at the end.
 */
#include "board/upgrades/OrdersSaveUpgrades.h"

#include <nlohmann/json.hpp>
#include <string>

#include "board/upgrades/SaveLoadCompatibilityUtility.h"
#include "board/upgrades/SaveUpgradeJson.h"

namespace tolvanne {

void OrdersSaveUpgrades::CloudFrom1(SaveLoadCompatibilityUtility& utility) {
    nlohmann::ordered_json text;
    if (!SaveUpgradeJson::Parse(utility, text)) return;
    auto record = SaveUpgradeJson::KeepKeys(
        text, {"version", "tasks", "currentTaskIndex", "currentTaskBatchIndex", "currentTaskGlobalIndex"});
    if (record.contains("tasks") && record["tasks"].is_array()) {
        auto& tasks = record["tasks"];
        for (std::size_t i = 0; i < tasks.size(); ++i) {
            if (!tasks[i].is_object()) continue;
            // The task is replaced before a reference to its taskData is taken below; a reference
            // taken earlier would point into the old value.
            tasks[i] = SaveUpgradeJson::KeepKeys(
                tasks[i], {"ID", "taskData", "taskIndex", "globalTaskIndex", "isCurrencyCollected"});
            // A task without a taskData object has no items to move, but has already been trimmed.
            if (!tasks[i].contains("taskData") || !tasks[i]["taskData"].is_object()) continue;
            auto& data = tasks[i]["taskData"];
            data = SaveUpgradeJson::KeepKeys(data, {"requiredItemsFoundOnBoard", "requiredItems",
                                                    "rewardAmount", "rewardItem", "characterID", "mapID"});
            // Start of the place names handed to MigrateItem, as in
            // tasks[0].taskData.requiredItems[1].
            const std::string where = "tasks[" + std::to_string(i) + "].taskData";
            if (data.contains("requiredItems") && data["requiredItems"].is_array()) {
                auto& items = data["requiredItems"];
                for (std::size_t k = 0; k < items.size(); ++k)
                    SaveUpgradeJson::MigrateItem(utility, items[k],
                                                 where + ".requiredItems[" + std::to_string(k) + "]");
            }
            if (data.contains("rewardItem"))
                SaveUpgradeJson::MigrateItem(utility, data["rewardItem"], where + ".rewardItem");
        }
    }
    SaveUpgradeJson::Write(utility, record);
}

}  // namespace tolvanne
