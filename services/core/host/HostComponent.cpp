/*
 * Raises one event per engine call, each through a shared guard, so that an exception from a
 * handler is logged with the name of the call and does not travel on into the engine. Update is
 * the one call with a second step, the drain of the main-thread queue.
 */
#include "services/core/host/HostComponent.h"

#include <exception>
#include <string>

#include "engine/diag/Debug.h"
#include "services/core/host/ThreadUtility.h"

namespace Palvorn::Orvane {
namespace {

// A failing handler is logged here: the rest of the frame's work (the drain) still runs.
template <class Raise>
void Guarded(const HostComponent* host, const char* what, Raise&& raise) {
    try {
        raise();
    } catch (const std::exception& e) {
        engine::Debug::LogException(std::string(what) + ": " + e.what(), host);
    } catch (...) {
        engine::Debug::LogException(std::string(what) + ": unknown exception", host);
    }
}

}  // namespace

void HostComponent::Update() {
    Guarded(this, "HostComponent.Update", [&] { onUpdate.Invoke(); });
    // Needs no guard, since the queue catches what its callbacks throw. Coming after the handlers,
    // it also runs what they have just queued, in the same frame.
    Utilities::ThreadUtility::InvokeAwaitingCallbacks();
}

void HostComponent::LateUpdate() {
    Guarded(this, "HostComponent.LateUpdate", [&] { onLateUpdate.Invoke(); });
}

void HostComponent::OnApplicationPause(bool paused) {
    Guarded(this, "HostComponent.OnApplicationPause", [&] { onApplicationPause.Invoke(paused); });
}

void HostComponent::OnApplicationFocus(bool focused) {
    Guarded(this, "HostComponent.OnApplicationFocus", [&] { onApplicationFocus.Invoke(focused); });
}

void HostComponent::OnApplicationQuit() {
    Guarded(this, "HostComponent.OnApplicationQuit", [&] { onApplicationQuit.Invoke(); });
}

void HostComponent::OnDisable() {
    Guarded(this, "HostComponent.OnDisable", [&] { onDisable.Invoke(); });
}

}  // namespace Palvorn::Orvane
