/*
 * Runs the order generator on small hand-built item trees and boards and reads the (tree, level)
 * pairs it asks for. Produce makes a tree, Board puts spawners in front of empty cells, and
 * WithCount searches for a seed whose first draw fixes the number of items. GenerateTask takes
 * these with a target value and a random generator passed by reference, so repeated calls on one
 * generator continue its sequence. The generator also keeps the usable trees of its last board in
 * static state, which EligibleTrees and a call without a board read.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "board/BoardTestSupport.h"
#include "board/model/GridSlotData.h"
#include "engine/diag/Debug.h"
#include "shell/orders/TasksGenerator.h"

namespace {

using tolvanne::GridSlotData;
using tolvanne::ItemTree;
using tolvanne::Task;
using tolvanne::TasksGenerator;
using tolvanne::Vector2i;

// Levels run from 0 to levels - 1, so Produce(1, 8) is tree 1 ending at level 7.
ItemTree Produce(std::int32_t id, int levels, bool eligible = true) {
    std::vector<tolvanne::Entity> items;
    for (int l = 0; l < levels; ++l) items.push_back(boardtest::Item(id, l));
    ItemTree tree = boardtest::Tree(id, std::move(items));
    tree.eligibleForTasks = eligible;
    return tree;
}

// A board of cells, spawners of the given trees first.
std::vector<GridSlotData> Board(std::vector<std::vector<std::int32_t>> spawners, std::size_t cells = 8) {
    // `cells` must be at least the number of spawners, since the loop below writes by index
    // without a check.
    std::vector<GridSlotData> board(cells);
    for (std::size_t i = 0; i < spawners.size(); ++i) {
        board[i].Entity = boardtest::Spawner(0, 0, {1});
        // Replaces the {1} handed to Spawner, so an empty inner list gives a spawner that names no
        // tree.
        board[i].Entity.SpawnTreeIDs = spawners[i];
        board[i].Entity.ID = static_cast<std::int32_t>(i + 1);
    }
    return board;
}

// A generator whose first draw (the item count) gives `count`.
engine::RandomGenerator WithCount(std::int32_t count, std::int32_t from = 1) {
    // Tries seeds upward from `from` and hands out a fresh generator of the one that fits, because
    // the probe has already used up its first draw. `count` must be a value Range can give: the
    // loop has no other exit.
    for (std::int32_t seed = from;; ++seed) {
        engine::RandomGenerator probe(seed);
        // The bounds have to equal those of the generator's own first draw, or the probe would
        // predict a different count.
        if (probe.Range(1, TasksGenerator::MAX_ITEMS_PER_TASK + 1) == count)
            return engine::RandomGenerator(seed);
    }
}

TEST(TasksGenerator, PowersOfTwo) {
    // Zero and negative input give 1 here, and an exact power gives itself; 99 falls to 64.
    const std::pair<int, int> smaller[] = {{-5, 1}, {0, 1},  {1, 1},   {2, 2},
                                           {3, 2},  {12, 8}, {99, 64}, {65536, 65536}};
    for (const auto& [x, power] : smaller) EXPECT_EQ(TasksGenerator::ClosestSmallerPowerOf2(x), power) << x;
    // Zero and negative input give 0 on this side, unlike the smaller power, which stops at 1.
    const std::pair<int, int> bigger[] = {{1, 1},    {2, 2},         {3, 4}, {12, 16},
                                          {99, 128}, {65536, 65536}, {0, 0}, {-7, 0}};
    for (const auto& [x, power] : bigger) EXPECT_EQ(TasksGenerator::ClosestBiggerPowerOf2(x), power) << x;
}

TEST(TasksGenerator, OneItemTakesTheNearerPowerAndTheBiggerOnATie) {
    // Tree 0 only fills the first place, so that a tree's id is also its index in the list.
    const std::vector<ItemTree> trees = {Produce(0, 1, false), Produce(1, 8)};
    const auto board = Board({{1}});
    struct Case {
        // The level is the exponent of the chosen power. Target 11 is 3 away from 8 and 5 away
        // from 16, so level 3; target 3 is 1 away from both 2 and 4, and the tie goes to 4, level
        // 2.
        int target, level;
    };
    // 12 lies 4 from 8 and 4 from 16: the bigger wins. 1 is level 0; 99 is nearer 128 but the tree
    // ends at level 7.
    for (const Case c : {Case{12, 4}, Case{11, 3}, Case{13, 4}, Case{1, 0}, Case{3, 2}, Case{99, 7}}) {
        // With a count of one the whole target rests on a single item, which makes the level
        // predictable.
        auto random = WithCount(1);
        const Task task = TasksGenerator::GenerateTask(&board, trees, c.target, 50, random);
        ASSERT_EQ(task.taskData.requiredItems.size(), 1u) << c.target;
        EXPECT_EQ(task.taskData.requiredItems[0], Vector2i(1, c.level)) << c.target;
        EXPECT_EQ(task.taskData.rewardAmount, 50);
        EXPECT_EQ(task.ID, 0);
        EXPECT_EQ(task.taskData.rewardItem, Vector2i(0, 0));
    }
}

TEST(TasksGenerator, WantedLevelAboveEveryTreeUsesTheHighestBelow) {
    const std::vector<ItemTree> trees = {Produce(0, 1, false), Produce(1, 3), Produce(2, 5)};
    const auto board = Board({{1, 2}});
    auto random = WithCount(1);
    // 2048 is 2 to the 11th, so level 11 is wanted; the trees end at levels 2 and 4, and tree 2
    // wins with the higher end.
    const Task task = TasksGenerator::GenerateTask(&board, trees, 2048, 50, random);
    ASSERT_EQ(task.taskData.requiredItems.size(), 1u);
    EXPECT_EQ(task.taskData.requiredItems[0], Vector2i(2, 4));
}

TEST(TasksGenerator, ATreeTakenAtALevelMovesTheNextItemUpFirst) {
    // One tree: every item of an order wants level 0 (targets of 1 or 2), so after the first the
    // level list is empty and the next goes one level up.
    const std::vector<ItemTree> trees = {Produce(0, 1, false), Produce(1, 8)};
    const auto board = Board({{1}});
    for (std::int32_t seed = 1; seed < 40; ++seed) {
        // Later starting seeds vary the draws after the count, to show that the result does not
        // depend on them. Neighbouring starts can land on the same seed.
        auto random = WithCount(3, seed);
        const Task task = TasksGenerator::GenerateTask(&board, trees, 2, 50, random);
        const auto& items = task.taskData.requiredItems;
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0], Vector2i(1, 0)) << seed;
        EXPECT_EQ(items[1], Vector2i(1, 1)) << seed;  // up before down
        // The remaining target is now below 1 and counts as 1: level 0, taken, so level 2.
        EXPECT_EQ(items[2], Vector2i(1, 2)) << seed;
    }
}

TEST(TasksGenerator, EveryOrderStaysInsideItsTrees) {
    // Small targets make earlier items overshoot: the last item's remaining target would reach 0
    // or below. Every item must still name a level its tree has, at most once per order.
    const std::vector<ItemTree> trees = {Produce(0, 1, false), Produce(1, 3), Produce(2, 6),
                                         Produce(3, 4, false)};
    const auto board = Board({{1}, {2, 3}, {1}});
    // One generator serves the whole loop, so the rounds differ in their draws as well as in their
    // targets.
    engine::RandomGenerator random(11);
    std::set<std::int32_t> seenTrees;
    for (int round = 0; round < 400; ++round) {
        // Targets cycle through 1 to 24: round 23 gives 24 and round 24 starts again at 1.
        const std::int32_t target = 1 + round % 24;
        const Task task = TasksGenerator::GenerateTask(&board, trees, target, 50, random);
        const auto& items = task.taskData.requiredItems;
        ASSERT_GE(items.size(), 1u);
        ASSERT_LE(items.size(), 3u);
        // A set drops repeats, so a smaller size than the item list means that an order named the
        // same item twice.
        std::set<std::pair<std::int32_t, std::int32_t>> distinct;
        for (const Vector2i item : items) distinct.emplace(item.x, item.y);
        EXPECT_EQ(distinct.size(), items.size()) << target;
        for (const Vector2i item : items) {
            // This has to stop the test on failure, because item.x is used as an index right
            // after.
            ASSERT_TRUE(item.x == 1 || item.x == 2) << item.x;
            EXPECT_LT(item.y, trees[static_cast<std::size_t>(item.x)].Length());
            EXPECT_GE(item.y, 0);
            seenTrees.insert(item.x);
        }
    }
    EXPECT_EQ(seenTrees.size(), 2u);
    // Tree 1 is named by two spawners but listed once, and tree 3 is named by one but is not
    // eligible.
    EXPECT_EQ(TasksGenerator::EligibleTrees(), (std::vector<std::int32_t>{1, 2}));
}

TEST(TasksGenerator, NoEligibleSpawnerGivesAnEmptyOrder) {
    engine::LogCapture log;
    const std::vector<ItemTree> trees = {Produce(0, 1, false), Produce(1, 8), Produce(2, 8, false)};
    struct Case {
        const char* what;
        std::vector<GridSlotData> board;
    };
    std::vector<Case> cases;
    cases.push_back({"empty board", Board({})});
    cases.push_back({"spawner of a tree not eligible", Board({{2}})});
    cases.push_back({"spawner without spawn trees", Board({{}})});
    for (const Case& c : cases) {
        // Lines of the previous case must go first, since the count below is for one attempt.
        log.clear();
        engine::RandomGenerator random(3);
        const Task task = TasksGenerator::GenerateTask(&c.board, trees, 40, 50, random);
        EXPECT_FALSE(TasksGenerator::IsGenerated(task)) << c.what;
        EXPECT_TRUE(task.taskData.requiredItems.empty()) << c.what;
        EXPECT_FALSE(TasksGenerator::HasEligibleSpawner(c.board, trees)) << c.what;
        std::size_t lines = 0;
        for (const auto& m : log.messages()) lines += m == "OH NO!" ? 1 : 0;
        EXPECT_EQ(lines, 5u) << c.what;  // once for the attempt
    }
    // A spawner counts whatever its cell's state.
    auto board = Board({{1}});
    board[0].Blocked = true;
    board[0].Entity.IsInBubble = true;
    EXPECT_TRUE(TasksGenerator::HasEligibleSpawner(board, trees));
}

TEST(TasksGenerator, DataOutsideTheLimitsIsSkipped) {
    engine::LogCapture log;
    // Tree 1 has more levels than the cost table; tree 9 does not exist.
    const std::vector<ItemTree> trees = {Produce(0, 1, false), Produce(1, 18), Produce(2, 4)};
    const auto board = Board({{9, 1, 2}});
    engine::RandomGenerator random(5);
    // Many rounds on one generator give a tree that should be skipped many chances to turn up.
    for (int round = 0; round < 50; ++round) {
        const Task task = TasksGenerator::GenerateTask(&board, trees, 99, 50, random);
        for (const Vector2i item : task.taskData.requiredItems) EXPECT_EQ(item.x, 2);
    }
    EXPECT_TRUE(log.contains("[TasksGenerator] Spawn tree 9 is not in the item trees; skipped"));
    EXPECT_TRUE(log.contains("[TasksGenerator] Tree 1 has 18 levels"));
    // Only tree 1: nothing the generator may use.
    const auto onlyLong = Board({{1}});
    EXPECT_FALSE(TasksGenerator::IsGenerated(TasksGenerator::GenerateTask(&onlyLong, trees, 40, 50, random)));
}

TEST(TasksGenerator, WithoutABoardTheLastTreesStay) {
    const std::vector<ItemTree> trees = {Produce(0, 1, false), Produce(1, 8), Produce(2, 8)};
    const auto board = Board({{2}});
    engine::RandomGenerator random(9);
    // The result is dropped on purpose: the call is made so that the generator remembers tree 2
    // from this board.
    TasksGenerator::GenerateTask(&board, trees, 30, 50, random);
    const Task task = TasksGenerator::GenerateTask(nullptr, trees, 30, 50, random);
    // An empty order would pass the loop below without a single comparison. Tree 1 is eligible
    // too, so seeing only tree 2 shows that the remembered list is used.
    ASSERT_FALSE(task.taskData.requiredItems.empty());
    for (const Vector2i item : task.taskData.requiredItems) EXPECT_EQ(item.x, 2);
}

}  // namespace
