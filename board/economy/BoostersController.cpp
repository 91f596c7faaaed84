/*
 * Decides which trees act as boosters and which cells they may be used on. The editor fields, set
 * directly or loaded from a content file, are turned into a lookup table, and the queries read
 * that table together with the tree lengths in the settings. BuildBoosterTable must run again
 * after the id or type list changes, or the queries keep answering from the old table.
 */
#include "board/economy/BoostersController.h"

#include <algorithm>

#include "board/model/GameplayConfigurableSettings.h"
#include "board/panels/InventoryProxy.h"
#include "engine/diag/Debug.h"
#include "engine/io/Resources.h"

namespace tolvanne {

void BoostersController::BuildBoosterTable() {
    boosterDict.clear();
    // Entries without a partner are ignored: three ids with two types give two boosters.
    const std::size_t n = std::min(boosterTreeIds.size(), boosterTypes.size());
    for (std::size_t i = 0; i < n; ++i) boosterDict[boosterTreeIds[i]] = boosterTypes[i];
}

bool BoostersController::LoadEditorState(std::string_view resourceName) {
    const auto text = engine::Resources::LoadText(resourceName);
    if (!text) {
        engine::Debug::LogError("[Boosters] No booster table " + std::string(resourceName));
        return false;
    }
    auto read = engine::json::FromJson<BoostersEditorFields>(*text);
    if (!read.ok()) {
        engine::Debug::LogError("[Boosters] Unreadable booster table " + std::string(resourceName) + ": " +
                                read.error());
        return false;
    }
    // Fields are replaced only once the whole text has been read, so a failed load leaves the old
    // table working.
    boosterTreeIds = std::move(read.value.boosterTreeIds);
    boosterTypes = std::move(read.value.boosterTypes);
    treeIdsForLevelUp = std::move(read.value.treeIdsForLevelUp);
    BuildBoosterTable();
    return true;
}

// Gives 0 for an unknown tree or absent settings, so no node from 0 up can then pass as the last
// level.
std::int32_t BoostersController::TreeLength(std::int32_t treeId) const {
    if (!configurableSettings || treeId < 0 ||
        treeId >= static_cast<std::int32_t>(configurableSettings->itemTrees.size()))
        return 0;
    return configurableSettings->itemTrees[static_cast<std::size_t>(treeId)].Length();
}

bool BoostersController::IsBooster(std::int32_t treeId, std::int32_t /*nodeId*/) const {
    return boosterDict.count(treeId) > 0;
}

bool BoostersController::IsUsableBooster(std::int32_t treeId, std::int32_t nodeId) const {
    // Node ids start at 0, so in a tree of length 5 only node 4 is usable.
    return IsBooster(treeId, nodeId) && nodeId + 1 == TreeLength(treeId);
}

BoosterType BoostersController::GetBoosterType(std::int32_t boosterTreeId) const {
    const auto found = boosterDict.find(boosterTreeId);
    return found == boosterDict.end() ? BoosterType::LevelUp : found->second;
}

bool BoostersController::isOnTheLevelUpList(std::int32_t treeID) const {
    return std::find(treeIdsForLevelUp.begin(), treeIdsForLevelUp.end(), treeID) != treeIdsForLevelUp.end();
}

// The dragged item must be a usable booster before its kind is looked up, because GetBoosterType
// answers LevelUp for trees that are not boosters. The kind then decides what the destination must
// satisfy.
bool BoostersController::canBeBoosted(const GridSlotData& current, const GridSlotData& destination,
                                      bool isRecharging) const {
    if (!IsUsableBooster(current.Entity.TreeID, current.Entity.NodeID)) return false;
    const Entity& target = destination.Entity;
    switch (GetBoosterType(current.Entity.TreeID)) {
        case BoosterType::LevelUp:
            // The target needs a level above it: in a tree of length 5, nodes 0 to 3 qualify and
            // node 4 does not.
            return destination.CanBeBoosted() && isOnTheLevelUpList(target.TreeID) &&
                   target.NodeID < TreeLength(target.TreeID) - 1 &&
                   destination.SlotState == SlotState::Unlocked;
        case BoosterType::Split:
            // Node 0 is excluded because SplitRewards hands out the node below.
            return destination.CanBeBoosted() && isOnTheLevelUpList(target.TreeID) && target.NodeID > 0;
        case BoosterType::Hourglass:
            return target.IsSpawner && isRecharging;
        case BoosterType::Unblock:
            return destination.SlotState == SlotState::Immovable;
    }
    // Reached when the stored kind is none of the four enumerators.
    return false;
}

// Expects a nodeId above 0, as the Split rule demands: splitting node 3 adds node 2 three times.
// Without an inventory nothing is added.
void BoostersController::SplitRewards(std::int32_t treeId, std::int32_t nodeId) const {
    if (!inventoryProxy) return;
    for (int i = 0; i < 3; ++i) inventoryProxy->AddItem({treeId, nodeId - 1}, "booster");
}

}  // namespace tolvanne
