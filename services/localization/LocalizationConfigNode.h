/*
 * Holds the settings that decide which language localization starts with and what a failed text
 * lookup returns, together with the language and font rows the lookups search.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "services/core/config/ConfigNode.h"
#include "services/localization/FontConfiguration.h"
#include "services/localization/Language.h"
#include "services/localization/LanguageTranslationsCollection.h"

namespace Palvorn::Localization {

// The "localization" section: the languages, the start-up choices, the fonts' line heights. The
// translations stay in the configuration tree under "languageTranslationsCollection".
class LocalizationConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "localization";
    static constexpr const char* DefaultNodeFileName = "Localization Config Node";

    LocalizationConfigNode();

    // Matters only in the editor, which otherwise starts from defaultLanguage instead of the
    // system language.
    bool useSystemLanguageDetectionInEditor = false;
    // In the editor, activeEditorLanguage then replaces the saved choice at start-up, and language
    // changes are not saved.
    bool forceEditorLanguage = false;
    std::string activeEditorLanguage = "English";
    bool forceDefaultLanguage = false;
    std::string defaultLanguage = "English";
    // Failed lookups then return a text naming the reason instead of the bare key.
    bool returnDebugInfoInLocalizedStrings = false;
    std::vector<Language> languages;
    std::shared_ptr<LanguageTranslationsCollection> languageTranslationsCollection;
    std::vector<FontConfiguration> fontsConfiguration;

    std::string Key() const override { return ConfigKey; }
    bool SupportsGoogleSheets() const override { return false; }
    bool WantsExternalUpdates() const override { return false; }
};

// The older name.
class LocaleConfigNode : public LocalizationConfigNode {};

}  // namespace Palvorn::Localization
