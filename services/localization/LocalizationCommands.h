#pragma once

#include "services/localization/LanguageParam.h"

namespace Palvorn::Localization {

// Sets the active language from an event parameter.
class LocalizationCommands {
public:
    static void SetActiveLanguage(const LanguageParam& langParam);
};

// The older name: warns, then does the same.
class LocaleCommands {
public:
    static void SetActiveLanguage(const LanguageParam& langParam);
};

}  // namespace Palvorn::Localization
