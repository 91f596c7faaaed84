/*
 * Forwards the language name from an event parameter to the localization service, and does nothing
 * when the lookup finds no service. The name is passed on as it stands, leaving unknown languages
 * to the service.
 */
#include "services/localization/LocalizationCommands.h"

#include "services/consent/ServiceLookup.h"
#include "services/core/roles/ILocalizationService.h"
#include "services/logging/Log.h"

namespace Palvorn::Localization {

void LocalizationCommands::SetActiveLanguage(const LanguageParam& langParam) {
    if (const auto service = ServiceLookup::Get<ILocalizationService>())
        service->SetActiveLanguage(langParam.language);
}

void LocaleCommands::SetActiveLanguage(const LanguageParam& langParam) {
    FilteredLogger::Log::Warning(
        "LocaleCommands is obsolete and will be removed in the future. Use LocalizationCommands instead.");
    LocalizationCommands::SetActiveLanguage(langParam);
}

}  // namespace Palvorn::Localization
