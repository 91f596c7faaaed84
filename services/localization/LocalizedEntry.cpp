/*
 * Resolves an entry to the text to show, asking the localization service only in play mode.
 */
#include "services/localization/LocalizedEntry.h"

#include "services/consent/ServiceLookup.h"
#include "services/core/roles/ILocalizationService.h"
#include "services/utilities/Application.h"

namespace Palvorn::Localization {

std::string LocalizedEntry::Value() const {
    if (!isValueLocalizedStringKey) return rawString;
    if (Utilities::Application::ApplicationIsPlaying)
        if (const auto service = ServiceLookup::Get<ILocalizationService>()) {
            std::string value;
            // The result flag is dropped: after a failed lookup the caller gets what the service
            // left in value, not the key.
            service->TryGetString(localizedStringKey, value);
            return value;
        }
    return localizedStringKey;
}

}  // namespace Palvorn::Localization
