/*
 * Keeps the output class as a name in the settings and looks up the type on each request; setting
 * a null type stores an empty name.
 */
#include "services/core/loggerconfigurator/BuildFilterSettings.h"

#include "services/utilities/ReflectionUtility.h"

namespace Palvorn::FilteredLoggerConfigurator {

const Utilities::Type* BuildFilterSettings::OutputProviderType() const {
    return Utilities::ReflectionUtility::GetTypeIncludingFormerNames(outputType);
}

void BuildFilterSettings::SetOutputProviderType(const Utilities::Type* type) {
    outputType = type ? type->FullName() : std::string();
}

}  // namespace Palvorn::FilteredLoggerConfigurator
