/*
 * Loads the design data and answers lookups on it. LoadEditorState replaces the design fields and
 * the shipped maps. Map() joins shipped and loaded maps into a list whose positions are the map
 * ids used by Building and the methods built on it, while TryGetSpawnerForItem indexes the item
 * trees on first use. The map list is kept once built, so LoadEditorState and loadedMapsSource
 * must be in place before the first lookup that needs a map.
 */
#include "board/model/GameplayConfigurableSettings.h"

#include <algorithm>
#include <vector>

#include "engine/diag/Debug.h"
#include "engine/io/Resources.h"
#include "engine/platform/Random.h"

namespace tolvanne {

const GameplayConfigurableSettings::Maps& GameplayConfigurableSettings::Map() {
    if (mapsCache) return *mapsCache;
    Maps loaded = loadedMapsSource ? loadedMapsSource() : Maps{};
    // Null entries go first because the sort below dereferences each one.
    loaded.erase(std::remove(loaded.begin(), loaded.end(), nullptr), loaded.end());
    // Stable, so maps with equal timestamps keep the order the source gave them, and with it their
    // ids.
    std::stable_sort(loaded.begin(), loaded.end(), [](const auto& a, const auto& b) {
        return a->creationTimestamp < b->creationTimestamp;
    });
    Maps joined = preloadedMaps;
    joined.insert(joined.end(), loaded.begin(), loaded.end());
    Maps& maps = mapsCache.emplace();
    // Repeats are recognised by pointer, and the first one keeps its place. Preloaded A, B and
    // sorted loaded A, D, C give A, B, D, C, with ids 0 to 3.
    for (const auto& map : joined)
        if (map && std::find(maps.begin(), maps.end(), map) == maps.end()) maps.push_back(map);
    return maps;
}

// Not const, because the first call may build the map list. The pointer refers into the map's own
// data, so it should not be kept past a change to that data.
const BuildingData* GameplayConfigurableSettings::Building(std::int32_t mapId, std::int32_t buildingId) {
    const Maps& maps = Map();
    if (mapId < 0 || mapId >= static_cast<std::int32_t>(maps.size())) return nullptr;
    const auto& buildings = maps[static_cast<std::size_t>(mapId)]->buildingData;
    if (buildingId < 0 || buildingId >= static_cast<std::int32_t>(buildings.size())) return nullptr;
    return &buildings[static_cast<std::size_t>(buildingId)];
}

bool GameplayConfigurableSettings::IsBuildingCustomizable(std::int32_t mapId, std::int32_t buildingId) {
    const BuildingData* building = Building(mapId, buildingId);
    return building && !building->styles.empty();
}

engine::SpritePtr GameplayConfigurableSettings::GetBuildingStyleSprite(std::int32_t mapId,
                                                                       std::int32_t buildingId,
                                                                       std::int32_t styleId) {
    const BuildingData* building = Building(mapId, buildingId);
    if (!building) {
        engine::Debug::LogError("You are trying to access non existent building mapId:" +
                                std::to_string(mapId) + " buildingId: " + std::to_string(buildingId) + "\n");
        return nullptr;
    }
    if (styleId >= 0 && styleId < static_cast<std::int32_t>(building->styles.size()))
        return building->styles[static_cast<std::size_t>(styleId)];
    engine::Debug::LogError("You are trying to access style (" + std::to_string(styleId) +
                            ") that does not exist in the building [" + std::to_string(mapId) + ":" +
                            std::to_string(buildingId) + "]\n");
    // Calling back() on an empty vector is undefined, so a building without level pictures yields
    // null.
    return building->perLevelSprites.empty() ? nullptr : building->perLevelSprites.back();
}

std::int32_t GameplayConfigurableSettings::GetAmountOfQuestsForBuilding(std::int32_t mapId,
                                                                        std::int32_t buildingId) {
    const BuildingData* building = Building(mapId, buildingId);
    // -1 keeps an unknown building apart from a known one that has 0 quests.
    return building ? static_cast<std::int32_t>(building->buildingQuests.size()) : -1;
}

CharacterData GameplayConfigurableSettings::GetRandomAvailableCharacterForLevel(std::int32_t level) const {
    // Collects pointers, so only the chosen character is copied.
    std::vector<const CharacterData*> available;
    for (const auto& character : characters)
        if (character.minimumRequiredLevel <= level) available.push_back(&character);
    // Has to come before the draw, as an empty list has no valid index.
    if (available.empty()) return {};
    return *available[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(available.size())))];
}

bool GameplayConfigurableSettings::TryGetSpawnerForItem(std::int32_t treeID, Entity& spawner) {
    // The optional tells an index not yet built from one that is built but empty, so trees without
    // spawners are scanned only once.
    if (!itemSpawnerMap) {
        itemSpawnerMap.emplace();
        itemSpawnerMap->reserve(20);
        for (const auto& tree : itemTrees)
            for (const auto& level : tree.itemSettings) {
                if (!level.IsSpawner) continue;
                // try_emplace keeps the earlier entry: if spawners in trees 1 and 4 both produce
                // tree 7, the one from tree 1 is stored.
                for (std::int32_t produced : level.SpawnTreeIDs) itemSpawnerMap->try_emplace(produced, level);
            }
    }
    const auto found = itemSpawnerMap->find(treeID);
    if (found == itemSpawnerMap->end()) {
        // Clears the caller's variable, so a failed lookup leaves no earlier spawner in it.
        spawner = Entity{};
        return false;
    }
    // The copy keeps the template's id; a live item needs Entity::FromTemplate.
    spawner = found->second;
    return true;
}

std::string GameplayConfigurableSettings::GetItemSprite(std::int32_t tree, std::int32_t level) const {
    // The order matters: the tree index must be known valid before Length() is read from that
    // tree.
    if (tree < 0 || tree >= static_cast<std::int32_t>(itemTrees.size()) || level < 0 ||
        level >= itemTrees[static_cast<std::size_t>(tree)].Length()) {
        engine::Debug::LogError("[GameplayConfigurableSettings] Wrong sprite fetching arguments: " +
                                std::to_string(tree) + ":" + std::to_string(level));
        return {};
    }
    const std::string& sprite =
        itemTrees[static_cast<std::size_t>(tree)].itemSettings[static_cast<std::size_t>(level)].Sprite;
    if (sprite.empty())
        engine::Debug::LogError("[GameplayConfigurableSettings] item sprite " + std::to_string(tree) + ":" +
                                std::to_string(level) + " is null");
    return sprite;
}

bool GameplayConfigurableSettings::LoadEditorState(std::string_view resourceName) {
    const auto text = engine::Resources::LoadText(resourceName);
    if (!text) {
        engine::Debug::LogError("[GameplayConfigurableSettings] Missing design data " +
                                std::string(resourceName));
        return false;
    }
    // Parses into a separate value, so an unreadable file leaves the current design data
    // untouched.
    auto read = engine::json::FromJson<GameplayDesignData>(*text);
    if (!read.ok()) {
        engine::Debug::LogError("[GameplayConfigurableSettings] Unreadable design data " +
                                std::string(resourceName) + ": " + read.error());
        return false;
    }
    // Assigns only the GameplayDesignData base. The spawner index and the preloaded maps belong to
    // this class and would survive, hence the two resets that follow.
    static_cast<GameplayDesignData&>(*this) = std::move(read.value);
    itemSpawnerMap.reset();
    preloadedMaps.clear();
    for (const std::string& asset : preloadedMapAssets) {
        std::string error;
        // A map that fails leaves no gap: if the second of A, B, C is unusable, C gets id 1
        // instead of 2.
        if (auto map = MapConfig::LoadShipped(asset, error))
            preloadedMaps.push_back(std::move(map));
        else
            engine::Debug::LogError("[GameplayConfigurableSettings] Preloaded map " + asset +
                                    " left out: " + error);
    }
    // Still true when shipped maps were left out; only the design data decides the result.
    return true;
}

}  // namespace tolvanne
