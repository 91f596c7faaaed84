#pragma once
#include <memory>
#include <vector>

#include "services/logging/CategoryConfig.h"
#include "services/logging/ILoggerOutput.h"
#include "services/logging/ILoggerOutputConfig.h"

namespace Palvorn::FilteredLogger {

// The logger's record of one registered configuration.
struct OutputConfiguration {
    std::shared_ptr<ILoggerOutputConfig> config;
    // Shared between configurations of the same provider type; none when it could not be made.
    std::shared_ptr<Output::ILoggerOutput> output;
    // The configuration's entries, deepest first, duplicates removed.
    std::vector<CategoryConfig> sortedCategories;
};

}  // namespace Palvorn::FilteredLogger
