/*
 * Groups one language's translations under its name as a plain list, which keeps order and
 * duplicate keys.
 */
#pragma once
#include <string>
#include <vector>

#include "services/localization/TranslationKeyValue.h"

namespace Palvorn::Localization {

struct LanguageTranslations {
    std::string languageName;
    std::vector<TranslationKeyValue> translationKeyValues;
};

// The older name.
struct LocaleLanguageData : LanguageTranslations {};

}  // namespace Palvorn::Localization
