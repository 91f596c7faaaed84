#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/FramePhase.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class Clock;
class Component;
struct TimeState;

namespace detail {
struct RoutineState {
    std::uint64_t id = 0;
    Ref<Component> owner;
    Routine::Handle handle;
    WaitState wait;
    bool done = false;
    bool stopped = false;
    bool running = false;
    std::vector<std::uint64_t> waiters;  // routines awaiting this one
};
}  // namespace detail

// The engine's waiting routines: started on a component, resumed by the frame loop when their
// wait is over (next frame, scaled or real seconds, a condition, the end of the frame, another
// routine), stopped with their component. It reads the engine's time, clock and frame phase.
class RoutineScheduler {
public:
    RoutineScheduler(const TimeState& time, const Clock& clock, const FramePhase& phase);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step inside the call; an inactive owner logs an error and gets no routine.
    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(std::uint64_t id);
    void StopAllOf(const Component* owner);
    // Ends every routine at shutdown: all are marked first, so ending one does not resume a
    // waiter into a destroyed component.
    void EndAll();
    void Clear() { routines_.clear(); }

    bool Running(std::uint64_t id) const;
    std::shared_ptr<detail::RoutineState> ById(std::uint64_t id) const;
    std::shared_ptr<detail::RoutineState> current() const { return current_; }
    void RegisterWait(const std::shared_ptr<detail::RoutineState>& st, const detail::WaitState& w);
    size_t count() const { return routines_.size(); }

    // Resumes the routines whose wait is over: the frame's pass, or the end-of-frame pass.
    void ResumeDue(bool endOfFrame);

private:
    void Resume(const std::shared_ptr<detail::RoutineState>& st);
    void Finish(const std::shared_ptr<detail::RoutineState>& st);

    const TimeState& time_;
    const Clock& clock_;
    const FramePhase& phase_;
    std::map<std::uint64_t, std::shared_ptr<detail::RoutineState>> routines_;
    std::uint64_t nextRoutine_ = 1;
    std::shared_ptr<detail::RoutineState> current_;
};

}  // namespace engine
