#pragma once

namespace Palvorn::Localization {

// Adds the localization service, its configuration records and the bidi data to the type registry.
void EnsureLocalizationTypesRegistered();

}  // namespace Palvorn::Localization
