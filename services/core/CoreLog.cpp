#include "services/core/CoreLog.h"

#include <string>

#include "engine/diag/Debug.h"

namespace Palvorn::CoreLog {

void Info(std::string_view message, std::source_location) { engine::Debug::Log(message); }
void Warning(std::string_view message, std::source_location) { engine::Debug::LogWarning(message); }
void Error(std::string_view message, std::source_location) { engine::Debug::LogError(message); }

void RaiseArgumentError(std::string_view message, std::string_view) {
    // Until the diagnostics configuration turns raising on, errors are only logged.
    engine::Debug::LogError("Exception has not been thrown! " + std::string(message));
}

}  // namespace Palvorn::CoreLog
