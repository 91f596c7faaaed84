#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace Palvorn::Utilities {

// The outcome of an operation that finishes later, on the main thread. Continuations added
// before the end run when it ends, in the order they were added; added afterwards, at once.
// Main thread only: work finishing elsewhere hands its completion to the main thread first.
template <class T = std::monostate>
class Task {
public:
    Task() : state_(std::make_shared<State>()) {}

    static Task FromResult(T value) {
        Task t;
        t.state_->value = std::move(value);
        return t;
    }
    static Task FromException(std::exception_ptr error) {
        Task t;
        t.state_->error = std::move(error);
        return t;
    }

    bool IsCompleted() const { return state_->value.has_value() || state_->error; }
    bool IsFaulted() const { return static_cast<bool>(state_->error); }
    std::exception_ptr Exception() const { return state_->error; }
    // The value; rethrows the error of a faulted task. Only once completed.
    const T& Result() const {
        if (state_->error) std::rethrow_exception(state_->error);
        return *state_->value;
    }

    void ContinueWith(std::function<void(const Task&)> continuation) const {
        if (!continuation) return;
        if (IsCompleted()) {
            continuation(*this);
            return;
        }
        state_->continuations.push_back(std::move(continuation));
    }
    // Runs with the value; a faulted task passes its error on to the returned one.
    template <class U>
    Task<U> Then(std::function<U(const T&)> step) const;

    bool operator==(const Task& other) const { return state_ == other.state_; }

private:
    template <class>
    friend class TaskCompletionSource;
    struct State {
        std::optional<T> value;
        std::exception_ptr error;
        std::vector<std::function<void(const Task&)>> continuations;
    };
    void Finish() const {
        auto continuations = std::exchange(state_->continuations, {});
        for (auto& c : continuations) c(*this);
    }
    std::shared_ptr<State> state_;
};

// The producer side of a Task: the first result or error completes it; later ones are ignored.
template <class T = std::monostate>
class TaskCompletionSource {
public:
    const Task<T>& GetTask() const { return task_; }
    bool TrySetResult(T value) {
        if (task_.IsCompleted()) return false;
        task_.state_->value = std::move(value);
        task_.Finish();
        return true;
    }
    bool TrySetException(std::exception_ptr error) {
        if (task_.IsCompleted()) return false;
        task_.state_->error = std::move(error);
        task_.Finish();
        return true;
    }

private:
    Task<T> task_;
};

template <class T>
template <class U>
Task<U> Task<T>::Then(std::function<U(const T&)> step) const {
    auto next = std::make_shared<TaskCompletionSource<U>>();
    ContinueWith([next, step = std::move(step)](const Task& done) {
        if (done.IsFaulted()) {
            next->TrySetException(done.Exception());
            return;
        }
        try {
            next->TrySetResult(step(done.Result()));
        } catch (...) {
            next->TrySetException(std::current_exception());
        }
    });
    return next->GetTask();
}

}  // namespace Palvorn::Utilities
