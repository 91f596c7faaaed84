#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "services/logging/Severity.h"

namespace Palvorn::FilteredLogger {

// One category entry of an output configuration: its own severity mask and minimum priority.
class CategoryConfig {
public:
    std::string category;  // compared exactly with the call's categories
    Severity logTypeFilter = EverySeverity;
    std::uint32_t minimumPriority = 0;
    bool readOnlyCategory = false;  // for the configuration editor; the filter ignores it

    static Severity EvaluateSeverityFilter(bool logInfo, bool logWarning, bool logError);
    // Reads elements 0 (info), 1 (warning) and 2 (error); fewer than three flags give None.
    static Severity EvaluateSeverityFilter(const std::vector<bool>& flags);
};

}  // namespace Palvorn::FilteredLogger
