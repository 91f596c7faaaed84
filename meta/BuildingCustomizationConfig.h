#pragma once
#include <cstdint>
#include <vector>

#include "engine/io/JsonRecord.h"
#include "framework/remoteconfig/ScriptableConfig.h"

namespace tolvanne {

// How a style option is paid; its value is also the style id it stands for by default.
enum class CustomizationType : std::int32_t { ForFree = 0, ForAd = 1, ForDiamonds = 2 };

struct CustomizationOptionData {
    CustomizationType customizationType = CustomizationType::ForFree;
    std::int32_t styleId = 0;
    TOLVANNE_RECORD(CustomizationOptionData, customizationType, styleId)
};

// The style options of one building (map id, building index within the map).
struct BuildingCustomizationData {
    std::int32_t mapId = 0;
    std::int32_t buildingId = 0;
    std::int32_t amountOfDiamondsRequired = 0;                  // negative: the gem option shows as free
    std::vector<CustomizationOptionData> customizationOptions;  // in button order
    TOLVANNE_RECORD(BuildingCustomizationData, mapId, buildingId, amountOfDiamondsRequired,
                    customizationOptions)
};

struct BuildingCustomizationConfigData {
    std::vector<BuildingCustomizationData> buildingCustomizationData;
    TOLVANNE_RECORD(BuildingCustomizationConfigData, buildingCustomizationData)
};

// The remotely tuned building styles and their prices. Every query reads the first entry of the
// pair in the record in force; a pair without an entry has no options and costs 0.
class BuildingCustomizationConfig : public ScriptableConfig<BuildingCustomizationConfigData> {
public:
    static constexpr const char* kAssetName = "Config/BuildingCustomizationConfig";
    static constexpr const char* kRemoteKey = "BuildingCustomization";

    BuildingCustomizationConfig() { configID = kRemoteKey; }

    std::int32_t CountCustomizationOptions(std::int32_t mapId, std::int32_t buildingId) const;
    bool HasCustomizationOptions(std::int32_t mapId, std::int32_t buildingId) const;
    std::vector<CustomizationOptionData> GetCustomizationOptions(std::int32_t mapId,
                                                                 std::int32_t buildingId) const;
    std::int32_t GetAmountOfDiamondsRequired(std::int32_t mapId, std::int32_t buildingId) const;

private:
    const BuildingCustomizationConfigData& Current() const {
        return forceUseDefault ? configDataDefault : configData;
    }
    const BuildingCustomizationData* Find(std::int32_t mapId, std::int32_t buildingId) const;
};

}  // namespace tolvanne
