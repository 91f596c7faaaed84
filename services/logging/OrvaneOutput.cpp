/*
 * Forwards messages to the engine's debug log, picking the call by severity; the overload without
 * a context passes null to the other.
 */
#include "services/logging/OrvaneOutput.h"

#include "engine/diag/Debug.h"

namespace Palvorn::FilteredLogger::Output {

void OrvaneOutput::Log(std::string_view message, std::uint32_t /*priority*/, Severity severity,
                       const engine::Object* context) {
    switch (severity) {
        case Severity::Error:
            engine::Debug::LogError(message, context);
            break;
        case Severity::Warning:
            engine::Debug::LogWarning(message, context);
            break;
        case Severity::Info:
            engine::Debug::Log(message, context);
            break;
        // Severity is matched as a whole value, not as a mask: None, or a combination such as
        // Info|Warning (3), prints nothing.
        default:
            break;
    }
}

void OrvaneOutput::Log(std::string_view message, std::uint32_t priority, Severity severity) {
    Log(message, priority, severity, nullptr);
}

}  // namespace Palvorn::FilteredLogger::Output
