/*
 * Checks the saved map index against the configured maps, then trims the record to the keys of its
 * layout. Without settings or readable text nothing is written; an empty map list or an unusable
 * index only skips the check, and the trimmed record is still written.
 */
#include "board/upgrades/MetaMapSaveUpgrades.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "board/model/GameplayConfigurableSettings.h"
#include "board/upgrades/SaveLoadCompatibilityUtility.h"
#include "board/upgrades/SaveUpgradeJson.h"

namespace tolvanne {

void MetaMapSaveUpgrades::CloudFrom3(SaveLoadCompatibilityUtility& utility) {
    GameplayConfigurableSettings* settings = utility.configurableSettings.get();
    if (!settings) {
        utility.LogRecordKept("no maps to check the map index against");
        return;
    }
    nlohmann::ordered_json text;
    if (!SaveUpgradeJson::Parse(utility, text)) return;
    const auto& maps = settings->Map();
    const auto index = text.find("currentMapIndex");
    if (maps.empty()) {
        utility.LogEntryKept("no maps are configured, so the map index is not checked");
    } else if (index == text.end() || !index->is_number_integer()) {
        utility.LogEntryKept("the map index is missing or not a whole number");
    } else {
        const auto last = static_cast<std::int64_t>(maps.size()) - 1;
        // Compared in the type the JSON number holds, since an unsigned value above the signed
        // 64-bit range would not survive a signed read. With 3 maps last is 2, so index 5 is
        // beyond.
        const bool beyond = index->is_number_unsigned()
                                ? index->get<std::uint64_t>() > static_cast<std::uint64_t>(last)
                                : index->get<std::int64_t>() > last;
        if (beyond) {
            *index = last;
            // Set after the index, because adding a missing key to an ordered_json can invalidate
            // the iterator.
            text["currentQuestBatchIndex"] = static_cast<std::int64_t>(maps.back()->questBatches.size()) - 1;
        }
    }
    const auto record = SaveUpgradeJson::KeepKeys(
        text,
        {"version", "buildingLevels", "buildingStyles", "completedQuestsCounter", "currentQuestBatchIndex",
         "currentMapIndex", "currentQuestChains", "adStyleWasBuy", "gemStyleWasBuy"});
    SaveUpgradeJson::Write(utility, record);
}

}  // namespace tolvanne
