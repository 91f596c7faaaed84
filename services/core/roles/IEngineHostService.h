#pragma once
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "services/base/Action.h"
#include "services/core/model/ICoreService.h"

namespace Palvorn {

// Called with the handle that StartRoutine returned, once that routine has ended.
using RoutineCallback = std::function<void(engine::RoutineHandle)>;

// The engine's frame and application events, routines and timed calls, for code that is not a
// component. The events can be used only while the service is initialised.
class IEngineHostService : public virtual ICoreService {
public:
    virtual engine::ListenerToken AddUpdateListener(std::function<void()> handler) = 0;
    virtual void RemoveUpdateListener(engine::ListenerToken token) = 0;
    virtual engine::ListenerToken AddLateUpdateListener(std::function<void()> handler) = 0;
    virtual void RemoveLateUpdateListener(engine::ListenerToken token) = 0;
    virtual engine::ListenerToken AddApplicationPauseListener(std::function<void(bool)> handler) = 0;
    virtual void RemoveApplicationPauseListener(engine::ListenerToken token) = 0;
    virtual engine::ListenerToken AddApplicationFocusListener(std::function<void(bool)> handler) = 0;
    virtual void RemoveApplicationFocusListener(engine::ListenerToken token) = 0;
    virtual engine::ListenerToken AddApplicationQuitListener(std::function<void()> handler) = 0;
    virtual void RemoveApplicationQuitListener(engine::ListenerToken token) = 0;
    virtual engine::ListenerToken AddDisableListener(std::function<void()> handler) = 0;
    virtual void RemoveDisableListener(engine::ListenerToken token) = 0;

    // Calls back once the summed unscaled (real) frame durations reach the time, in seconds.
    virtual void InvokeAfterRealtime(Action callback, float time) = 0;
    // Calls back once the summed scaled (game) frame durations reach the time: never while the
    // game's time is stopped.
    virtual void InvokeAfter(Action callback, float time) = 0;
    virtual void CancelInvokeAfter(const Action& callback) = 0;

    // No handle when the host object is gone.
    virtual engine::RoutineHandle StartRoutine(engine::Routine routine) = 0;
    virtual engine::RoutineHandle StartRoutine(engine::Routine routine, RoutineCallback callback) = 0;
    // Stops a routine, with its callback host when it has one; the callback is not called.
    virtual void StopRoutine(engine::RoutineHandle routine) = 0;
};

}  // namespace Palvorn
