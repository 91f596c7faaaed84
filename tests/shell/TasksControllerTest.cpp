/*
 * Checks how orders are matched against the board, dealt from a pool of batches, paid, collected
 * and reported. A test first fills the pool, then calls MakeOrders, then in most cases
 * RecreateDefaultStateCloud, which deals the first slots from that pool. Spawning an item
 * refreshes the flags that Found reads, and so does removing one, except when the removal's source
 * is Task. PayAndCollect then moves the slots on: orders to the right of the collected one shift
 * left, and the last slot takes the next order or stays empty.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/OrdersFixture.h"
#include "shell/orders/TasksControllerProxy.h"

namespace {

using orderstest::Batch;
using orderstest::Order;
using tolvanne::GameplayController;
using tolvanne::ItemRemovalSource;
using tolvanne::Task;
using tolvanne::TasksController;
using tolvanne::Vector2i;
using Names = std::vector<std::string>;

class TasksControllerTest : public orderstest::OrdersFixture {};

TEST_F(TasksControllerTest, BoardCheckCountsCopiesPerOrder) {
    // The five orders cover a duplicate, a single item, a mix of two items, an empty order, and
    // one wanting three copies behind an item that is never spawned.
    pool->taskPool = {Batch(5, {Order({{1, 1}, {1, 1}}), Order({{1, 1}}), Order({{1, 1}, {2, 0}}), Order({}),
                                Order({{2, 3}, {1, 1}, {1, 1}, {1, 1}})})};
    MakeOrders();
    orders->RecreateDefaultStateCloud();
    EXPECT_TRUE(orders->activeTasks()[3].IsReadyToComplete());  // nothing wanted: ready at once
    EXPECT_TRUE(TasksController::IsAnyTaskReadyToBeCompleted());

    Spawn(1, 1, 0, 0);
    using F = std::vector<std::vector<bool>>;
    // One copy: the first occurrence in each order is found; a second copy is wanted for more.
    EXPECT_EQ(Found(), (F{{true, false}, {true}, {true, false}, {}, {false, true, false, false}}));
    // The board now holds two {1, 1} and one {2, 0}. Each order is measured against the whole
    // board, so copies found for one order are not used up for the next. The last order gets its
    // first two {1, 1} entries and misses the third.
    Spawn(1, 1, 1, 0);
    Spawn(2, 0, 2, 0);
    EXPECT_EQ(Found(), (F{{true, true}, {true}, {true, true}, {}, {false, true, true, false}}));
    EXPECT_TRUE(orders->activeTasks()[0].IsReadyToComplete());
    EXPECT_FALSE(orders->activeTasks()[4].IsReadyToComplete());
    // The matches of the last check: distinct wanted items the board holds, with their counts.
    EXPECT_EQ(TasksController::GetBoardItemsMatchingTasks(), (std::vector<Vector2i>{{1, 1}, {2, 0}}));
    // These counts run parallel to the list above and are copies on the board, not copies wanted:
    // two of {1, 1}, although the orders together ask for seven.
    EXPECT_EQ(orders->boardItemsMatchingTasksCount(), (std::vector<std::int32_t>{2, 1}));

    // The copy at (0, 0) remains, so the first entry stays found and only the second one drops
    // out.
    board->RemoveItemFromBoard(GameplayController::GetFlatID(1, 0), ItemRemovalSource::Merge);
    EXPECT_EQ(Found()[0], (std::vector<bool>{true, false}));
}

TEST_F(TasksControllerTest, CensusSkipsCellsAndTreesOutsideOrders) {
    pool->taskPool = {Batch(1, {Order({{1, 0}})})};
    MakeOrders();
    orders->RecreateDefaultStateCloud();
    struct Case {
        const char* what;
        void (*prepare)(orderstest::OrdersFixture&, tolvanne::GridSlotData&);
    };
    // Each entry spoils the cell in one way only, so a failure names the single condition that the
    // census missed.
    const Case cases[] = {
        {"in a bubble", [](auto&, tolvanne::GridSlotData& c) { c.Entity.IsInBubble = true; }},
        {"reserved for an order", [](auto&, tolvanne::GridSlotData& c) { c.ReservedForTask = true; }},
        {"blocked", [](auto&, tolvanne::GridSlotData& c) { c.Blocked = true; }},
        {"hidden", [](auto&, tolvanne::GridSlotData& c) { c.SlotState = tolvanne::SlotState::Hidden; }},
        {"immovable", [](auto&, tolvanne::GridSlotData& c) { c.SlotState = tolvanne::SlotState::Immovable; }},
    };
    for (const Case& c : cases) {
        Spawn(1, 0, 3, 3);
        // The item has to count before the cell is changed, otherwise the expected false below
        // would prove nothing.
        ASSERT_TRUE(Found()[0][0]) << c.what;
        c.prepare(*this, Cell(3, 3));
        // The cell was written directly rather than through the board, so the check is run by hand
        // before the flags are read again.
        TasksController::CheckBoardState();
        EXPECT_FALSE(Found()[0][0]) << c.what;
        board->RemoveItemFromBoard(GameplayController::GetFlatID(3, 3), ItemRemovalSource::Debug);
        // All cases share this cell. Resetting it keeps a Blocked or Hidden left by one case from
        // spoiling the next.
        Cell(3, 3) = tolvanne::GridSlotData(3, 3, tolvanne::SlotState::Unlocked, false, {});
    }
    // A tree not eligible for orders never counts, even when an order names it.
    design->itemTrees[1].eligibleForTasks = false;
    Spawn(1, 0, 3, 3);
    EXPECT_FALSE(Found()[0][0]);
}

// Found flags are stored results, so a removal that runs no check leaves them showing an item that
// has gone.
TEST_F(TasksControllerTest, TaskRemovalRunsNoCheckOfItsOwn) {
    pool->taskPool = {Batch(1, {Order({{1, 0}})})};
    MakeOrders();
    orders->RecreateDefaultStateCloud();
    Spawn(1, 0, 0, 0);
    int checks = 0;
    const auto token = TasksController::SubscribeOnBoardStateChecked([&] { ++checks; });
    board->RemoveItemFromBoard(0, ItemRemovalSource::Task);
    EXPECT_EQ(checks, 0);
    EXPECT_TRUE(Found()[0][0]);  // stale until the collect's own check
    // The same cell is removed again, now with another source, and this time exactly one check
    // runs.
    board->RemoveItemFromBoard(0, ItemRemovalSource::Debug);
    EXPECT_EQ(checks, 1);
    // The callback holds a reference to the local counter, so it must be unsubscribed before the
    // test returns.
    TasksController::UnsubscribeOnBoardStateChecked(token);
}

// The batch's visible count is held between 1 and 5: 7 gives 5 slots, 3 gives 3 and 0 still gives
// 1. Eight orders per batch make sure the slots are never limited by a lack of orders.
TEST_F(TasksControllerTest, SlotCountFollowsTheBatchWithinItsCap) {
    for (const auto& [visible, slots] : std::vector<std::pair<int, size_t>>{{7, 5}, {3, 3}, {0, 1}}) {
        std::vector<tolvanne::TaskData> many(8, Order({{1, 0}}));
        pool->taskPool = {Batch(visible, many)};
        MakeOrders();
        orders->RecreateDefaultStateCloud();
        EXPECT_EQ(orders->activeTasks().size(), slots) << visible;
        // Destroyed at once, so the old controller is gone before the next pass makes its own.
        engine::Object::DestroyImmediate(orders->gameObject());
    }
}

TEST_F(TasksControllerTest, CollectRefillsWithinTheBatchAndStartsTheNext) {
    pool->taskPool = {Batch(3, {Order({{1, 0}}), Order({{1, 1}}), Order({{1, 2}}), Order({{1, 3}})}),
                      Batch(2, {Order({{2, 0}}), Order({{2, 1}}), Order({{2, 2}})})};
    MakeOrders();
    orders->RecreateDefaultStateCloud();
    // The names are the wanted items, not batch and index: the second batch has index 1, but its
    // items begin with 2.
    EXPECT_EQ(Slots(), (Names{"1:0", "1:1", "1:2"}));
    PayAndCollect(0);  // the batch still has an order
    EXPECT_EQ(Slots(), (Names{"1:1", "1:2", "1:3"}));
    PayAndCollect(0);  // none left
    EXPECT_EQ(Slots(), (Names{"1:2", "1:3", "-"}));
    // Slot 1 holds 1:3 here, so 1:2 keeps its place and the emptied slot joins the other one at
    // the end.
    PayAndCollect(1);
    EXPECT_EQ(Slots(), (Names{"1:2", "-", "-"}));
    PayAndCollect(0);  // the last one: the next batch with its own slot count
    EXPECT_EQ(Slots(), (Names{"2:0", "2:1"}));
    EXPECT_EQ(TasksController::GetCurrentTaskBatchIndex(), 1);
    const Task& second = orders->activeTasks()[1];
    EXPECT_EQ(second.taskIndex, 1);
    // Four orders in the first batch plus index 1 in the second give 5.
    EXPECT_EQ(second.globalTaskIndex, 5);
    // Each handed-out order's items are marked seen in item discovery.
    EXPECT_NE(std::find(discovery->calls.begin(), discovery->calls.end(), "seen 2:1"),
              discovery->calls.end());
}

TEST_F(TasksControllerTest, PastThePoolEveryCollectGeneratesIntoTheTargetSlot) {
    pool->taskPool = {Batch(1, {Order({{1, 0}})})};
    Spawn(0, 1, 6, 8);  // a spawner of trees 2 and 1
    MakeOrders();
    orders->RecreateDefaultStateCloud();
    PayAndCollect(0);
    // The pool's only batch showed one slot; once it is used up, generated orders fill all five.
    ASSERT_EQ(orders->activeTasks().size(), 5u);
    for (const Task& t : orders->activeTasks()) {
        EXPECT_FALSE(t.IsEmpty());
        EXPECT_EQ(t.taskIndex, 0);
        EXPECT_EQ(t.globalTaskIndex, 0);
        EXPECT_EQ(t.taskData.rewardAmount, TasksController::kGeneratedReward);
    }
    // This is a copy, because the collect below changes the list that activeTasks refers to.
    const std::vector<Task> before = orders->activeTasks();
    PayAndCollect(1);
    const auto& after = orders->activeTasks();
    // Slot 1 was collected: slot 0 keeps its order, the orders from slots 2, 3 and 4 move to 1, 2
    // and 3, and a newly generated one takes slot 4.
    EXPECT_EQ(after[0].ID, before[0].ID);
    EXPECT_EQ(after[1].ID, before[2].ID);
    EXPECT_EQ(after[2].ID, before[3].ID);
    EXPECT_EQ(after[3].ID, before[4].ID);
    EXPECT_FALSE(after[4].IsEmpty());
    EXPECT_NE(after[4].ID, before[4].ID);
}

TEST_F(TasksControllerTest, GlobalIndexConversions) {
    // Batch sizes are 3, 0 and 2. A global index is the sum of the sizes before the batch plus the
    // index within it, so batch 2, index 1 is 3 + 0 + 1 = 4. A batch of -1 has nothing before it
    // and gives the index itself.
    pool->taskPool = {Batch(1, std::vector<tolvanne::TaskData>(3, Order({{1, 0}}))), Batch(1, {}),
                      Batch(1, std::vector<tolvanne::TaskData>(2, Order({{1, 0}})))};
    MakeOrders();
    struct Case {
        int batch, index, global;
    };
    for (const Case c : {Case{0, 0, 0}, Case{0, 2, 2}, Case{1, 0, 3}, Case{2, 1, 4}, Case{-1, 4, 4}})
        EXPECT_EQ(orders->GlobalIndexOf(c.batch, c.index), c.global) << c.batch << "," << c.index;
    // All five orders of the pool plus index 1 make 6.
    EXPECT_EQ(orders->GlobalIndexOf(9, 1), 6);  // at most every batch of the pool
    // Back: an index equal to a batch's count is the next batch's first order (empty batches
    // skipped); beyond the pool it is (number of batches, 0).
    for (const Case c :
         {Case{0, 0, 0}, Case{0, 2, 2}, Case{2, 0, 3}, Case{2, 1, 4}, Case{3, 0, 5}, Case{3, 0, 40}}) {
        // Both start at -1, which no case expects, so an output left unwritten fails the test.
        int batch = -1, index = -1;
        orders->FromGlobalIndex(c.global, batch, index);
        EXPECT_EQ(batch, c.batch) << c.global;
        EXPECT_EQ(index, c.index) << c.global;
    }
}

TEST_F(TasksControllerTest, FirstOrderCountsAsDoneFromTheSecondHandedOut) {
    // Orders that want nothing are ready at once, so they can be collected without any items on
    // the board.
    pool->taskPool = {Batch(1, std::vector<tolvanne::TaskData>(4, Order({}))), Batch(1, {Order({})})};
    MakeOrders();
    EXPECT_FALSE(tolvanne::TasksControllerProxy::IsFirstTaskComplete());
    orders->RecreateDefaultStateCloud();  // index 1: the first order handed out
    EXPECT_FALSE(tolvanne::TasksControllerProxy::IsFirstTaskComplete());
    PayAndCollect(0);  // index 2
    EXPECT_TRUE(tolvanne::TasksControllerProxy::IsFirstTaskComplete());
    // The index within the batch is 0 again, yet the first order still counts as done because the
    // batch is no longer the first.
    orders->RecreateCloudState(R"({"version":2,"tasks":[],"currentTaskIndex":0,"currentTaskBatchIndex":1})");
    EXPECT_EQ(orders->currentTaskBatchIndex(), 1);
    EXPECT_TRUE(tolvanne::TasksControllerProxy::IsFirstTaskComplete());
    // The developer setter holds the answer until cleared.
    tolvanne::TasksControllerProxy::SetFirstTaskCompleteForTesting(false);
    EXPECT_FALSE(tolvanne::TasksControllerProxy::IsFirstTaskComplete());
    tolvanne::TasksControllerProxy::ClearFirstTaskCompleteForTesting();
    EXPECT_TRUE(tolvanne::TasksControllerProxy::IsFirstTaskComplete());
}

// Item and currency are paid by separate calls, each paying once. The calls are interleaved to
// show that one payment does not block the other, and that repeating either adds nothing.
TEST_F(TasksControllerTest, PayingGivesCoinsPiggyBankAndRewardItemOnce) {
    pool->taskPool = {Batch(2, {Order({}, 40, {2, 1}), Order({}, 15)})};
    MakeOrders();
    orders->RecreateDefaultStateCloud();
    const auto coins = tolvanne::EconomyController::GetCurrencyAmount(tolvanne::CurrencyType::Coins);
    const std::int32_t id = SlotID(0);
    TasksController::GiveTaskReward(id);
    TasksController::GiveTaskCurrency(id);
    TasksController::GiveTaskCurrency(id);  // a second tap pays nothing more
    TasksController::GiveTaskReward(id);
    EXPECT_EQ(tolvanne::EconomyController::GetCurrencyAmount(tolvanne::CurrencyType::Coins), coins + 40);
    EXPECT_EQ(piggy->coins, (std::vector<std::int32_t>{40}));
    EXPECT_EQ(inventory->items, (std::vector<std::string>{"2:1 task"}));
    EXPECT_TRUE(orders->activeTasks()[0].isCurrencyCollected);
    TasksController::GiveTaskReward(SlotID(1));  // no reward item: nothing to the inventory
    EXPECT_EQ(inventory->items.size(), 1u);
}

TEST_F(TasksControllerTest, CollectForAnUnknownIdChangesNothing) {
    pool->taskPool = {Batch(2, {Order({{1, 0}}), Order({{1, 1}}), Order({{1, 2}})})};
    MakeOrders();
    orders->RecreateDefaultStateCloud();
    int completed = 0;
    const auto token = TasksController::SubscribeOnTaskCompleted([&](std::int32_t) { ++completed; });
    const std::string before = Capture();
    // Drops requests left from the set-up, so the check below sees only what the unknown ids
    // cause.
    ClearSaveRequests();
    for (const std::int32_t id : {0, -3, 12345}) {
        TasksController::GiveTaskCurrency(id);
        TasksController::GiveTaskReward(id);
        TasksController::OnTaskCollect(id);
    }
    EXPECT_EQ(Capture(), before);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(CloudSaveRequested());
    EXPECT_TRUE(log.contains("[TasksController] No order 12345 to collect"));
    TasksController::UnsubscribeOnTaskCompleted(token);
}

TEST_F(TasksControllerTest, CollectReportsAndRaisesTheGlobalIndex) {
    boardtest::AnalyticsWatch watch(e, analyticsConfig);
    pool->taskPool = {Batch(1, {Order({}, 25)}), Batch(2, {Order({}, 30, {2, 3}), Order({})})};
    MakeOrders();
    orders->RecreateDefaultStateCloud();
    std::vector<std::int32_t> completed;
    const auto token =
        TasksController::SubscribeOnTaskCompleted([&](std::int32_t g) { completed.push_back(g); });
    PayAndCollect(0);
    e.RunFrame(1.0 / 60);  // the first collect's tree leaves
    // Cleared again so that the save request checked below can come only from the second collect.
    ClearSaveRequests();
    PayAndCollect(0);  // batch 1, index 0, global 1
    EXPECT_TRUE(CloudSaveRequested());
    EXPECT_EQ(completed, (std::vector<std::int32_t>{0, 1}));
    TasksController::UnsubscribeOnTaskCompleted(token);

    std::vector<boardtest::AnalyticsWatch::Report> tasks, trees;
    for (const auto& r : watch.Reports()) {
        if (r.kind == "event" && r.name == "task") tasks.push_back(r);
        // One collect reports a tree as a root named task and a child named economy_hub; both are
        // kept in the order they were reported.
        if (r.kind == "tree" && (r.name == "task" || r.name == "economy_hub")) trees.push_back(r);
    }
    ASSERT_EQ(tasks.size(), 2u);
    EXPECT_EQ(tasks[1].parameters, (boardtest::Parameters{{"task_id", std::int64_t{1}},
                                                          {"reward_type", std::string("soft_currency")},
                                                          {"reward_value", std::int64_t{30}},
                                                          {"reward_item", std::string("2:3")}}));
    // The fourth parameter is reward_item. The first order has none, and it is reported as the
    // text null rather than left out.
    EXPECT_EQ(std::get<std::string>(tasks[0].parameters[3].second), "null");
    ASSERT_EQ(trees.size(), 4u);  // the root and its child, per collect
    // Looks a parameter up by name and gives a visible marker when it is absent. The value must be
    // a string, since std::get throws for any other type: the tree carries the reward as the text
    // 30, while the event above carries it as a number.
    const auto parameter = [](const boardtest::AnalyticsWatch::Report& r, const std::string& name) {
        for (const auto& [key, value] : r.parameters)
            if (key == name) return std::get<std::string>(value);
        return std::string("<missing>");
    };
    // Entries 0 and 1 belong to the first collect, 2 and 3 to the second. The tree's task_id joins
    // batch and index as 1_0, unlike the event's, which is the global index 1.
    EXPECT_EQ(parameter(trees[2], "status"), "completed");
    EXPECT_EQ(parameter(trees[2], "task_id"), "1_0");
    EXPECT_EQ(parameter(trees[2], "reward"), "30");
    EXPECT_EQ(parameter(trees[3], "economy_item_source"), "gameplay_task_completed");
    EXPECT_EQ(parameter(trees[3], "economy_item_name"), "star");
}

}  // namespace
