/*
 * Plays the board's rules on a wired-up set of real parts: a wallet, a clock with timers,
 * boosters, a bubble quota and an inventory that records what it is paid. Most tests place items,
 * drop or tap them, and then let time pass in one of two ways, by running frames or by moving the
 * device clock while the application is paused. Wallet amounts and the number of completed quests
 * are static state outside the board, so tests set them before relying on them. Rules with several
 * outcomes are tested from tables of cases, which clear the board or its timers where one case
 * could affect the next.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "board/economy/BoostersController.h"
#include "board/economy/BoostersProxy.h"
#include "board/economy/BubbleController.h"
#include "board/economy/BubbleControllerProxy.h"
#include "board/model/BubbleConfig.h"
#include "board/panels/InventoryProxy.h"
#include "framework/time/TimerController.h"
#include "meta/MetaMapController.h"

using namespace tolvanne;
using boardtest::Item;

namespace {

// Remembers what the board pays into the reward inventory.
class WatchedInventory : public InventoryProxy {
public:
    std::vector<std::string> added;
    // The base class is not called, so nothing reaches a real inventory. Each payment becomes one
    // line such as "1:1 booster", in the order in which it was made.
    void AddItem(Vector2i item, const std::string& source) override {
        added.push_back(std::to_string(item.x) + ":" + std::to_string(item.y) + " " + source);
    }
};

// Trees beyond the shared ones: 4 level-up, 5 split, 6 hourglass, 7 unblock boosters (one level
// each, so level 0 is usable); 8 a locked chest; 9 an energy consumable; 10 a two-level booster.
Entity Chest(std::int32_t level) {
    Entity e = Item(8, level);
    // This does not stop two locked chests from merging. It matters once an unlock is running: the
    // chest then merges only if the flag is true, as the chest merge test shows.
    e.IsMergeable = false;
    e.IsSpawner = true;
    e.LimitedSpawn = true;
    e.LimitedSpawnUses = 2;
    // Opening a chest costs time and its taps cost no energy, so chest tests do not depend on what
    // is in the wallet.
    e.SpawnCost = 0;
    e.IsLocked = true;
    e.UnlockTime = 60;
    e.AvailableItemsToSpawn = e.MaxAvailableItemsToSpawn = 1;
    // Predefined items are handed out before anything is rolled, so the two uses of a chest give
    // known items.
    e.spawnerPredefinedItems = {{{1, 0}, SlotState::Unlocked}, {{2, 0}, SlotState::Unlocked}};
    return e;
}

class BoardRulesTest : public boardtest::BoardFixture {
public:
    BoardRulesTest() {
        // The count is static and outlives the fixture. It is reset here and in the destructor, so
        // a test that raises it cannot change the bubble rules for the next one.
        MetaMapController::SetTotalCompletedQuests(0);
        design->itemTrees.push_back(boardtest::Tree(4, {Item(4, 0)}));
        design->itemTrees.push_back(boardtest::Tree(5, {Item(5, 0)}));
        design->itemTrees.push_back(boardtest::Tree(6, {Item(6, 0)}));
        design->itemTrees.push_back(boardtest::Tree(7, {Item(7, 0)}));
        design->itemTrees.push_back(boardtest::Tree(8, {Chest(0), Chest(1)}));
        Entity energy = Item(9, 0);
        energy.IsConsumable = true;
        energy.ConsumableRewardType = static_cast<std::int32_t>(CurrencyType::Energy);
        energy.ConsumableRewardAmount = 5;
        design->itemTrees.push_back(boardtest::Tree(9, {energy}));
        design->itemTrees.push_back(boardtest::Tree(10, {Item(10, 0), Item(10, 1)}));
        // An expired bubble leaves 2:0 in its cell. The merge reward is the energy item 9:0, and
        // it drops only when the merged result is level 2 or higher.
        design->afterBubbleTimeOutItemDefinition = {2, 0};
        design->afterMergeRewardItemDefinition = {9, 0};
        design->minLevelToSpawnRewardAfterMerge = 2;
        // Two separate clocks for the spawners of tree 0: one charge comes back every 60 seconds,
        // while a spawner that has used its last charge is refilled as a whole after 300.
        for (Entity& e : design->itemTrees[0].itemSettings) {
            e.SpawnerRechargeTimeSingle = 60;
            e.SpawnerRechargeTime = 300;
        }
        // One energy every 120 seconds. The expected amounts in the energy tests follow from these
        // two values.
        internal->boardCurrencyAmount = 1;
        internal->timeToRegenerateBoardCurrency = 120;

        bubbles = e.CreateAsset<BubbleConfig>("Bubbles");
        BubbleData data;
        data.bubbleTimerInSeconds = 30;
        data.defaultBubbleMinItemLevel = 1;
        // Five entries, one for each tree from 0 to 4, with two bubbles a day each. The quota
        // array gets its length from this list, so index 5 is already out of range.
        for (std::int32_t t = 0; t < 5; ++t) data.bubbleDataPerTree.push_back({t, 2, t == 1, 0, 0, 0.f});
        bubbles->configData = bubbles->configDataDefault = data;

        auto* timers = engine::GameObject::Create("Timers");
        time = timers->AddComponent<UnifiedTime>();
        timers->AddComponent<TimerController>()->time = time;

        wallet = MakeWallet();
        wallet->RecreateDefaultStateCloud();

        e.BeginLifecycleBatch();
        auto* rules = engine::GameObject::Create("Rules");
        inventory = rules->AddComponent<WatchedInventory>();
        boosters = rules->AddComponent<BoostersController>();
        // This list and the list of types below are matched by position, so both must keep the
        // same length and order. Tree 10 is a second level-up booster with two levels, there to
        // show that only the top level works.
        boosters->boosterTreeIds = {4, 5, 6, 7, 10};
        boosters->boosterTypes = {BoosterType::LevelUp, BoosterType::Split, BoosterType::Hourglass,
                                  BoosterType::Unblock, BoosterType::LevelUp};
        // Level-up works only on items of these trees. Tree 9 is left out on purpose and serves as
        // the refused target.
        boosters->treeIdsForLevelUp = {1, 2};
        boosters->configurableSettings = design;
        boosters->inventoryProxy = inventory;
        boostersProxy = rules->AddComponent<BoostersProxy>();
        boostersProxy->controller = boosters;
        quota = rules->AddComponent<BubbleController>();
        quota->bubbleConfig = bubbles;
        quota->unifiedTime = time;
        bubbleProxy = rules->AddComponent<BubbleControllerProxy>();
        e.EndLifecycleBatch();
        // The quota is filled from the bubble configuration, so it has to come after both the
        // configuration and the clock have been assigned.
        quota->RecreateDefaultStateLocal();

        board = MakeBoard();
        board->boostersProxy = boostersProxy;
        board->bubbleControllerProxy = bubbleProxy;
        board->bubbleConfig = bubbles;
        board->time = time;
        // A fixed seed makes the rolls the same on each run.
        board->random.InitState(7);
        Frames(1);  // the timer controller has started
    }
    ~BoardRulesTest() override { MetaMapController::SetTotalCompletedQuests(0); }

    // Whole seconds of play in frames of a quarter second.
    void Frames(int seconds) { e.RunFrames(seconds * 4, 0.25); }
    // The clock moves while no frames run, so the board sees one large jump when the application
    // resumes. This tests the catch-up code, which plain frames do not reach.
    void AwayFor(double seconds) {
        e.SetApplicationPaused(true);
        e.clock().shiftDeviceClock(seconds);
        e.SetApplicationPaused(false);
    }
    void Put(std::int32_t tree, std::int32_t level, std::int32_t x, std::int32_t y) {
        board->SpawnItem(tree, level, false, x, y, true, -1, -1);
    }
    GridSlotData& At(std::int32_t x, std::int32_t y) {
        return board->grid[GameplayController::GetFlatID(x, y)];
    }
    bool Drop(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
        // The arguments are turned round: Drop names the dragged cell first, while TryMergeOrSwap
        // takes the destination first.
        return board->TryMergeOrSwap(At(x2, y2), At(x1, y1));
    }
    void FillBoard(std::int32_t tree, std::int32_t level) {
        for (std::int32_t y = 0; y < 9; ++y)
            for (std::int32_t x = 0; x < 7; ++x)
                if (At(x, y).IsEmpty()) Put(tree, level, x, y);
    }
    Vector2i Where(std::int32_t id) {
        for (const auto& cell : board->grid)
            if (cell.Entity.ID == id) return cell.Coordinates();
        // No cell has these coordinates, so an id that has left the board cannot pass for one that
        // is still on it.
        return {-1, -1};
    }
    static std::int64_t Energy() { return EconomyController::GetCurrencyAmount(CurrencyType::Energy); }
    static void SetEnergy(std::int64_t amount) {
        EconomyController::SetCurrency(CurrencyType::Energy, amount, "test", false, false);
    }

    EconomyController* wallet = nullptr;
    UnifiedTime* time = nullptr;
    BubbleConfig* bubbles = nullptr;
    WatchedInventory* inventory = nullptr;
    BoostersController* boosters = nullptr;
    BoostersProxy* boostersProxy = nullptr;
    BubbleController* quota = nullptr;
    BubbleControllerProxy* bubbleProxy = nullptr;
    GameplayController* board = nullptr;
};

// ---- The drop rule ----

TEST_F(BoardRulesTest, DropsThatFitNoRuleChangeNothing) {
    struct Case {
        const char* name;
        std::function<void(BoardRulesTest&)> setup;
    };
    const std::vector<Case> cases = {
        {"on itself", [](BoardRulesTest&) {}},
        {"on an empty cell",
         [](BoardRulesTest& t) {
             t.board->RemoveItemFromBoard({1, 0}, ItemRemovalSource::Debug);
         }},
        {"on a blocked cell",
         [](BoardRulesTest& t) {
             t.board->AddBlockedArea({1, 0, 1, 1});
         }},
        {"on a reserved cell", [](BoardRulesTest& t) { t.At(1, 0).ReservedForTask = true; }},
        {"on a bubbled cell", [](BoardRulesTest& t) { t.At(1, 0).Entity.IsInBubble = true; }},
        {"on a Hidden cell", [](BoardRulesTest& t) { t.At(1, 0).SlotState = SlotState::Hidden; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cells are rebuilt whole for each case, because the cases change slot states and
        // reservations as well as items. Blocked areas are kept in a list of their own and cleared
        // separately.
        for (auto& cell : board->grid)
            cell = GridSlotData(cell.x, cell.y, SlotState::Unlocked, false, Entity{});
        board->blockedAreas.clear();
        Put(1, 0, 0, 0);
        // Two equal items that would merge if nothing stood in the way, so a refusal can only come
        // from what the case sets up.
        Put(1, 0, 1, 0);
        c.setup(*this);
        // A copy of the grid, taken after the setup. Comparing ids cell by cell catches a swap or
        // a move even where the items look alike.
        const auto before = board->grid;
        const bool onItself = std::string(c.name) == "on itself";
        EXPECT_FALSE(onItself ? Drop(0, 0, 0, 0) : Drop(0, 0, 1, 0));
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(board->grid[i].Entity.ID, before[i].Entity.ID);
    }
}

TEST_F(BoardRulesTest, EqualItemsMergeRevealingOrthogonalHiddenNeighboursOnly) {
    Put(1, 0, 0, 0);
    Put(1, 0, 3, 3);
    // The first four cells touch (3, 3) along an edge and the last two only at a corner. All six
    // start hidden, so the difference in the result comes from their position alone.
    for (auto [x, y] : {std::pair{3, 2}, {4, 3}, {3, 4}, {2, 3}, {2, 2}, {4, 4}}) {
        Put(2, 3, x, y);
        At(x, y).SlotState = SlotState::Hidden;
    }
    std::vector<std::string> merged;
    board->onItemsMerged.Add([&](const GridSlotData& s, const GridSlotData& d, bool, bool) {
        merged.push_back(std::to_string(s.x) + "," + std::to_string(s.y) + "->" +
                         std::to_string(d.Entity.NodeID));
    });
    analyticsConfig->configData.items_merged = analyticsConfig->configData.booster_used = true;
    boardtest::AnalyticsWatch scope(e, analyticsConfig);
    EXPECT_TRUE(Drop(0, 0, 3, 3));
    EXPECT_TRUE(At(0, 0).IsEmpty());
    EXPECT_EQ(At(3, 3).Entity.TreeID, 1);
    EXPECT_EQ(At(3, 3).Entity.NodeID, 1);
    EXPECT_EQ(merged, std::vector<std::string>{"0,0->1"});
    for (auto [x, y] : {std::pair{3, 2}, {4, 3}, {3, 4}, {2, 3}})
        EXPECT_EQ(At(x, y).SlotState, SlotState::Immovable);
    for (auto [x, y] : {std::pair{2, 2}, {4, 4}}) EXPECT_EQ(At(x, y).SlotState, SlotState::Hidden);
    const auto events = scope.Of("event");
    // Both kinds of event are switched on, yet only the merge is reported: an ordinary merge must
    // not count as the use of a booster. The reported item is the result, 1:1, not the items that
    // went in.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "items_merged");
    EXPECT_EQ(std::get<std::string>(events[0].parameters[1].second), "1:1");
}

TEST_F(BoardRulesTest, LastLevelsSwapAndChestsMergeOnlyWhenAllowed) {
    // Last level of tree 1: no merge, a swap (the displaced item goes next to the destination).
    Put(1, 3, 0, 0);
    Put(1, 3, 2, 0);
    const std::int32_t moving = At(0, 0).Entity.ID, staying = At(2, 0).Entity.ID;
    EXPECT_TRUE(Drop(0, 0, 2, 0));
    EXPECT_EQ(At(2, 0).Entity.ID, moving);
    EXPECT_TRUE(At(0, 0).IsEmpty());
    const Vector2i shifted = Where(staying);
    // The displaced item ends one step from the destination, left, right, above or below, and not
    // in the cell the dragged item came from.
    EXPECT_EQ(std::abs(shifted.x - 2) + std::abs(shifted.y - 0), 1);

    // A full board: the two trade cells.
    FillBoard(2, 3);
    // With every cell filled there is no free neighbour to move to, so the displaced item takes
    // the cell that the dragged one has just left.
    const std::int32_t a = At(2, 0).Entity.ID, b = At(5, 5).Entity.ID;
    EXPECT_TRUE(Drop(2, 0, 5, 5));
    EXPECT_EQ(At(5, 5).Entity.ID, a);
    EXPECT_EQ(At(2, 0).Entity.ID, b);
}

TEST_F(BoardRulesTest, ChestMergeRules) {
    struct Case {
        const char* name;
        bool unlocking, mergeable, merges;
    };
    for (const Case& c : {Case{"locked", false, false, true}, Case{"unlocking", true, false, false},
                          Case{"unlocking, mergeable", true, true, true}}) {
        SCOPED_TRACE(c.name);
        for (auto& cell : board->grid) cell.Entity = Entity{};
        // Timers are keyed by entity id and are not removed by wiping the cells. One left over
        // from the previous case would block the next unlock, since only one chest may unlock at a
        // time.
        board->unlockingChestsTimers.clear();
        Put(8, 0, 0, 0);
        Put(8, 0, 2, 0);
        if (c.unlocking) board->StartChestUnlock(At(2, 0));
        // Set after the unlock has started, so the flag affects only the merge that follows.
        At(2, 0).Entity.IsMergeable = c.mergeable;
        EXPECT_EQ(c.unlocking, !board->unlockingChestsTimers.empty());
        EXPECT_TRUE(Drop(0, 0, 2, 0));  // a merge or else a swap
        // The drop returns true for a merge and for a swap alike. The level at the destination
        // decides: 1 after a merge, still 0 after a swap.
        EXPECT_EQ(At(2, 0).Entity.NodeID, c.merges ? 1 : 0);
        if (c.merges) {
            // A chest that merges while unlocking takes its timer with it, so the single unlock is
            // free again.
            EXPECT_TRUE(board->unlockingChestsTimers.empty());
        }
    }
}

TEST_F(BoardRulesTest, MergeRewardAndBubbledCopyWithQuota) {
    design->itemTrees[1].eligibleToSpawnRewardOnMerge = true;
    // At 100 the chance always succeeds, which leaves the daily quota and the quest count as the
    // only things that can prevent a copy.
    bubbles->configData.bubbleDataPerTree[1].bubbleItemSpawnChance = 100.f;
    // Level 1 result: below the reward minimum (2); a bubbled copy (chance 100, quota 2).
    Put(1, 0, 0, 0);
    Put(1, 0, 3, 3);
    bool bubble = false, star = false;
    board->onItemsMerged.Add([&](const GridSlotData&, const GridSlotData&, bool b, bool s) {
        bubble = b;
        star = s;
    });
    EXPECT_TRUE(Drop(0, 0, 3, 3));
    EXPECT_TRUE(bubble);
    EXPECT_FALSE(star);
    // The bubbled copy may land in any free cell, so the whole board is counted instead of looking
    // in one place.
    std::int32_t bubbled = 0;
    for (const auto& cell : board->grid)
        if (cell.Entity.IsInBubble) ++bubbled;
    EXPECT_EQ(bubbled, 1);
    EXPECT_EQ(quota->BubblesLeft()[1], 1);
    EXPECT_EQ(board->bubbleTimers.size(), 1u);

    // Level 2 result: the merge reward drops; the last bubble of the day goes, then none.
    Put(1, 1, 6, 8);
    EXPECT_TRUE(Drop(6, 8, 3, 3));
    // Two 1:1 items give 1:2, which reaches the reward minimum. The reward and the copy do not
    // exclude each other: both come from this one merge, and the copy uses up the second and last
    // bubble of the day.
    EXPECT_TRUE(star);
    EXPECT_TRUE(bubble);
    EXPECT_EQ(quota->BubblesLeft()[1], 0);
    Put(1, 2, 0, 8);
    EXPECT_TRUE(Drop(0, 8, 3, 3));
    // Merging 1:2 with 1:2 gives 1:3 with the chance still at 100, so it is the empty quota alone
    // that stops the copy.
    EXPECT_FALSE(bubble);

    // Too few completed quests: no copy even with quota.
    quota->RecreateDefaultStateLocal();
    // The minimum is compared with the number of completed quests, not with an item's level: 2
    // quests are fewer than 3, so there is no copy although the quota has just been refilled.
    bubbles->configData.bubbleDataPerTree[1].minimumLevel = 3;
    MetaMapController::SetTotalCompletedQuests(2);
    Put(2, 0, 0, 0);
    Put(2, 0, 1, 0);
    At(1, 0).Entity.TreeID = 1;  // tree 1 entries at level 0
    At(0, 0).Entity.TreeID = 1;
    EXPECT_TRUE(Drop(0, 0, 1, 0));
    EXPECT_FALSE(bubble);
}

TEST_F(BoardRulesTest, BoosterKindsAndRefusals) {
    struct Case {
        const char* name;
        std::int32_t boosterTree, boosterLevel, targetTree, targetLevel;
        SlotState targetState;
        bool boosts;
    };
    // Level-up needs a higher level to go to, so it works on level 2 of tree 1 and fails on level
    // 3. Split needs a lower level to pay out, so level 0 is refused. Unblock looks at the cell
    // and not at the item: it takes a tree that level-up refuses, but only in an Immovable cell.
    const std::vector<Case> cases = {
        {"level-up", 4, 0, 1, 1, SlotState::Unlocked, true},
        {"level-up on the second-to-last level", 4, 0, 1, 2, SlotState::Unlocked, true},
        {"level-up on the last level", 4, 0, 1, 3, SlotState::Unlocked, false},
        {"level-up on an Immovable cell", 4, 0, 1, 1, SlotState::Immovable, false},
        {"level-up of a tree not on the list", 4, 0, 9, 0, SlotState::Unlocked, false},
        {"level-up booster below its top level", 10, 0, 1, 1, SlotState::Unlocked, false},
        {"split", 5, 0, 2, 2, SlotState::Unlocked, true},
        {"split on level 0", 5, 0, 2, 0, SlotState::Unlocked, false},
        {"unblock on an Immovable cell", 7, 0, 9, 0, SlotState::Immovable, true},
        {"unblock on an Unlocked cell", 7, 0, 1, 1, SlotState::Unlocked, false},
        {"hourglass on an item", 6, 0, 1, 1, SlotState::Unlocked, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The question is asked about cells built on the spot, and none of them is on the board.
        // Their entities are template copies that were never spawned, so each is given an id by
        // hand.
        EXPECT_EQ(boosters->canBeBoosted(
                      GridSlotData(0, 0, SlotState::Unlocked, false,
                                   [&] {
                                       Entity b = design->GetEntity(c.boosterTree, c.boosterLevel);
                                       b.ID = 1;
                                       return b;
                                   }()),
                      GridSlotData(1, 0, c.targetState, false,
                                   [&] {
                                       Entity t = design->GetEntity(c.targetTree, c.targetLevel);
                                       t.ID = 2;
                                       return t;
                                   }()),
                      false),
                  c.boosts);
    }
    // Hourglass: only a recharging spawner, told so by the caller.
    Entity spawner = design->GetEntity(0, 0);
    spawner.ID = 3;
    const GridSlotData hourglass(0, 0, SlotState::Unlocked, false, [&] {
        Entity b = design->GetEntity(6, 0);
        b.ID = 4;
        return b;
    }());
    // The same spawner is accepted and then refused, with only the last argument changed. The
    // controller trusts the caller on whether the spawner is recharging, so the caller has to pass
    // the right answer.
    EXPECT_TRUE(
        boosters->canBeBoosted(hourglass, GridSlotData(1, 0, SlotState::Unlocked, false, spawner), true));
    EXPECT_FALSE(
        boosters->canBeBoosted(hourglass, GridSlotData(1, 0, SlotState::Unlocked, false, spawner), false));
}

TEST_F(BoardRulesTest, BoostersActOnTheBoard) {
    analyticsConfig->configData.items_merged = analyticsConfig->configData.booster_used = true;
    boardtest::AnalyticsWatch scope(e, analyticsConfig);
    // Level-up.
    Put(4, 0, 0, 0);
    Put(1, 1, 1, 0);
    EXPECT_TRUE(Drop(0, 0, 1, 0));
    EXPECT_TRUE(At(0, 0).IsEmpty());
    // A level-up booster is spent and the target goes up one level, from 1 to 2. The split below
    // then uses this very item, which is why it pays out level 1.
    EXPECT_EQ(At(1, 0).Entity.NodeID, 2);
    // Split pays three items one level below into the inventory.
    Put(5, 0, 0, 0);
    EXPECT_TRUE(Drop(0, 0, 1, 0));
    EXPECT_TRUE(At(0, 0).IsEmpty());
    // Both cells are free after a split: the pieces go to the inventory, so the booster works even
    // on a crowded board.
    EXPECT_TRUE(At(1, 0).IsEmpty());
    EXPECT_EQ(inventory->added, (std::vector<std::string>{"1:1 booster", "1:1 booster", "1:1 booster"}));
    // Unblock.
    Put(7, 0, 0, 0);
    Put(2, 3, 1, 0);
    At(1, 0).SlotState = SlotState::Immovable;
    EXPECT_TRUE(Drop(0, 0, 1, 0));
    EXPECT_EQ(At(1, 0).SlotState, SlotState::Unlocked);
    // Hourglass on a recharging spawner; with a free token left it is told the spawner is not.
    Put(0, 0, 3, 3);
    // With a single charge left, one tap empties the spawner and starts the full recharge that the
    // hourglass needs.
    At(3, 3).Entity.AvailableItemsToSpawn = 1;
    EXPECT_TRUE(board->TryPerformEntityAction(At(3, 3)));
    EXPECT_TRUE(At(3, 3).Entity.IsRecharging);
    Put(6, 0, 0, 0);
    board->freeSpawnerRechargeSpeedUpTokenCount = 1;
    // Nothing about the spawner changes between the two checks. A free speed-up token alone makes
    // the board refuse, so the hourglass is not spent while a token could do the same job.
    EXPECT_FALSE(board->IsNearMergeObject(0, GameplayController::GetFlatID(3, 3)));
    board->freeSpawnerRechargeSpeedUpTokenCount = 0;
    EXPECT_TRUE(board->IsNearMergeObject(0, GameplayController::GetFlatID(3, 3)));
    EXPECT_TRUE(Drop(0, 0, 3, 3));
    EXPECT_FALSE(At(3, 3).Entity.IsRecharging);
    // The hourglass ends the recharge at once and fills the spawner to its maximum of 8, instead
    // of adding a single charge.
    EXPECT_EQ(At(3, 3).Entity.AvailableItemsToSpawn, 8);
    std::vector<std::string> used;
    for (const auto& r : scope.Of("event"))
        if (r.name == "booster_used") used.push_back(std::get<std::string>(r.parameters[0].second));
    // One event for each booster, in the order they were dropped. Merge events share the channel
    // and are filtered out by name above.
    EXPECT_EQ(used, (std::vector<std::string>{"levelup", "scissors", "webbed_unlock", "hourglass"}));
}

TEST_F(BoardRulesTest, OrderReservationTakesTheLowestEligibleCells) {
    // The right-hand item is placed first, so the result cannot come from the order of placing.
    Put(1, 0, 4, 0);
    Put(1, 0, 2, 0);
    Put(1, 1, 1, 0);
    At(4, 0).Entity.IsInBubble = false;
    std::vector<std::int32_t> ids;
    board->GetMatchingItemsIntoList({{1, 0}, {1, 0}, {1, 0}, {1, 1}}, ids);
    // Three items of 1:0 are asked for and only two exist, so the third request adds nothing. The
    // ids come back in ascending order, with cell 1 first although 1:1 was requested last.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 4}));
    EXPECT_TRUE(At(2, 0).ReservedForTask);
}

// ---- Spawners ----

TEST_F(BoardRulesTest, TapProducesBesideTheSpawnerAndPaysEnergy) {
    Put(0, 0, 3, 3);
    const std::int64_t energy = Energy();
    // The first tap hands out the predefined item. It costs energy and a charge like any other,
    // but the spawn count stays at 0, since only rolled items are counted.
    EXPECT_TRUE(board->TryPerformEntityAction(At(3, 3)));  // the predefined item
    EXPECT_EQ(Energy(), energy - 1);
    EXPECT_EQ(board->totalSpawnCount, 0);
    EXPECT_EQ(At(3, 3).Entity.AvailableItemsToSpawn, 7);
    EXPECT_EQ(board->spawnerCooldownTimers.size(), 1u);
    EXPECT_TRUE(board->energyRechargeTimer != nullptr);
    // The first five rolls are level 0; later ones may be any level of the table.
    std::vector<std::int32_t> levels;
    // Back to the full 8, so the seven taps leave one charge over and the spawner does not go into
    // recharge during the loop.
    At(3, 3).Entity.AvailableItemsToSpawn = 8;
    for (int i = 0; i < 7; ++i) {
        GridSlotData spawned;
        board->onItemSpawnedFromSpawner.Add(
            [&](const GridSlotData&, const GridSlotData& t, SpawnSource) { spawned = t; });
        ASSERT_TRUE(board->TryPerformEntityAction(At(3, 3)));
        levels.push_back(spawned.Entity.NodeID);
        EXPECT_EQ(spawned.Entity.TreeID, 1);
    }
    // Only the first five are checked by level, because the later rolls depend on the table and
    // the seed.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(levels[static_cast<std::size_t>(i)], 0);
    EXPECT_EQ(board->totalSpawnCount, 7);
}

TEST_F(BoardRulesTest, ForcedTreeBlockedSpawningAndInvalidRolls) {
    Put(0, 1, 3, 3);
    // Predefined items come before any roll, so they have to be cleared for the forced tree to be
    // seen at all.
    At(3, 3).Entity.spawnerPredefinedItems.clear();
    // Beyond the first five rolls, which give level 0 in any case. The level 0 found below
    // therefore comes with the forced tree.
    board->totalSpawnCount = 10;
    board->forcedTreeIDToSpawn = 2;
    GridSlotData spawned;
    EXPECT_TRUE(board->TrySpawnItemFromSlot(At(3, 3)));
    for (const auto& cell : board->grid)
        if (!cell.IsEmpty() && !cell.Entity.IsSpawner) spawned = cell;
    EXPECT_EQ(spawned.Entity.TreeID, 2);
    EXPECT_EQ(spawned.Entity.NodeID, 0);
    // Blocked spawning: nothing, the charge stays, no energy.
    board->forcedTreeIDToSpawn = 0;
    board->spawningBlocked = true;
    // Both are read before the refused taps. A charge and energy may be taken only once an item
    // has really been produced, and the checks below hold every kind of refusal to that.
    const std::int32_t charges = At(3, 3).Entity.AvailableItemsToSpawn;
    const std::int64_t energy = Energy();
    EXPECT_FALSE(board->TryPerformEntityAction(At(3, 3)));
    EXPECT_EQ(At(3, 3).Entity.AvailableItemsToSpawn, charges);
    EXPECT_EQ(Energy(), energy);
    // A roll naming no item: an error, the charge stays, no energy.
    board->spawningBlocked = false;
    // Tree 1 is chosen with certainty, and so is its level 9, which does not exist. The roll
    // succeeds but names nothing that can be placed.
    At(3, 3).Entity.spawnerTreeChances = {{1, 100.f, {{9, 100.f, SlotState::Unlocked}}}};
    EXPECT_FALSE(board->TryPerformEntityAction(At(3, 3)));
    EXPECT_EQ(At(3, 3).Entity.AvailableItemsToSpawn, charges);
    EXPECT_EQ(Energy(), energy);
    EXPECT_TRUE(log.contains("not an item"));
    // A first walk that chooses nothing falls back to tree 0 (a spawner tree here, level 0).
    At(3, 3).Entity.spawnerTreeChances = {{1, 0.f, {{0, 100.f, SlotState::Unlocked}}}};
    EXPECT_TRUE(board->TryPerformEntityAction(At(3, 3)));
}

TEST_F(BoardRulesTest, FullBoardLockedChestAndOutOfEnergy) {
    int full = 0, failed = 0, out = 0;
    // Three listeners for three reasons to refuse a tap. Each part below sets up one reason, so a
    // wrong order of checks shows up in the counts.
    board->onBoardFull.Add([&] { ++full; });
    board->onSpawningItemFromSlotFailed.Add([&] { ++failed; });
    board->onOutOfBoardResource.Add([&] { ++out; });
    Put(8, 0, 0, 0);
    EXPECT_FALSE(board->TryPerformEntityAction(At(0, 0)));
    EXPECT_EQ(failed, 1);
    Put(0, 0, 3, 3);
    SetEnergy(0);
    EXPECT_FALSE(board->TryPerformEntityAction(At(3, 3)));
    EXPECT_EQ(out, 1);
    // Energy is given back before the board is filled, so that the full board is the only thing
    // left to stop the tap. The amount must still be 50 afterwards.
    SetEnergy(50);
    FillBoard(2, 3);
    EXPECT_FALSE(board->TryPerformEntityAction(At(3, 3)));
    EXPECT_EQ(full, 1);
    EXPECT_EQ(Energy(), 50);
    EXPECT_EQ(full + 0, 1);
}

TEST_F(BoardRulesTest, LastChargeRechargesAndCooldownsBringChargesBack) {
    Put(0, 0, 3, 3);
    At(3, 3).Entity.AvailableItemsToSpawn = 1;
    EXPECT_TRUE(board->TryPerformEntityAction(At(3, 3)));
    EXPECT_EQ(At(3, 3).Entity.AvailableItemsToSpawn, 0);
    EXPECT_TRUE(At(3, 3).Entity.IsRecharging);
    EXPECT_EQ(board->rechargingSpawnersTimers.size(), 1u);
    // The 60-second cooldown goes on during the 300-second recharge and brings one charge back.
    // CanSpawnItem has to look at the recharge as well as at the number of charges.
    Frames(61);
    EXPECT_EQ(At(3, 3).Entity.AvailableItemsToSpawn, 1);  // a charge it cannot use yet
    EXPECT_FALSE(At(3, 3).CanSpawnItem());
    // Together with the 61 seconds above this makes 301, just past the full recharge.
    Frames(240);
    EXPECT_FALSE(At(3, 3).Entity.IsRecharging);
    EXPECT_TRUE(board->rechargingSpawnersTimers.empty());
    // Paused for longer than both timers: charges and the recharge catch up.
    At(3, 3).Entity.AvailableItemsToSpawn = 1;
    EXPECT_TRUE(board->TryPerformEntityAction(At(3, 3)));
    Frames(1);
    // Two periods of 60 seconds fit into 150, so at least two charges come back, but the recharge
    // of 300 is not over yet.
    AwayFor(150);
    Frames(1);
    EXPECT_GE(At(3, 3).Entity.AvailableItemsToSpawn, 2);
    // With the time before it the spawner has now been away for more than 550 seconds, past the
    // 300. The recharge ends and the charges stop at 8, whatever the cooldown alone would have
    // added.
    AwayFor(400);
    Frames(1);
    EXPECT_FALSE(At(3, 3).Entity.IsRecharging);
    EXPECT_EQ(At(3, 3).Entity.AvailableItemsToSpawn, 8);
}

TEST_F(BoardRulesTest, ChargeCatchUpAfterALoadKeepsTheLeftover) {
    Put(0, 0, 3, 3);
    At(3, 3).Entity.AvailableItemsToSpawn = 2;
    // The elapsed time is passed in directly, without a record. 150 seconds are two whole charges
    // and 30 seconds over, so 2 becomes 4.
    board->CalculateOfflineCooldownRecharge(GameplayController::GetFlatID(3, 3), 150);
    EXPECT_EQ(At(3, 3).Entity.AvailableItemsToSpawn, 4);
    const std::int64_t now = time->GetCurrentTimestamp();
    // The start stamp is moved to the beginning of the unfinished charge and not to now. Setting
    // it to now would lose the 30 seconds on each load.
    EXPECT_EQ(At(3, 3).Entity.CooldownStartTimestamp, now - 30);
    const auto& timer = board->spawnerCooldownTimers.at(At(3, 3).Entity.ID);
    EXPECT_FLOAT_EQ(timer->RemainingTime(), 30.f);
}

TEST_F(BoardRulesTest, LimitedSpawnerDisappearsAfterItsLastUseAndConsumablesPay) {
    Put(8, 0, 0, 0);
    // Opened by hand and left with one use, so that a single tap is its last.
    At(0, 0).Entity.IsLocked = false;
    At(0, 0).Entity.LimitedSpawnUses = 1;
    int consumed = 0;
    board->onItemConsumed.Add(
        [&](const GridSlotData&, std::int32_t, std::int32_t, CurrencyType, std::int32_t) { ++consumed; });
    EXPECT_TRUE(board->TryPerformEntityAction(At(0, 0)));
    EXPECT_TRUE(At(0, 0).IsEmpty());
    // A limited spawner that disappears is announced through the same event as a consumable, so
    // listeners receive both.
    EXPECT_EQ(consumed, 1);
    analyticsConfig->configData.items_merged = analyticsConfig->configData.booster_used = true;
    boardtest::AnalyticsWatch scope(e, analyticsConfig);
    SetEnergy(10);
    Put(9, 0, 5, 5);
    EXPECT_TRUE(board->TryPerformEntityAction(At(5, 5)));
    EXPECT_TRUE(At(5, 5).IsEmpty());
    EXPECT_EQ(Energy(), 15);
    EXPECT_EQ(consumed, 2);
    bool reported = false;
    for (const auto& r : scope.Of("event"))
        if (r.name == "booster_used") reported = std::get<std::string>(r.parameters[0].second) == "energy";
    EXPECT_TRUE(reported);
}

TEST_F(BoardRulesTest, ForceRechargeOnlyFillsARunningRecharge) {
    Put(0, 0, 3, 3);
    At(3, 3).Entity.AvailableItemsToSpawn = 3;
    int spedUp = 0;
    board->onSpawnerRechargeSpedUp.Add([&] { ++spedUp; });
    board->ForceRechargeSpawner(GameplayController::GetFlatID(3, 3));
    // Nothing is recharging, so the 3 charges stay as they are, and still the event is raised. A
    // listener cannot conclude from the event that charges were added.
    EXPECT_EQ(At(3, 3).Entity.AvailableItemsToSpawn, 3);
    EXPECT_EQ(spedUp, 1);
    At(3, 3).Entity.AvailableItemsToSpawn = 1;
    board->TryPerformEntityAction(At(3, 3));
    // This form takes the cell, the one above its flat id. The tap before it used the last charge,
    // so a recharge is now running and can be filled to 8.
    board->ForceRechargeSpawner(At(3, 3));
    EXPECT_EQ(At(3, 3).Entity.AvailableItemsToSpawn, 8);
    EXPECT_FALSE(At(3, 3).Entity.IsRecharging);
    // The flag is only a mark used on the way and must be down again, or the spawner would be
    // saved or read in a half-finished state.
    EXPECT_FALSE(At(3, 3).Entity.IsForceRecharged);
    EXPECT_TRUE(board->rechargingSpawnersTimers.empty());
}

// ---- Chests ----

TEST_F(BoardRulesTest, OneChestUnlocksAtATime) {
    Put(8, 0, 0, 0);
    Put(8, 1, 6, 8);
    board->StartChestUnlock(At(0, 0));
    // The second start is ignored without an error, and the chest is not put in a queue: it has to
    // be started again once the first is open, as happens below.
    board->StartChestUnlock(At(6, 8));
    EXPECT_TRUE(At(0, 0).Entity.IsUnlocking);
    EXPECT_FALSE(At(6, 8).Entity.IsUnlocking);
    Frames(61);
    EXPECT_FALSE(At(0, 0).Entity.IsLocked);
    board->StartChestUnlock(At(6, 8));
    EXPECT_TRUE(At(6, 8).Entity.IsUnlocking);
    // A paid instant unlock stops the timer; the opened chest produces.
    std::vector<ChestUnlockType> finished;
    // Added after the first chest has opened by itself, so the list holds only the two forced
    // unlocks.
    board->onChestUnlockFinished.Add([&](const GridSlotData&, ChestUnlockType t) { finished.push_back(t); });
    board->ForceUnlockChest(At(6, 8), 10);
    EXPECT_FLOAT_EQ(board->GetChestUnlockRemainingTime(At(6, 8)), 0.f);
    EXPECT_FALSE(At(6, 8).Entity.IsLocked);
    board->ForceUnlockChest(At(0, 0), 0);
    // The first call stops an unlock that is still running, the second is made on a chest with
    // none running. The types come out in the order of the calls.
    EXPECT_EQ(finished,
              (std::vector<ChestUnlockType>{ChestUnlockType::time_with_skip, ChestUnlockType::instantly}));
    EXPECT_TRUE(board->TryPerformEntityAction(At(0, 0)));
}

TEST_F(BoardRulesTest, AnUnlockingChestLeavingTheBoardFreesTheUnlock) {
    struct Case {
        ItemRemovalSource source;
        bool freed;
    };
    // A chest that is sold or removed gives up the unlock, so another chest can start. One moved
    // to storage goes on unlocking there and keeps the place taken.
    for (const Case& c : {Case{ItemRemovalSource::Sell, true}, Case{ItemRemovalSource::Debug, true},
                          Case{ItemRemovalSource::Storage, false}}) {
        SCOPED_TRACE(static_cast<int>(c.source));
        board->unlockingChestsTimers.clear();
        for (auto& cell : board->grid) cell.Entity = Entity{};
        Put(8, 0, 0, 0);
        Put(8, 0, 6, 8);
        board->StartChestUnlock(At(0, 0));
        board->RemoveItemFromBoard(0, c.source);
        board->StartChestUnlock(At(6, 8));
        EXPECT_EQ(At(6, 8).Entity.IsUnlocking, c.freed);
    }
}

TEST_F(BoardRulesTest, UnlockCatchesUpOverAPause) {
    Put(8, 0, 0, 0);
    board->StartChestUnlock(At(0, 0));
    Frames(10);
    AwayFor(100);
    // Ten seconds were played and 100 passed during the pause, well over the 60 needed. The frames
    // after the pause give the board the chance to notice.
    Frames(2);
    EXPECT_FALSE(At(0, 0).Entity.IsLocked);
    EXPECT_TRUE(board->unlockingChestsTimers.empty());
}

// ---- Bubbles ----

TEST_F(BoardRulesTest, BubbleExpiryPopPauseAndCatchUp) {
    board->SpawnItem(1, 2, true, 3, 3, true, -1, -1);
    EXPECT_EQ(board->bubbleTimers.size(), 1u);
    // One second more than the bubble's 30, so that the expiry has surely been handled.
    Frames(31);
    EXPECT_EQ(At(3, 3).Entity.TreeID, 2);  // the expiry item in the same cell
    EXPECT_FALSE(At(3, 3).Entity.IsInBubble);

    // Popping after an ad and for gems.
    std::vector<bool> pops;
    board->onBubbleRemovedFromItem.Add([&](const GridSlotData&, bool afterAd) { pops.push_back(afterAd); });
    board->SpawnItem(1, 2, true, 0, 0, true, -1, -1);
    board->SpawnItem(1, 2, true, 6, 8, true, -1, -1);
    board->RemoveBubbleFromItem(At(0, 0), true);
    board->RemoveBubbleFromItem(At(6, 8), false);
    // The bubble is already gone, so this call raises no event and only leaves a message in the
    // log. That is why `pops` has two entries for three calls.
    board->RemoveBubbleFromItem(At(6, 8), false);
    EXPECT_EQ(pops, (std::vector<bool>{true, false}));
    EXPECT_TRUE(log.contains("Trying to remove bubble from an item that is not in a bubble! Check this."));

    // Paused timers keep their time through an application pause; unpaused ones catch up.
    board->SpawnItem(1, 2, true, 0, 1, true, -1, -1);
    board->PauseBubbleTimers();
    // More than three times the life of a bubble. A paused timer must ignore the jump of the clock
    // as well as the frames after it.
    AwayFor(100);
    Frames(2);
    EXPECT_TRUE(At(0, 1).Entity.IsInBubble);
    board->UnpauseBubbleTimers();
    // The same absence with the timers running again. Now the jump counts, and the bubble turns
    // into the expiry item 2:0.
    AwayFor(100);
    Frames(2);
    EXPECT_FALSE(At(0, 1).Entity.IsInBubble);
    EXPECT_EQ(At(0, 1).Entity.TreeID, 2);
}

TEST_F(BoardRulesTest, ExpiryLeavesAnUnrelatedItemInTheRememberedCellAlone) {
    board->SpawnItem(1, 2, true, 3, 3, true, -1, -1);
    board->RemoveItemFromBoard({3, 3}, ItemRemovalSource::Debug);
    Put(1, 1, 3, 3);
    // The new item stands in the cell where the bubble was, but with another id. Expiry has to
    // compare ids and not just look at the cell, or it would replace an item that never had a
    // bubble.
    const std::int32_t later = At(3, 3).Entity.ID;
    Frames(31);
    EXPECT_EQ(At(3, 3).Entity.ID, later);
    EXPECT_TRUE(board->bubbleTimers.empty());
}

// ---- Boosters' quota ----

TEST_F(BoardRulesTest, BubbleQuotaRefusalsRefillAndGrowth) {
    EXPECT_EQ(quota->BubblesLeft().size(), 5u);
    // The five trees use indexes 0 to 4. Both 5 and -1 lie outside the array and are refused, not
    // read.
    EXPECT_FALSE(quota->TryWasteBubble(5));
    EXPECT_FALSE(quota->TryWasteBubble(-1));
    EXPECT_TRUE(quota->TryWasteBubble(1));
    EXPECT_TRUE(quota->TryWasteBubble(1));
    EXPECT_FALSE(quota->TryWasteBubble(1));

    std::string record;
    quota->CaptureLocalState(record);
    // Loaded the same day: as saved. A record from the day before: refilled.
    quota->RecreateLocalState(record);
    EXPECT_EQ(quota->BubblesLeft()[1], 0);
    const std::int64_t now = time->GetCurrentTimestamp();
    std::time_t t = static_cast<std::time_t>(now);
    // The day is counted in local time, so the test has to build its stamps from local calendar
    // fields as well.
    std::tm local{};
    localtime_r(&t, &local);
    local.tm_hour = 0;
    local.tm_min = 10;
    local.tm_sec = 0;
    const std::int64_t todayEarly = std::mktime(&local);
    // mktime puts out-of-range fields right, so day 0 becomes the last day of the month before.
    local.tm_mday -= 1;
    local.tm_hour = 23;
    local.tm_min = 50;
    const std::int64_t yesterdayLate = std::mktime(&local);
    const auto recordAt = [](std::int64_t stamp, const char* left) {
        return std::string(R"({"timeStampFromLastActivity":)") + std::to_string(stamp) +
               R"(,"bubbleLeftForTreesForCurrentDay":)" + left + "}";
    };
    quota->RecreateLocalState(recordAt(todayEarly, "[0,0,0,0,0]"));
    EXPECT_EQ(quota->BubblesLeft()[1], 0);
    quota->RecreateLocalState(recordAt(yesterdayLate, "[0,0,0,0,0]"));
    // The two stamps are only 20 minutes apart, ten past midnight and ten to midnight the evening
    // before, yet only the earlier one refills. What counts is the change of date, not that 24
    // hours have passed.
    EXPECT_EQ(quota->BubblesLeft()[1], 2);
    EXPECT_EQ(quota->LastActivityTimestamp(), now);

    // The configuration grows to 7 trees: a loaded 5-entry array is extended.
    bubbles->configData.bubbleDataPerTree.push_back({5, 3, true, 0, 0, 0.f});
    bubbles->configData.bubbleDataPerTree.push_back({6, 4, true, 0, 0, 0.f});
    // The five saved zeros are kept and the two new trees start with their full daily count, 3 and
    // 4. The record is from today, so nothing else may be refilled.
    quota->RecreateLocalState(recordAt(now, "[0,0,0,0,0]"));
    EXPECT_EQ(quota->BubblesLeft(), (std::vector<std::int32_t>{0, 0, 0, 0, 0, 3, 4}));
    quota->RecreateLocalState(recordAt(now, "[1,1,1,1,1,1,1,1]"));
    // An array longer than the configuration is not cut short. A text that cannot be read, just
    // below, gives a fresh array with one entry for each of the 7 trees.
    EXPECT_EQ(quota->BubblesLeft().size(), 8u);
    quota->RecreateLocalState(std::string_view("not json"));
    EXPECT_EQ(quota->BubblesLeft().size(), 7u);
}

// ---- Energy ----

TEST_F(BoardRulesTest, LoadTimeEnergyCatchUp) {
    struct Case {
        std::int64_t energy, elapsed;
        std::int64_t expectEnergy;
        bool periodRuns;
        float periodLeft;
    };
    // With 120 seconds a period, 300 gives two energy and leaves 60 seconds. From 99 one period is
    // enough, so the rest of the time is dropped and no timer runs. The huge span is capped at
    // 100, and 50 seconds add nothing but shorten the first period to 70.
    for (const Case& c : {Case{95, 300, 97, true, 60.f}, Case{99, 300, 100, false, 0.f},
                          Case{0, 1'800'000'000, 100, false, 0.f}, Case{95, 50, 95, true, 70.f}}) {
        SCOPED_TRACE(c.energy * 1000 + c.elapsed);
        SetEnergy(c.energy);
        // A timer from the case before would make the check for a missing timer fail.
        board->energyRechargeTimer.reset();
        board->energyRechargeCounterStartTimestamp = 1000;
        board->CalculateOfflineEnergyRecharge(c.elapsed);
        EXPECT_EQ(Energy(), c.expectEnergy);
        EXPECT_EQ(board->energyRechargeTimer != nullptr, c.periodRuns);
        if (c.periodRuns) {
            EXPECT_FLOAT_EQ(board->energyRechargeTimer->RemainingTime(), c.periodLeft);
        }
        if (c.energy == 95 && c.elapsed == 300) {
            // The stamp moves by the two periods paid out, 1000 + 240, and not by all 300 seconds,
            // so the started period keeps its progress.
            EXPECT_EQ(board->energyRechargeCounterStartTimestamp, 1240);
        }
    }
}

TEST_F(BoardRulesTest, EnergyRegeneratesOnePeriodAtATimeAndStopsAtFull) {
    SetEnergy(97);
    Put(0, 0, 3, 3);
    EXPECT_TRUE(board->TryPerformEntityAction(At(3, 3)));
    EXPECT_EQ(Energy(), 96);
    // A second start replaces the first: one addition per period.
    board->StartEnergyTimer(120);
    Frames(121);
    EXPECT_EQ(Energy(), 97);
    // A purchase to 100 stops the running period.
    int restored = 0;
    board->onBoardResourceFullyRestored.Add([&] { ++restored; });
    // 97 and 3 reach exactly 100. The board has to hear of energy that comes from outside, or its
    // running period would add one more on top.
    EconomyController::AddCurrency(CurrencyType::Energy, 3, "shop", true);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(board->energyRechargeTimer, nullptr);
    // Two full periods, long enough for a timer that was not stopped to show itself.
    Frames(240);
    EXPECT_EQ(Energy(), 100);
}

TEST_F(BoardRulesTest, InfiniteEnergyTakesNothingAndEndsIntoAFullPeriod) {
    SetEnergy(50);
    Put(0, 0, 3, 3);
    economyProxy->AddInfinityEnergy(10);
    EXPECT_TRUE(board->TryPerformEntityAction(At(3, 3)));
    EXPECT_EQ(Energy(), 50);
    // Energy is below 100, but while it is infinite nothing is spent and no period is started.
    EXPECT_EQ(board->energyRechargeTimer, nullptr);
    int off = 0;
    board->onBoardResourceInfinityOff.Add([&] { ++off; });
    // Infinite energy lasts 10 seconds, so its end falls inside these 12, and the new period has
    // about two seconds behind it.
    Frames(12);
    EXPECT_EQ(off, 1);
    EXPECT_FALSE(EconomyController::IsInfinityEnergy());
    ASSERT_NE(board->energyRechargeTimer, nullptr);
    // The period starts from its full 120 seconds when infinite energy ends. The tolerance allows
    // for the frame in which that end is noticed.
    EXPECT_NEAR(board->energyRechargeTimer->RemainingTime(), 119.f, 1.5f);
}

}  // namespace
