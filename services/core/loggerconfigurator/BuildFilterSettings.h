#pragma once
#include <string>

#include "services/logging/Severity.h"

namespace Palvorn::Utilities {
class Type;
}

namespace Palvorn::FilteredLoggerConfigurator {

// The logger filter for one kind of build.
class BuildFilterSettings {
public:
    BuildFilterSettings() = default;
    explicit BuildFilterSettings(FilteredLogger::Severity filter) : typeFilter(filter) {}

    std::string outputType = "Palvorn.FilteredLogger.Output.OrvaneOutput";
    FilteredLogger::Severity typeFilter = FilteredLogger::EverySeverity;
    bool autogenerateCategories = true;

    // The output class named by outputType (former names accepted); none when unknown.
    const Utilities::Type* OutputProviderType() const;
    void SetOutputProviderType(const Utilities::Type* type);
};

}  // namespace Palvorn::FilteredLoggerConfigurator
