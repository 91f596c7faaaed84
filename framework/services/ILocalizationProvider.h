#pragma once
#include <string>

namespace tolvanne {

// A localization back end.
class ILocalizationProvider {
public:
    virtual ~ILocalizationProvider() = default;
    // True and the text when the term exists in the current language.
    virtual bool TryGetTranslation(const std::string& term, std::string& translation) = 0;
    // True when the language exists and has become current.
    virtual bool TrySetLanguage(const std::string& newLanguage) = 0;
    virtual std::string GetCurrentLanguage() = 0;
};

}  // namespace tolvanne
