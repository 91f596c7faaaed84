#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/core/config/Config.h"
#include "services/localization/ILanguage.h"
#include "services/localization/LocalizationConfigNode.h"

namespace Palvorn::Localization {

// Answers the service's language and text lookups from the "localization" section.
class LocalizationConfigNodeController {
public:
    void Load(const std::shared_ptr<Config>& coreConfig, bool useUnsupportedLanguages);

    const std::shared_ptr<LocalizationConfigNode>& ConfigNode() const { return configNode_; }
    // The configured language of that identifier (ignoring case) when it is supported.
    std::shared_ptr<ILanguage> GetLanguage(std::string_view languageName) const;
    // The offered languages; empty until loaded.
    const std::vector<std::shared_ptr<ILanguage>>& GetAllLanguages() const { return languagesCache_; }

    std::string GetString(std::string_view key, const ILanguage* language) const;
    bool TryGetString(std::string_view key, const ILanguage* language, std::string& stringValue) const;
    // A translation whose placeholders the values cannot fill is reported in `formatError` (when
    // given) and left unformatted in stringValue; the result is then false.
    std::string GetStringFormat(std::string_view key, const ILanguage* language,
                                const std::vector<std::string>& values,
                                std::string* formatError = nullptr) const;
    bool TryGetStringFormat(std::string_view key, const ILanguage* language, std::string& stringValue,
                            const std::vector<std::string>& values, std::string* formatError = nullptr) const;
    std::vector<std::string> GetAllStrings(const ILanguage* language) const;

    // The row of a font by its name, or null.
    const FontConfiguration* FindFontConfiguration(std::string_view fontName) const;

private:
    bool Lookup(std::string_view key, const ILanguage* language, std::string& stringValue,
                const char* nullLanguageWarning) const;
    const PropertyTree* LanguageTree(const ILanguage& language) const;

    std::shared_ptr<LocalizationConfigNode> configNode_;
    std::vector<std::shared_ptr<ILanguage>> languagesCache_;
    std::shared_ptr<PropertyTree> localizationPropertyTree_;
};

}  // namespace Palvorn::Localization
