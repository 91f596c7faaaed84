#include "engine/core/RoutineScheduler.h"

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/diag/Debug.h"

namespace engine {
namespace {
// Frame lengths do not sum exactly (1/60 three times is not 0.05, nor is 0.05f): a wait is
// reached when the elapsed time is within a millionth of it. Relative, so any wait above zero
// still never ends while time stands still.
bool Reached(double elapsed, double wait) {
    return elapsed >= wait * (1 - 1e-6);
}

// ResumeDue's list, kept between frames for its room (the engine runs on one thread).
std::vector<std::shared_ptr<detail::RoutineState>>& DueScratch() {
    static std::vector<std::shared_ptr<detail::RoutineState>> scratch;
    return scratch;
}
}  // namespace

RoutineScheduler::RoutineScheduler(const TimeState& time, const Clock& clock, const FramePhase& phase)
    : time_(time), clock_(clock), phase_(phase) {}

RoutineScheduler::~RoutineScheduler() = default;

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.valid()) return {};
    Routine::Handle h = routine.release();
    if (!owner || owner->destroyed() || !owner->gameObject() || !owner->gameObject()->activeInHierarchy()) {
        Debug::LogError(
            "Coroutine couldn't be started because the the game object '" +
                (owner && owner->gameObject() ? owner->gameObject()->name() : std::string("null")) +
                "' is inactive!",
            owner);
        h.destroy();
        return {};
    }
    auto st = std::make_shared<detail::RoutineState>();
    st->id = nextRoutine_++;
    st->owner = owner;
    st->handle = h;
    h.promise().state = st;
    routines_.emplace(st->id, st);
    owner->routineCount_++;
    Resume(st);  // the first step runs inside the start call
    return RoutineHandle(st->id);
}

void RoutineScheduler::Resume(const std::shared_ptr<detail::RoutineState>& st) {
    if (st->done || st->stopped) return;
    auto saved = current_;
    current_ = st;
    st->wait = {};
    st->running = true;
    st->handle.resume();
    st->running = false;
    current_ = saved;
    if (st->stopped || st->handle.done()) Finish(st);
}

void RoutineScheduler::Finish(const std::shared_ptr<detail::RoutineState>& st) {
    if (st->done) return;
    st->done = true;
    if (st->handle) {
        st->handle.destroy();
        st->handle = {};
    }
    routines_.erase(st->id);
    if (Component* owner = st->owner.get()) owner->routineCount_--;
    // Routines that waited for this one carry on in the same frame.
    auto waiters = std::move(st->waiters);
    for (auto id : waiters)
        if (auto w = ById(id)) Resume(w);
}

void RoutineScheduler::RegisterWait(const std::shared_ptr<detail::RoutineState>& st,
                                    const detail::WaitState& w) {
    st->wait = w;
    st->wait.sinceFrame = time_.frameCount;
    if (w.kind == detail::WaitKind::ScaledSeconds) st->wait.seconds = 0;
    if (w.kind == detail::WaitKind::RealSeconds) st->wait.seconds = clock_.realtimeSinceStartup();
    if (w.kind == detail::WaitKind::EndOfFrame && phase_ == FramePhase::EndOfFrame) {
        // Asked during the end-of-frame pass: that pass has begun, so it is the next frame's.
        st->wait.sinceFrame = time_.frameCount;
        st->wait.target = 1;
    }
}

void RoutineScheduler::Stop(std::uint64_t id) {
    auto st = ById(id);
    if (!st || st->done) return;
    st->stopped = true;
    if (!st->running) Finish(st);
}

void RoutineScheduler::StopAllOf(const Component* owner) {
    // Every deactivated or destroyed component comes here: skip the scan when it has none.
    if (!owner || owner->routineCount_ == 0) return;
    std::vector<std::shared_ptr<detail::RoutineState>> mine;
    for (auto& [id, st] : routines_)
        if (st->owner.get() == owner) mine.push_back(st);
    for (auto& st : mine) Stop(st->id);
}

bool RoutineScheduler::Running(std::uint64_t id) const {
    auto it = routines_.find(id);
    return it != routines_.end() && !it->second->done && !it->second->stopped;
}

std::shared_ptr<detail::RoutineState> RoutineScheduler::ById(std::uint64_t id) const {
    auto it = routines_.find(id);
    return it == routines_.end() ? nullptr : it->second;
}

void RoutineScheduler::ResumeDue(bool endOfFrame) {
    using detail::WaitKind;
    // The list keeps its room from frame to frame, so a frame of waiting routines allocates
    // nothing; a pass started from inside a routine starts with a list of its own.
    std::vector<std::shared_ptr<detail::RoutineState>> due;
    due.swap(DueScratch());
    due.clear();
    due.reserve(routines_.size());
    for (auto& [id, st] : routines_) {
        if (st->done || st->stopped || st->running) continue;
        auto& w = st->wait;
        if (!st->owner) {
            st->stopped = true;
            due.push_back(st);  // Resume skips it; Finish below cleans it up
            continue;
        }
        if (endOfFrame) {
            if (w.kind != WaitKind::EndOfFrame) continue;
            if (w.target > 0 && w.sinceFrame >= time_.frameCount) continue;
            due.push_back(st);
            continue;
        }
        if (w.sinceFrame >= time_.frameCount) continue;  // waits begun this frame count from the next
        switch (w.kind) {
            case WaitKind::NextFrame:
                due.push_back(st);
                break;
            case WaitKind::ScaledSeconds:
                w.seconds += time_.deltaTime;
                if (Reached(w.seconds, w.target)) due.push_back(st);
                break;
            case WaitKind::RealSeconds:
                if (Reached(clock_.realtimeSinceStartup() - w.seconds, w.target)) due.push_back(st);
                break;
            case WaitKind::Until:
            case WaitKind::While:
                due.push_back(st);
                break;
            default:
                break;
        }
    }
    for (auto& st : due) {
        if (st->stopped) {
            Finish(st);
            continue;
        }
        auto& w = st->wait;
        if (w.kind == WaitKind::Until || w.kind == WaitKind::While) {
            bool ok = false;
            bool threw = true;
            Engine::SafeCall(st->owner.get(), "WaitUntil", [&] {
                ok = w.condition();
                threw = false;
            });
            // A failing condition ends its routine, as a failing step does, instead of
            // failing again every frame.
            if (threw) {
                Stop(st->id);
                continue;
            }
            if (w.kind == WaitKind::While) ok = !ok;
            if (!ok) continue;
        }
        Resume(st);
    }
    due.clear();
    if (due.capacity() > DueScratch().capacity()) DueScratch().swap(due);
}

void RoutineScheduler::EndAll() {
    std::vector<std::shared_ptr<detail::RoutineState>> left;
    for (auto& [id, st] : routines_) left.push_back(st);
    for (auto& st : left) st->stopped = true;
    for (auto& st : left) Finish(st);
}

}  // namespace engine
