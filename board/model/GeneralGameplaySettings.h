/*
 * Groups the starting balances, the flash-sale tuning and the gem-pack ad interval in one plain
 * record whose fields start at zero or false.
 */
#pragma once
#include <cstdint>

#include "engine/io/JsonRecord.h"

namespace tolvanne {

// The remotely overridable part of the gameplay settings (key "GeneralGameplaySettings").
struct GeneralGameplaySettings {
    std::int32_t bubbleItemSpawnChance = 0;    // unused: bubbles are tuned by BubbleConfig
    std::int32_t bubbleTimerInSeconds = 0;     // unused
    std::int32_t bubbleMinimumQuestCount = 0;  // unused
    std::int32_t minItemLevel = 0;             // unused
    std::int32_t startingCoins = 0;
    std::int32_t startingEnergy = 0;
    std::int32_t startingGems = 0;
    std::int32_t startingPetTickets = 0;
    std::int32_t flashSaleRefreshInterval = 0;
    std::int32_t flashSaleLevelThreshold = 0;
    bool flashSaleIndicatorOnTasks = false;
    std::int32_t gemPackAdRefreshInterval = 0;

    // Lists the twelve fields by name, the unused ones too, so a renamed or added field has to
    // change here as well. A field left out of the list is not part of the record.
    TOLVANNE_RECORD(GeneralGameplaySettings, bubbleItemSpawnChance, bubbleTimerInSeconds,
                    bubbleMinimumQuestCount, minItemLevel, startingCoins, startingEnergy, startingGems,
                    startingPetTickets, flashSaleRefreshInterval, flashSaleLevelThreshold,
                    flashSaleIndicatorOnTasks, gemPackAdRefreshInterval)
};

}  // namespace tolvanne
