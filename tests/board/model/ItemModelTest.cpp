/*
 * Checks the board's value types: what a cell allows, which kind of thing an entity is, how ids
 * are handed out and released, how an entity is read from JSON, and how rewards become text. The
 * cell rules are tested by a table in which a fresh plain cell is changed by one lambda and its
 * nine answers are compared as one array. The other tests build small values by hand and follow
 * them step by step. The set of live ids is static state shared by the whole process, so the test
 * that fills it also empties it.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "board/BoardTestSupport.h"
#include "board/model/GridSlotData.h"
#include "board/model/RewardItem.h"
#include "board/model/RewardsBundle.h"
#include "engine/io/JsonRecord.h"
#include "engine/platform/Random.h"

using namespace tolvanne;

namespace {

// CanPerformAction, CanSpawnItem, EligibleForTask, CanBeMergedOrSwapped, CanBeMerged, CanBeSwapped,
// CanBeMoved, CanSpawnBubbledCopy, CanBeBoosted.
using Answers = std::array<bool, 9>;

// Position is the only link between a predicate and its expected value, so a new predicate needs a
// new column in every row. A row left short still compiles, because std::array fills the missing
// answers with false.
Answers Ask(const GridSlotData& c) {
    return {c.CanPerformAction(),     c.CanSpawnItem(),        c.EligibleForTask(),
            c.CanBeMergedOrSwapped(), c.CanBeMerged(),         c.CanBeSwapped(),
            c.CanBeMoved(),           c.CanSpawnBubbledCopy(), c.CanBeBoosted()};
}

// A locked chest with three uses and three items ready, and not mergeable. Like other templates it
// has no id, so a cell holding it counts as empty until an id is set.
Entity Chest() {
    Entity e = boardtest::Item(12, 0);
    e.IsSpawner = true;
    e.LimitedSpawn = true;
    e.LimitedSpawnUses = 3;
    e.AvailableItemsToSpawn = 3;
    e.IsLocked = true;
    e.IsMergeable = false;
    return e;
}

struct Row {
    const char* what;
    // Edits a cell whose entity already has an id. A lambda that replaces the whole entity loses
    // that id and has to set a new one, or the row would test an empty cell.
    std::function<void(GridSlotData&)> change;
    Answers expected;
};

// Some rows are less obvious than they look. A bubbled item can be swapped, yet
// CanBeMergedOrSwapped is false, so that predicate is not simply the "or" of the next two. An
// immovable item is the reverse: it can be merged and boosted but neither swapped nor moved. A
// chest with IsMergeable false can still be merged while it is locked, and loses that once it is
// unlocking or opened.
TEST(GridSlotDataPredicates, TableOfCells) {
    const bool T = true, F = false;
    const Row rows[] = {
        {"plain item", [](GridSlotData&) {}, {T, F, T, T, T, T, T, T, T}},
        {"empty cell", [](GridSlotData& c) { c.Entity.ID = 0; }, {F, F, F, F, F, F, F, F, F}},
        {"blocked", [](GridSlotData& c) { c.Blocked = true; }, {F, F, F, F, F, F, F, F, F}},
        {"reserved for an order",
         [](GridSlotData& c) { c.ReservedForTask = true; },
         {F, F, F, F, F, F, F, F, F}},
        {"bubbled", [](GridSlotData& c) { c.Entity.IsInBubble = true; }, {F, F, F, F, F, T, F, T, F}},
        {"hidden", [](GridSlotData& c) { c.SlotState = SlotState::Hidden; }, {F, F, F, F, F, F, F, T, F}},
        {"immovable",
         [](GridSlotData& c) { c.SlotState = SlotState::Immovable; },
         {F, F, F, T, T, F, F, T, T}},
        {"tutorial-blocked", [](GridSlotData& c) { c.TutorialBlocked = true; }, {T, F, T, T, T, T, F, T, T}},
        {"consumable", [](GridSlotData& c) { c.Entity.IsConsumable = true; }, {T, F, T, T, T, T, T, T, F}},
        {"spawner with charges",
         [](GridSlotData& c) { c.Entity = boardtest::Spawner(0, 0, {1}), c.Entity.ID = 7; },
         {T, T, T, T, T, T, T, F, F}},
        {"spawner without charges",
         [](GridSlotData& c) {
             // The comma operator runs left to right, so the id and the charge count are set after
             // the entity is replaced. Compared with the row above, only CanSpawnItem turns false;
             // the cell can still perform an action.
             c.Entity = boardtest::Spawner(0, 0, {1}), c.Entity.ID = 7, c.Entity.AvailableItemsToSpawn = 0;
         },
         {T, F, T, T, T, T, T, F, F}},
        {"recharging spawner",
         [](GridSlotData& c) {
             // The charges are left as they were, so recharging alone stops the spawning. The
             // answers equal those of a spawner without charges.
             c.Entity = boardtest::Spawner(0, 0, {1}), c.Entity.ID = 7, c.Entity.IsRecharging = true;
         },
         {T, F, T, T, T, T, T, F, F}},
        {"locked chest",
         [](GridSlotData& c) { c.Entity = Chest(), c.Entity.ID = 7; },
         {T, F, T, T, T, T, T, F, F}},
        {"unlocking chest, not mergeable",
         [](GridSlotData& c) { c.Entity = Chest(), c.Entity.ID = 7, c.Entity.IsUnlocking = true; },
         {T, F, T, T, F, T, T, F, F}},
        {"unlocking chest, mergeable",
         [](GridSlotData& c) {
             // Differs from the previous row only in IsMergeable, which turns CanBeMerged, the
             // fifth answer, back to true.
             c.Entity = Chest(), c.Entity.ID = 7, c.Entity.IsUnlocking = true, c.Entity.IsMergeable = true;
         },
         {T, F, T, T, T, T, T, F, F}},
        {"opened chest",
         [](GridSlotData& c) { c.Entity = Chest(), c.Entity.ID = 7, c.Entity.IsLocked = false; },
         {T, T, T, T, F, T, T, F, F}},
        {"limited spawner used up",
         [](GridSlotData& c) {
             // Three items are still available here, but with no uses left the cell can neither
             // act nor spawn. It still counts for tasks and can be swapped and moved.
             c.Entity = Chest(), c.Entity.ID = 7, c.Entity.IsLocked = false, c.Entity.LimitedSpawnUses = 0;
         },
         {F, F, T, T, F, T, T, F, F}},
    };
    for (const Row& row : rows) {
        // Built anew for each row, so no change leaks into the next one. The template has no id,
        // and without the 5 even the plain item would answer false throughout.
        GridSlotData cell(2, 3, SlotState::Unlocked, false, boardtest::Item(1, 0));
        cell.Entity.ID = 5;
        row.change(cell);
        // EXPECT carries on after a mismatch, so one run reports every wrong row by its name.
        EXPECT_EQ(Ask(cell), row.expected) << row.what;
    }
}

TEST(GridSlotDataPredicates, ConstructorAndCoordinates) {
    GridSlotData cell(4, 6, SlotState::Hidden, true, boardtest::Item(2, 1));
    EXPECT_EQ(cell.Coordinates(), Vector2i(4, 6));
    EXPECT_TRUE(cell.Blocked);
    EXPECT_FALSE(cell.TutorialBlocked);
    EXPECT_FALSE(cell.ReservedForTask);
    EXPECT_EQ(cell.SlotState, SlotState::Hidden);
    EXPECT_TRUE(cell.IsEmpty());  // the template has no id
}

// Each step builds on the chest as the previous step left it, so the order of the changes matters.
TEST(EntityKinds, ChestsBasketsCratesAndEmptiness) {
    Entity item = boardtest::Item(0, 0);
    EXPECT_TRUE(item.IsEmpty());
    item.ID = 1;
    EXPECT_FALSE(item.IsEmpty());  // tree 0, level 0 with an id is a real item

    Entity unlimited = boardtest::Spawner(0, 0, {1});
    // A zero cost does not make a chest by itself; the spawner still lacks the limit.
    unlimited.SpawnCost = 0;
    EXPECT_FALSE(unlimited.IsChest());  // no limit: not a chest
    Entity chest = Chest();
    EXPECT_TRUE(chest.IsChest());
    EXPECT_FALSE(chest.IsBasket());
    chest.spawnerItemChances = {{{1, 0}, 1.f, SlotState::Unlocked}};
    EXPECT_TRUE(chest.IsBasket());
    EXPECT_FALSE(chest.IsCrate());
    // The slot state in the item chance tells the two apart: Unlocked gave a basket that is no
    // crate, Immovable gives a crate.
    chest.spawnerItemChances.front().slotState = SlotState::Immovable;
    EXPECT_TRUE(chest.IsCrate());
    chest.spawnerTreeChances = {{1, 100.f, {}}};
    EXPECT_FALSE(chest.IsBasket());
    EXPECT_TRUE(chest.IsCrate());

    Entity spawner = boardtest::Spawner(0, 0, {1});
    EXPECT_TRUE(spawner.HasPredefinedItemsToSpawn());
    // At index 1 nothing predefined is left for this spawner, while its tree chances remain as a
    // source.
    spawner.predefinedSpawnItemsIndex = 1;
    EXPECT_FALSE(spawner.HasPredefinedItemsToSpawn());
    EXPECT_TRUE(spawner.HasSpawnerTreeChances());
    EXPECT_FALSE(spawner.HasSpawnerItemChances());
}

TEST(EntityIds, FreshIdsAreUniqueAndForgottenOnRemoval) {
    // A fixed seed makes the random draws the same on each run.
    engine::Random::InitState(42);
    const Entity templateItem = boardtest::Item(1, 2);
    std::vector<Entity> items;
    for (int i = 0; i < 200; ++i) items.push_back(Entity::FromTemplate(templateItem));
    std::unordered_set<std::int32_t> seen;
    for (const Entity& e : items) {
        EXPECT_GE(e.ID, 1);
        // The top of the range is one below the largest 32-bit value, and the bottom is 1 because
        // 0 marks an empty entity.
        EXPECT_LE(e.ID, 2147483646);
        // insert reports false for a value already present, so a repeated id fails here.
        EXPECT_TRUE(seen.insert(e.ID).second);
        EXPECT_TRUE(Entity::entityIDs().contains(e.ID));
        EXPECT_EQ(e.Sprite, templateItem.Sprite);  // every template field copied
    }
    items[0].RemoveEntityID();
    EXPECT_FALSE(Entity::entityIDs().contains(items[0].ID));
    Entity moved = items[1];
    moved.SetID(99);  // overwriting leaves the live set alone
    EXPECT_TRUE(Entity::entityIDs().contains(items[1].ID));
    // The ids must not stay in the shared set for later tests. items[0] is removed a second time
    // here, so removing an id that is already gone has to be harmless.
    for (const Entity& e : items) e.RemoveEntityID();
}

// Fields the JSON leaves out keep their defaults, so the entity has id 0 and counts as a template.
// The number 1 in slotState is read as Immovable.
TEST(EntityRecord, TemplatesListOnlyWhatTheySet) {
    const auto read = engine::json::FromJson<Entity>(
        R"({"TreeID":3,"NodeID":1,"IsSpawner":true,"spawnerItemChances":[{"itemDefinition":{"x":2,"y":1},"probability":0.5,"slotState":1}]})");
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value.TreeID, 3);
    EXPECT_EQ(read.value.ID, 0);
    // ASSERT stops the test here, since indexing an empty list below would be undefined.
    ASSERT_EQ(read.value.spawnerItemChances.size(), 1u);
    EXPECT_EQ(read.value.spawnerItemChances[0].itemDefinition, Vector2i(2, 1));
    EXPECT_EQ(read.value.spawnerItemChances[0].slotState, SlotState::Immovable);
}

// A currency prints its name and amount. Board items, furniture and cloth print the two parts of
// the item and ignore the rest: the cloth case carries Coins and 9 but reads "7:0".
TEST(RewardItemText, EveryKind) {
    struct Case {
        RewardItem reward;
        const char* text;
    };
    RewardItem food(RewardType::Currency, CurrencyType::Coins, {}, 3);
    // Setting a token type also turns the reward into a PetToken, so this reads "food:3" although
    // it was built as three coins.
    food.SetPetTokenType(TamagotchiResourceType::Food);
    RewardItem heart(RewardType::Currency, CurrencyType::Coins, {}, 2);
    heart.SetPetTokenType(TamagotchiResourceType::Heart);
    const Case cases[] = {
        {food, "food:3"},
        {heart, "heart:2"},
        {RewardItem(RewardType::Currency, CurrencyType::Energy, {}, 10), "energy:10"},
        {RewardItem(RewardType::Currency, CurrencyType::Gems, {}, 5), "gem:5"},
        {RewardItem(RewardType::Currency, CurrencyType::PetTicket, {}, 1), "ticket:1"},
        {RewardItem(RewardType::Currency, CurrencyType::Coins, {}, 5), "coins:5"},
        {RewardItem(RewardType::Currency, CurrencyType::Piggy, {}, 7), "piggy:7"},
        {RewardItem(RewardType::Currency, CurrencyType::None, {}, 0), "none:0"},
        {RewardItem(RewardType::BoardItem, CurrencyType::None, {3, 2}, 1), "3:2"},
        {RewardItem(RewardType::Furniture, CurrencyType::None, {40, 1}, 1), "40:1"},
        {RewardItem(RewardType::Cloth, CurrencyType::Coins, {7, 0}, 9), "7:0"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.reward.ToString(), c.text);
    EXPECT_EQ(food.type, RewardType::PetToken);
    // A plain currency reward holds Food too, as the default, so petToken means something only
    // when type is PetToken.
    EXPECT_EQ(RewardItem(RewardType::Currency, CurrencyType::Coins, {}, 1).petToken,
              TamagotchiResourceType::Food);
    EXPECT_TRUE(RewardsBundle().rewardItems.empty());
}

TEST(CurrencyTypeValues, SecondNamesShareTheirValues) {
    EXPECT_EQ(CurrencyType::BoardResource, CurrencyType::Energy);
    EXPECT_EQ(CurrencyType::MetaResource, CurrencyType::Coins);
    EXPECT_EQ(CurrencyType::Diamonds, CurrencyType::Gems);
    EXPECT_EQ(static_cast<int>(CurrencyType::Piggy), 3);
    EXPECT_EQ(static_cast<int>(CurrencyType::PetTicket), 4);
    // Diamonds and Gems are one value, so ToString cannot tell them apart and gives one name for
    // both. Reward text uses "gem" instead.
    EXPECT_EQ(ToString(CurrencyType::Diamonds), "Gems");
}

}  // namespace
