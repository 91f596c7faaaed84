/*
 * Builds a severity mask by adding one bit per set flag to None; info and error alone give Info |
 * Error.
 */
#include "services/logging/CategoryConfig.h"

namespace Palvorn::FilteredLogger {

Severity CategoryConfig::EvaluateSeverityFilter(bool logInfo, bool logWarning, bool logError) {
    Severity mask = Severity::None;
    if (logInfo) mask = mask | Severity::Info;
    if (logWarning) mask = mask | Severity::Warning;
    if (logError) mask = mask | Severity::Error;
    return mask;
}

Severity CategoryConfig::EvaluateSeverityFilter(const std::vector<bool>& flags) {
    // The length check guards the three reads below; extra flags are ignored.
    if (flags.size() < 3) return Severity::None;
    return EvaluateSeverityFilter(flags[0], flags[1], flags[2]);
}

}  // namespace Palvorn::FilteredLogger
