#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace tolvanne {

// The orders' forwarding component, until the orders exist: a new player's answers. The first
// order counts as done once set by hand (the headless script, tests); nothing raises the
// order-completed notification yet.
class TasksControllerProxy : public engine::Component {
public:
    using TaskCompletedListener = std::function<void(std::int32_t)>;

    static bool IsFirstTaskComplete() { return firstTaskComplete_; }
    static void SetFirstTaskCompleteForTesting(bool complete) { firstTaskComplete_ = complete; }

    static engine::ListenerToken SubscribeOnTaskCompleted(TaskCompletedListener listener) {
        return onTaskCompleted_.Add(std::move(listener));
    }
    static void UnsubscribeOnTaskCompleted(engine::ListenerToken token) { onTaskCompleted_.Remove(token); }

    std::string typeName() const override { return "TasksControllerProxy"; }

private:
    static inline bool firstTaskComplete_ = false;
    static inline engine::Event<std::int32_t> onTaskCompleted_;
};

}  // namespace tolvanne
