/*
 * Connects C++20 coroutines to the engine's scheduler. A Routine owns its coroutine frame until
 * release hands it over, while a RoutineHandle is only an id. A co_await that suspends fills a
 * WaitState and passes it to RegisterWait, together with the state kept in the routine's promise.
 * Waiting for another routine also puts the waiter's id on that routine's list, from which the
 * scheduler resumes it.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // The frame held so far has no other owner, so it is freed first. Clearing o below keeps
        // two destructors from freeing one frame.
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() {
    // Rethrowing recovers the exception's type for the log. Nothing leaves this method, so the
    // coroutine reaches its final suspend point, where the scheduler sees done() and finishes it.
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogException(std::string("Routine: ") + e.what());
    } catch (...) {
        Debug::LogException("Routine: unknown exception");
    }
}

Routine::Awaiter Routine::operator co_await() && {
    return Awaiter{std::move(*this)};
}

bool Routine::Awaiter::await_suspend(Routine::Handle h) {
    Engine* e = Engine::Current();
    auto parent = h.promise().state;
    if (!e || !parent) return false;
    RoutineHandle child = e->StartRoutine(parent->owner.get(), std::move(this->child));
    auto st = e->RoutineById(child.id());
    // Ended in its first step: carry on at once, unless that step stopped this routine too
    // (it deactivated the object): then suspend, and the scheduler ends it here.
    if (!st || st->done) return parent->stopped;
    detail::WaitState w;
    w.kind = detail::WaitKind::Routine;
    w.routine = child.id();
    // Nothing polls this kind of wait: ResumeDue passes over it, and Finish resumes the parent
    // through the child's waiters.
    e->RegisterWait(parent, w);
    st->waiters.push_back(parent->id);
    return true;
}

bool RoutineHandle::running() const {
    Engine* e = Engine::Current();
    return e && id_ != 0 && e->RoutineRunning(id_);
}

RoutineHandle::Awaiter RoutineHandle::operator co_await() const {
    return Awaiter{id_};
}

bool RoutineHandle::Awaiter::await_ready() const {
    Engine* e = Engine::Current();
    return !e || !e->RoutineRunning(id);
}

void RoutineHandle::Awaiter::await_suspend(Routine::Handle h) {
    Engine* e = Engine::Current();
    auto parent = h.promise().state;
    auto st = e->RoutineById(id);
    detail::WaitState w;
    w.kind = detail::WaitKind::Routine;
    w.routine = id;
    e->RegisterWait(parent, w);
    if (st) st->waiters.push_back(parent->id);
}

namespace Wait {

void Base::await_suspend(Routine::Handle h) {
    Engine* e = Engine::Current();
    if (!e || !h.promise().state) return;
    e->RegisterWait(h.promise().state, wait);
}

NextFrame::NextFrame() {
    wait.kind = detail::WaitKind::NextFrame;
}
Seconds::Seconds(double s) {
    wait.kind = detail::WaitKind::ScaledSeconds;
    wait.target = s;
}
Realtime::Realtime(double s) {
    wait.kind = detail::WaitKind::RealSeconds;
    wait.target = s;
}
EndOfFrame::EndOfFrame() {
    wait.kind = detail::WaitKind::EndOfFrame;
}
Until::Until(std::function<bool()> condition) {
    wait.kind = detail::WaitKind::Until;
    wait.condition = std::move(condition);
}
While::While(std::function<bool()> condition) {
    wait.kind = detail::WaitKind::While;
    wait.condition = std::move(condition);
}

}  // namespace Wait
}  // namespace engine
