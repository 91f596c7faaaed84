#pragma once
#include "framework/services/ILocalizationProvider.h"

namespace tolvanne {

// The localization back end over the game's localization asset.
class I2LocalizationProvider : public ILocalizationProvider {
public:
    bool TryGetTranslation(const std::string& term, std::string& translation) override;
    bool TrySetLanguage(const std::string& newLanguage) override;
    std::string GetCurrentLanguage() override;
};

}  // namespace tolvanne
