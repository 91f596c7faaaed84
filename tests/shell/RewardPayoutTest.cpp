/*
 * Pays out a parsed reward string through the rewards manager and reads the result back from the
 * economy's static getters. The balances are sampled before the payout, so the checks hold
 * whatever amounts the wallet starts with.
 */
#include <gtest/gtest.h>

#include "board/BoardFixture.h"
#include "board/economy/EconomyController.h"
#include "board/model/RewardsBundle.h"
#include "board/model/RewardsManager.h"
#include "engine/core/GameObject.h"
#include "shell/utilities/StringToItem.h"

namespace {

using tolvanne::CurrencyType;
using tolvanne::EconomyController;

class RewardPayoutTest : public boardtest::BoardFixture {};

// "infinity_energy:N" is N seconds of infinite energy, not N gems.
TEST_F(RewardPayoutTest, InfiniteEnergyFromARewardStringIsGrantedInSeconds) {
    MakeWallet()->RecreateDefaultStateCloud();
    e.BeginLifecycleBatch();
    auto* rewards = engine::GameObject::Create("Rewards")->AddComponent<tolvanne::RewardsManager>();
    // The proxy is assigned while the batch is still open, before the manager is used.
    rewards->economyProxy = economyProxy;
    e.EndLifecycleBatch();
    const auto gems = EconomyController::GetCurrencyAmount(CurrencyType::Gems);
    const auto coins = EconomyController::GetCurrencyAmount(CurrencyType::Coins);
    ASSERT_FALSE(EconomyController::IsInfinityEnergy());

    rewards->GiveReward(
        tolvanne::RewardsBundle(tolvanne::StringToItem::ReturnItemList("infinity_energy:600;coin:5")), "test",
        false);
    EXPECT_TRUE(EconomyController::IsInfinityEnergy());
    EXPECT_EQ(EconomyController::GetInfinityEnergyDurationIsSeconds(), 600);
    // Gems must not move: paying the 600 as a currency would show here, while the second entry
    // still pays its 5 coins.
    EXPECT_EQ(EconomyController::GetCurrencyAmount(CurrencyType::Gems), gems);
    EXPECT_EQ(EconomyController::GetCurrencyAmount(CurrencyType::Coins), coins + 5);
    EXPECT_FALSE(log.contains("[RewardsManager] Unknown reward type!"));
}

}  // namespace
