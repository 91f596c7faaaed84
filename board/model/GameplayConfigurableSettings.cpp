#include "board/model/GameplayConfigurableSettings.h"

#include <vector>

#include "engine/diag/Debug.h"
#include "engine/io/Resources.h"
#include "engine/platform/Random.h"

namespace tolvanne {

CharacterData GameplayConfigurableSettings::GetRandomAvailableCharacterForLevel(std::int32_t level) const {
    std::vector<const CharacterData*> available;
    for (const auto& character : characters)
        if (character.minimumRequiredLevel <= level) available.push_back(&character);
    if (available.empty()) return {};
    return *available[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(available.size())))];
}

bool GameplayConfigurableSettings::TryGetSpawnerForItem(std::int32_t treeID, Entity& spawner) {
    if (!itemSpawnerMap) {
        itemSpawnerMap.emplace();
        itemSpawnerMap->reserve(20);
        for (const auto& tree : itemTrees)
            for (const auto& level : tree.itemSettings) {
                if (!level.IsSpawner) continue;
                for (std::int32_t produced : level.SpawnTreeIDs) itemSpawnerMap->try_emplace(produced, level);
            }
    }
    const auto found = itemSpawnerMap->find(treeID);
    if (found == itemSpawnerMap->end()) {
        spawner = Entity{};
        return false;
    }
    spawner = found->second;
    return true;
}

std::string GameplayConfigurableSettings::GetItemSprite(std::int32_t tree, std::int32_t level) const {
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
    auto read = engine::json::FromJson<GameplayDesignData>(*text);
    if (!read.ok()) {
        engine::Debug::LogError("[GameplayConfigurableSettings] Unreadable design data " +
                                std::string(resourceName) + ": " + read.error());
        return false;
    }
    static_cast<GameplayDesignData&>(*this) = std::move(read.value);
    itemSpawnerMap.reset();
    return true;
}

}  // namespace tolvanne
