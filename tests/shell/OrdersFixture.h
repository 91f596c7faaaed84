/*
 * Builds the orders model on top of the board fixture and gives tests short ways to drive and read
 * it. The constructor prepares the wallet, the board and an empty pool; MakeOrders then wires a
 * TasksController to them and runs one frame. Rewards end up in two recording subclasses, where a
 * test can compare them as plain vectors. The helpers that read or collect orders go through the
 * controller pointer, so MakeOrders has to be called before them.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "board/model/GameplayController.h"
#include "board/panels/InventoryProxy.h"
#include "engine/core/GameObject.h"
#include "framework/save/SaveLoadProxy.h"
#include "shell/orders/TasksController.h"
#include "shell/orders/TasksDatabase.h"
#include "shop/PiggyBankProxy.h"

namespace orderstest {

// The inventory and the piggy bank, remembering what they were given.
class WatchedInventory : public tolvanne::InventoryProxy {
public:
    std::vector<std::string> items;
    // Records the call without passing it to the base class: item {1, 3} from source "order" is
    // kept as "1:3 order".
    void AddItem(tolvanne::Vector2i item, const std::string& source) override {
        items.push_back(std::to_string(item.x) + ":" + std::to_string(item.y) + " " + source);
    }
};

class WatchedPiggyBank : public tolvanne::PiggyBankProxy {
public:
    std::vector<std::int32_t> coins;
    // Amounts are kept one by one and not summed, so a test sees how often and in which order
    // coins came.
    void AddCoin(std::int32_t amount) override { coins.push_back(amount); }
};

// An order wanting the items, paying coins and an optional reward item.
inline tolvanne::TaskData Order(std::vector<tolvanne::Vector2i> wanted, std::int32_t coins = 10,
                                tolvanne::Vector2i reward = {0, 0}) {
    tolvanne::TaskData data;
    data.requiredItems = std::move(wanted);
    data.rewardAmount = coins;
    data.rewardItem = reward;
    return data;
}

// The slot count is independent of the number of orders given, so a batch can hold more orders
// than it shows together.
inline tolvanne::TaskBatch Batch(std::int32_t slots, std::vector<tolvanne::TaskData> orders) {
    tolvanne::TaskBatch batch;
    batch.maximumTasksVisibleTogether = slots;
    batch.tasks = std::move(orders);
    return batch;
}

// The board fixture's wallet and board (trees 1 and 2 eligible for orders, tree 0 their spawner)
// with the orders model built as the game scene builds it, on a pool the test sets.
class OrdersFixture : public boardtest::BoardFixture {
protected:
    // The eligibility flags are set before MakeBoard, so whatever is built from the design finds
    // them in place.
    OrdersFixture() {
        design->itemTrees[1].eligibleForTasks = true;
        design->itemTrees[2].eligibleForTasks = true;
        MakeWallet();
        board = MakeBoard();
        pool = e.CreateAsset<tolvanne::TasksDatabase>("Pool");
    }

    tolvanne::TasksController* MakeOrders(std::int32_t seed = 7) {
        // All references are assigned inside the batch, so the components are fully wired when it
        // ends.
        e.BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("Orders");
        orders = go->AddComponent<tolvanne::TasksController>();
        orders->configurableSettings = design;
        orders->gameplayController = board;
        orders->itemDiscoveryProxy = discovery;
        inventory = go->AddComponent<WatchedInventory>();
        orders->inventoryProxy = inventory;
        piggy = go->AddComponent<WatchedPiggyBank>();
        orders->piggyBankProxy = piggy;
        orders->tasksDatabase = pool;
        auto* proxy = go->AddComponent<tolvanne::SaveLoadProxy>();
        proxy->saveClientIDCloud = 171;
        orders->saveLoadProxy = proxy;
        // Seeded before the first frame, so that draws made from Start onwards repeat from run to
        // run.
        orders->random.InitState(seed);
        e.EndLifecycleBatch();
        e.RunFrame(1.0 / 60);  // Start: the board's events
        return orders;
    }

    // The bubble flag comes last here so that tests can leave it out, while SpawnItem takes it
    // before the coordinates.
    void Spawn(std::int32_t tree, std::int32_t level, std::int32_t x, std::int32_t y, bool bubble = false) {
        board->SpawnItem(tree, level, bubble, x, y, false, -1, -1);
    }
    // Returns a reference into the grid, so a test can change the cell in place; x and y must lie
    // on the board.
    tolvanne::GridSlotData& Cell(std::int32_t x, std::int32_t y) {
        return board->grid[static_cast<std::size_t>(tolvanne::GameplayController::GetFlatID(x, y))];
    }

    // The slots as "tree:level+tree:level" per order ("-" for an empty slot).
    std::vector<std::string> Slots() const {
        // Empty slots keep their place in the result, so an index here is also a slot index. An
        // order for {1, 2} and {2, 3} gives "1:2+2:3".
        std::vector<std::string> out;
        for (const tolvanne::Task& t : orders->activeTasks()) {
            if (t.IsEmpty()) {
                out.push_back("-");
                continue;
            }
            std::string s;
            for (const auto& item : t.taskData.requiredItems)
                s += (s.empty() ? "" : "+") + std::to_string(item.x) + ":" + std::to_string(item.y);
            out.push_back(s);
        }
        return out;
    }
    std::vector<std::vector<bool>> Found() const {
        std::vector<std::vector<bool>> out;
        for (const tolvanne::Task& t : orders->activeTasks())
            out.push_back(t.taskData.requiredItemsFoundOnBoard);
        return out;
    }
    std::int32_t SlotID(std::size_t slot) const { return orders->activeTasks()[slot].ID; }
    void PayAndCollect(std::size_t slot) {
        // The ID is read once, so that all three calls concern the same order even if the slot
        // changes between them.
        const std::int32_t id = SlotID(slot);
        tolvanne::TasksController::GiveTaskReward(id);
        tolvanne::TasksController::GiveTaskCurrency(id);
        tolvanne::TasksController::OnTaskCollect(id);
    }
    std::string Capture() {
        std::string buffer;
        orders->CaptureCloudState(buffer);
        return buffer;
    }

    // The constructor sets the board and the pool, MakeOrders the other three; a second MakeOrders
    // call points those three at the newer objects.
    tolvanne::GameplayController* board = nullptr;
    tolvanne::TasksDatabase* pool = nullptr;
    tolvanne::TasksController* orders = nullptr;
    WatchedInventory* inventory = nullptr;
    WatchedPiggyBank* piggy = nullptr;
};

}  // namespace orderstest
