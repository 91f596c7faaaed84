/*
 * Rebuilds the saved caps of the rewarded placements from the current ads configuration, whatever
 * the save held for them, and leaves the record's other keys as they were read.
 */
#include "board/upgrades/AdsCapsSaveUpgrades.h"

#include <nlohmann/json.hpp>

#include "board/upgrades/SaveLoadCompatibilityUtility.h"
#include "board/upgrades/SaveUpgradeJson.h"
#include "framework/ads/AdsController.h"

namespace tolvanne {

void AdsCapsSaveUpgrades::CloudFrom1(SaveLoadCompatibilityUtility& utility) {
    nlohmann::ordered_json record;
    if (!SaveUpgradeJson::Parse(utility, record)) return;
    nlohmann::ordered_json caps = nlohmann::ordered_json::array();
    if (const AdsConfig* config = AdsController::GetConfig()) {
        // The placements in the configuration's order; only those its name map holds.
        for (const RewardedAdSpotSettings& spot : config->ConfigData().rewardedAdSpotSettings) {
            // The list gives the order and the map gives the capacity; a listed name that the map
            // lacks gets no entry.
            const auto it = config->rewardedAdSpotSettings.find(spot.name);
            if (it == config->rewardedAdSpotSettings.end()) continue;
            caps.push_back({{"name", it->first}, {"cap", it->second.capacity}});
        }
    }
    // Replaces the old array whole; without a configuration it becomes empty.
    record["rewardedSpotCaps"] = std::move(caps);
    SaveUpgradeJson::Write(utility, record);
}

}  // namespace tolvanne
