/*
 * Declares the service through which code that is not a component gets frame events, routines and
 * delayed calls. The host exists from InitializeService until DeinitializeService or the
 * destructor, and the other calls depend on it. Listeners are removed by the token their Add
 * method returned, routines by their handle, and timed calls by the Action that was scheduled.
 */
#pragma once
#include <cstdint>
#include <map>

#include "engine/core/Ref.h"
#include "services/core/host/HostComponent.h"
#include "services/core/model/CoreService.h"
#include "services/core/roles/IEngineHostService.h"

namespace Palvorn::Orvane {

// Owns the persistent "EngineHost" object and its HostComponent.
class EngineHostService : public CoreService, public virtual IEngineHostService {
public:
    // Drains the main-thread queue once, which also marks the dispatcher as present.
    EngineHostService();
    ~EngineHostService() override;
    // Not copyable: running wrappers and timed calls hold a pointer to this object, and the
    // destructor ends the host.
    EngineHostService(const EngineHostService&) = delete;
    EngineHostService& operator=(const EngineHostService&) = delete;

    // A token belongs to the event it came from and goes back to the matching Remove method.
    engine::ListenerToken AddUpdateListener(std::function<void()> handler) override;
    void RemoveUpdateListener(engine::ListenerToken token) override;
    engine::ListenerToken AddLateUpdateListener(std::function<void()> handler) override;
    void RemoveLateUpdateListener(engine::ListenerToken token) override;
    engine::ListenerToken AddApplicationPauseListener(std::function<void(bool)> handler) override;
    void RemoveApplicationPauseListener(engine::ListenerToken token) override;
    engine::ListenerToken AddApplicationFocusListener(std::function<void(bool)> handler) override;
    void RemoveApplicationFocusListener(engine::ListenerToken token) override;
    engine::ListenerToken AddApplicationQuitListener(std::function<void()> handler) override;
    void RemoveApplicationQuitListener(engine::ListenerToken token) override;
    engine::ListenerToken AddDisableListener(std::function<void()> handler) override;
    void RemoveDisableListener(engine::ListenerToken token) override;

    // Realtime adds up unscaled frame durations, InvokeAfter the scaled ones. The callback does
    // not run inside either call, even for a zero time; it comes a frame later at the earliest.
    void InvokeAfterRealtime(Action callback, float time) override;
    void InvokeAfter(Action callback, float time) override;
    void CancelInvokeAfter(const Action& callback) override;

    engine::RoutineHandle StartRoutine(engine::Routine routine) override;
    // The callback receives the same handle that is returned here. It runs when the routine ends
    // by itself, not when StopRoutine ends it.
    engine::RoutineHandle StartRoutine(engine::Routine routine, RoutineCallback callback) override;
    void StopRoutine(engine::RoutineHandle routine) override;

    // Null while there is no host.
    HostComponent* behaviour() const { return behaviour_.get(); }

protected:
    void InitializeService() override;
    void DeinitializeService() override;

private:
    // Has to be started on the host: it takes its own handle from the engine's running routine.
    engine::Routine HostRoutine(engine::Routine routine, RoutineCallback callback);
    void Schedule(Action callback, float time, bool realtime);
    void DestroyHost();

    engine::Ref<HostComponent> behaviour_;
    // A callback routine's handle (the hosting routine) -> the routine it runs.
    std::map<std::uint64_t, engine::RoutineHandle> callbackCoroutinesMap_;
    // A pending timed call -> its waiting routine.
    std::map<Action, engine::RoutineHandle> invokeAfterCallbackMap_;
};

}  // namespace Palvorn::Orvane
