#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/model/IBoardModel.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/io/JsonRecord.h"
#include "engine/platform/Random.h"
#include "framework/analytics/AnalyticsController.h"
#include "framework/save/ISaveLoadingClientCloud.h"
#include "framework/utilities/InterfaceRef.h"
#include "framework/utilities/grid/Vector2i.h"
#include "shell/orders/Task.h"

namespace tolvanne {

class GameplayConfigurableSettings;
struct GridSlotData;
class InventoryProxy;
class ItemDiscoveryProxy;
class PiggyBankProxy;
class SaveLoadProxy;
class TasksDatabase;

// The orders: the slots above the board, handed out batch by batch from the designed pool and,
// past it, made by the generator from the board's spawners. Re-checks after every board change
// which wanted items the board holds; pays and collects an order, refills its slot or starts the
// next batch; keeps its progress in a cloud record. The newest instance is the one the statics use.
class TasksController : public engine::Component, public ISaveLoadingClientCloud {
public:
    static constexpr std::int32_t TASK_REWARD_CURRENCY_TYPE = 1;  // coins
    static constexpr std::int32_t DEFAULT_MAX_ACTIVE_TASKS = 5;
    // A generated order: its target cost is drawn from this range, and it pays these coins.
    static constexpr std::int32_t kGeneratedTargetMin = 10;
    static constexpr std::int32_t kGeneratedTargetMax = 99;
    static constexpr std::int32_t kGeneratedReward = 50;
    // Order ids are drawn from this range.
    static constexpr std::int32_t kMinTaskID = 100000;
    static constexpr std::int32_t kMaxTaskID = 999998;

    struct PersistentData {
        std::int32_t version = 0;
        std::vector<Task> tasks;
        std::int32_t currentTaskIndex = 0;
        std::int32_t currentTaskBatchIndex = 0;
        std::int32_t currentTaskGlobalIndex = 0;
        TOLVANNE_RECORD(PersistentData, version, tasks, currentTaskIndex, currentTaskBatchIndex,
                        currentTaskGlobalIndex)
    };

    using TaskCompletedListener = std::function<void(std::int32_t)>;
    using Listener = std::function<void()>;

    // Editor fields.
    engine::Ref<GameplayConfigurableSettings> configurableSettings;
    InterfaceRef<IBoardModel> gameplayController;
    engine::Ref<ItemDiscoveryProxy> itemDiscoveryProxy;
    engine::Ref<InventoryProxy> inventoryProxy;
    engine::Ref<TasksDatabase> tasksDatabase;
    engine::Ref<SaveLoadProxy> saveLoadProxy;
    engine::Ref<PiggyBankProxy> piggyBankProxy;
    std::int32_t currentSaveVersion = 2;
    // Ids, generated targets; tests seed it.
    engine::RandomGenerator random;

    static TasksController* instance() { return instance_.get(); }

    // ---- Static operations on the current instance (nothing, or a neutral answer, without one) ----
    static const std::vector<Task>& GetActiveTasks();
    static const std::vector<Vector2i>& GetBoardItemsMatchingTasks();
    static void CheckBoardState();
    static bool IsFirstTaskComplete();
    static bool IsAnyTaskReadyToBeCompleted();
    static std::int32_t GetCurrentTaskBatchIndex();
    static void GiveTaskReward(std::int32_t taskID);
    static void GiveTaskCurrency(std::int32_t id);
    static void OnTaskCollect(std::int32_t id);
    static engine::ListenerToken SubscribeOnTaskCompleted(TaskCompletedListener listener);
    static void UnsubscribeOnTaskCompleted(engine::ListenerToken token);
    static engine::ListenerToken SubscribeOnBoardStateChecked(Listener listener);
    static void UnsubscribeOnBoardStateChecked(engine::ListenerToken token);
    static engine::ListenerToken SubscribeOnInitialize(Listener listener);
    static void UnsubscribeOnInitialize(engine::ListenerToken token);

    // ---- The model ----
    bool AnyTaskReadyToBeCompleted();
    void CheckStateOfBoard();
    void PayTaskReward(std::int32_t taskID);
    void PayTaskCurrency(std::int32_t id);
    void CollectTask(std::int32_t id);
    // The global index of (batch, index in batch), and back.
    std::int32_t GlobalIndexOf(std::int32_t batch, std::int32_t index) const;
    void FromGlobalIndex(std::int32_t global, std::int32_t& batch, std::int32_t& index) const;
    bool WithinPool() const;

    std::vector<Task>& activeTasks() { return activeTasks_; }
    std::int32_t currentTaskBatchIndex() const { return currentTaskBatchIndex_; }
    std::int32_t currentTaskIndex() const { return currentTaskIndex_; }
    std::int32_t currentTaskGlobalIndex() const { return currentTaskGlobalIndex_; }
    bool HasSlots() const { return slotsMade_; }
    const std::vector<Vector2i>& boardItemsMatchingTasks() const { return boardItemsMatchingTasks_; }
    const std::vector<std::int32_t>& boardItemsMatchingTasksCount() const {
        return boardItemsMatchingTasksCount_;
    }

    // ---- Save module ----
    void CaptureCloudState(std::string& buffer) override;
    void RecreateCloudState(std::optional<std::string_view> data) override;
    void RecreateDefaultStateCloud() override;
    // Refused for a field of the wrong type (after an older record's upgrade), a negative position
    // in the pool or a negative reward.
    std::optional<std::string> RefuseCloudRecord(std::string_view data) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // Starts the current batch with a new slot array.
    void Initialize();
    Task TryGetTaskFromPool();
    // A generated order with a fresh id; an empty Task when the board has no eligible spawner.
    Task GenerateTask();
    // Past the pool: the slot array holds DEFAULT_MAX_ACTIVE_TASKS slots, each empty one filled
    // with a generated order while the board can make one.
    void TopUpGeneratedTasks();
    std::int32_t NewTaskID();
    std::int32_t BatchTaskCount(std::int32_t batch) const;
    std::int32_t BatchCount() const;
    void SendCollectAnalytics(std::int32_t batch, const Task& collected);
    // Drops restored orders that name items outside the tree table, slots beyond the cap and
    // repeated ids; returns how many slots were dropped.
    std::int32_t SanitizeRestoredTasks();
    bool IsKnownItem(Vector2i item) const;
    void LogState(const char* heading, std::int32_t global, std::int32_t batch, std::int32_t index) const;
    void RequestCloudSave() const;
    const std::vector<GridSlotData>* BoardGrid() const;

    static inline engine::Ref<TasksController> instance_;
    // Class-wide, so listeners that subscribe before the orders exist are kept.
    static inline engine::Event<std::int32_t> onTaskCompleted_;
    static inline engine::Event<> onBoardStateChecked_;
    static inline engine::Event<> onInitialize_;

    std::int32_t currentTaskBatchIndex_ = 0;
    std::int32_t currentTaskIndex_ = 0;
    std::int32_t currentTaskGlobalIndex_ = 0;
    std::vector<Task> activeTasks_;
    bool slotsMade_ = false;
    PersistentData persistentData_;

    // Board-check lists, cleared and reused on every check.
    std::vector<Vector2i> allItemsRequiredByAllTasks_;
    std::vector<Vector2i> itemsFoundOnBoard_;
    std::vector<std::int32_t> itemsFoundOnBoardCount_;
    std::vector<Vector2i> boardItemsMatchingTasks_;
    std::vector<std::int32_t> boardItemsMatchingTasksCount_;
    std::vector<std::pair<Vector2i, std::int32_t>> tally_;

    AnalyticsController::NodePtr taskCompletedEvent_;
    AnalyticsController::NodePtr taskCompletedRewardEvent_;
    std::array<engine::ListenerToken, 8> boardListeners_{};
};

}  // namespace tolvanne
