/*
 * Keeps the row of active orders: draws them from the authored batches, generates them once those
 * are used up, matches them against the board, pays and collects them, and saves the progress.
 * Progress is a batch index plus the index of the next order to draw from that batch.
 * CheckStateOfBoard is the hub: board events, a new row, a collect and a restore end in it, and it
 * rebuilds the match lists and flags before it tells its listeners. For one order the calls go
 * PayTaskReward, PayTaskCurrency, CollectTask, because the coins mark the order as paid and the
 * collect removes it.
 */
#include "shell/orders/TasksController.h"

#include <algorithm>
#include <string>

#include "board/economy/EconomyProxy.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/panels/InventoryProxy.h"
#include "board/upgrades/SaveLoadCompatibilityProxy.h"
#include "engine/diag/Debug.h"
#include "framework/analytics/AnalyticsStrings.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/save/CheckedRecord.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/save/SaveRecordCheck.h"
#include "meta/ItemDiscoveryProxy.h"
#include "shell/orders/TasksDatabase.h"
#include "shell/orders/TasksGenerator.h"
#include "shop/PiggyBankProxy.h"

namespace tolvanne {

namespace {

constexpr const char* kTag = "[TasksController] ";

// Tree 2, node 5 reads "2:5"; the log warnings and the analytics reward item share this form.
std::string ItemText(Vector2i item) {
    return std::to_string(item.x) + ":" + std::to_string(item.y);
}

// Empty slots stand only at the end.
void Compact(std::vector<Task>& slots) {
    // Stable, so the remaining orders keep their sequence and the vector keeps its size: [A,
    // empty, B] becomes [A, B, empty].
    std::stable_partition(slots.begin(), slots.end(), [](const Task& t) { return !t.IsEmpty(); });
}

// The pointer leads into the vector itself, so it must not be kept across anything that shifts,
// resizes or reassigns the slots. Callers still test IsEmpty, as an id can also match an empty
// slot.
Task* FindTask(std::vector<Task>& slots, std::int32_t id) {
    const auto it = std::find_if(slots.begin(), slots.end(), [id](const Task& t) { return t.ID == id; });
    return it != slots.end() ? &*it : nullptr;
}

}  // namespace

// ---- Statics ---------------------------------------------------------------------------------

const std::vector<Task>& TasksController::GetActiveTasks() {
    // A static empty list, so the returned reference has something to refer to while there is no
    // controller. With one, the caller sees the live slots, which change at the next collect.
    static const std::vector<Task> none;
    return instance_ ? instance_->activeTasks_ : none;
}

const std::vector<Vector2i>& TasksController::GetBoardItemsMatchingTasks() {
    static const std::vector<Vector2i> none;
    return instance_ ? instance_->boardItemsMatchingTasks_ : none;
}

void TasksController::CheckBoardState() {
    if (instance_) instance_->CheckStateOfBoard();
}

bool TasksController::IsFirstTaskComplete() {
    // The index is that of the next order to draw. With one visible slot it is 1 while the first
    // order stands and 2 once its successor has been drawn; a first batch of a single order is
    // covered by the batch index instead.
    return instance_ && (instance_->currentTaskIndex_ > 1 || instance_->currentTaskBatchIndex_ > 0);
}

bool TasksController::IsAnyTaskReadyToBeCompleted() {
    return instance_ && instance_->AnyTaskReadyToBeCompleted();
}

std::int32_t TasksController::GetCurrentTaskBatchIndex() {
    return instance_ ? instance_->currentTaskBatchIndex_ : 0;
}

void TasksController::GiveTaskReward(std::int32_t taskID) {
    if (instance_) instance_->PayTaskReward(taskID);
}

void TasksController::GiveTaskCurrency(std::int32_t id) {
    if (instance_) instance_->PayTaskCurrency(id);
}

void TasksController::OnTaskCollect(std::int32_t id) {
    if (instance_) instance_->CollectTask(id);
}

// The event is reached without looking at instance_, so subscribing does not depend on Awake
// having run. The token is what the matching Unsubscribe needs.
engine::ListenerToken TasksController::SubscribeOnTaskCompleted(TaskCompletedListener listener) {
    return onTaskCompleted_.Add(std::move(listener));
}

void TasksController::UnsubscribeOnTaskCompleted(engine::ListenerToken token) {
    onTaskCompleted_.Remove(token);
}

engine::ListenerToken TasksController::SubscribeOnBoardStateChecked(Listener listener) {
    return onBoardStateChecked_.Add(std::move(listener));
}

void TasksController::UnsubscribeOnBoardStateChecked(engine::ListenerToken token) {
    onBoardStateChecked_.Remove(token);
}

engine::ListenerToken TasksController::SubscribeOnInitialize(Listener listener) {
    return onInitialize_.Add(std::move(listener));
}

void TasksController::UnsubscribeOnInitialize(engine::ListenerToken token) {
    onInitialize_.Remove(token);
}

// ---- Lifecycle -------------------------------------------------------------------------------

void TasksController::Awake() {
    // From here on the static functions act on this object; before that they return their
    // fallbacks or do nothing.
    instance_.reset(this);
    // These lists are members reused by the board checks, which run after many kinds of board
    // event, so room is set aside once. The numbers are starting room, not limits.
    allItemsRequiredByAllTasks_.reserve(16);
    itemsFoundOnBoard_.reserve(64);
    itemsFoundOnBoardCount_.reserve(64);
    boardItemsMatchingTasks_.reserve(16);
    boardItemsMatchingTasksCount_.reserve(16);
    tally_.reserve(16);
    // The event tree is built once and reused: SendCollectAnalytics overwrites the blank values at
    // each collect and then logs the same tree.
    taskCompletedEvent_ = AnalyticsController::CreateNewTree(
        AnalyticsStrings::EventType::task, {{"status", ""}, {"task_id", ""}, {"reward", ""}});
    taskCompletedRewardEvent_ =
        AnalyticsController::AddChildNode(taskCompletedEvent_, AnalyticsStrings::EventType::economy_item);
}

void TasksController::Start() {
    IBoardModel* board = gameplayController.get();
    if (!board) return;
    // The lambda captures this and is copied into the listeners below, so OnDestroy has to remove
    // them before the object goes away. The wrappers taking auto&&... drop whatever arguments an
    // event passes, since a check rereads the whole board anyway.
    const auto check = [this] { CheckStateOfBoard(); };
    boardListeners_[0] = board->GameStateFullyLoadedEvent().Add(check);
    boardListeners_[1] = board->ItemsMergedEvent().Add([check](auto&&...) { check(); });
    boardListeners_[2] = board->BubbleRemovedFromItemEvent().Add([check](auto&&...) { check(); });
    boardListeners_[3] = board->ItemSpawnedFromSpawnerEvent().Add([check](auto&&...) { check(); });
    // The collect checks the board itself once it has removed the order's items.
    boardListeners_[4] =
        board->ItemRemovedFromBoardEvent().Add([check](const GridSlotData&, ItemRemovalSource source) {
            if (source != ItemRemovalSource::Task) check();
        });
    boardListeners_[5] = board->SlotDataUpdatedEvent().Add([check](auto&&...) { check(); });
    boardListeners_[6] = board->ItemSpawnedEvent().Add([check](auto&&...) { check(); });
    boardListeners_[7] = board->BlockedAreaStateChangedEvent().Add([check](auto&&...) { check(); });
}

void TasksController::OnDestroy() {
    if (IBoardModel* board = gameplayController.get()) {
        // Each index has to name the same event as in Start, because a token is handed back to the
        // event that issued it. An event added there needs its line here.
        board->GameStateFullyLoadedEvent().Remove(boardListeners_[0]);
        board->ItemsMergedEvent().Remove(boardListeners_[1]);
        board->BubbleRemovedFromItemEvent().Remove(boardListeners_[2]);
        board->ItemSpawnedFromSpawnerEvent().Remove(boardListeners_[3]);
        board->ItemRemovedFromBoardEvent().Remove(boardListeners_[4]);
        board->SlotDataUpdatedEvent().Remove(boardListeners_[5]);
        board->ItemSpawnedEvent().Remove(boardListeners_[6]);
        board->BlockedAreaStateChangedEvent().Remove(boardListeners_[7]);
    }
    // Cleared only while it still points here, so a controller destroyed late does not unhook one
    // that has since taken its place.
    if (instance_.get() == this) instance_.reset();
}

// ---- Pool and slots --------------------------------------------------------------------------

std::int32_t TasksController::BatchCount() const {
    // Without a database the count is 0, which makes WithinPool false and sends every slot to the
    // generator.
    return tasksDatabase ? static_cast<std::int32_t>(tasksDatabase->taskPool.size()) : 0;
}

std::int32_t TasksController::BatchTaskCount(std::int32_t batch) const {
    // A batch outside the pool counts as holding no orders, so the index arithmetic can ask about
    // any number.
    if (batch < 0 || batch >= BatchCount()) return 0;
    return static_cast<std::int32_t>(tasksDatabase->taskPool[static_cast<std::size_t>(batch)].tasks.size());
}

bool TasksController::WithinPool() const {
    // With three batches, indexes 0 to 2 are within the pool and 3 means that it is used up. A
    // batch whose orders are all drawn still counts as within until CollectTask moves on to the
    // next.
    return currentTaskBatchIndex_ >= 0 && currentTaskBatchIndex_ < BatchCount();
}

std::int32_t TasksController::GlobalIndexOf(std::int32_t batch, std::int32_t index) const {
    // Adds up the sizes of the batches before this one. With sizes 5, 4 and 6, batch 2 and index 3
    // give 5 + 4 + 3 = 12. A batch past the end is cut to the pool's length, so the sum stays
    // within real batches.
    if (batch <= 0) return index;
    const std::int32_t last = std::min(batch, BatchCount());
    for (std::int32_t b = 0; b < last; ++b) index += BatchTaskCount(b);
    return index;
}

// The reverse of GlobalIndexOf: with sizes 5, 4 and 6, 12 loses 5, then 4, and stops at batch 2,
// index 3. The end of one batch and the start of the next share a number, so 5 gives batch 1,
// index 0. Batches without orders are stepped over, and a number past the last order gives the
// batch count with index 0.
void TasksController::FromGlobalIndex(std::int32_t global, std::int32_t& batch, std::int32_t& index) const {
    batch = 0;
    while (batch < BatchCount() && global - BatchTaskCount(batch) >= 0) {
        global -= BatchTaskCount(batch);
        ++batch;
    }
    index = batch < BatchCount() ? global : 0;
}

std::int32_t TasksController::NewTaskID() {
    // Redrawn until no slot carries it: a shared id would pay or collect the wrong order.
    for (;;) {
        const std::int32_t id = random.Range(kMinTaskID, kMaxTaskID + 1);
        // Sees only ids already stored in the slots, so callers store one order before they draw
        // the next. The loop can end only if the id range holds more values than the row has
        // slots.
        const bool taken =
            std::any_of(activeTasks_.begin(), activeTasks_.end(), [id](const Task& t) { return t.ID == id; });
        if (!taken) return id;
    }
}

const std::vector<GridSlotData>* TasksController::BoardGrid() const {
    const IBoardModel* board = gameplayController.get();
    return board ? &board->GetGrid() : nullptr;
}

Task TasksController::TryGetTaskFromPool() {
    // An empty Task is the answer both past the pool and when the current batch is used up. Moving
    // to the next batch is left to CollectTask, which waits for the row to empty.
    if (!WithinPool() || currentTaskIndex_ < 0 || currentTaskIndex_ >= BatchTaskCount(currentTaskBatchIndex_))
        return Task{};
    const TaskBatch& batch = tasksDatabase->taskPool[static_cast<std::size_t>(currentTaskBatchIndex_)];
    Task task;
    task.taskData = batch.tasks[static_cast<std::size_t>(currentTaskIndex_)];
    // The copy starts without found flags; the next board check sets them for the board as it is
    // then.
    task.taskData.requiredItemsFoundOnBoard.clear();
    task.ID = NewTaskID();
    task.taskIndex = currentTaskIndex_;
    // Both indexes are taken before the increment below, so they name this order and not its
    // successor. With batch sizes 5 and 4, batch 1 and index 2 record a global index of 7, and the
    // next draw takes index 3.
    task.globalTaskIndex = GlobalIndexOf(currentTaskBatchIndex_, currentTaskIndex_);
    task.isCurrencyCollected = false;
    ++currentTaskIndex_;
    // Items count as seen as soon as a pool order asks for them, whether or not the player has had
    // one on the board. GenerateTask has no such step.
    if (itemDiscoveryProxy)
        for (const Vector2i item : task.taskData.requiredItems)
            itemDiscoveryProxy->SetItemSeen(item.x, item.y);
    return task;
}

Task TasksController::GenerateTask() {
    static const std::vector<ItemTree> noTrees;
    const std::vector<ItemTree>& trees = configurableSettings ? configurableSettings->itemTrees : noTrees;
    const std::vector<GridSlotData>* grid = BoardGrid();
    static const std::vector<GridSlotData> noBoard;
    const std::int32_t target = random.Range(kGeneratedTargetMin, kGeneratedTargetMax + 1);
    Task task = TasksGenerator::GenerateTask(grid ? grid : &noBoard, trees, target, kGeneratedReward, random);
    // Failure is passed on as an empty Task, which Initialize and TopUpGeneratedTasks take as the
    // sign to stop trying.
    if (!TasksGenerator::IsGenerated(task)) return Task{};
    task.ID = NewTaskID();
    return task;
}

void TasksController::Initialize() {
    // The batch decides how many orders stand side by side, held between 1 and the default
    // maximum: a batch asking for 0 still gets one slot. Past the pool the row has its full width.
    const std::int32_t count =
        WithinPool() ? std::clamp(tasksDatabase->taskPool[static_cast<std::size_t>(currentTaskBatchIndex_)]
                                      .maximumTasksVisibleTogether,
                                  1, DEFAULT_MAX_ACTIVE_TASKS)
                     : DEFAULT_MAX_ACTIVE_TASKS;
    // Discards whatever the slots held, so a caller that wants to keep an order must not come
    // through here.
    activeTasks_.assign(static_cast<std::size_t>(count), Task{});
    // Opens CheckStateOfBoard, which returns at once until the slots exist.
    slotsMade_ = true;
    bool generatorFailed = false;
    for (Task& slot : activeTasks_) {
        // The pool goes first and the generator fills the rest: with three slots and two orders
        // left in the batch, the row gets two pool orders and a generated one.
        Task next = TryGetTaskFromPool();
        // Once the board could not make an order it cannot make the next one either.
        if (next.IsEmpty() && !generatorFailed) {
            next = GenerateTask();
            generatorFailed = next.IsEmpty();
        }
        slot = std::move(next);
    }
    Compact(activeTasks_);
    // Raised before the check, so listeners get the new set of orders first and their found flags
    // with the board event that follows.
    onInitialize_.Invoke();
    CheckStateOfBoard();
}

void TasksController::TopUpGeneratedTasks() {
    // Inside the pool an empty slot is left alone: a used-up batch lets the row shrink until its
    // last order is collected.
    if (WithinPool()) return;
    // The last batch may have shown fewer orders than the maximum, so the row is widened here; it
    // is not narrowed.
    if (activeTasks_.size() < static_cast<std::size_t>(DEFAULT_MAX_ACTIVE_TASKS))
        activeTasks_.resize(static_cast<std::size_t>(DEFAULT_MAX_ACTIVE_TASKS));
    for (Task& slot : activeTasks_) {
        if (!slot.IsEmpty()) continue;
        Task next = GenerateTask();
        if (next.IsEmpty()) break;  // no eligible spawner: the next board check tries again
        slot = std::move(next);
    }
    Compact(activeTasks_);
}

// ---- Board check -----------------------------------------------------------------------------

void TasksController::CheckStateOfBoard() {
    // Board events can arrive before the orders have been made or restored, and there is nothing
    // to match yet.
    if (!slotsMade_) return;
    const std::vector<GridSlotData>* grid = BoardGrid();
    static const std::vector<ItemTree> noTrees;
    const std::vector<ItemTree>& trees = configurableSettings ? configurableSettings->itemTrees : noTrees;

    // Past the pool a slot can stay empty while the board holds no eligible spawner; it fills
    // at the first check that finds one.
    if (!WithinPool() && grid &&
        (activeTasks_.size() < static_cast<std::size_t>(DEFAULT_MAX_ACTIVE_TASKS) ||
         std::any_of(activeTasks_.begin(), activeTasks_.end(), [](const Task& t) { return t.IsEmpty(); })) &&
        TasksGenerator::HasEligibleSpawner(*grid, trees)) {
        // Called before the lists below are built, so the new orders are matched in this same
        // pass. The top-up does not run a check itself, which keeps this from recursing.
        TopUpGeneratedTasks();
        // Generated orders are random and cannot be drawn again from the pool, so the new row is
        // put up for saving without waiting for a collect.
        RequestCloudSave();
    }

    // Collects the distinct wanted items: orders wanting A, A, B and B, C give A, B, C. How many
    // copies an order needs is settled later by the tally.
    allItemsRequiredByAllTasks_.clear();
    for (const Task& task : activeTasks_) {
        if (task.IsEmpty()) continue;
        for (const Vector2i item : task.taskData.requiredItems)
            if (std::find(allItemsRequiredByAllTasks_.begin(), allItemsRequiredByAllTasks_.end(), item) ==
                allItemsRequiredByAllTasks_.end())
                allItemsRequiredByAllTasks_.push_back(item);
    }

    // Two parallel lists: position i of the counts belongs to position i of the items, so both
    // must grow together. Cells A, B, A give items A, B with counts 2, 1.
    itemsFoundOnBoard_.clear();
    itemsFoundOnBoardCount_.clear();
    if (grid) {
        for (const GridSlotData& cell : *grid) {
            if (cell.IsEmpty() || !cell.EligibleForTask()) continue;
            const std::int32_t tree = cell.Entity.TreeID;
            // The range is tested before the tree is looked up. Items of a tree not meant for
            // orders are not counted, and without settings the tree list is empty, so nothing on
            // the board matches.
            if (tree < 0 || tree >= static_cast<std::int32_t>(trees.size()) ||
                !trees[static_cast<std::size_t>(tree)].eligibleForTasks)
                continue;
            const Vector2i item(tree, cell.Entity.NodeID);
            const auto it = std::find(itemsFoundOnBoard_.begin(), itemsFoundOnBoard_.end(), item);
            if (it == itemsFoundOnBoard_.end()) {
                itemsFoundOnBoard_.push_back(item);
                itemsFoundOnBoardCount_.push_back(1);
            } else {
                ++itemsFoundOnBoardCount_[static_cast<std::size_t>(it - itemsFoundOnBoard_.begin())];
            }
        }
    }

    // Keeps the wanted items that are on the board, with their counts, in the sequence the orders
    // ask for them. GetBoardItemsMatchingTasks hands out this list.
    boardItemsMatchingTasks_.clear();
    boardItemsMatchingTasksCount_.clear();
    for (const Vector2i item : allItemsRequiredByAllTasks_) {
        const auto it = std::find(itemsFoundOnBoard_.begin(), itemsFoundOnBoard_.end(), item);
        if (it == itemsFoundOnBoard_.end()) continue;
        boardItemsMatchingTasks_.push_back(item);
        boardItemsMatchingTasksCount_.push_back(
            itemsFoundOnBoardCount_[static_cast<std::size_t>(it - itemsFoundOnBoard_.begin())]);
    }

    for (Task& task : activeTasks_) {
        // Flags are reset at each check, since an item found last time may have left the board.
        // The accessor is used here, not the field, because a pool order arrives with its flags
        // cleared and the loop below writes flags[i] directly.
        auto& flags = task.taskData.RequiredItemsFoundOnBoard();
        std::fill(flags.begin(), flags.end(), false);
    }

    for (Task& task : activeTasks_) {
        if (task.IsEmpty()) continue;
        // A fresh tally per order: two orders wanting one copy of an item both see it.
        tally_.clear();
        auto& flags = task.taskData.requiredItemsFoundOnBoard;
        const auto& items = task.taskData.requiredItems;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto match =
                std::find(boardItemsMatchingTasks_.begin(), boardItemsMatchingTasks_.end(), items[i]);
            // None on the board, so the flag keeps the false it was just given.
            if (match == boardItemsMatchingTasks_.end()) continue;
            const std::int32_t onBoard = boardItemsMatchingTasksCount_[static_cast<std::size_t>(
                match - boardItemsMatchingTasks_.begin())];
            const auto seen = std::find_if(tally_.begin(), tally_.end(),
                                           [&](const auto& entry) { return entry.first == items[i]; });
            // The first copy needs no comparison, as being in the match list already means at
            // least one is on the board.
            if (seen == tally_.end()) {
                tally_.emplace_back(items[i], 1);
                flags[i] = true;
            } else {
                // Further copies need as many on the board. An order wanting A three times with
                // two on the board compares 2 >= 2, then 2 >= 3, and its flags end as true, true,
                // false.
                ++seen->second;
                if (onBoard >= seen->second) flags[i] = true;
            }
        }
    }

    // Comes last because listeners read the flags and the match list from here. A listener that
    // asks for another check would raise this event again from inside itself.
    onBoardStateChecked_.Invoke();
}

bool TasksController::AnyTaskReadyToBeCompleted() {
    // Asks the orders alone and not the board, so the answer is as fresh as the last check.
    return std::any_of(activeTasks_.begin(), activeTasks_.end(),
                       [](const Task& t) { return !t.IsEmpty() && t.IsReadyToComplete(); });
}

// ---- Paying and collecting -------------------------------------------------------------------

void TasksController::PayTaskReward(std::int32_t taskID) {
    Task* task = FindTask(activeTasks_, taskID);
    if (!task || task->IsEmpty()) {
        engine::Debug::LogWarning(std::string(kTag) + "No order " + std::to_string(taskID) +
                                  " to pay its reward item");
        return;
    }
    // The mark is set by PayTaskCurrency, so the reward item has to be paid before the coins;
    // after them this call returns without giving it.
    if (task->isCurrencyCollected) return;  // paid with the coins already
    if (task->taskData.HasRewardItem() && inventoryProxy)
        inventoryProxy->AddItem(task->taskData.rewardItem, "task");
}

void TasksController::PayTaskCurrency(std::int32_t id) {
    Task* task = FindTask(activeTasks_, id);
    if (!task || task->IsEmpty()) {
        engine::Debug::LogWarning(std::string(kTag) + "No order " + std::to_string(id) + " to pay its coins");
        return;
    }
    // The mark keeps a second call for the same order from paying its coins twice.
    if (task->isCurrencyCollected) {
        engine::Debug::LogWarning(std::string(kTag) + "Order " + std::to_string(id) + " is paid already");
        return;
    }
    const std::int32_t amount = task->taskData.rewardAmount;
    EconomyProxy::AddCurrency(static_cast<CurrencyType>(TASK_REWARD_CURRENCY_TYPE), amount, "task", false);
    // The piggy bank is given the full amount as well; nothing is taken off what the player has
    // just received.
    if (piggyBankProxy) piggyBankProxy->AddCoin(amount);
    // The mark is saved with the order. If the app closes before the collect, the restore finds it
    // and finishes the collect without paying again.
    task->isCurrencyCollected = true;
}

void TasksController::CollectTask(std::int32_t id) {
    // Remembered now because the collect may move on to the next batch, while the analytics must
    // name the one the order came from.
    const std::int32_t batchAtCollect = currentTaskBatchIndex_;
    const auto found =
        std::find_if(activeTasks_.begin(), activeTasks_.end(), [id](const Task& t) { return t.ID == id; });
    // Empty slots carry ids below 1, so an id of 0 could match one of them; such ids are turned
    // away even when a slot is found.
    if (id <= 0 || found == activeTasks_.end()) {
        engine::Debug::LogWarning(std::string(kTag) + "No order " + std::to_string(id) + " to collect");
        return;
    }
    const std::size_t position = static_cast<std::size_t>(found - activeTasks_.begin());
    // A copy, because the slot is overwritten below and Initialize may replace the whole row,
    // while the analytics and listeners still need the order.
    const Task collected = *found;
    // Counted with the collected order still in place, so 1 means that it is the last one
    // standing.
    const auto nonEmpty =
        std::count_if(activeTasks_.begin(), activeTasks_.end(), [](const Task& t) { return !t.IsEmpty(); });

    // The batch changes only when its orders are all drawn and the last one standing is collected.
    // With five drawn of five and two standing, the first collect just shortens the row and the
    // second starts the next batch.
    if (nonEmpty == 1 && WithinPool() && currentTaskIndex_ >= BatchTaskCount(currentTaskBatchIndex_)) {
        ++currentTaskBatchIndex_;
        // Reset before Initialize, which draws from this index. Initialize also raises its event
        // and checks the board, so this branch does neither.
        currentTaskIndex_ = 0;
        Initialize();
    } else {
        // The last slot keeps its old content until it is written.
        for (std::size_t i = position; i + 1 < activeTasks_.size(); ++i)
            activeTasks_[i] = activeTasks_[i + 1];
        // Finds the first free slot after the shift. Collecting A from [A, B, C] leaves [B, C, C]
        // with no free slot, so the last one is taken; from [A, B, empty] it leaves [B, empty,
        // empty] and the second slot is taken.
        auto target =
            std::find_if(activeTasks_.begin(), activeTasks_.end(), [](const Task& t) { return t.ID < 1; });
        if (target == activeTasks_.end()) target = activeTasks_.end() - 1;
        const std::size_t targetIndex = static_cast<std::size_t>(target - activeTasks_.begin());
        // Emptied before the draw, so NewTaskID does not count the id of a leftover copy and the
        // slot stays empty if the draw brings nothing.
        activeTasks_[targetIndex] = Task{};
        if (WithinPool()) {
            activeTasks_[targetIndex] = TryGetTaskFromPool();
        } else {
            // Into the target slot, not always the last: a shorter array or an empty slot in
            // front would otherwise leave a gap the row never fills. The target is the first
            // empty slot, which the top-up fills first.
            TopUpGeneratedTasks();
        }
        Compact(activeTasks_);
        CheckStateOfBoard();
    }
    // Requested once the row and indexes have their new values, so the order just collected is no
    // longer in what gets saved.
    RequestCloudSave();
    SendCollectAnalytics(batchAtCollect, collected);
    // Listeners hear last, when the row has already been refilled, and get the order's global
    // index, not its id.
    onTaskCompleted_.Invoke(collected.globalTaskIndex);
}

void TasksController::SendCollectAnalytics(std::int32_t batch, const Task& collected) {
    const std::int32_t coins = collected.taskData.rewardAmount;
    if (taskCompletedEvent_) {
        AnalyticsController::AddOrSetParameter(taskCompletedEvent_, "status", "completed");
        // Batch 2, index 3 is sent as "2_3". The second event below sends the global index
        // instead, which is 12 when the first two batches hold 5 and 4 orders.
        AnalyticsController::AddOrSetParameter(
            taskCompletedEvent_, "task_id",
            std::to_string(batch) + "_" + std::to_string(collected.taskIndex));
        AnalyticsController::AddOrSetParameter(taskCompletedEvent_, "reward", std::to_string(coins));
        if (taskCompletedRewardEvent_) {
            AnalyticsController::AddOrSetParameter(taskCompletedRewardEvent_,
                                                   AnalyticsStrings::economy_item_name, "star");
            AnalyticsController::AddOrSetParameter(taskCompletedRewardEvent_,
                                                   AnalyticsStrings::economy_item_type, "soft_currency");
            AnalyticsController::AddOrSetParameter(taskCompletedRewardEvent_,
                                                   AnalyticsStrings::economy_item_vector, "in");
            AnalyticsController::AddOrSetParameter(
                taskCompletedRewardEvent_, AnalyticsStrings::economy_item_source, "gameplay_task_completed");
        }
        AnalyticsController::LogEventTree(taskCompletedEvent_, true);
    }
    // An order without a reward item sends the text "null" in its place, so the key is present
    // either way.
    const Vector2i reward = collected.taskData.rewardItem;
    DTDSendAnalytics::SendAnalytics(
        EventTable::task,
        {{DTDSendAnalytics::Key(EventKeys::task_id), static_cast<std::int64_t>(collected.globalTaskIndex)},
         {DTDSendAnalytics::Key(EventKeys::reward_type), std::string("soft_currency")},
         {DTDSendAnalytics::Key(EventKeys::reward_value), coins},
         {DTDSendAnalytics::Key(EventKeys::reward_item),
          collected.taskData.HasRewardItem() ? ItemText(reward) : std::string("null")}});
}

void TasksController::RequestCloudSave() const {
    if (saveLoadProxy) saveLoadProxy->RequestCloudSave();
}

// ---- Save record -----------------------------------------------------------------------------

void TasksController::LogState(const char* heading, std::int32_t global, std::int32_t batch,
                               std::int32_t index) const {
    engine::Debug::Log(std::string(kTag) + heading + ":\n" + "currentTaskGlobalIndex: " +
                       std::to_string(global) + "\n" + "currentTaskBatchIndex: " + std::to_string(batch) +
                       "\n" + "currentTaskIndex: " + std::to_string(index));
}

void TasksController::CaptureCloudState(std::string& buffer) {
    // The version written here is what ReadOrders compares to decide whether a record needs
    // upgrading.
    persistentData_.version = currentSaveVersion;
    persistentData_.tasks = activeTasks_;
    persistentData_.currentTaskIndex = currentTaskIndex_;
    persistentData_.currentTaskBatchIndex = currentTaskBatchIndex_;
    // The position is stored twice, as a pair and as one running number. The restore goes by the
    // number and falls back on the pair when it is 0.
    persistentData_.currentTaskGlobalIndex = GlobalIndexOf(currentTaskBatchIndex_, currentTaskIndex_);
    LogState("Captured data", persistentData_.currentTaskGlobalIndex, persistentData_.currentTaskBatchIndex,
             persistentData_.currentTaskIndex);
    // Appends to the buffer; what the caller already put there stays.
    buffer += engine::json::ToJson(persistentData_);
}

bool TasksController::IsKnownItem(Vector2i item) const {
    // Without settings there is nothing to judge by, so the item is accepted; refusing would drop
    // every restored order.
    if (!configurableSettings) return true;
    const auto& trees = configurableSettings->itemTrees;
    // The tree index is tested first, because the node's limit is read from that tree.
    return item.x >= 0 && item.x < static_cast<std::int32_t>(trees.size()) && item.y >= 0 &&
           item.y < trees[static_cast<std::size_t>(item.x)].Length();
}

std::int32_t TasksController::SanitizeRestoredTasks() {
    // Counts just the orders dropped for unknown items, so the caller knows how many slots to
    // refill. Slots cut off by the limit below are not included.
    std::int32_t dropped = 0;
    if (activeTasks_.size() > static_cast<std::size_t>(DEFAULT_MAX_ACTIVE_TASKS)) {
        engine::Debug::LogWarning(std::string(kTag) + "Restored record holds " +
                                  std::to_string(activeTasks_.size()) + " slots; keeping the first " +
                                  std::to_string(DEFAULT_MAX_ACTIVE_TASKS));
        activeTasks_.resize(static_cast<std::size_t>(DEFAULT_MAX_ACTIVE_TASKS));
    }
    for (std::size_t i = 0; i < activeTasks_.size(); ++i) {
        Task& task = activeTasks_[i];
        if (task.IsEmpty()) continue;
        const auto& items = task.taskData.requiredItems;
        // One unknown item, wanted or given as the reward, is enough to drop the whole order.
        const auto bad =
            std::find_if(items.begin(), items.end(), [this](Vector2i item) { return !IsKnownItem(item); });
        const bool badReward = task.taskData.HasRewardItem() && !IsKnownItem(task.taskData.rewardItem);
        if (bad != items.end() || badReward) {
            engine::Debug::LogWarning(std::string(kTag) + "Restored order " + std::to_string(task.ID) +
                                      " names item " +
                                      ItemText(bad != items.end() ? *bad : task.taskData.rewardItem) +
                                      ", which is not in the item trees; dropped");
            task = Task{};
            ++dropped;
            continue;
        }
        // Compares with earlier slots only, so the first holder keeps its id: with ids 7, 9, 7 the
        // third order gets a new one.
        const bool repeated =
            std::any_of(activeTasks_.begin(), activeTasks_.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const Task& t) { return t.ID == task.ID; });
        if (repeated) {
            const std::int32_t old = task.ID;
            task.ID = NewTaskID();
            engine::Debug::LogWarning(std::string(kTag) + "Restored order id " + std::to_string(old) +
                                      " repeats; the later order takes " + std::to_string(task.ID));
        }
    }
    Compact(activeTasks_);
    return dropped;
}

namespace {

using OrdersReading = CheckedRecord<TasksController::PersistentData>::Reading;

// One shared object for RefuseCloudRecord and RecreateCloudState. Both pass it the same reader, so
// a record is judged by the same rules when it is checked and when it is taken.
CheckedRecord<TasksController::PersistentData>& CheckedOrders() {
    static CheckedRecord<TasksController::PersistentData> checked;
    return checked;
}

OrdersReading ReadOrders(std::string_view data, std::int32_t currentSaveVersion) {
    OrdersReading out;
    out.read = engine::json::FromJson<TasksController::PersistentData>(data);
    // The record has to be read once to learn its version. An unreadable one is not upgraded, and
    // its failed reading goes on to the checks below.
    if (out.read.ok() && out.read.value.version < currentSaveVersion) {
        // Older layouts pass this component's upgrade steps before they are read.
        std::string upgraded(data);
        SaveLoadCompatibilityProxy::SaveUpgradeCloud("TasksController", out.read.value.version,
                                                     currentSaveVersion, upgraded);
        out.read = engine::json::FromJson<TasksController::PersistentData>(upgraded);
    }
    // Judges the last reading made, which for an older record is the one after the upgrade.
    out.refusal = SaveRecordCheck::Shape(out.read.report);
    const TasksController::PersistentData& r = out.read.value;
    // The first refusal is kept and later fields are not tested, so the reason names the first
    // field that failed.
    for (const auto& [field, value] :
         {std::pair<const char*, std::int64_t>{"currentTaskIndex", r.currentTaskIndex},
          {"currentTaskBatchIndex", r.currentTaskBatchIndex},
          {"currentTaskGlobalIndex", r.currentTaskGlobalIndex}})
        if (!out.refusal) out.refusal = SaveRecordCheck::NotNegative(field, value);
    // A negative reward is refused here because PayTaskCurrency passes the amount on as it stands.
    for (std::size_t i = 0; i < r.tasks.size() && !out.refusal; ++i)
        out.refusal = SaveRecordCheck::NotNegative("tasks[" + std::to_string(i) + "].taskData.rewardAmount",
                                                   r.tasks[i].taskData.rewardAmount);
    return out;
}

}  // namespace

std::optional<std::string> TasksController::RefuseCloudRecord(std::string_view data) {
    // An empty record is not refused: the restore treats it as no record and starts a new row.
    if (data.empty()) return std::nullopt;
    return CheckedOrders().Check(
        data, [this](std::string_view text) { return ReadOrders(text, currentSaveVersion); });
}

void TasksController::RecreateCloudState(std::optional<std::string_view> data) {
    // Initialize draws from the indexes as they stand; this path does not reset them, as
    // RecreateDefaultStateCloud does.
    if (!data || data->empty()) {
        Initialize();
        return;
    }
    OrdersReading reading = CheckedOrders().Take(
        *data, [this](std::string_view text) { return ReadOrders(text, currentSaveVersion); });
    auto& read = reading.read;
    if (reading.refusal) {
        // A refused record is dropped whole, before any member has been written, so no
        // half-restored state is left behind.
        SaveRecordCheck::LogRefusal("[TasksController]", "orders", read.ok(), "starting the current batch",
                                    *reading.refusal);
        Initialize();
        return;
    }
    persistentData_ = std::move(read.value);

    activeTasks_ = persistentData_.tasks;
    // Set by hand, since a restored row does not pass through Initialize, and the later board
    // check would otherwise return at once.
    slotsMade_ = true;
    const std::int32_t dropped = SanitizeRestoredTasks();

    std::int32_t global = persistentData_.currentTaskGlobalIndex;
    // A record may hold the pair without the running number: with batch sizes 5 and 4, batch 1 and
    // index 2 give 7.
    if (global <= 0)
        global = GlobalIndexOf(persistentData_.currentTaskBatchIndex, persistentData_.currentTaskIndex);
    global = std::max(global, 0);
    currentTaskGlobalIndex_ = global;
    // The pair is worked out anew from the running number, so the place survives a change of batch
    // sizes. A saved 7 is batch 1, index 2 for sizes 5 and 4, but batch 0, index 7 if the first
    // batch now holds 8.
    FromGlobalIndex(global, currentTaskBatchIndex_, currentTaskIndex_);
    LogState("Loaded data", persistentData_.currentTaskGlobalIndex, persistentData_.currentTaskBatchIndex,
             persistentData_.currentTaskIndex);

    // Dropped orders' slots refill; past the pool the top-up below fills them.
    for (std::int32_t i = 0; i < dropped && WithinPool(); ++i) {
        // Goes by the number dropped, not by the free slots: a slot already empty when the record
        // was saved stays empty while the pool lasts.
        const auto empty =
            std::find_if(activeTasks_.begin(), activeTasks_.end(), [](const Task& t) { return t.IsEmpty(); });
        if (empty == activeTasks_.end()) break;
        *empty = TryGetTaskFromPool();
    }
    Compact(activeTasks_);

    // Paid but not collected: the app closed during the card's animation.
    std::vector<std::int32_t> paid;
    // The ids are gathered first because CollectTask shifts the slots or replaces the row, which
    // would break a loop over them.
    for (const Task& task : activeTasks_)
        if (!task.IsEmpty() && task.isCurrencyCollected) paid.push_back(task.ID);
    for (const std::int32_t id : paid) CollectTask(id);

    // Dropped orders can leave the row bare, so a new one is started from the restored position.
    // Initialize runs its own check, hence the return.
    if (std::none_of(activeTasks_.begin(), activeTasks_.end(), [](const Task& t) { return !t.IsEmpty(); })) {
        Initialize();
        return;
    }
    TopUpGeneratedTasks();
    // The saved flags describe the board at the time of saving, so they are worked out again for
    // the present one.
    CheckStateOfBoard();
}

void TasksController::RecreateDefaultStateCloud() {
    // Reset first, as Initialize draws from these indexes and they may still hold the place of an
    // earlier record.
    currentTaskBatchIndex_ = 0;
    currentTaskIndex_ = 0;
    currentTaskGlobalIndex_ = 0;
    Initialize();
}

}  // namespace tolvanne
