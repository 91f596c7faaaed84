#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/model/Entity.h"
#include "engine/io/JsonRecord.h"

namespace tolvanne {

// One merge chain: the template of each level, index = level. Two equal items of level n merge
// into level n + 1; the last level does not merge.
struct ItemTree {
    std::int32_t treeID = 0;
    std::vector<std::int32_t> itemSpawnChances;  // percent per level, carried along
    std::vector<Entity> itemSettings;
    bool eligibleForTasks = false;
    bool eligibleToSpawnRewardOnMerge = false;
    std::int32_t limitTreeViewLevelsDisplayed = 0;
    bool onlyDisplayDiscoveredItems = false;
    bool isHiddenInCollectionView = false;
    std::string treeName;                // localization key; also the analytics name
    std::string treeLocalizationPrefix;  // prefix of the per-level name keys
    std::string spawnTreesDescription;

    TOLVANNE_RECORD(ItemTree, treeID, itemSpawnChances, itemSettings, eligibleForTasks,
                    eligibleToSpawnRewardOnMerge, limitTreeViewLevelsDisplayed, onlyDisplayDiscoveredItems,
                    isHiddenInCollectionView, treeName, treeLocalizationPrefix, spawnTreesDescription)

    std::int32_t Length() const { return static_cast<std::int32_t>(itemSettings.size()); }
};

}  // namespace tolvanne
