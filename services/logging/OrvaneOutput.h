#pragma once
#include "services/logging/ILoggerOutput.h"

namespace Palvorn::FilteredLogger::Output {

// The engine console: errors, warnings and plain entries; the context links the entry.
class OrvaneOutput : public ILoggerOutput {
public:
    void Log(std::string_view message, std::uint32_t priority, Severity severity,
             const engine::Object* context) override;
    void Log(std::string_view message, std::uint32_t priority, Severity severity) override;
};

}  // namespace Palvorn::FilteredLogger::Output
