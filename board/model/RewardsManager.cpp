#include "board/model/RewardsManager.h"

#include "board/economy/EconomyProxy.h"
#include "board/panels/InventoryProxy.h"
#include "engine/diag/Debug.h"

namespace tolvanne {

void RewardsManager::GiveReward(const RewardsBundle& bundle, const std::string& source,
                                bool isPurchase) const {
    for (const RewardItem& reward : bundle.rewardItems) {
        switch (reward.type) {
            case RewardType::Currency:
                if (economyProxy)
                    economyProxy->AddCurrency(reward.currencyType, reward.amount, source, isPurchase);
                break;
            case RewardType::BoardItem:
                if (inventoryProxy)
                    for (std::int32_t i = 0; i < reward.amount; ++i)
                        inventoryProxy->AddItem(reward.itemDefinition, source);
                break;
            default:
                engine::Debug::LogError("[RewardsManager] Unknown reward type!");
                break;
        }
    }
}

}  // namespace tolvanne
