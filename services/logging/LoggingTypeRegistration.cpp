/*
 * Describes the logger's types to the reflection registry, which Logger uses to name
 * configurations and to create their outputs. EnsureLoggingTypesRegistered hands
 * RegisterLoggingTypes to the registry as a callback that receives a TypeRegistrar.
 */
#include "services/logging/LoggingTypeRegistration.h"

#include "services/logging/CategoryConfig.h"
#include "services/logging/ConsoleOutput.h"
#include "services/logging/DefaultOutputConfig.h"
#include "services/logging/ILoggerOutput.h"
#include "services/logging/ILoggerOutputConfig.h"
#include "services/logging/OrvaneOutput.h"
#include "services/logging/Severity.h"
#include "services/utilities/ReflectionUtility.h"
#include "services/utilities/TypeRegistrar.h"

namespace Palvorn::FilteredLogger {

void RegisterLoggingTypes(Utilities::TypeRegistrar& r) {
    r.SetModule("FilteredLogger");
    r.Enum<Severity>()
        .Value("None", Severity::None)
        .Value("Info", Severity::Info)
        .Value("Warning", Severity::Warning)
        .Value("Error", Severity::Error)
        .Value("All", Severity::All);
    // Fields are registered under string names, so renaming a C++ member leaves the registered
    // name as it was until the string is changed too.
    r.Class<CategoryConfig>()
        .Field("category", &CategoryConfig::category)
        .Field("logTypeFilter", &CategoryConfig::logTypeFilter)
        .Field("minimumPriority", &CategoryConfig::minimumPriority)
        .Field("readOnlyCategory", &CategoryConfig::readOnlyCategory);
    r.Interface<ILoggerOutputConfig>();
    r.Class<DefaultOutputConfig>().Implements<ILoggerOutputConfig>();
    r.Interface<Output::ILoggerOutput>();
    r.Class<Output::OrvaneOutput>().Implements<Output::ILoggerOutput>();
    r.Class<Output::ConsoleOutput>().Implements<Output::ILoggerOutput>();
}

void EnsureLoggingTypesRegistered() {
    // Initialization of a local static runs once even when threads race here, and the others wait
    // for it to finish. If AddModule throws, the next call tries again.
    static const bool added = [] {
        Utilities::ReflectionUtility::AddModule("Palvorn.FilteredLogger", &RegisterLoggingTypes);
        return true;
    }();
    (void)added;
}

}  // namespace Palvorn::FilteredLogger
