#pragma once
#include "services/logging/ILoggerOutput.h"

namespace Palvorn::FilteredLogger::Output {

// Standard output, one line per message; the context is not shown.
class ConsoleOutput : public ILoggerOutput {
public:
    void Log(std::string_view message, std::uint32_t priority, Severity severity,
             const engine::Object* context) override;
    void Log(std::string_view message, std::uint32_t priority, Severity severity) override;
};

}  // namespace Palvorn::FilteredLogger::Output
