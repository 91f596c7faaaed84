#pragma once
#include <vector>

#include "services/logging/CategoryConfig.h"
#include "services/logging/Severity.h"

namespace Palvorn::Utilities {
class Type;
}

namespace Palvorn::FilteredLogger {

// What one output prints: its output class, its severity mask and its category entries.
// Configurations are told apart by identity, never by content.
class ILoggerOutputConfig {
public:
    virtual ~ILoggerOutputConfig() = default;
    // None (null) when the configuration has no category entries.
    virtual const std::vector<CategoryConfig>* Categories() const = 0;
    virtual Severity TypeFilter() const = 0;
    // A registered class implementing ILoggerOutput, created through its parameterless creation.
    virtual const Utilities::Type* OutputProviderType() const = 0;
    // While registered, the built-in engine-console configuration is out of the list.
    virtual bool DisableBuiltInOutput() const = 0;
};

}  // namespace Palvorn::FilteredLogger
