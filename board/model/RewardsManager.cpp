/*
 * Pays a bundle by walking its rewards in order and sending each to the proxy that handles its
 * type. A missing proxy skips the payment silently, while a type with no case here is logged and
 * the loop goes on.
 */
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
            case RewardType::BoardItem: {
                // A zero or negative amount adds nothing, since the loop below never starts. An
                // amount of 1500 is cut to 1000, with a warning.
                std::int32_t count = reward.amount;
                if (count > kMaxItemsPerReward) {
                    engine::Debug::LogWarning("[RewardsManager] An item reward of " + std::to_string(count) +
                                              " items pays the most one reward holds, " +
                                              std::to_string(kMaxItemsPerReward));
                    count = kMaxItemsPerReward;
                }
                if (inventoryProxy)
                    for (std::int32_t i = 0; i < count; ++i)
                        inventoryProxy->AddItem(reward.itemDefinition, source);
                break;
            }
            case RewardType::InfinityEnergy:  // amount: seconds
                if (economyProxy) economyProxy->AddInfinityEnergy(reward.amount);
                break;
            // Pet tokens, furniture and clothes end up here.
            default:
                engine::Debug::LogError("[RewardsManager] Unknown reward type!");
                break;
        }
    }
}

}  // namespace tolvanne
