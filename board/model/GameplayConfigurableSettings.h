#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "board/model/CharacterData.h"
#include "board/model/Entity.h"
#include "board/model/GameplayDesignData.h"
#include "engine/core/DataAsset.h"
#include "engine/render/Sprite.h"
#include "framework/utilities/grid/Vector2i.h"
#include "meta/MapConfig.h"

namespace tolvanne {

// The board's design data (trees, the new player's board, characters) with lookups built from it.
class GameplayConfigurableSettings : public engine::DataAsset, public GameplayDesignData {
public:
    static constexpr const char* kAssetName = "Config/GameplayConfigurableSettings";
    using Maps = std::vector<std::shared_ptr<MapConfig>>;

    // Maps shipped with the game, there before any content bundle: those preloadedMapAssets names.
    Maps preloadedMaps;
    // The maps the content bundles loaded; read once, when the map list is first built.
    std::function<Maps()> loadedMapsSource;

    // The preloaded maps, then the loaded ones by ascending creation time; missing entries and
    // repeats dropped. Built on first use and kept for the run.
    const Maps& Map();
    // A building with at least one style; false for an unknown map or building.
    bool IsBuildingCustomizable(std::int32_t mapId, std::int32_t buildingId);
    // The style's picture; for an unknown style the building's last level picture, with an error line.
    engine::SpritePtr GetBuildingStyleSprite(std::int32_t mapId, std::int32_t buildingId,
                                             std::int32_t styleId);
    // -1 for an unknown map or building.
    std::int32_t GetAmountOfQuestsForBuilding(std::int32_t mapId, std::int32_t buildingId);

    // Uniformly among the characters whose minimum level is at most level; an empty record when none.
    CharacterData GetRandomAvailableCharacterForLevel(std::int32_t level) const;

    // The first spawner template (by tree, then level) naming treeID among its spawn trees.
    bool TryGetSpawnerForItem(std::int32_t treeID, Entity& spawner);

    // The template's sprite name; empty, with an error line, outside the trees or without a sprite.
    std::string GetItemSprite(std::int32_t tree, std::int32_t level) const;
    std::string GetItemSprite(Vector2i item) const { return GetItemSprite(item.x, item.y); }

    // A copy of the level's template, id unchanged; the caller checks the range.
    Entity GetEntity(std::int32_t treeID, std::int32_t nodeID) const {
        return itemTrees[static_cast<std::size_t>(treeID)].itemSettings[static_cast<std::size_t>(nodeID)];
    }

    // Reads the design data from its content file and the maps it ships; false with an error line
    // when the design data is missing or unreadable. An unusable shipped map is left out with an
    // error line.
    bool LoadEditorState(std::string_view resourceName);

private:
    const BuildingData* Building(std::int32_t mapId, std::int32_t buildingId);

    std::optional<Maps> mapsCache;
    std::optional<std::unordered_map<std::int32_t, Entity>> itemSpawnerMap;
};

}  // namespace tolvanne
