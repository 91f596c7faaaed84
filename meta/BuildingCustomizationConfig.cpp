/*
 * Answers questions about a building's style options and gem price by finding its entry in the
 * record in force. The public queries rest on Find and turn its null into a plain value, so
 * callers need no check of their own.
 */
#include "meta/BuildingCustomizationConfig.h"

namespace tolvanne {

const BuildingCustomizationData* BuildingCustomizationConfig::Find(std::int32_t mapId,
                                                                   std::int32_t buildingId) const {
    // The returned pointer refers into the record's own vector, so it must not be kept past a
    // change of that record.
    for (const BuildingCustomizationData& entry : Current().buildingCustomizationData)
        if (entry.mapId == mapId && entry.buildingId == buildingId) return &entry;
    return nullptr;
}

std::int32_t BuildingCustomizationConfig::CountCustomizationOptions(std::int32_t mapId,
                                                                    std::int32_t buildingId) const {
    const BuildingCustomizationData* entry = Find(mapId, buildingId);
    return entry ? static_cast<std::int32_t>(entry->customizationOptions.size()) : 0;
}

bool BuildingCustomizationConfig::HasCustomizationOptions(std::int32_t mapId, std::int32_t buildingId) const {
    return CountCustomizationOptions(mapId, buildingId) > 0;
}

std::vector<CustomizationOptionData> BuildingCustomizationConfig::GetCustomizationOptions(
    std::int32_t mapId, std::int32_t buildingId) const {
    const BuildingCustomizationData* entry = Find(mapId, buildingId);
    return entry ? entry->customizationOptions : std::vector<CustomizationOptionData>{};
}

std::int32_t BuildingCustomizationConfig::GetAmountOfDiamondsRequired(std::int32_t mapId,
                                                                      std::int32_t buildingId) const {
    const BuildingCustomizationData* entry = Find(mapId, buildingId);
    // A negative amount is passed on unchanged, so 0 and a negative value stay distinct for the
    // caller.
    return entry ? entry->amountOfDiamondsRequired : 0;
}

}  // namespace tolvanne
