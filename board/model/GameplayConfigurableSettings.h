#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "board/model/CharacterData.h"
#include "board/model/Entity.h"
#include "board/model/GameplayDesignData.h"
#include "engine/core/DataAsset.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

// The board's design data (trees, the new player's board, characters) with lookups built from it.
class GameplayConfigurableSettings : public engine::DataAsset, public GameplayDesignData {
public:
    static constexpr const char* kAssetName = "Config/GameplayConfigurableSettings";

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

    // Reads the design data from its content file; false with an error line when missing or unreadable.
    bool LoadEditorState(std::string_view resourceName);

private:
    std::optional<std::unordered_map<std::int32_t, Entity>> itemSpawnerMap;
};

}  // namespace tolvanne
