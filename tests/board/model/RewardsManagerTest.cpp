/*
 * Tests how a bundle of rewards is paid out: board items go to the inventory, currencies to the
 * wallet, and other kinds are skipped with a logged error. The fixture gives the manager an
 * inventory that records each call before passing it on, so a test can check both the calls and
 * the stack they lead to. Balances and log lines add up within a test, so later expectations
 * include what earlier payments left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "board/InventoryFixture.h"
#include "board/model/RewardsManager.h"

using namespace tolvanne;

namespace {

// Remembers each item the pay-out hands the inventory.
class CountingInventory : public InventoryProxy {
public:
    std::vector<std::string> added;
    // Notes the call as "x:y source", then lets the real proxy do its work; without that second
    // step Stack() would stay empty.
    void AddItem(Vector2i item, const std::string& source) override {
        added.push_back(std::to_string(item.x) + ":" + std::to_string(item.y) + " " + source);
        InventoryProxy::AddItem(item, source);
    }
};

class RewardsManagerTest : public boardtest::InventoryFixture {
protected:
    RewardsManagerTest() {
        // The totals in these tests rest on the default balances of 100 coins and 25 gems, so the
        // state is recreated before anything is paid.
        EconomyController::instance()->RecreateDefaultStateCloud();
        auto* go = engine::GameObject::Create("Rewards");
        rewards = go->AddComponent<RewardsManager>();
        counting = go->AddComponent<CountingInventory>();
        rewards->economyProxy = economyProxy;
        rewards->inventoryProxy = counting;
        // Comes last so that nothing logged during setup is counted; one test expects a log with
        // no messages at all.
        log.clear();
    }
    static RewardItem Coins(std::int32_t amount) {
        return RewardItem(RewardType::Currency, CurrencyType::Coins, {}, amount);
    }
    static RewardItem Items(Vector2i item, std::int32_t amount) {
        return RewardItem(RewardType::BoardItem, CurrencyType::None, item, amount);
    }
    // The currency and amount are bait: if furniture or cloth were paid by its currency, the gems
    // would rise above 25.
    static RewardItem Of(RewardType type) { return RewardItem(type, CurrencyType::Gems, {1, 0}, 5); }
    // Counts since the last log.clear(), so it is a running total across several payments in one
    // test.
    int ErrorLines() const {
        int n = 0;
        for (const auto& line : log.messages())
            if (line.find("[RewardsManager] Unknown reward type!") != std::string::npos) ++n;
        return n;
    }

    RewardsManager* rewards = nullptr;
    CountingInventory* counting = nullptr;
};

// An amount of 3 must become three calls of one item, each with the source, and 40 coins on top of
// 100 give 140.
TEST_F(RewardsManagerTest, ItemsGoOneByOneIntoTheInventoryAndCurrenciesIntoTheWallet) {
    rewards->GiveReward(RewardsBundle({Items({12, 2}, 3), Coins(40)}), "gift_ladder", false);
    EXPECT_EQ(counting->added,
              (std::vector<std::string>{"12:2 gift_ladder", "12:2 gift_ladder", "12:2 gift_ladder"}));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"12:2", "12:2", "12:2"}));
    EXPECT_EQ(EconomyController::GetCurrencyAmount(CurrencyType::Coins), 140);
    EXPECT_EQ(ErrorLines(), 0);
}

// A remote offer or a script may name any 32-bit amount: adding 2^31 items one by one would take
// minutes and fill the inventory's record with gigabytes.
TEST_F(RewardsManagerTest, AnItemRewardPaysAtMostTheMostOneRewardHolds) {
    struct Case {
        std::int32_t amount;
        std::size_t paid;
        bool warned;
    };
    // Covers the limit itself, one above it, the largest 32-bit amount and a negative one. The
    // paid counts are written as 1000, so a change of the constant fails here. The limit itself
    // must not warn, and -5 pays nothing without a warning.
    for (const Case& c : {Case{RewardsManager::kMaxItemsPerReward, 1000, false},
                          Case{RewardsManager::kMaxItemsPerReward + 1, 1000, true},
                          Case{std::numeric_limits<std::int32_t>::max(), 1000, true}, Case{-5, 0, false}}) {
        SCOPED_TRACE(c.amount);
        // Both records are emptied for each case, or the counts and warnings of the previous one
        // would carry over.
        counting->added.clear();
        log.clear();
        rewards->GiveReward(RewardsBundle({Items({2, 1}, c.amount)}), "offer", false);
        EXPECT_EQ(counting->added.size(), c.paid);
        EXPECT_EQ(log.contains("[RewardsManager] An item reward of " + std::to_string(c.amount) +
                               " items pays the most one reward holds, 1000"),
                  c.warned);
    }
}

TEST_F(RewardsManagerTest, AnEmptyBundlePaysAndLogsNothing) {
    rewards->GiveReward(RewardsBundle(), "task", false);
    EXPECT_TRUE(counting->added.empty());
    EXPECT_EQ(EconomyController::GetCurrencyAmount(CurrencyType::Coins), 100);
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(RewardsManagerTest, KindsPaidElsewhereAreSkippedWithAnErrorEachAndTheRestIsPaid) {
    RewardItem pet;
    pet.SetPetTokenType(TamagotchiResourceType::Toy);
    pet.amount = 2;
    // The pet token stands between two payable rewards, so a pay-out that stopped at the error
    // would lose the item after it.
    rewards->GiveReward(RewardsBundle({Coins(5), pet, Items({2, 1}, 1)}), "level_up", false);
    EXPECT_EQ(EconomyController::GetCurrencyAmount(CurrencyType::Coins), 105);
    EXPECT_EQ(ErrorLines(), 1);
    EXPECT_EQ(counting->added, (std::vector<std::string>{"2:1 level_up"}));

    rewards->GiveReward(RewardsBundle({Of(RewardType::Furniture), Of(RewardType::Cloth)}), "pet", false);
    // One error from the first bundle plus two from this one, as the log was not cleared between
    // them.
    EXPECT_EQ(ErrorLines(), 3);
    EXPECT_EQ(EconomyController::GetCurrencyAmount(CurrencyType::Gems), 25);
    EXPECT_EQ(counting->added.size(), 1u);
}

TEST_F(RewardsManagerTest, APurchaseIsReportedAsBoughtCurrency) {
    // The watch has to exist before the payment to see its events.
    boardtest::AnalyticsWatch watch(e, analyticsConfig);
    rewards->GiveReward(RewardsBundle({RewardItem(RewardType::Currency, CurrencyType::Gems, {}, 50)}),
                        "com.tolvanne.gems", true);
    const auto accruals = watch.Of("accrual");
    ASSERT_EQ(accruals.size(), 1u);
    EXPECT_EQ(accruals[0].name, "gem");
    std::vector<std::string> texts;
    // Parameter values are variants; get_if gives null for those that are not strings, and they
    // are passed over.
    for (const auto& [key, value] : accruals[0].parameters)
        if (const auto* text = std::get_if<std::string>(&value)) texts.push_back(key + "=" + *text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "source=com.tolvanne.gems"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "accrualType=bought"), texts.end());
    EXPECT_EQ(EconomyController::GetCurrencyAmount(CurrencyType::Gems), 75);
}

}  // namespace
