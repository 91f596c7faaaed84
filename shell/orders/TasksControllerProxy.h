/*
 * Passes calls, listeners and tokens straight through to TasksController and holds no order data
 * of its own. The one exception is the first-order answer, which a static test value can pin:
 * IsFirstTaskComplete looks at that value before it asks the controller. FirstTaskComplete goes
 * through the same function, so code that knows only IOrderProgress gets the pinned answer too.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "board/view/IOrderProgress.h"
#include "engine/core/Event.h"
#include "shell/orders/TasksController.h"

namespace tolvanne {

// The orders' forwarding component: each member forwards to TasksController's operation of the
// same name.
class TasksControllerProxy : public IOrderProgress {
public:
    using TaskCompletedListener = TasksController::TaskCompletedListener;
    using Listener = TasksController::Listener;

    // Hands on the result by reference; no copy is made here.
    static const std::vector<Task>& GetActiveTasks() { return TasksController::GetActiveTasks(); }
    static const std::vector<Vector2i>& GetBoardItemsMatchingTasks() {
        return TasksController::GetBoardItemsMatchingTasks();
    }
    static void CheckBoardState() { TasksController::CheckBoardState(); }
    // A set override wins even when it holds false: after SetFirstTaskCompleteForTesting(false)
    // the answer is false and TasksController is not called.
    static bool IsFirstTaskComplete() {
        return firstTaskCompleteOverride_ ? *firstTaskCompleteOverride_
                                          : TasksController::IsFirstTaskComplete();
    }
    static bool IsAnyTaskReadyToBeCompleted() { return TasksController::IsAnyTaskReadyToBeCompleted(); }
    static std::int32_t GetCurrentTaskBatchIndex() { return TasksController::GetCurrentTaskBatchIndex(); }
    static void GiveTaskReward(std::int32_t taskID) { TasksController::GiveTaskReward(taskID); }
    static void GiveTaskCurrency(std::int32_t id) { TasksController::GiveTaskCurrency(id); }
    static void OnTaskCollect(std::int32_t id) { TasksController::OnTaskCollect(id); }
    // The token comes back unchanged from TasksController, so keep it for the matching Unsubscribe
    // call. The listener is taken by value and moved on, which spares a second copy of the
    // callable.
    static engine::ListenerToken SubscribeOnTaskCompleted(TaskCompletedListener listener) {
        return TasksController::SubscribeOnTaskCompleted(std::move(listener));
    }
    static void UnsubscribeOnTaskCompleted(engine::ListenerToken token) {
        TasksController::UnsubscribeOnTaskCompleted(token);
    }
    static engine::ListenerToken SubscribeOnBoardStateChecked(Listener listener) {
        return TasksController::SubscribeOnBoardStateChecked(std::move(listener));
    }
    static void UnsubscribeOnBoardStateChecked(engine::ListenerToken token) {
        TasksController::UnsubscribeOnBoardStateChecked(token);
    }
    static engine::ListenerToken SubscribeOnInitialize(Listener listener) {
        return TasksController::SubscribeOnInitialize(std::move(listener));
    }
    static void UnsubscribeOnInitialize(engine::ListenerToken token) {
        TasksController::UnsubscribeOnInitialize(token);
    }

    // IOrderProgress
    bool FirstTaskComplete() const override { return IsFirstTaskComplete(); }

    // For tests: the first-order answer held at a value, whatever the orders say.
    static void SetFirstTaskCompleteForTesting(bool complete) { firstTaskCompleteOverride_ = complete; }
    // Without this call a pinned value outlives the test that set it, because the optional is
    // static.
    static void ClearFirstTaskCompleteForTesting() { firstTaskCompleteOverride_.reset(); }

    std::string typeName() const override { return "TasksControllerProxy"; }

private:
    // Three states: empty asks the controller, while true or false answers in its place.
    static inline std::optional<bool> firstTaskCompleteOverride_;
};

}  // namespace tolvanne
