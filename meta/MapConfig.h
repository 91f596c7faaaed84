#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/bundles/BundleAsset.h"
#include "engine/bundles/BundleTypes.h"
#include "engine/io/JsonRecord.h"
#include "engine/render/Sprite.h"

namespace tolvanne {

// One quest of a building: quest i raises the building from level i to i + 1.
struct QuestData {
    int currencyAmount = 0;
    int currencyType = 0;
    int experienceReward = 0;
    std::string questNameKey;
    std::string questDescriptionKey;
    TOLVANNE_RECORD(QuestData, currencyAmount, currencyType, experienceReward, questNameKey,
                    questDescriptionKey)
};

// The order in which the quests of some buildings are offered.
struct QuestBatch {
    int maxChainsShownAtOnce = 0;
    std::vector<int> buildingIndexes;
    TOLVANNE_RECORD(QuestBatch, maxChainsShownAtOnce, buildingIndexes)
};

// One building of a map: its picture per level, its style pictures and its quests.
struct BuildingData {
    std::vector<engine::SpritePtr> perLevelSprites;
    std::vector<engine::SpritePtr> styles;
    std::vector<QuestData> buildingQuests;
};

// The definition of one meta map. Maps come preloaded or from content bundles, whose
// map-definition entries hold this record as JSON with sprites given as "atlas/sprite".
class MapConfig : public engine::BundleAsset {
public:
    std::uint64_t creationTimestamp = 1;  // orders the maps that came from bundles
    std::vector<BuildingData> buildingData;
    std::vector<QuestBatch> questBatches;

    // Null with the reason in error when the text is not the record or names a missing sprite.
    static std::shared_ptr<MapConfig> FromJson(const std::string& text,
                                               const engine::BundleTypes::SpriteLookup& sprites,
                                               std::string& error);
    // Lets bundles make MapConfig objects of their map-definition entries.
    static void RegisterBundleReader();
};

}  // namespace tolvanne
