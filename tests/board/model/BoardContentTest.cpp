/*
 * Loads three shipped configuration assets through the engine's own editor-state loader and checks
 * that the content hangs together, so no board is created or played. The fixture's constructor
 * does the loading and records one flag, which the tests assert before reading data. Items are
 * addressed as a tree index and a level index, and much of the checking is that such a pair,
 * wherever the design names one, leads to a real entry. Other checks pin the fixed roles of
 * certain trees, the starting board and its settings, and the English terms that trees and items
 * need.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "board/model/BubbleConfig.h"
#include "board/model/CurrencyType.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayInternalSettings.h"
#include "board/model/SlotState.h"
#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/io/Resources.h"

using namespace tolvanne;

namespace {

class BoardContentTest : public ::testing::Test {
protected:
    // The loads are chained with &&, so the first failure skips the rest and leaves the later
    // assets without their content. That is why a test must assert loaded before it reads them.
    BoardContentTest() {
        engine::Debug::SetEchoToStderr(false);
        design = e.CreateAsset<GameplayConfigurableSettings>("Design");
        internal = e.CreateAsset<GameplayInternalSettings>("Internal");
        bubbles = e.CreateAsset<BubbleConfig>("Bubbles");
        loaded = design->LoadEditorState(GameplayConfigurableSettings::kAssetName) &&
                 internal->LoadEditorState(GameplayInternalSettings::kAssetName) &&
                 bubbles->LoadEditorState(BubbleConfig::kAssetName);
    }
    // x is the tree and y the level. The bounds of x are tested before it is used as an index, so
    // {-1, 0} returns false without touching the vector, and a y equal to the tree's length is
    // already out of range.
    bool Exists(Vector2i item) const {
        return item.x >= 0 && item.x < static_cast<int>(design->itemTrees.size()) && item.y >= 0 &&
               item.y < design->itemTrees[static_cast<std::size_t>(item.x)].Length();
    }
    // Does no range check: id must be from 0 up to the number of trees minus one.
    const ItemTree& TreeOf(int id) const { return design->itemTrees[static_cast<std::size_t>(id)]; }

    // Declared before the engine, so it is built first and destroyed last; its messages explain a
    // failed load.
    engine::LogCapture log;
    engine::Engine e;
    GameplayConfigurableSettings* design = nullptr;
    GameplayInternalSettings* internal = nullptr;
    BubbleConfig* bubbles = nullptr;
    // True once the design, internal and bubble assets have loaded, in that order.
    bool loaded = false;
};

TEST_F(BoardContentTest, EveryNamedItemExistsAndChancesAddUp) {
    // On failure this prints the last captured message, guarding against an empty log because
    // back() on an empty container is undefined.
    ASSERT_TRUE(loaded) << (log.messages().empty() ? "" : log.messages().back());
    ASSERT_GE(design->itemTrees.size(), 38u);
    for (std::size_t t = 0; t < design->itemTrees.size(); ++t) {
        const ItemTree& tree = design->itemTrees[t];
        // A tree's ID must equal its position, because Exists and TreeOf use the ID directly as an
        // index.
        EXPECT_EQ(tree.treeID, static_cast<int>(t));
        ASSERT_GT(tree.Length(), 0) << t;
        for (int level = 0; level < tree.Length(); ++level) {
            const Entity& item = tree.itemSettings[static_cast<std::size_t>(level)];
            const std::string where = std::to_string(t) + ":" + std::to_string(level);
            EXPECT_EQ(item.TreeID, static_cast<int>(t)) << where;
            EXPECT_EQ(item.NodeID, level) << where;
            EXPECT_FALSE(item.Sprite.empty()) << where;
            EXPECT_EQ(item.ID, 0) << where;  // templates carry no instance id
            // Here just a tree is named, so its level 0 stands for it.
            for (int produced : item.SpawnTreeIDs) EXPECT_TRUE(Exists({produced, 0})) << where;
            // These chances are optional. When present they pair with SpawnTreeIDs by position and
            // are whole percentages: two trees could have 70 and 30.
            if (!item.SpawnTreeChances.empty()) {
                EXPECT_EQ(item.SpawnTreeChances.size(), item.SpawnTreeIDs.size()) << where;
                int sum = 0;
                for (int c : item.SpawnTreeChances) sum += c;
                EXPECT_EQ(sum, 100) << where;
            }
            for (const auto& p : item.spawnerPredefinedItems) EXPECT_TRUE(Exists(p.itemDefinition)) << where;
            // Two nested distributions: the tree probabilities sum to 100, and inside each tree
            // the level probabilities sum to 100 again. Trees at 60 and 40 could thus each hold
            // levels at 50 and 50.
            if (item.HasSpawnerTreeChances()) {
                float trees = 0;
                for (const auto& c : item.spawnerTreeChances) {
                    trees += c.probability;
                    float levels = 0;
                    for (const auto& l : c.itemChances) {
                        EXPECT_TRUE(Exists({c.treeID, l.nodeID})) << where;
                        levels += l.probability;
                    }
                    // Float sums pick up rounding, so the total is compared with a tolerance.
                    EXPECT_NEAR(levels, 100.f, 1e-3) << where;
                }
                EXPECT_NEAR(trees, 100.f, 1e-3) << where;
            }
            // This table uses a scale of 0 to 1, not percentages, hence the different total and
            // the tighter tolerance.
            if (item.HasSpawnerItemChances()) {
                float sum = 0;
                for (const auto& c : item.spawnerItemChances) {
                    EXPECT_TRUE(Exists(c.itemDefinition)) << where;
                    sum += c.probability;
                }
                EXPECT_NEAR(sum, 1.f, 1e-4) << where;
            }
            // Reads as "a spawner must have one of the two probability tables"; SpawnTreeIDs alone
            // do not satisfy it.
            EXPECT_TRUE(!item.IsSpawner || item.HasSpawnerTreeChances() || item.HasSpawnerItemChances())
                << where;
        }
    }
    // These items are named by the settings and not by a tree, so the loop above has not covered
    // them.
    EXPECT_TRUE(Exists(design->afterMergeRewardItemDefinition));
    EXPECT_TRUE(Exists(design->afterBubbleTimeOutItemDefinition));
    ASSERT_GE(design->levelUpRewards.size(), 20u);
    for (const auto& level : design->levelUpRewards) {
        EXPECT_FALSE(level.rewards.empty());
        for (Vector2i item : level.rewards) EXPECT_TRUE(Exists(item)) << item.ToString();
    }
}

TEST_F(BoardContentTest, FixedTreesHaveTheirKinds) {
    ASSERT_TRUE(loaded);
    for (const Entity& level : TreeOf(0).itemSettings) {
        EXPECT_TRUE(level.IsSpawner);
        EXPECT_FALSE(level.IsChest());
        EXPECT_GT(level.MaxAvailableItemsToSpawn, 0);
        EXPECT_GT(level.SpawnerRechargeTime, 0);
    }
    // Produce must be eligible for tasks and plain: no level may spawn or be consumed.
    for (int produce : {1, 2}) {
        EXPECT_TRUE(TreeOf(produce).eligibleForTasks);
        for (const Entity& level : TreeOf(produce).itemSettings)
            EXPECT_FALSE(level.IsSpawner || level.IsConsumable);
    }
    // Pairs a tree with the currency its items pay out.
    const std::pair<int, CurrencyType> consumables[] = {
        {9, CurrencyType::Energy}, {10, CurrencyType::Gems}, {11, CurrencyType::Coins}};
    for (const auto& [tree, currency] : consumables)
        for (const Entity& level : TreeOf(tree).itemSettings) {
            EXPECT_TRUE(level.IsConsumable) << tree;
            // The item stores its reward type as an integer, so the enum is cast for the
            // comparison.
            EXPECT_EQ(level.ConsumableRewardType, static_cast<int>(currency)) << tree;
            EXPECT_GT(level.ConsumableRewardAmount, 0) << tree;
        }
    EXPECT_GE(TreeOf(12).Length(), 4);
    EXPECT_LE(TreeOf(12).Length(), 7);
    EXPECT_LE(TreeOf(13).Length(), 5);
    // IsChest must hold for baskets and crates too: trees 22 and 23 are tested here and again
    // below for their narrower kind.
    for (int chests : {12, 13, 22, 23})
        for (const Entity& level : TreeOf(chests).itemSettings) EXPECT_TRUE(level.IsChest()) << chests;
    for (const Entity& level : TreeOf(13).itemSettings) EXPECT_GT(level.UnlockTime, 0);
    EXPECT_GT(TreeOf(13).itemSettings.back().UnlockTime, 3600);  // the last takes over an hour
    for (const Entity& level : TreeOf(22).itemSettings) EXPECT_TRUE(level.IsBasket());
    for (const Entity& level : TreeOf(23).itemSettings) EXPECT_TRUE(level.IsCrate());
    // Counts the trees eligible for tasks. Trees 1 and 2, required to be eligible above, count
    // towards the minimum of four, and each counted tree must have 6 to 12 levels.
    int orderChains = 0;
    for (const ItemTree& tree : design->itemTrees)
        if (tree.eligibleForTasks) {
            ++orderChains;
            EXPECT_GE(tree.Length(), 6) << tree.treeID;
            EXPECT_LE(tree.Length(), 12) << tree.treeID;
        }
    EXPECT_GE(orderChains, 4);
}

TEST_F(BoardContentTest, StartingBoardAndSettings) {
    ASSERT_TRUE(loaded);
    EXPECT_EQ(internal->gridWidth, 7);
    EXPECT_EQ(internal->gridHeight, 9);
    // 7 by 9 gives 63 cells, which stays within the limit of 64 checked next.
    const int cells = internal->gridWidth * internal->gridHeight;
    EXPECT_LE(cells, 64);
    EXPECT_EQ(internal->totalAdditionalStorageCapacity, 6);
    EXPECT_EQ(internal->initialAdditonalStorageCapacity, 1);
    EXPECT_EQ(internal->boardCurrencyAmount, 1);
    EXPECT_EQ(internal->timeToRegenerateBoardCurrency, 120);
    EXPECT_EQ(internal->configID, "GeneralGameplaySettings");
    EXPECT_GT(internal->StartingEnergy(), 0);
    EXPECT_GT(internal->StartingCoins(), 0);

    // Both arrays need one entry per cell. These are assertions that stop the test, since the code
    // below indexes them directly.
    ASSERT_EQ(design->initialBoardState.size(), static_cast<std::size_t>(cells));
    ASSERT_EQ(design->initialSlotState.size(), static_cast<std::size_t>(cells));
    EXPECT_EQ(design->initialBoardState[32], Vector2i(0, 0));  // the tutorial's spawner
    std::set<int> states;
    for (int i = 0; i < cells; ++i) {
        const Vector2i item = design->initialBoardState[static_cast<std::size_t>(i)];
        // A negative x marks a cell without an item, so there is nothing to look up.
        if (item.x >= 0) {
            EXPECT_TRUE(Exists(item)) << i;
        }
        const int state = design->initialSlotState[static_cast<std::size_t>(i)];
        EXPECT_GE(state, 0);
        EXPECT_LE(state, 2);
        // States of empty cells are left out, so the comparison below demands that 0, 1 and 2 each
        // occur on a cell that really holds an item.
        if (item.x >= 0) states.insert(state);
    }
    EXPECT_EQ(states, (std::set<int>{0, 1, 2}));  // plain, immovable and hidden items
    ASSERT_FALSE(design->initialBlockedAreas.empty());
    // Areas and quest requirements are parallel lists, one requirement for each area.
    EXPECT_EQ(design->blockAreaQuestRequirements.size(), design->initialBlockedAreas.size());
    for (const BoardRect& area : design->initialBlockedAreas) {
        EXPECT_GE(area.x, 0);
        EXPECT_GE(area.y, 0);
        // The right edge is exclusive: x 5 with width 2 gives 7 and fits, while x 6 with width 2
        // gives 8 and fails.
        EXPECT_LE(area.x + area.width, internal->gridWidth);
        EXPECT_LE(area.y + area.height, internal->gridHeight);
    }
    // Requirements may repeat but must not fall from one area to the next. Starting at 1 keeps i -
    // 1 valid.
    for (std::size_t i = 1; i < design->blockAreaQuestRequirements.size(); ++i)
        EXPECT_LE(design->blockAreaQuestRequirements[i - 1], design->blockAreaQuestRequirements[i]);
    EXPECT_GE(design->characters.size(), 4u);

    EXPECT_EQ(bubbles->configID, "BubbleConfig");
    // The bubble asset must cover as many trees as the design before it is asked about them by ID.
    ASSERT_EQ(bubbles->AmountOfConfiguredTrees(), static_cast<int>(design->itemTrees.size()));
    // Eligibility is stored in two assets, so changing it in one without the other fails here.
    for (const ItemTree& tree : design->itemTrees)
        EXPECT_EQ(bubbles->GetIsEligibleForBubbleSpawns(tree.treeID), tree.eligibleForTasks) << tree.treeID;
}

TEST_F(BoardContentTest, EveryTreeAndItemHasAnEnglishName) {
    ASSERT_TRUE(loaded);
    const auto text = engine::Resources::LoadText("Localization/English");
    // Must stop the test on failure, because the next line dereferences the text.
    ASSERT_TRUE(text);
    // Malformed JSON or a missing "terms" object throws, which also fails the test.
    const auto terms = nlohmann::json::parse(*text).at("terms");
    for (const ItemTree& tree : design->itemTrees) {
        EXPECT_TRUE(terms.contains(tree.treeName)) << tree.treeName;
        // The info panel's name keys: items count their levels from 1, chests from 0.
        for (int level = 0; level < tree.Length(); ++level) {
            const bool chest = tree.itemSettings[static_cast<std::size_t>(level)].IsChest();
            // The first level of an ordinary item looks up the prefix followed by 1, while the
            // first level of a chest looks up the prefix followed by 0.
            const std::string key = tree.treeLocalizationPrefix + std::to_string(level + (chest ? 0 : 1));
            EXPECT_TRUE(terms.contains(key)) << key;
        }
        // The description key is optional, but one that is set must have a term.
        if (!tree.spawnTreesDescription.empty()) {
            EXPECT_TRUE(terms.contains(tree.spawnTreesDescription));
        }
    }
}

}  // namespace
