#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Event.h"

namespace tolvanne {

// The source of the unified time (the backend login manager). Times are unix seconds.
class IUnifiedTimeProvider {
public:
    virtual ~IUnifiedTimeProvider() = default;

    // Raised with the server timestamp each time the server time arrives.
    virtual engine::ListenerToken AddOnServerTimeAcquired(std::function<void(std::int64_t)> listener) = 0;
    virtual void RemoveOnServerTimeAcquired(engine::ListenerToken listener) = 0;
    virtual std::int64_t GetCurrentTimestamp() = 0;
    virtual std::int64_t GetServerTimestamp() = 0;
    virtual void UpdateServerTime() = 0;
};

}  // namespace tolvanne
