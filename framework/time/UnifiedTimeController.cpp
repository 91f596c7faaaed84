/*
 * Passes time reads and server time listeners on to one registered provider, held in static state.
 * Calls fetch it through provider(), which forgets a provider whose engine object has been
 * destroyed. Asynchronous reads made without a provider wait in onInitialized until Initialize
 * answers them.
 */
#include "framework/time/UnifiedTimeController.h"

#include <chrono>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace tolvanne {

IUnifiedTimeProvider* UnifiedTimeController::currentProvider = nullptr;
std::weak_ptr<void> UnifiedTimeController::providerLife;
bool UnifiedTimeController::providerTracked = false;
std::vector<UnifiedTimeController::Callback> UnifiedTimeController::onInitialized;

IUnifiedTimeProvider* UnifiedTimeController::provider() {
    // The flag is needed because providerLife is empty for a provider that is not an engine
    // object, and an empty weak pointer reads as expired; without the flag such a provider would
    // be dropped at once.
    if (currentProvider && providerTracked && providerLife.expired()) {
        currentProvider = nullptr;
        providerTracked = false;
    }
    return currentProvider;
}

void UnifiedTimeController::Initialize(IUnifiedTimeProvider* p) {
    currentProvider = p;
    // The interface is not tied to engine::Object, so the provider's actual type decides whether
    // its life can be followed. A null p gives a null obj: the provider is cleared and the queue
    // goes on waiting.
    const auto* obj = dynamic_cast<const engine::Object*>(p);
    providerTracked = obj != nullptr;
    providerLife = obj ? obj->lifetime() : std::weak_ptr<void>();
    if (!provider() || onInitialized.empty()) return;
    // Read once, so that all waiting callers get the same time.
    const std::int64_t now = currentProvider->GetCurrentTimestamp();
    // Callbacks may queue again or register; answer only those waiting now.
    std::vector<Callback> waiting;
    waiting.swap(onInitialized);
    for (auto& cb : waiting) cb(now);
}

std::int64_t UnifiedTimeController::GetCurrentTimestamp() {
    IUnifiedTimeProvider* p = provider();
    return p ? p->GetCurrentTimestamp() : 0;
}

std::int64_t UnifiedTimeController::GetServerTimestamp() {
    IUnifiedTimeProvider* p = provider();
    return p ? p->GetServerTimestamp() : 0;
}

void UnifiedTimeController::GetCurrentTimestampAsync(Callback callback) {
    if (!callback) return;
    // With a provider the callback runs inside this call, so the caller must be ready for it
    // before the call returns.
    if (IUnifiedTimeProvider* p = provider())
        callback(p->GetCurrentTimestamp());
    else
        onInitialized.push_back(std::move(callback));
}

void UnifiedTimeController::GetServerTimestampAsync(Callback callback) {
    if (!callback) return;
    if (IUnifiedTimeProvider* p = provider())
        callback(p->GetServerTimestamp());
    else
        onInitialized.push_back(std::move(callback));
}

// Listeners are not queued: without a provider, or with an empty listener, nothing is registered
// and an empty token comes back. A provider registered later does not take over the listeners of
// the earlier one.
engine::ListenerToken UnifiedTimeController::AddOnServerTimeAcquiredListener(Callback listener) {
    IUnifiedTimeProvider* p = provider();
    return p && listener ? p->AddOnServerTimeAcquired(std::move(listener)) : engine::ListenerToken{};
}

void UnifiedTimeController::RemoveOnServerTimeAcquiredListener(engine::ListenerToken listener) {
    if (IUnifiedTimeProvider* p = provider()) p->RemoveOnServerTimeAcquired(listener);
}

void UnifiedTimeController::UpdateServerTime() {
    if (IUnifiedTimeProvider* p = provider()) p->UpdateServerTime();
}

std::int64_t UnifiedTimeController::GetSystemTimestamp() {
    // The engine's clock comes first; the system clock serves when no engine is current.
    if (engine::Engine* e = engine::Engine::Current()) return e->clock().utcNowSeconds();
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

engine::DateTime UnifiedTimeController::UnixTimeSecondsToDateTime(std::int64_t seconds) {
    return engine::DateTime::FromUnixTimeSeconds(seconds);
}

// Counts midnights crossed, not spans of 24 hours: 86399 and 86400 are one second apart and give
// 1, while 0 and 86399 give 0.
std::int32_t UnifiedTimeController::GetDaysDiff(std::int64_t one, std::int64_t two) {
    constexpr std::int64_t kDay = 86400;
    // Integer division rounds towards zero, so -1 would land on day 0; the negative remainder
    // moves it to day -1.
    const auto day = [](std::int64_t t) { return t / kDay - (t % kDay < 0 ? 1 : 0); };  // floor: UTC midnight
    const std::int64_t d = day(one) - day(two);
    return static_cast<std::int32_t>(d < 0 ? -d : d);
}

}  // namespace tolvanne
