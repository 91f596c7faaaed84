#pragma once
#include <cstdint>
#include <string_view>

#include "board/model/GeneralGameplaySettings.h"
#include "engine/io/JsonRecord.h"
#include "framework/remoteconfig/ScriptableConfig.h"

namespace tolvanne {

// The editor-set fields: board size, storage and energy regeneration.
struct GameplayInternalEditorFields {
    std::int32_t gridWidth = 7;
    std::int32_t gridHeight = 9;
    std::int32_t totalAdditionalStorageCapacity = 0;
    std::int32_t initialAdditonalStorageCapacity = 0;
    std::int32_t boardCurrencyAmount = 0;            // energy per regeneration period
    std::int32_t timeToRegenerateBoardCurrency = 0;  // seconds of one period
    TOLVANNE_RECORD(GameplayInternalEditorFields, gridWidth, gridHeight, totalAdditionalStorageCapacity,
                    initialAdditonalStorageCapacity, boardCurrencyAmount, timeToRegenerateBoardCurrency)
};

// The editor fields above, and the remote record of starting amounts and shop tuning.
class GameplayInternalSettings : public ScriptableConfig<GeneralGameplaySettings>,
                                 public GameplayInternalEditorFields {
public:
    static constexpr const char* kAssetName = "Config/GameplayInternalSettings";

    std::int32_t StartingCoins() const { return ConfigData().startingCoins; }
    std::int32_t StartingEnergy() const { return ConfigData().startingEnergy; }
    std::int32_t StartingGems() const { return ConfigData().startingGems; }
    std::int32_t StartingPetTickets() const { return ConfigData().startingPetTickets; }
    std::int32_t flashSaleRefreshInterval() const { return ConfigData().flashSaleRefreshInterval; }
    std::int32_t gemPackAdRefreshInterval() const { return ConfigData().gemPackAdRefreshInterval; }
    std::int32_t flashSaleLevelThreshold() const { return ConfigData().flashSaleLevelThreshold; }
    bool flashSaleIndicatorOnTasks() const { return ConfigData().flashSaleIndicatorOnTasks; }

    // The editor default record as JSON, for filling the remote value.
    void LogDefaultConfig() const;

    // The configuration asset's state plus the editor fields, from one content file.
    bool LoadEditorState(std::string_view resourceName);
};

}  // namespace tolvanne
