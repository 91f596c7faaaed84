/*
 * Completes an order from a command and describes the orders, reward texts and time texts as JSON.
 * RunOrdersCommand first checks that the slot can be completed, then pays the reward, takes the
 * wanted items off the board, asks for saves and reports the collection to TasksController.
 * DumpOrders reads the same controller, so a dump before and after the command shows its effect.
 * The two remaining dumps need no running orders.
 */
#include "app/OrdersCommands.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "board/model/GameplayController.h"
#include "framework/save/SaveLoadProxy.h"
#include "shell/orders/TasksController.h"
#include "shell/utilities/StringToItem.h"
#include "shell/utilities/TimeHelper.h"
#include "shell/utilities/TimerFormater.h"

namespace tolvanne::host {

namespace {

// An item is held as a vector whose x is the tree and y the level, so (3, 5) is written as tree 3,
// level 5.
nlohmann::json Item(Vector2i item) {
    return {{"tree", item.x}, {"level", item.y}};
}

}  // namespace

// Returns an empty text on success and otherwise the reason. The refusals all come before the
// first reward call, so a refused command has given and removed nothing.
std::string RunOrdersCommand(const ScriptCommand& c) {
    TasksController* orders = TasksController::instance();
    if (!orders || !orders->HasSlots()) return "the orders have not started";
    const auto& slots = orders->activeTasks();
    const long long slot = c.number;
    // The size is cast to signed so that a negative slot is compared as negative. With three
    // slots, 0 to 2 pass, while -1 and 3 are refused.
    if (slot < 0 || slot >= static_cast<long long>(slots.size())) return "no slot " + std::to_string(slot);
    const Task& task = slots[static_cast<std::size_t>(slot)];
    if (task.IsEmpty()) return "slot " + std::to_string(slot) + " is empty";
    if (!task.IsReadyToComplete()) return "the order in slot " + std::to_string(slot) + " is not ready";
    // The id and the wanted items are copied because task refers into the controller's own list,
    // which the calls below may change while the values are still needed.
    const std::int32_t id = task.ID;
    const std::vector<Vector2i> wanted = task.taskData.requiredItems;

    TasksController::GiveTaskReward(id);
    TasksController::GiveTaskCurrency(id);
    // One eligible cell per wanted item, reserved, then taken off the board.
    if (GameplayController* board = orders->gameplayController.get()) {
        std::vector<std::int32_t> cells;
        // The cells are chosen in one go before the first removal, so the choice is made on a
        // board that still holds all the wanted items.
        board->GetMatchingItemsIntoList(wanted, cells);
        for (const std::int32_t cell : cells) board->RemoveItemFromBoard(cell, ItemRemovalSource::Task);
    }
    TasksController::CheckBoardState();
    if (SaveLoadProxy* save = orders->saveLoadProxy.get()) {
        save->RequestCloudSave();
        save->RequestLocalSave();
    }
    TasksController::OnTaskCollect(id);
    return {};
}

nlohmann::json DumpOrders() {
    TasksController* orders = TasksController::instance();
    // Without a controller the dump is JSON null, unlike a controller with no tasks, which gives
    // an empty slots list.
    if (!orders) return nullptr;
    nlohmann::json slots = nlohmann::json::array();
    const auto& tasks = orders->activeTasks();
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        const Task& t = tasks[i];
        nlohmann::json wanted = nlohmann::json::array();
        const auto& items = t.taskData.requiredItems;
        const auto& found = t.taskData.requiredItemsFoundOnBoard;
        for (std::size_t k = 0; k < items.size(); ++k) {
            nlohmann::json item = Item(items[k]);
            // The found flags are a separate list matched by position and may be shorter than the
            // wanted items; a missing flag counts as not found. Two items with the single flag
            // true give true, then false.
            item["found"] = k < found.size() && found[k];
            wanted.push_back(std::move(item));
        }
        // An empty slot is still listed, so positions match the slot number the command takes. Its
        // readiness is not asked for and reads false, the same order of tests as in
        // RunOrdersCommand. A missing reward item is written as null.
        slots.push_back(
            {{"slot", i},
             {"ID", t.ID},
             {"empty", t.IsEmpty()},
             {"wanted", std::move(wanted)},
             {"ready", !t.IsEmpty() && t.IsReadyToComplete()},
             {"reward",
              {{"coins", t.taskData.rewardAmount},
               {"item", t.taskData.HasRewardItem() ? Item(t.taskData.rewardItem) : nlohmann::json()}}},
             {"map", t.taskData.mapID},
             {"paid", t.isCurrencyCollected},
             {"taskIndex", t.taskIndex},
             {"globalTaskIndex", t.globalTaskIndex}});
    }
    nlohmann::json matching = nlohmann::json::array();
    const auto& items = orders->boardItemsMatchingTasks();
    const auto& counts = orders->boardItemsMatchingTasksCount();
    for (std::size_t i = 0; i < items.size(); ++i) {
        nlohmann::json item = Item(items[i]);
        // Items and counts are parallel lists too; an item without a count is shown with 0.
        item["count"] = i < counts.size() ? counts[i] : 0;
        matching.push_back(std::move(item));
    }
    return {
        {"slots", std::move(slots)},
        {"batch", orders->currentTaskBatchIndex()},
        {"indexInBatch", orders->currentTaskIndex()},
        {"globalIndex", orders->GlobalIndexOf(orders->currentTaskBatchIndex(), orders->currentTaskIndex())},
        {"pastPool", !orders->WithinPool()},
        {"firstTaskComplete", TasksController::IsFirstTaskComplete()},
        {"anyReady", TasksController::IsAnyTaskReadyToBeCompleted()},
        {"matching", std::move(matching)}};
}

nlohmann::json DumpRewards(const std::string& text) {
    nlohmann::json rewards = nlohmann::json::array();
    for (const auto& entry : StringToItem::ReadEntries(text)) {
        const RewardItem& r = entry.reward;
        // The kind tells a reader which fields matter: currency and item are written for every
        // entry, whichever type the reward has.
        const char* kind = r.type == RewardType::Currency         ? "currency"
                           : r.type == RewardType::BoardItem      ? "item"
                           : r.type == RewardType::InfinityEnergy ? "infinityEnergy"
                                                                  : "other";
        rewards.push_back({{"kind", kind},
                           {"currency", ToString(r.currencyType)},
                           {"item", Item(r.itemDefinition)},
                           {"amount", r.amount},
                           {"icon", entry.icon},
                           {"sprite", r.sprite}});
    }
    return {{"text", text}, {"rewards", std::move(rewards)}};
}

nlohmann::json DumpTimeText(std::int64_t seconds) {
    const int s = static_cast<int>(seconds);
    // The same duration goes through both TimeHelper and TimerFormater so that their texts can be
    // compared in one dump, next to the language in force.
    return {{"seconds", seconds},
            {"language", TimeHelper::CurrentLanguage()},
            {"formatted", TimeHelper::GetFormattedTime(s, false)},
            {"short", TimeHelper::GetFormattedShortTime(s)},
            {"time1Pos", TimerFormater::GetTime1Pos(seconds)},
            {"time2Pos", TimerFormater::GetTime2Pos(seconds)},
            {"time3Pos", TimerFormater::GetTime3Pos(seconds)}};
}

}  // namespace tolvanne::host
