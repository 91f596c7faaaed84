#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/localization/LanguageTranslations.h"
#include "services/properties/PropertyTree.h"

namespace Palvorn::Localization {

// The translations as the configuration holds them: one subtree per language, named by the
// lower-cased language name, with the keys as its properties.
class LanguageTranslationsCollection {
public:
    std::vector<LanguageTranslations> languageTranslations;

    // Rows without a language name and pairs without a key are left out.
    std::shared_ptr<PropertyTree> Serialize() const;
    // Lookups read the tree directly; the collection stays as it is.
    void Deserialize(const PropertyTree& tree) { (void)tree; }

    static std::string ConvertLanguageToConfigString(std::string_view languageName);
    static std::string ConverLanguageToConfigString(std::string_view languageName) {
        return ConvertLanguageToConfigString(languageName);
    }
};

}  // namespace Palvorn::Localization
