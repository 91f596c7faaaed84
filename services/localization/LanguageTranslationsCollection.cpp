/*
 * Turns the list of translations into a property tree and supplies the lower-casing that names its
 * language subtrees, which lookups must share to find them.
 */
#include "services/localization/LanguageTranslationsCollection.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace Palvorn::Localization {

std::string LanguageTranslationsCollection::ConvertLanguageToConfigString(std::string_view languageName) {
    std::string out;
    // The root locale keeps the result independent of the user's settings: "I" becomes "i" even on
    // a Turkish system.
    icu::UnicodeString::fromUTF8(
        icu::StringPiece(languageName.data(), static_cast<int32_t>(languageName.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

std::shared_ptr<PropertyTree> LanguageTranslationsCollection::Serialize() const {
    auto tree = std::make_shared<PropertyTree>();
    for (const auto& language : languageTranslations) {
        if (language.languageName.empty()) continue;
        const std::string name = ConvertLanguageToConfigString(language.languageName);
        // Rows whose names differ only in case, such as "French" and "FRENCH", share one subtree.
        auto subtree = tree->GetPropertyTree(name);
        if (!subtree) {
            subtree = std::make_shared<PropertyTree>();
            tree->AddPropertyTree(name, subtree);
        }
        for (const auto& pair : language.translationKeyValues)
            if (!pair.key.empty()) subtree->AddOrUpdateProperty(pair.key, pair.value);
    }
    return tree;
}

}  // namespace Palvorn::Localization
