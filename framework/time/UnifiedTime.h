/*
 * Forwards each call to the static UnifiedTimeController and keeps no state of its own, so all
 * instances share one provider and one queue of waiting callers.
 */
#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "framework/time/UnifiedTimeController.h"

namespace tolvanne {

// Scene handle on the unified time, for features that hold a reference set in the editor.
class UnifiedTime : public engine::Component {
public:
    // Gives 0 while no provider is registered.
    std::int64_t GetCurrentTimestamp() const { return UnifiedTimeController::GetCurrentTimestamp(); }
    // With a provider the callback runs before this returns; otherwise it waits until one is
    // registered.
    void GetCurrentTimestampAsync(UnifiedTimeController::Callback callback) const {
        UnifiedTimeController::GetCurrentTimestampAsync(std::move(callback));
    }
    std::int32_t GetDaysDiff(std::int64_t one, std::int64_t two) const {
        return UnifiedTimeController::GetDaysDiff(one, two);
    }
    // Gives the server timestamp if a provider exists at the call; a caller that had to wait gets
    // the current time.
    void GetServerTimeAsync(UnifiedTimeController::Callback callback) const {
        UnifiedTimeController::GetServerTimestampAsync(std::move(callback));
    }
    engine::ListenerToken AddOnServerTimeAcquiredListener(UnifiedTimeController::Callback listener) const {
        return UnifiedTimeController::AddOnServerTimeAcquiredListener(std::move(listener));
    }
    void RemoveOnServerTimeAcquiredListener(engine::ListenerToken listener) const {
        UnifiedTimeController::RemoveOnServerTimeAcquiredListener(listener);
    }
    void UpdateServerTime() const { UnifiedTimeController::UpdateServerTime(); }
};

}  // namespace tolvanne
