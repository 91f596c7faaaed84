#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/text/DateTime.h"
#include "framework/time/IUnifiedTimeProvider.h"

namespace tolvanne {

// The game's one clock, in unix seconds: the device's UTC clock corrected by the server time,
// through the registered provider. Without a provider reads give 0 and asynchronous reads wait.
class UnifiedTimeController {
public:
    using Callback = std::function<void(std::int64_t)>;

    // Registers (or replaces) the provider and answers every waiting caller once, in queue order,
    // with the provider's current time. A provider that is an engine object reads as gone once
    // destroyed.
    static void Initialize(IUnifiedTimeProvider* provider);

    static std::int64_t GetCurrentTimestamp();
    static std::int64_t GetServerTimestamp();
    static void GetCurrentTimestampAsync(Callback callback);
    // Callers queued before a provider exists get the current time, like every queued caller.
    static void GetServerTimestampAsync(Callback callback);
    static engine::ListenerToken AddOnServerTimeAcquiredListener(Callback listener);
    static void RemoveOnServerTimeAcquiredListener(engine::ListenerToken listener);
    static void UpdateServerTime();

    // The device's UTC clock, uncorrected.
    static std::int64_t GetSystemTimestamp();
    // The UTC date and time of a unix timestamp; beyond the calendar's range it saturates.
    static engine::DateTime UnixTimeSecondsToDateTime(std::int64_t seconds);
    // Whole UTC calendar days between the two instants, in either order.
    static std::int32_t GetDaysDiff(std::int64_t one, std::int64_t two);

private:
    static IUnifiedTimeProvider* provider();

    static IUnifiedTimeProvider* currentProvider;
    static std::weak_ptr<void> providerLife;
    static bool providerTracked;
    static std::vector<Callback> onInitialized;
};

}  // namespace tolvanne
