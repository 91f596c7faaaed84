#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/upgrades/SaveLoadCompatibilityUtility.h"
#include "shell/OrdersFixture.h"

namespace {

using orderstest::Batch;
using orderstest::Order;
using tolvanne::Task;
using tolvanne::TasksController;
using Names = std::vector<std::string>;

// A record slot: an order wanting (tree, level) items, with an id and an optional paid flag.
nlohmann::json Slot(std::int32_t id, std::vector<std::pair<int, int>> wanted, bool paid = false,
                    std::pair<int, int> reward = {0, 0}) {
    nlohmann::json items = nlohmann::json::array();
    for (const auto& [tree, level] : wanted) items.push_back({{"x", tree}, {"y", level}});
    return {{"ID", id},
            {"taskData",
             {{"requiredItems", items},
              {"rewardAmount", 20},
              {"rewardItem", {{"x", reward.first}, {"y", reward.second}}}}},
            {"isCurrencyCollected", paid}};
}

std::string Record(std::vector<nlohmann::json> slots, int batch, int index, int global = 0, int version = 2) {
    return nlohmann::json{{"version", version},
                          {"tasks", slots},
                          {"currentTaskIndex", index},
                          {"currentTaskBatchIndex", batch},
                          {"currentTaskGlobalIndex", global}}
        .dump();
}

class TasksRecordTest : public orderstest::OrdersFixture {
protected:
    TasksRecordTest() {
        pool->taskPool = {Batch(2, {Order({{1, 0}}), Order({{1, 1}}), Order({{1, 2}})}),
                          Batch(3, {Order({{2, 0}}), Order({{2, 1}}), Order({{2, 2}}), Order({{2, 3}})})};
    }
};

TEST_F(TasksRecordTest, CaptureAndRestoreRoundTripWithTheirLogLines) {
    MakeOrders();
    orders->RecreateDefaultStateCloud();
    PayAndCollect(0);
    TasksController::GiveTaskCurrency(SlotID(1));  // paid, its card still animating
    const std::string record = Capture();
    EXPECT_TRUE(
        log.contains("[TasksController] Captured data:\ncurrentTaskGlobalIndex: 3\ncurrentTaskBatchIndex: "
                     "0\ncurrentTaskIndex: 3"));
    const auto json = nlohmann::ordered_json::parse(record);
    EXPECT_EQ(json["version"], 2);
    EXPECT_EQ(json["tasks"].size(), 2u);
    EXPECT_EQ(json["tasks"][1]["isCurrencyCollected"], true);
    const std::vector<std::string> keys = {"version", "tasks", "currentTaskIndex", "currentTaskBatchIndex",
                                           "currentTaskGlobalIndex"};
    std::vector<std::string> order;
    for (auto it = json.begin(); it != json.end(); ++it) order.push_back(it.key());
    EXPECT_EQ(order, keys);
    const std::vector<Task> before = orders->activeTasks();

    // A second instance from the record: the paid order is collected without paying again.
    engine::Object::DestroyImmediate(orders->gameObject());
    const auto coins = tolvanne::EconomyController::GetCurrencyAmount(tolvanne::CurrencyType::Coins);
    MakeOrders(99);
    std::vector<std::int32_t> completed;
    const auto token =
        TasksController::SubscribeOnTaskCompleted([&](std::int32_t g) { completed.push_back(g); });
    log.clear();
    orders->RecreateCloudState(record);
    TasksController::UnsubscribeOnTaskCompleted(token);
    EXPECT_TRUE(
        log.contains("[TasksController] Loaded data:\ncurrentTaskGlobalIndex: 3\ncurrentTaskBatchIndex: "
                     "0\ncurrentTaskIndex: 3"));
    EXPECT_EQ(completed, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(tolvanne::EconomyController::GetCurrencyAmount(tolvanne::CurrencyType::Coins), coins);
    EXPECT_TRUE(piggy->coins.empty());
    ASSERT_EQ(orders->activeTasks().size(), 2u);
    EXPECT_EQ(orders->activeTasks()[0].ID, before[0].ID);
    // The batch had handed out every order: the restore resumes at the next batch's first.
    EXPECT_EQ(Slots(), (Names{"1:1", "2:0"}));
}

TEST_F(TasksRecordTest, RestoreResumesAtTheNextBatchAfterItRanOut) {
    MakeOrders();
    // Saved when batch 0 had handed out all three and two were still open.
    orders->RecreateCloudState(Record({Slot(111111, {{1, 1}}), Slot(222222, {{1, 2}})}, 0, 3));
    EXPECT_EQ(orders->currentTaskBatchIndex(), 1);
    EXPECT_EQ(orders->currentTaskIndex(), 0);
    EXPECT_EQ(Slots(), (Names{"1:1", "1:2"}));  // the slot count stays until that batch finishes
    PayAndCollect(0);
    EXPECT_EQ(Slots(), (Names{"1:2", "2:0"}));  // freed slots fill from the next batch
    EXPECT_EQ(orders->activeTasks()[1].globalTaskIndex, 3);
}

TEST_F(TasksRecordTest, RestoreWithoutOrdersStartsTheCurrentBatch) {
    const std::pair<const char*, std::string> cases[] = {
        {"missing", ""},
        {"no slots", Record({}, 1, 1)},
        {"only empty slots", Record({Slot(0, {}), Slot(-4, {{1, 0}})}, 1, 1)},
        {"not JSON", "{\"tasks\": [oops"},
    };
    for (const auto& [what, text] : cases) {
        MakeOrders();
        if (text.empty())
            orders->RecreateCloudState(std::nullopt);
        else
            orders->RecreateCloudState(text);
        const bool unreadable = std::string(what) == "not JSON" || std::string(what) == "missing";
        EXPECT_EQ(Slots(), unreadable ? (Names{"1:0", "1:1"}) : (Names{"2:1", "2:2", "2:3"})) << what;
        engine::Object::DestroyImmediate(orders->gameObject());
    }
    EXPECT_TRUE(log.contains("[TasksController] Unreadable orders record, starting the current batch"));
}

TEST_F(TasksRecordTest, PastThePoolARestoreTopsTheRowUpAndCollectsLeaveNoGap) {
    Spawn(0, 1, 6, 8);  // a spawner of trees 2 and 1
    MakeOrders();
    // A record that landed past the last batch with two slots, one of them empty in the middle.
    orders->RecreateCloudState(
        Record({Slot(111111, {{1, 0}}), Slot(0, {}), Slot(333333, {{2, 1}})}, 2, 0, 7));
    ASSERT_EQ(orders->activeTasks().size(), 5u);
    EXPECT_EQ(orders->activeTasks()[0].ID, 111111);
    EXPECT_EQ(orders->activeTasks()[1].ID, 333333);
    for (const Task& t : orders->activeTasks()) EXPECT_FALSE(t.IsEmpty());
    for (int round = 0; round < 6; ++round) {
        PayAndCollect(static_cast<std::size_t>(round % 5));
        ASSERT_EQ(orders->activeTasks().size(), 5u);
        for (const Task& t : orders->activeTasks()) EXPECT_FALSE(t.IsEmpty()) << round;
    }
}

TEST_F(TasksRecordTest, PastThePoolWithoutSpawnersTheRowFillsOnceOneStands) {
    MakeOrders();
    orders->RecreateCloudState(Record({Slot(111111, {{1, 0}})}, 2, 0, 7));
    EXPECT_EQ(Slots(), (Names{"1:0", "-", "-", "-", "-"}));
    const auto lines = [&] {
        std::size_t n = 0;
        for (const auto& m : log.messages()) n += m == "OH NO!" ? 1 : 0;
        return n;
    };
    EXPECT_EQ(lines(), 5u);  // one failed attempt, not one per slot
    PayAndCollect(0);        // the last order goes; the board still has no spawner
    EXPECT_EQ(Slots(), (Names{"-", "-", "-", "-", "-"}));
    log.clear();
    Spawn(2, 0, 0, 0);  // board changes without a spawner do not try again
    EXPECT_EQ(lines(), 0u);
    Spawn(0, 0, 6, 8);  // a spawner of tree 1: the next check fills the row
    for (const Task& t : orders->activeTasks()) EXPECT_FALSE(t.IsEmpty());
    EXPECT_EQ(orders->activeTasks().size(), 5u);
}

TEST_F(TasksRecordTest, BadCloudInputIsLoggedAndDropped) {
    MakeOrders();
    std::vector<nlohmann::json> slots;
    for (int i = 0; i < 7; ++i) slots.push_back(Slot(100001 + i, {{1, 0}}));
    slots[1] = Slot(100002, {{1, 9}});                  // no level 9
    slots[2] = Slot(100003, {{44, 0}});                 // no tree 44
    slots[3] = Slot(100004, {{2, 0}}, false, {-1, 2});  // reward item outside the trees
    slots[4] = Slot(100001, {{2, 1}});                  // the first order's id again
    orders->RecreateCloudState(Record(slots, 1, 1));
    EXPECT_TRUE(log.contains("[TasksController] Restored record holds 7 slots; keeping the first 5"));
    EXPECT_TRUE(log.contains("[TasksController] Restored order 100002 names item 1:9"));
    EXPECT_TRUE(log.contains("[TasksController] Restored order 100003 names item 44:0"));
    EXPECT_TRUE(log.contains("[TasksController] Restored order 100004 names item -1:2"));
    EXPECT_TRUE(log.contains("[TasksController] Restored order id 100001 repeats"));
    // Kept: the first and the repeat (with a new id); the three dropped slots refill from the batch.
    EXPECT_EQ(Slots(), (Names{"1:0", "2:1", "2:1", "2:2", "2:3"}));
    std::vector<std::int32_t> ids;
    for (const Task& t : orders->activeTasks())
        if (!t.IsEmpty()) ids.push_back(t.ID);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

TEST_F(TasksRecordTest, OlderRecordsPassTheUpgradeStep) {
    if (!tolvanne::SaveLoadCompatibilityUtility::saveUpgradeProceduresCloud().count("TasksController"))
        GTEST_SKIP() << "no orders upgrade step registered";
    // The version-1 item table moves an item between trees: the upgrade maps saved orders through it.
    e.BeginLifecycleBatch();
    auto* upgrades =
        engine::GameObject::Create("Upgrades")->AddComponent<tolvanne::SaveLoadCompatibilityUtility>();
    upgrades->configurableSettings = design;
    e.EndLifecycleBatch();
    ASSERT_FALSE(upgrades->itemTreesMigratedV1.empty());
    const auto [from, to] = *upgrades->itemTreesMigratedV1.begin();
    design->itemTrees.resize(static_cast<std::size_t>(std::max(from.x, to.x) + 1), design->itemTrees[1]);
    for (auto& tree : design->itemTrees)
        while (tree.Length() <= std::max(from.y, to.y)) tree.itemSettings.push_back(tree.itemSettings.back());
    MakeOrders();
    orders->RecreateCloudState(
        Record({Slot(111111, {{from.x, from.y}}, false, {from.x, from.y})}, 0, 1, 1, 1));
    const Task& restored = orders->activeTasks()[0];
    ASSERT_EQ(restored.ID, 111111);
    EXPECT_EQ(restored.taskData.requiredItems[0], to);
    EXPECT_EQ(restored.taskData.rewardItem, to);
    // A record of the current version is read as it is.
    engine::Object::DestroyImmediate(orders->gameObject());
    MakeOrders();
    orders->RecreateCloudState(Record({Slot(111111, {{from.x, from.y}})}, 0, 1, 1, 2));
    EXPECT_EQ(orders->activeTasks()[0].taskData.requiredItems[0], from);
}

}  // namespace
