/*
 * Finds the preferred sheet's identifier by its name, passing over names that have no identifier.
 */
#include "services/utilities/GoogleSheetsCache.h"

namespace Palvorn::Utilities {

std::string GoogleSheetsCache::PreferredSheetGuid() const {
    for (size_t i = 0; i < sheetsNames.size(); ++i)
        if (sheetsNames[i] == preferredSheet && i < sheetsGuids.size()) return sheetsGuids[i];
    return {};
}

}  // namespace Palvorn::Utilities
