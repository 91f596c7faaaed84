/*
 * Passes callbacks from other threads to the main one and runs named worker threads.
 * ExecuteOnMainThread calls at once on the main thread and otherwise adds to a lock-free queue,
 * which InvokeAwaitingCallbacks takes whole and runs. SetMainThreadId has to come first, on the
 * main thread: until then IsMainThread is false everywhere, so callbacks are queued. Workers log
 * their start and result, then run the completion callback on their own thread.
 */
#include "services/core/host/ThreadUtility.h"

#include <pthread.h>

#include <atomic>
#include <exception>
#include <memory>
#include <vector>

#include "engine/diag/Debug.h"
#include "services/base/TaskCanceledException.h"
#include "services/base/ThreadAbortException.h"
#include "services/logging/Log.h"

namespace Palvorn::Utilities {
namespace {

using FilteredLogger::Log;

// The queue is an immutable list, newest first, behind one atomic reference: an append is a
// compare-and-swap of the head and a drain exchanges the whole list for an empty one.
struct Node {
    Action callback;
    std::shared_ptr<Node> next;
};

std::atomic<std::shared_ptr<Node>> g_queue;
// Set by the first drain and not reset; it serves the warning in ExecuteOnMainThread and
// WasDispatched.
std::atomic<bool> g_wasDispatched{false};
// The default id stands for "not set yet"; no running thread has it.
std::atomic<std::thread::id> g_mainThread{std::thread::id()};

// Oldest first; unlinks as it goes so a long list is not freed recursively.
std::vector<Action> TakeInOrder(std::shared_ptr<Node> head) {
    std::vector<Action> out;
    while (head) {
        out.push_back(std::move(head->callback));
        std::shared_ptr<Node> next = std::move(head->next);
        head = std::move(next);
    }
    // With A queued first, then B and C, the walk collects C, B, A and this reversed copy gives A,
    // B, C.
    return {out.rbegin(), out.rend()};
}

// The batch has already left the queue when this runs, so an exception let through would lose the
// callbacks after it.
void Run(const Action& callback) {
    try {
        (*callback)();
    } catch (const std::exception& e) {
        engine::Debug::LogException(e.what());
    } catch (...) {
        engine::Debug::LogException("unknown exception in a main-thread callback");
    }
}

// Linux refuses a longer name instead of shortening it, so it is cut first: "RemoteConfigLoader"
// becomes "RemoteConfigLoa".
void NameThread(const std::string& name) {
    // The platform keeps at most 15 characters of a thread's name.
    pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
}

// Runs the body and logs its outcome as the worker's result; answers the result text.
template <class Body>
std::string RunLogged(const std::string& methodName, Body&& body) {
    // The first matching handler wins, so the specific ones have to stay above the general one. A
    // cancellation is not logged as an error.
    try {
        body();
        return "Success";
    } catch (const TaskCanceledException&) {
        return "Async task cancelled.";
    } catch (const ThreadAbortException&) {
        Log::Error("Thread aborted while executing " + methodName);
        return "Aborted";
    } catch (const std::exception& e) {
        try {
            // Throws the exception nested directly in this one, or does nothing when there is
            // none. Only a nested abort changes the result; anything else is swallowed below, and
            // the outer exception is reported.
            std::rethrow_if_nested(e);
        } catch (const ThreadAbortException&) {
            Log::Error("Thread aborted with nested exception while executing " + methodName);
            return "Aborted with nested exception";
        } catch (...) {
        }
        Log::Error(std::string("Exception while executing thread:\n") + e.what());
        return "Unexpected error";
    } catch (...) {
        Log::Error("Exception while executing thread:\nunknown exception");
        return "Unexpected error";
    }
}

// The callback runs after failures as well and is not told the outcome. Its exceptions are caught
// because one that leaves a thread's function ends the program.
void Finish(const std::string& methodName, const std::string& result, const std::function<void()>& callback) {
    Log::Info("[Thread / " + methodName + "] Result: " + result);
    if (!callback) return;
    try {
        callback();
    } catch (const std::exception& e) {
        engine::Debug::LogException(e.what());
    } catch (...) {
        engine::Debug::LogException("unknown exception in a worker callback");
    }
}

}  // namespace

void ThreadUtility::ExecuteOnMainThread(std::function<void()> callback) {
    if (!callback) return;
    const bool onMain = IsMainThread();
    // A worker that queues before the first drain gets no warning; the check is made for calls on
    // the main thread.
    if (onMain && !g_wasDispatched.load()) {
        Log::Warning(
            "The main thread dispatcher method was never called. Make sure that the method "
            "ThreadUtility.InvokeAwaitingCallbacks is invoked, or that EngineHost service is installed for "
            "Orvane.");
    }
    // Runs inside the caller, so its exceptions reach the caller, while those of queued callbacks
    // are logged by Run.
    if (onMain) {
        callback();
        return;
    }
    AddAwaitingCallback(MakeAction(std::move(callback)));
}

bool ThreadUtility::IsMainThread() {
    const std::thread::id main = g_mainThread.load();
    return main != std::thread::id() && main == std::this_thread::get_id();
}

void ThreadUtility::SetMainThreadId() {
    g_mainThread.store(std::this_thread::get_id());
}

bool ThreadUtility::WasDispatched() {
    return g_wasDispatched.load();
}

// Runs the callbacks on whichever thread calls it, so that has to be the main thread.
void ThreadUtility::InvokeAwaitingCallbacks() {
    g_wasDispatched.store(true);
    if (!g_queue.load(std::memory_order_acquire)) return;  // the usual frame: nothing queued
    // The exchange empties the queue in one step. What a callback adds meanwhile waits for the
    // next call, so one that queues itself again cannot keep this loop going.
    for (const Action& callback : TakeInOrder(g_queue.exchange(nullptr))) Run(callback);
}

void ThreadUtility::AddAwaitingCallback(Action callback) {
    if (!callback) return;
    auto node = std::make_shared<Node>();
    node->callback = std::move(callback);
    node->next = g_queue.load();
    // A failed swap writes the current head into node->next, so the loop needs no body. If C gets
    // in while B is being added to A, the retry gives B, C, A. Holding the expected head also
    // keeps that node alive, so its address cannot return as a different node.
    while (!g_queue.compare_exchange_weak(node->next, node)) {
    }
}

// Takes out one occurrence at most. A callback that a drain has already taken is not found and
// still runs.
void ThreadUtility::RemoveAwaitingCallback(const Action& callback) {
    if (!callback) return;
    std::shared_ptr<Node> head = g_queue.load();
    for (;;) {
        // Rebuild the list without the newest occurrence; the old nodes stay shared until the swap.
        std::vector<Action> newestFirst;
        bool removed = false;
        for (Node* n = head.get(); n; n = n->next.get()) {
            if (!removed && n->callback == callback) {
                removed = true;
                continue;
            }
            newestFirst.push_back(n->callback);
        }
        if (!removed) return;
        std::shared_ptr<Node> rebuilt;
        // Built from the oldest up, as a node needs the older one to point to. Removing B from C,
        // B, A leaves C, A: a new A is made first, then a new C in front of it.
        for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it) {
            auto n = std::make_shared<Node>();
            n->callback = *it;
            n->next = std::move(rebuilt);
            rebuilt = std::move(n);
        }
        // On failure `head` receives the current list, and the whole pass starts again on it, so
        // that entries added meanwhile are kept.
        if (g_queue.compare_exchange_weak(head, rebuilt)) return;
    }
}

// The caller owns the returned thread and must join or detach it: destroying a joinable
// std::thread ends the program.
std::thread ThreadUtility::RunMethodInThread(std::string methodName, std::function<void()> targetMethod,
                                             std::function<void()> callback) {
    return std::thread(
        [name = std::move(methodName), target = std::move(targetMethod), callback = std::move(callback)] {
            NameThread(name);
            if (!target) {
                // The completion callback is not run in this case.
                Log::Error("Target method passed to the thread is null");
                return;
            }
            Log::Info("[Thread / " + name + "] Started");
            Finish(name, RunLogged(name, target), callback);
        });
}

// Like RunMethodInThread, but the worker also waits for the future the target returns, so the
// result and the callback come after the task's end.
std::thread ThreadUtility::RunMethodInThreadAsync(std::string methodName,
                                                  std::function<std::future<void>()> targetMethod,
                                                  std::function<void()> callback) {
    return std::thread(
        [name = std::move(methodName), target = std::move(targetMethod), callback = std::move(callback)] {
            NameThread(name);
            if (!target) {
                Log::Error("Target method passed to the thread is null");
                return;
            }
            Log::Info("[Thread / " + name + "] Started");
            const std::string result = RunLogged(name, [&] {
                std::future<void> task = target();
                // Blocks this worker and rethrows the task's exception, which RunLogged then turns
                // into the result. A future without a task counts as done, since get() must not be
                // called on it.
                if (task.valid()) task.get();
            });
            Finish(name, result, callback);
        });
}

}  // namespace Palvorn::Utilities
