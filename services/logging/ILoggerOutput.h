#pragma once
#include <cstdint>
#include <string_view>

#include "services/logging/Severity.h"

namespace engine {
class Object;
}

namespace Palvorn::FilteredLogger::Output {

// A printer. Messages are printed exactly as given: no time stamp, severity tag or category.
class ILoggerOutput {
public:
    virtual ~ILoggerOutput() = default;
    virtual void Log(std::string_view message, std::uint32_t priority, Severity severity,
                     const engine::Object* context) = 0;
    virtual void Log(std::string_view message, std::uint32_t priority, Severity severity) = 0;
};

}  // namespace Palvorn::FilteredLogger::Output
