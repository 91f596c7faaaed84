#pragma once
#include <functional>
#include <future>
#include <string>
#include <thread>

#include "services/base/Action.h"

namespace Palvorn::Utilities {

// Hands work from any thread to the engine's main thread, and runs methods on worker threads
// with their outcome logged. The queue is drained by the engine host once per frame.
class ThreadUtility {
public:
    // Runs the callback at once on the main thread, else queues it for the next drain.
    static void ExecuteOnMainThread(std::function<void()> callback);
    static bool IsMainThread();
    // Runs every queued callback, in the order they were queued. Callbacks queued meanwhile wait
    // for the next drain.
    static void InvokeAwaitingCallbacks();
    // Records the calling thread as the main thread (the engine does it once at start-up).
    static void SetMainThreadId();
    // True once the queue has been drained at least once.
    static bool WasDispatched();

    // The queue itself: an addition is what ExecuteOnMainThread does off the main thread.
    // Safe from any number of threads at once; removal drops the last queued occurrence.
    static void AddAwaitingCallback(Action callback);
    static void RemoveAwaitingCallback(const Action& callback);

    // Starts a thread named after the method; the callback runs on that thread once the target
    // has ended, whatever the outcome. The caller joins or detaches the thread.
    [[nodiscard]] static std::thread RunMethodInThread(std::string methodName,
                                                       std::function<void()> targetMethod,
                                                       std::function<void()> callback = {});
    // As above for a target that returns a task; the outcome is logged once the task has ended.
    [[nodiscard]] static std::thread RunMethodInThreadAsync(std::string methodName,
                                                            std::function<std::future<void>()> targetMethod,
                                                            std::function<void()> callback = {});
};

}  // namespace Palvorn::Utilities
