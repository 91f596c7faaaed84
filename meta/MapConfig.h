#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/model/Vector2iRecord.h"
#include "engine/bundles/BundleAsset.h"
#include "engine/bundles/BundleTypes.h"
#include "engine/io/JsonRecord.h"
#include "engine/math/Vector2.h"
#include "engine/render/Sprite.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

// One quest of a building: quest i raises the building from level i to i + 1.
struct QuestData {
    int currencyAmount = 0;
    int currencyType = 0;  // a CurrencyType value
    int experienceReward = 0;
    std::string questNameKey;
    std::string questDescriptionKey;
    std::vector<Vector2i> rewardItems;  // kept with the quest; nothing grants them
    TOLVANNE_RECORD(QuestData, currencyAmount, currencyType, experienceReward, questNameKey,
                    questDescriptionKey, rewardItems)
};

// The order in which the quests of some buildings are offered.
struct QuestBatch {
    int maxChainsShownAtOnce = 0;
    std::vector<int> buildingIndexes;
    TOLVANNE_RECORD(QuestBatch, maxChainsShownAtOnce, buildingIndexes)
};

// One building of a map: its picture per level, its style pictures and its quests.
struct BuildingData {
    engine::Vector2 position;  // relative to its map segment
    std::vector<engine::SpritePtr> perLevelSprites;
    std::vector<engine::SpritePtr> styles;  // by style id; empty: not customizable
    std::vector<QuestData> buildingQuests;
    std::vector<engine::Vector2> overridenQuestLocalOffset;  // by level modulo the count
    engine::Vector2 levelUpVFXScale;

    // The picture of a level; null (missing) for a level the list lacks.
    engine::SpritePtr LevelSprite(std::int32_t level) const { return At(perLevelSprites, level); }
    // The picture of a style id; null (missing) for an id the list lacks.
    engine::SpritePtr StyleSprite(std::int32_t styleId) const { return At(styles, styleId); }
    std::int32_t QuestCount() const { return static_cast<std::int32_t>(buildingQuests.size()); }

private:
    static engine::SpritePtr At(const std::vector<engine::SpritePtr>& list, std::int32_t index) {
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return nullptr;
        return list[static_cast<std::size_t>(index)];
    }
};

// The definition of one meta map. Maps come preloaded or from content bundles, whose
// map-definition entries hold this record as JSON with sprites given as "atlas/sprite" or as the
// name of one of the game's own pictures (an empty name for a picture the map leaves out).
class MapConfig : public engine::BundleAsset {
public:
    std::uint64_t id = 0;                 // the asset's own id; nothing reads it
    std::uint64_t creationTimestamp = 1;  // orders the maps that came from bundles
    std::string mapNameKey;               // localization key of the map's name
    engine::Vector2 mapPosOffset;         // added to the map segment's position
    engine::SpritePtr mapSprite;          // the segment's background
    engine::SpritePtr mapListUnfinished;  // the map list's picture before completion
    engine::SpritePtr mapListFinished;    // and after
    std::vector<BuildingData> buildingData;
    std::vector<QuestBatch> questBatches;
    engine::Vector2 levelUpVFXScale;

    // The building of an index; null outside the list.
    const BuildingData* Building(std::int32_t index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= buildingData.size()) return nullptr;
        return &buildingData[static_cast<std::size_t>(index)];
    }
    // The batch of an index; null outside the list.
    const QuestBatch* Batch(std::int32_t index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= questBatches.size()) return nullptr;
        return &questBatches[static_cast<std::size_t>(index)];
    }
    std::int32_t BuildingCount() const { return static_cast<std::int32_t>(buildingData.size()); }
    std::int32_t BatchCount() const { return static_cast<std::int32_t>(questBatches.size()); }
    // The quests of all its buildings together.
    std::int32_t QuestCount() const;

    // Null with the reason in error when the text is not the record or names a missing sprite.
    static std::shared_ptr<MapConfig> FromJson(const std::string& text,
                                               const engine::BundleTypes::SpriteLookup& sprites,
                                               std::string& error);
    // A map shipped in the content folder (resource name), its sprites pictures of the game's set;
    // null with the reason in error when the file is missing or not a usable map.
    static std::shared_ptr<MapConfig> LoadShipped(std::string_view resourceName, std::string& error);
    // Lets bundles make MapConfig objects of their map-definition entries. A reference that none
    // of the bundle's atlases holds is looked up in the game's picture set.
    static void RegisterBundleReader();
};

}  // namespace tolvanne
