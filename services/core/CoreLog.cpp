#include "services/core/CoreLog.h"

#include <string>

#include "engine/diag/Debug.h"
#include "services/logging/Log.h"

namespace Palvorn::CoreLog {

using FilteredLogger::CallSite;
using FilteredLogger::Log;
using FilteredLogger::LogText;

// While the logger is still being built, the same texts go straight to the engine console.
void Info(std::string_view message, std::source_location where) {
    if (Log::IsCreated())
        Log::Info(LogText(message, CallSite(where)));
    else
        engine::Debug::Log(message);
}

void Warning(std::string_view message, std::source_location where) {
    if (Log::IsCreated())
        Log::Warning(LogText(message, CallSite(where)));
    else
        engine::Debug::LogWarning(message);
}

void Error(std::string_view message, std::source_location where) {
    if (Log::IsCreated())
        Log::Error(LogText(message, CallSite(where)));
    else
        engine::Debug::LogError(message);
}

void RaiseArgumentError(std::string_view message, std::string_view) {
    // Until the diagnostics configuration turns raising on, errors are only logged.
    engine::Debug::LogError("Exception has not been thrown! " + std::string(message));
}

}  // namespace Palvorn::CoreLog
