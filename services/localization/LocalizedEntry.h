#pragma once
#include <string>

namespace Palvorn::Localization {

// One text: a key to translate or a raw string.
class LocalizedEntry {
public:
    LocalizedEntry() = default;
    explicit LocalizedEntry(std::string key) : localizedStringKey(std::move(key)) {}
    LocalizedEntry(std::string text, bool isKey) : isValueLocalizedStringKey(isKey) {
        (isKey ? localizedStringKey : rawString) = std::move(text);
    }

    bool isValueLocalizedStringKey = true;
    std::string localizedStringKey;
    std::string rawString;

    // The translation (whatever the lookup answered) while the localization service exists and
    // this is a key; else the key or the raw string.
    std::string Value() const;
    std::string GetTranslatedString() const { return Value(); }
};

}  // namespace Palvorn::Localization
