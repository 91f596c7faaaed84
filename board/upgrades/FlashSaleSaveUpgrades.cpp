/*
 * Trims the flash sale's saved JSON to the keys of its layout and renumbers the items inside it.
 * The work goes from the outside in: the record first, then each offered item's state, then the ad
 * item's state, with one write at the end.
 */
#include "board/upgrades/FlashSaleSaveUpgrades.h"

#include <nlohmann/json.hpp>
#include <string>

#include "board/upgrades/SaveLoadCompatibilityUtility.h"
#include "board/upgrades/SaveUpgradeJson.h"

namespace tolvanne {

void FlashSaleSaveUpgrades::CloudFrom1(SaveLoadCompatibilityUtility& utility) {
    nlohmann::ordered_json text;
    if (!SaveUpgradeJson::Parse(utility, text)) return;
    auto record = SaveUpgradeJson::KeepKeys(text, {"version", "lastRefreshTimestamp", "flashSaleItemStates",
                                                   "flashSaleAdItemState", "isFlashSaleTutorialAvailable"});
    // The contains test comes first because operator[] on a missing key would add it to the record
    // as null.
    if (record.contains("flashSaleItemStates") && record["flashSaleItemStates"].is_array()) {
        auto& states = record["flashSaleItemStates"];
        for (std::size_t i = 0; i < states.size(); ++i) {
            // An entry that is not an object has no keys to trim and stays in place, so the other
            // entries keep their positions.
            if (!states[i].is_object()) continue;
            states[i] = SaveUpgradeJson::KeepKeys(
                states[i], {"available", "price", "itemDefinition", "isAvailableForRV", "minRequiredLevel"});
            // The last argument names the item's place, such as
            // flashSaleItemStates[2].itemDefinition for the third entry.
            if (states[i].contains("itemDefinition"))
                SaveUpgradeJson::MigrateItem(utility, states[i]["itemDefinition"],
                                             "flashSaleItemStates[" + std::to_string(i) + "].itemDefinition");
        }
    }
    if (record.contains("flashSaleAdItemState") && record["flashSaleAdItemState"].is_object()) {
        auto& ad = record["flashSaleAdItemState"];
        ad = SaveUpgradeJson::KeepKeys(ad, {"itemDefinition", "available"});
        if (ad.contains("itemDefinition"))
            SaveUpgradeJson::MigrateItem(utility, ad["itemDefinition"],
                                         "flashSaleAdItemState.itemDefinition");
    }
    SaveUpgradeJson::Write(utility, record);
}

}  // namespace tolvanne
