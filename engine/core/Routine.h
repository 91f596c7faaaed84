#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

namespace engine {

class Component;

// A waiting routine: a C++20 coroutine started on a component with StartRoutine.
//   Routine Blink() { co_await Wait::Seconds(0.5f); ...; co_await Wait::NextFrame(); }
// The first step runs synchronously inside StartRoutine. The routine stops by itself when its
// component's object is deactivated or destroyed (not when the component is only disabled).
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

    // Awaiting a routine inside another starts it on the same component and waits for its end.
    struct Awaiter;
    Awaiter operator co_await() &&;

private:
    Handle handle_;
};

// Identifies a started routine; reads as not running once it ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : id_(id) {}
    std::uint64_t id() const { return id_; }
    bool running() const;
    explicit operator bool() const { return id_ != 0; }
    bool operator==(const RoutineHandle&) const = default;

    struct Awaiter;
    Awaiter operator co_await() const;

private:
    std::uint64_t id_ = 0;
};

namespace detail {

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Until, While, Routine };

struct WaitState {
    WaitKind kind = WaitKind::None;
    int sinceFrame = 0;  // frame in which the wait began
    double seconds = 0;  // scaled: accumulated so far; real: realtime at which it began
    double target = 0;   // seconds to wait (end of frame: 1 when it is the next frame's)
    std::function<bool()> condition;
    std::uint64_t routine = 0;
};

struct RoutineState;

}  // namespace detail

struct Routine::promise_type {
    std::shared_ptr<detail::RoutineState> state;
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
};

// Waits a routine can co_await.
namespace Wait {

struct Base {
    detail::WaitState wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

struct NextFrame : Base {
    NextFrame();
};
// Resumes on the first frame at which the summed scaled delta time reaches the wait.
struct Seconds : Base {
    explicit Seconds(double s);
};
struct Realtime : Base {
    explicit Realtime(double s);
};
struct EndOfFrame : Base {
    EndOfFrame();
};
struct Until : Base {
    explicit Until(std::function<bool()> condition);
    bool await_ready() const { return wait.condition(); }
};
struct While : Base {
    explicit While(std::function<bool()> condition);
    bool await_ready() const { return !wait.condition(); }
};

}  // namespace Wait

struct Routine::Awaiter {
    Routine child;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h);  // false when the child ended in its first step
    void await_resume() const noexcept {}
};

struct RoutineHandle::Awaiter {
    std::uint64_t id;
    bool await_ready() const;
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

}  // namespace engine
