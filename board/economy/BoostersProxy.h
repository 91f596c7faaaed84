/*
 * Gives other components one place to ask about boosters without depending on whether a controller
 * is wired up. Each call checks the reference and passes its arguments on; when it is null, the
 * questions answer false and SplitRewards does nothing.
 */
#pragma once
#include <cstdint>

#include "board/economy/BoosterType.h"
#include "board/economy/BoostersController.h"
#include "board/model/GridSlotData.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tolvanne {

// Forwards to the booster rules; without a controller nothing is a booster.
class BoostersProxy : public engine::Component {
public:
    engine::Ref<BoostersController> controller;  // editor

    bool isUsableBooster(std::int32_t treeId, std::int32_t nodeId) const {
        return controller && controller->IsUsableBooster(treeId, nodeId);
    }
    bool IsBooster(std::int32_t treeId, std::int32_t nodeId) const {
        return controller && controller->IsBooster(treeId, nodeId);
    }
    // The fallback LevelUp is also a real kind, so the answer alone does not show that the tree is
    // a booster; ask IsBooster first.
    BoosterType GetBoosterType(std::int32_t treeId) const {
        return controller ? controller->GetBoosterType(treeId) : BoosterType::LevelUp;
    }
    void SplitRewards(std::int32_t treeId, std::int32_t nodeId) const {
        if (controller) controller->SplitRewards(treeId, nodeId);
    }
    bool IsOnTheLevelUpList(std::int32_t treeId) const {
        return controller && controller->isOnTheLevelUpList(treeId);
    }
    bool CanBeBoosted(GridSlotData current, GridSlotData destination, bool isRecharging) const {
        return controller && controller->canBeBoosted(current, destination, isRecharging);
    }
};

}  // namespace tolvanne
