/*
 * Forwards each lookup and language change to the shared LocalizationAsset::Main() and keeps no
 * state of its own, so separate instances see the same current language and terms.
 */
#include "framework/services/I2LocalizationProvider.h"

#include "framework/services/LocalizationAsset.h"

namespace tolvanne {

bool I2LocalizationProvider::TryGetTranslation(const std::string& term, std::string& translation) {
    return LocalizationAsset::Main().TryGetTranslation(term, translation);
}

bool I2LocalizationProvider::TrySetLanguage(const std::string& newLanguage) {
    return LocalizationAsset::Main().SetCurrentLanguage(newLanguage);
}

std::string I2LocalizationProvider::GetCurrentLanguage() {
    return LocalizationAsset::Main().CurrentLanguage();
}

}  // namespace tolvanne
