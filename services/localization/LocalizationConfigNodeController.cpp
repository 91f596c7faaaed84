/*
 * Loads the localization section and answers language, text and font lookups from it. Load must
 * run first: it keeps the section, the translation tree and a list of offered languages that point
 * into the section. Text requests pass through Lookup, which finds the language's subtree by
 * lower-cased name and then the key in it. Formatting is a further step on a text that was found.
 * Failures are logged and answered with a substitute text or null.
 */
#include "services/localization/LocalizationConfigNodeController.h"

#include <array>

#include "engine/text/Format.h"
#include "services/localization/LanguageTranslationsCollection.h"
#include "services/logging/Log.h"
#include "services/utilities/Application.h"

namespace Palvorn::Localization {
namespace {

using FilteredLogger::Log;

// Only A to Z are folded, so "ENGLISH" equals "English"; the bytes of other letters must match
// exactly.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

void LocalizationConfigNodeController::Load(const std::shared_ptr<Config>& coreConfig,
                                            bool useUnsupportedLanguages) {
    // Without a configuration, whatever was loaded before stays in use.
    if (!coreConfig) return;
    if (const auto section = coreConfig->GetPropertyTree(LocalizationConfigNode::ConfigKey))
        localizationPropertyTree_ = section->GetPropertyTree("languageTranslationsCollection");
    configNode_ =
        coreConfig->GetDeserializedPropertyTree<LocalizationConfigNode>(LocalizationConfigNode::ConfigKey);
    // The entries added below point at elements of the section's language list, so that list must
    // not be resized or reordered while they are in use. Clearing comes before the check, so a
    // missing section leaves nothing offered.
    languagesCache_.clear();
    if (!configNode_) return;
    // Views into the section: the same object for every lookup, alive as long as the section.
    for (auto& language : configNode_->languages)
        if (language.isSupported || useUnsupportedLanguages)
            languagesCache_.push_back(std::shared_ptr<ILanguage>(configNode_, &language));
}

std::shared_ptr<ILanguage> LocalizationConfigNodeController::GetLanguage(
    std::string_view languageName) const {
    if (configNode_) {
        for (auto& language : configNode_->languages) {
            // The first row with a matching name decides; a later duplicate is not considered.
            if (!EqualsIgnoreCase(language.name, languageName)) continue;
            // Refused here even when Load was told to offer unsupported languages, so a language
            // in GetAllLanguages can still give null.
            if (!language.isSupported) {
                Log::WarningFormat("Language `{0}` is in config, but is unsupported.", language.name);
                return nullptr;
            }
            for (const auto& offered : languagesCache_)
                if (offered.get() == &language) return offered;
            // Covers a row that is not in the offered list, for instance one marked as supported
            // after Load.
            return std::shared_ptr<ILanguage>(configNode_, &language);
        }
    }
    Log::ErrorFormat("There's no language with identifier: '{0}' in the Localization Config Node.",
                     languageName);
    return nullptr;
}

const PropertyTree* LocalizationConfigNodeController::LanguageTree(const ILanguage& language) const {
    if (!localizationPropertyTree_) return nullptr;
    // The name is lower-cased the same way as when the tree is written, so "French" is looked up
    // as "french".
    const auto* tree = localizationPropertyTree_->PropertyTrees().find(
        LanguageTranslationsCollection::ConvertLanguageToConfigString(language.Name()));
    return tree ? tree->get() : nullptr;
}

// Writes stringValue on every path, but returns true only for a stored translation. For a missing
// key "play" in French it gives "play", or "key not found in lang French / play" with debug info
// on.
bool LocalizationConfigNodeController::Lookup(std::string_view key, const ILanguage* language,
                                              std::string& stringValue,
                                              const char* nullLanguageWarning) const {
    const bool debug = configNode_ && configNode_->returnDebugInfoInLocalizedStrings;
    // Tested before the language, so an empty key gives no warning even when the language is null
    // too.
    if (key.empty()) {
        stringValue = debug ? "key is empty" : "";
        return false;
    }
    if (!language) {
        Log::Warning(nullLanguageWarning);
        stringValue = debug ? "language is null / " + std::string(key) : std::string(key);
        return false;
    }
    if (const PropertyTree* tree = LanguageTree(*language))
        if (const auto* property = tree->Properties().find(key); property && *property) {
            stringValue = (*property)->Value();
            return true;
        }
    // The warning depends on the playing flag; the substitute text below does not.
    if (Utilities::Application::ApplicationIsPlaying)
        Log::WarningFormat("Key '{0}' not found in localization data for '{1}'", key, language->Name());
    stringValue =
        debug ? "key not found in lang " + language->Name() + " / " + std::string(key) : std::string(key);
    return false;
}

bool LocalizationConfigNodeController::TryGetString(std::string_view key, const ILanguage* language,
                                                    std::string& stringValue) const {
    return Lookup(key, language, stringValue, "Language passed to 'TryGetString' is null.");
}

std::string LocalizationConfigNodeController::GetString(std::string_view key,
                                                        const ILanguage* language) const {
    std::string value;
    // The result is dropped because the value already holds the substitute, so a missing
    // translation comes back as its key.
    TryGetString(key, language, value);
    return value;
}

bool LocalizationConfigNodeController::TryGetStringFormat(std::string_view key, const ILanguage* language,
                                                          std::string& stringValue,
                                                          const std::vector<std::string>& values,
                                                          std::string* formatError) const {
    // A failed lookup ends here, so a substitute text is never treated as a pattern and
    // formatError keeps its old content.
    if (!Lookup(key, language, stringValue, "Language passed to 'TryGetStringFormat' is null.")) return false;
    std::vector<engine::FormatArg> args;
    args.reserve(values.size());
    for (const auto& value : values) args.emplace_back(std::string_view(value));
    // Formatting writes to its own string because stringValue is the pattern being read and has to
    // survive a failure.
    std::string formatted;
    engine::FormatError error;
    const engine::CultureInfo& culture = language ? language->CultureInfo() : engine::CultureInfo::Current();
    if (!engine::text::TryFormatTo(formatted, culture, stringValue, args, &error)) {
        // The translation stays as it is; the caller reports it.
        if (formatError) *formatError = std::string(error.message());
        return false;
    }
    stringValue = std::move(formatted);
    return true;
}

std::string LocalizationConfigNodeController::GetStringFormat(std::string_view key, const ILanguage* language,
                                                              const std::vector<std::string>& values,
                                                              std::string* formatError) const {
    std::string value;
    TryGetStringFormat(key, language, value, values, formatError);
    return value;
}

// A null language gives an empty list without a log entry. A property without an object still adds
// an empty string, so the list has one entry per key.
std::vector<std::string> LocalizationConfigNodeController::GetAllStrings(const ILanguage* language) const {
    std::vector<std::string> out;
    if (!language) return out;
    if (const PropertyTree* tree = LanguageTree(*language)) {
        out.reserve(tree->Properties().size());
        for (const auto& [key, property] : tree->Properties())
            out.push_back(property ? property->Value() : "");
    }
    return out;
}

// Names must match exactly, and the first matching row wins. The pointer leads into the section's
// list and is valid only while that list is unchanged.
const FontConfiguration* LocalizationConfigNodeController::FindFontConfiguration(
    std::string_view fontName) const {
    if (!configNode_) return nullptr;
    for (const auto& font : configNode_->fontsConfiguration)
        if (font.fontName == fontName) return &font;
    return nullptr;
}

}  // namespace Palvorn::Localization
