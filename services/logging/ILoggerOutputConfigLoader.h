#pragma once
#include <functional>
#include <memory>

#include "services/base/AtomicEvent.h"
#include "services/logging/ILoggerOutputConfig.h"

namespace Palvorn::FilteredLogger {

// Loads one output configuration for the logger and announces when it changes.
class ILoggerOutputConfigLoader {
public:
    // (new configuration, old configuration); either may be none.
    using ChangedFrom = std::function<void(const std::shared_ptr<ILoggerOutputConfig>&,
                                           const std::shared_ptr<ILoggerOutputConfig>&)>;

    virtual ~ILoggerOutputConfigLoader() = default;
    virtual EventToken AddLoggerOutputConfigChangedFrom(ChangedFrom handler) = 0;
    virtual void RemoveLoggerOutputConfigChangedFrom(EventToken token) = 0;
    virtual bool AutogenerateCategories() const = 0;
    virtual std::shared_ptr<ILoggerOutputConfig> Load() = 0;
};

}  // namespace Palvorn::FilteredLogger
