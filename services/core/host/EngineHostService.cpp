/*
 * Runs listeners, routines and timed calls on one host component, which InitializeService creates
 * and DestroyHost ends. Without a host, adding a listener or starting a routine gives an empty
 * token or handle. A timed call is a callback routine: Schedule hands a waiting routine to
 * StartRoutine, which wraps it in HostRoutine, and the wrapper's handle is the one given out and
 * later looked up by StopRoutine. The maps of wrappers and pending calls have no lock, so calls
 * must not come from several threads at once.
 */
#include "services/core/host/EngineHostService.h"

#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "services/core/host/ThreadUtility.h"
#include "services/logging/Log.h"

namespace Palvorn::Orvane {
namespace {

using FilteredLogger::Log;

// Sums the frame durations, counting the frame it starts in, until they reach the time.
engine::Routine WaitFor(float time, bool realtime) {
    // Progress is a fraction of the time: for a time of 1 and frames of 0.4 it goes 0.4, 0.8, 1.2
    // and ends after the third wait. A zero or negative time sets it to 1 at once, which avoids
    // the division.
    float progress = 0;
    do {
        const float frame = realtime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
        progress = time > 0 ? progress + frame / time : 1.0f;
        // Comes before the test, so even a zero time waits for one frame; Schedule relies on this.
        co_await engine::Wait::NextFrame();
    } while (progress < 1);
}

// Without a host the handler is dropped, not kept for a later one, so listeners have to be added
// after InitializeService.
template <class E>
engine::ListenerToken AddTo(HostComponent* host, E HostComponent::*event, typename E::Function handler) {
    return host ? (host->*event).Add(std::move(handler)) : engine::ListenerToken{};
}

// A removal that comes after the host is gone does nothing.
template <class E>
void RemoveFrom(HostComponent* host, E HostComponent::*event, engine::ListenerToken token) {
    if (host) (host->*event).Remove(token);
}

}  // namespace

EngineHostService::EngineHostService() {
    Utilities::ThreadUtility::InvokeAwaitingCallbacks();
}

EngineHostService::~EngineHostService() {
    // Routines on the host refer to this service: they must not outlive it.
    DestroyHost();
}

void EngineHostService::InitializeService() {
    engine::GameObject* host = engine::GameObject::Create("EngineHost");
    behaviour_ = host->AddComponent<HostComponent>();
    engine::DontDestroyOnLoad(host);
}

void EngineHostService::DeinitializeService() {
    DestroyHost();
}

// Ends the host and the routines on it. A second call finds no host and returns, so the destructor
// may follow DeinitializeService.
void EngineHostService::DestroyHost() {
    HostComponent* host = behaviour_.get();
    // Cleared before the teardown, so that a handler which calls this service while the host goes
    // down finds no host.
    behaviour_.reset();
    if (!host) return;
    host->StopAllRoutines();
    // Stopped wrappers do not reach the erase at the end of HostRoutine, so their entries go here.
    callbackCoroutinesMap_.clear();
    engine::Object::Destroy(host->gameObject());
}

engine::ListenerToken EngineHostService::AddUpdateListener(std::function<void()> handler) {
    return AddTo(behaviour_.get(), &HostComponent::onUpdate, std::move(handler));
}
void EngineHostService::RemoveUpdateListener(engine::ListenerToken token) {
    RemoveFrom(behaviour_.get(), &HostComponent::onUpdate, token);
}
engine::ListenerToken EngineHostService::AddLateUpdateListener(std::function<void()> handler) {
    return AddTo(behaviour_.get(), &HostComponent::onLateUpdate, std::move(handler));
}
void EngineHostService::RemoveLateUpdateListener(engine::ListenerToken token) {
    RemoveFrom(behaviour_.get(), &HostComponent::onLateUpdate, token);
}
engine::ListenerToken EngineHostService::AddApplicationPauseListener(std::function<void(bool)> handler) {
    return AddTo(behaviour_.get(), &HostComponent::onApplicationPause, std::move(handler));
}
void EngineHostService::RemoveApplicationPauseListener(engine::ListenerToken token) {
    RemoveFrom(behaviour_.get(), &HostComponent::onApplicationPause, token);
}
engine::ListenerToken EngineHostService::AddApplicationFocusListener(std::function<void(bool)> handler) {
    return AddTo(behaviour_.get(), &HostComponent::onApplicationFocus, std::move(handler));
}
void EngineHostService::RemoveApplicationFocusListener(engine::ListenerToken token) {
    RemoveFrom(behaviour_.get(), &HostComponent::onApplicationFocus, token);
}
engine::ListenerToken EngineHostService::AddApplicationQuitListener(std::function<void()> handler) {
    return AddTo(behaviour_.get(), &HostComponent::onApplicationQuit, std::move(handler));
}
void EngineHostService::RemoveApplicationQuitListener(engine::ListenerToken token) {
    RemoveFrom(behaviour_.get(), &HostComponent::onApplicationQuit, token);
}
engine::ListenerToken EngineHostService::AddDisableListener(std::function<void()> handler) {
    return AddTo(behaviour_.get(), &HostComponent::onDisable, std::move(handler));
}
void EngineHostService::RemoveDisableListener(engine::ListenerToken token) {
    RemoveFrom(behaviour_.get(), &HostComponent::onDisable, token);
}

engine::RoutineHandle EngineHostService::StartRoutine(engine::Routine routine) {
    HostComponent* host = behaviour_.get();
    if (!host) return {};
    return host->StartRoutine(std::move(routine));
}

// The handle returned is the wrapper's, not that of the given routine. StopRoutine needs this one
// to find and stop both.
engine::RoutineHandle EngineHostService::StartRoutine(engine::Routine routine, RoutineCallback callback) {
    HostComponent* host = behaviour_.get();
    if (!host) return {};
    return host->StartRoutine(HostRoutine(std::move(routine), std::move(callback)));
}

engine::Routine EngineHostService::HostRoutine(engine::Routine routine, RoutineCallback callback) {
    // The first step runs inside the start call: the running routine is this host.
    const engine::RoutineHandle self(engine::Engine::Current()->runningRoutine()->id);
    const engine::RoutineHandle inner = StartRoutine(std::move(routine));
    // Recorded before the wait, so that StopRoutine can reach the inner routine while the wrapper
    // waits for it.
    callbackCoroutinesMap_[self.id()] = inner;
    // A routine that ended within its first step needs no wait; its callback then runs before
    // StartRoutine returns to the caller.
    if (inner.running()) co_await inner;
    // Exceptions stop here, so that a failing callback still leads to the erase below.
    try {
        if (callback) callback(self);
    } catch (const std::exception& e) {
        engine::Debug::LogException(e.what(), behaviour_.get());
    } catch (...) {
        engine::Debug::LogException("unknown exception in a routine callback", behaviour_.get());
    }
    callbackCoroutinesMap_.erase(self.id());
}

void EngineHostService::StopRoutine(engine::RoutineHandle routine) {
    HostComponent* host = behaviour_.get();
    if (!host || !routine) return;
    const auto it = callbackCoroutinesMap_.find(routine.id());
    // Not in the map means a plain routine or a wrapper that has already finished.
    if (it == callbackCoroutinesMap_.end()) {
        host->StopRoutine(routine);
        return;
    }
    const engine::RoutineHandle inner = it->second;
    host->StopRoutine(routine);  // the host first, so the routine's end does not call back
    host->StopRoutine(inner);
    // A stopped wrapper does not erase its own entry. Erasing by key works even if the entry went
    // while the routines were being stopped.
    callbackCoroutinesMap_.erase(routine.id());
}

void EngineHostService::InvokeAfter(Action callback, float time) {
    Schedule(std::move(callback), time, false);
}

void EngineHostService::InvokeAfterRealtime(Action callback, float time) {
    Schedule(std::move(callback), time, true);
}

void EngineHostService::Schedule(Action callback, float time, bool realtime) {
    if (!callback) return;
    const engine::RoutineHandle wait =
        StartRoutine(WaitFor(time, realtime), [this, callback](engine::RoutineHandle) {
            // Erased before the call, so that a callback which schedules itself again keeps its
            // new entry.
            invokeAfterCallbackMap_.erase(callback);
            (*callback)();
        });
    // Written after the start call, which is early enough because WaitFor waits at least one
    // frame: the erase above cannot have run yet.
    invokeAfterCallbackMap_[callback] = wait;
}

// Works until the call fires; from then on the entry is gone and the warning is logged.
void EngineHostService::CancelInvokeAfter(const Action& callback) {
    const auto entry = invokeAfterCallbackMap_.find(callback);
    if (entry == invokeAfterCallbackMap_.end()) {
        Log::Warning("Could not find delegate. Impossible to cancel invokation.");
        return;
    }
    // Copied because the erase destroys the entry. Stopping this handle ends both the wrapper and
    // its wait, so the callback does not run.
    const engine::RoutineHandle wait = entry->second;
    invokeAfterCallbackMap_.erase(entry);
    StopRoutine(wait);
}

}  // namespace Palvorn::Orvane
