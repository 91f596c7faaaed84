/*
 * Keeps the active language, answers text lookups in it, and saves and announces each change.
 * Initialize must come first: it loads the bidi data and the section, then picks the starting
 * language; before that no language is active and a lookup returns its key. Overloads that take a
 * name resolve it to a language object and then share the object's path. Observers are raw
 * pointers the service does not own; their list is guarded by observersLock_, which is released
 * before they are called. Font checks are remembered per font and language.
 */
#include "services/localization/LocalizationService.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/io/Resources.h"
#include "engine/platform/Application.h"
#include "engine/text/Utf8.h"
#include "services/consent/ServiceLookup.h"
#include "services/core/roles/IDataService.h"
#include "services/json/Json.h"
#include "services/localization/LanguageTranslationsCollection.h"
#include "services/logging/Log.h"
#include "services/properties/Exceptions.h"
#include "services/utilities/FontUtility.h"
#include "services/utilities/TextUtility.h"

namespace Palvorn::Localization {
namespace {

using FilteredLogger::Log;
using Utilities::Exceptions;

constexpr const char* kNullLanguage =
    "Language to set is null, or the used language identifier is incorrect and the language is not defined "
    "in Config";

// Uses the configuration's own lower-casing, so names compare here as they do in the translation
// tree.
std::string Lower(std::string_view text) {
    return LanguageTranslationsCollection::ConvertLanguageToConfigString(text);
}

bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Whether every drawn character of one text is in the font; placeholders are not drawn.
bool TextDrawable(const engine::Font* font, const std::string& text) {
    // True between a single opening brace and its closing one, where characters are skipped
    // because a value will replace them.
    bool inside = false;
    bool drawable = true;
    auto check = [&](char32_t c, std::size_t start, std::size_t end) {
        // After the first missing character nothing more is checked, so a text logs at most one of
        // them.
        if (!drawable || Utilities::FontUtility::FontHasCharacter(font, c)) return;
        Log::WarningFormat("Unsupported character '{0}' ({1}) in text \"{2}\"",
                           std::string_view(text).substr(start, end - start), static_cast<std::uint32_t>(c),
                           text);
        drawable = false;
    };
    for (std::size_t i = 0; i < text.size() && drawable;) {
        const std::size_t start = i;
        const char32_t c = engine::utf8::Next(text, i);
        // Compares the next byte without decoding it. The result is used only when c is a brace,
        // which is a single byte in UTF-8.
        const bool nextSame = i < text.size() && static_cast<char32_t>(text[i]) == c;
        // A doubled brace outside a placeholder is one drawn brace. In "{{{0}" the first two are
        // checked as one "{", the third opens the placeholder, "0" is skipped and "}" closes it.
        if (c == U'{') {
            if (inside) {
                // Misplaced braces are only logged; they do not make the text undrawable.
                Log::WarningFormat("Incorrect curly brackets sequence in phrase '{0}'", text);
            } else if (nextSame) {
                ++i;
                check(c, start, start + 1);
            } else {
                inside = true;
            }
        } else if (c == U'}') {
            if (!inside) {
                if (nextSame) {
                    ++i;
                    check(c, start, start + 1);
                } else {
                    Log::WarningFormat("Incorrect curly brackets sequence in phrase '{0}'", text);
                }
            } else if (nextSame) {
                // The placeholder stays open for now: in "{0}}" the first closing brace logs this
                // and the second one ends the placeholder.
                Log::WarningFormat("Incorrect curly brackets sequence in phrase '{0}'", text);
            } else {
                inside = false;
            }
        } else if (!inside) {
            check(c, start, i);
        }
    }
    return drawable;
}

}  // namespace

// Failures are logged and go no further, so start-up continues without the data.
void LocalizationService::LoadBidiData() {
    const auto text = engine::Resources::LoadText(BidiResourceName);
    if (!text) {
        Log::Error("Could not find nbidi asset under Localization/nbidi!");
    } else {
        try {
            const auto data = Serialization::Json::DeserializeFromString<engine::text::BidiData>(*text);
            std::string error;
            // Thrown so that empty data, rejected data and parse errors are all reported by the
            // one handler below.
            if (!data) throw std::runtime_error("the data is empty");
            if (!bidi_.SetData(*data, &error)) throw std::runtime_error(error);
        } catch (const std::exception& e) {
            Log::Error(std::string("Could not read nbidi data.\n") + e.what());
        }
    }
    // Runs whether or not the data was loaded.
    bidi_.Preallocate();
}

void LocalizationService::Initialize(std::function<void(bool)> callback) {
    // Comes before a language is set, so observers told of the starting language can already call
    // ApplyBiDi with the data in place.
    LoadBidiData();
    controller_.Load(ServiceLookup::Config(), false);
    const auto& node = controller_.ConfigNode();
    // With no languages configured, start-up still reports true, but no language becomes active.
    if (!node || node->languages.empty()) {
        callback(true);
        return;
    }
    const bool editor = engine::Application::isEditor();
    // The system language is used unless the default is forced or the editor runs without system
    // detection.
    const std::string initial =
        node->forceDefaultLanguage || (editor && !node->useSystemLanguageDetectionInEditor)
            ? node->defaultLanguage
            : engine::Application::systemLanguage();
    Log::InfoFormat("Resolved initial language identifier: '{0}'.", initial);

    // Cleared first so that a repeated start-up does not keep the property or key of an earlier
    // one.
    activeLanguageProperty_.reset();
    dataContainerKey_.clear();
    if (const auto data = ServiceLookup::Get<IDataService>()) {
        dataContainerKey_ = data->DefaultLocalContainerKey();
        activeLanguageProperty_ =
            data->GetProperty<std::string>(ActiveLanguagePropertyKey, initial, dataContainerKey_);
    }
    // Without a data service, or without a property from it, the choice is held in a property made
    // here, so the code below can rely on having one.
    if (!activeLanguageProperty_)
        activeLanguageProperty_ = std::make_shared<SmartProperty<std::string>>(initial);
    Log::InfoFormat("Language identifier after save: '{0}'.", activeLanguageProperty_->Value());

    // The choices are tried in order: the property's value, the default language, the first
    // offered name containing "english", then the first offered language. With "Czech" saved,
    // "Greek" as default and French and English offered, the result is English. Each step
    // overwrites the property, so the unusable name is replaced.
    if (!controller_.GetLanguage(activeLanguageProperty_->Value())) {
        activeLanguageProperty_->SetValue(node->defaultLanguage);
        if (!controller_.GetLanguage(activeLanguageProperty_->Value())) {
            const auto& offered = controller_.GetAllLanguages();
            std::string fallback;
            for (const auto& language : offered)
                if (Lower(language->Name()).find("english") != std::string::npos) {
                    fallback = language->Name();
                    break;
                }
            // With nothing offered, the fallback stays empty and so does the property.
            if (fallback.empty() && !offered.empty()) fallback = offered.front()->Name();
            activeLanguageProperty_->SetValue(fallback);
        }
    }
    Log::InfoFormat("Language identifier after fallback: '{0}'.", activeLanguageProperty_->Value());

    // The editor's forced language affects only this start; the property keeps its own value.
    const std::string starting =
        editor && node->forceEditorLanguage ? node->activeEditorLanguage : activeLanguageProperty_->Value();
    Log::InfoFormat("Starting localization with language identifier '{0}'.", starting);
    // Checked here so that a missing language is logged and the callback still runs, instead of
    // null reaching SetActiveLanguage.
    if (const auto language = controller_.GetLanguage(starting))
        SetActiveLanguage(language);
    else
        Log::Error(kNullLanguage);
    callback(true);
}

// Unregistering takes the lock itself and erases from the list, so the loop walks a copy. Each
// observer is told that it has been removed.
void LocalizationService::Deinitialize(std::function<void()> callback) {
    std::vector<ILanguageChangeObserver*> copy;
    {
        std::lock_guard lock(observersLock_);
        copy = languageChangeObservers_;
    }
    for (auto* observer : copy) UnregisterILanguageChangeObserver(observer);
    callback();
}

ILocalizationService::LanguagePtr LocalizationService::GetLanguage(std::string_view languageName) const {
    return controller_.GetLanguage(languageName);
}

// With no active language this logs a warning and returns the key.
std::string LocalizationService::GetString(std::string_view key) const {
    return controller_.GetString(key, activeLanguage_.get());
}

// An unknown name is logged by GetLanguage and again by the lookup, which receives null and
// returns the key.
std::string LocalizationService::GetString(std::string_view key, std::string_view language) const {
    return controller_.GetString(key, GetLanguage(language).get());
}

std::string LocalizationService::GetString(std::string_view key, const LanguagePtr& language) const {
    return controller_.GetString(key, language.get());
}

std::string LocalizationService::GetStringFormat(std::string_view key, const Strings& values,
                                                 std::string* formatError) const {
    return controller_.GetStringFormat(key, activeLanguage_.get(), values, formatError);
}

bool LocalizationService::TryGetString(std::string_view key, std::string& stringValue) const {
    return controller_.TryGetString(key, activeLanguage_.get(), stringValue);
}

bool LocalizationService::TryGetString(std::string_view key, std::string_view language,
                                       std::string& stringValue) const {
    return controller_.TryGetString(key, GetLanguage(language).get(), stringValue);
}

bool LocalizationService::TryGetString(std::string_view key, const LanguagePtr& language,
                                       std::string& stringValue) const {
    return controller_.TryGetString(key, language.get(), stringValue);
}

bool LocalizationService::TryGetStringFormat(std::string_view key, std::string& stringValue,
                                             const Strings& values, std::string* formatError) const {
    return controller_.TryGetStringFormat(key, activeLanguage_.get(), stringValue, values, formatError);
}

std::string LocalizationService::ApplyBidiToText(const engine::text::Bidi& bidi, std::string_view text) {
    if (Utilities::TextUtility::IsCharacterRAndAlCat(text, 0)) {
        // U+200F is the right-to-left mark, an invisible character with strong right-to-left
        // direction. It goes in front of a copy when the text's first character is a right-to-left
        // one.
        std::string marked = "\u200F";
        marked += text;
        return bidi.LogicalToVisual(marked);
    }
    return bidi.LogicalToVisual(text);
}

std::string LocalizationService::ApplyBiDi(std::string_view text) const {
    return ApplyBidiToText(bidi_, text);
}

// An unknown name becomes null, which the other overload reports.
void LocalizationService::SetActiveLanguage(std::string_view language) {
    SetActiveLanguage(GetLanguage(language));
}

void LocalizationService::SetActiveLanguage(const LanguagePtr& language) {
    if (!language) {
        Exceptions::Throw(std::invalid_argument(std::string(kNullLanguage) + " (Parameter 'language')"));
        // Keeps null from going further should Throw return.
        return;
    }
    // Compares addresses, which works because the controller hands out the same object for each
    // lookup. Setting the active language again neither saves nor notifies.
    if (language == activeLanguage_) return;
    const auto& offered = controller_.GetAllLanguages();
    // Being offered is decided by object, not by name, so another object with a valid name, or one
    // kept from an earlier load, is refused.
    const bool isOffered = std::find(offered.begin(), offered.end(), language) != offered.end();
    const auto& node = controller_.ConfigNode();
    const bool configured =
        node && std::any_of(node->languages.begin(), node->languages.end(),
                            [&](const Language& l) { return Lower(l.name) == Lower(language->Name()); });
    if (!isOffered || !configured) {
        Log::ErrorFormat("Attempting to set language '{0}' but it is not defined in Config",
                         language->Name());
        return;
    }
    // Set before anyone is told, so an observer that asks for a text in its callback gets the new
    // language.
    activeLanguage_ = language;
    // A forced editor language leaves the saved choice alone.
    if (!(engine::Application::isEditor() && node->forceEditorLanguage) && activeLanguageProperty_)
        activeLanguageProperty_->SetValue(language->Name());

    // A copy: an observer may register or unregister another (a label made or dropped by the
    // change); those added now hear the next change. One that throws does not stop the others.
    std::vector<ILanguageChangeObserver*> observers;
    {
        std::lock_guard lock(observersLock_);
        observers = languageChangeObservers_;
    }
    for (auto* observer : observers) {
        {
            // The lock covers only this check and is released before the callback, which may
            // itself register or unregister observers.
            std::lock_guard lock(observersLock_);
            if (std::find(languageChangeObservers_.begin(), languageChangeObservers_.end(), observer) ==
                languageChangeObservers_.end())
                continue;  // unregistered (maybe gone) during this walk
        }
        try {
            // Passes the current member: if an observer switches the language during the walk,
            // those after it receive the newer one.
            observer->OnLanguageChanged(activeLanguage_);
        } catch (const std::exception& e) {
            Log::ErrorFormat("A language change observer failed: {0}", e.what());
        }
    }
    // The event fires after the observers have been called, with the language looked up again by
    // name.
    languageChanged_.Invoke(GetLanguage(activeLanguage_->Name()));
}

ILocalizationService::Strings LocalizationService::GetAllLanguageNames() const {
    Strings names;
    for (const auto& language : GetAllLanguages()) names.push_back(language->Name());
    return names;
}

// Returns the language's translated texts, not names of locales.
ILocalizationService::Strings LocalizationService::GetAllLocales(std::string_view language) const {
    return controller_.GetAllStrings(GetLanguage(language).get());
}

ILocalizationService::Strings LocalizationService::GetAllLocales() const {
    return controller_.GetAllStrings(activeLanguage_.get());
}

ILocalizationService::Strings LocalizationService::GetAllStrings(const LanguagePtr& language) const {
    return controller_.GetAllStrings(language.get());
}

// Looks the active language up again by name, so one no longer marked as supported gives an empty
// list.
ILocalizationService::Strings LocalizationService::GetAllStrings() const {
    return activeLanguage_ ? controller_.GetAllStrings(GetLanguage(activeLanguage_->Name()).get())
                           : Strings{};
}

bool LocalizationService::ValidateFont(const engine::FontPtr& font, std::string_view language) {
    return FontSupportsLanguage(font, GetLanguage(language));
}

bool LocalizationService::FontSupportsLanguage(const engine::FontPtr& font, const LanguagePtr& language) {
    if (!language) {
        Exceptions::Throw(std::invalid_argument("Language cannot be null (Parameter 'language')"));
        return false;
    }
    if (!font) {
        Exceptions::Throw(std::invalid_argument("Font to validate cannot be null (Parameter 'font')"));
        return false;
    }
    const std::string& id = language->Name();
    // The configuration comes first: a language listed as unsupported is refused without reading
    // its texts or recording a result.
    if (const auto* row = controller_.FindFontConfiguration(font->name());
        row && Contains(row->unsupportedLanguages, id))
        return false;
    FontValidationData& data = fontSupport_[font];
    // Checked but not listed as supported means an earlier scan failed, so false is returned
    // without scanning again.
    if (Contains(data.checkedLanguages, id)) return Contains(data.supportedLanguage, id);
    // Recorded before the scan, so that leaving it early is remembered as a failure. A language
    // with no texts passes.
    data.checkedLanguages.push_back(id);
    for (const auto& text : controller_.GetAllStrings(language.get()))
        if (!TextDrawable(font.get(), text)) return false;
    data.supportedLanguage.push_back(id);
    return true;
}

engine::FontPtr LocalizationService::ValidateFontForCurrentLanguage(const engine::FontPtr& sourceFont) {
    // A font that fails, or the lack of an active language, leads to the default font, which is
    // not checked itself.
    if (activeLanguage_ && FontSupportsLanguage(sourceFont, activeLanguage_)) return sourceFont;
    return Utilities::FontUtility::DefaultFont();
}

// Registering twice keeps one entry, though the callback runs each time. The current language is
// not announced, so an observer that needs it has to ask.
void LocalizationService::RegisterILanguageChangeObserver(ILanguageChangeObserver* observer) {
    if (!observer) return;
    {
        std::lock_guard lock(observersLock_);
        if (std::find(languageChangeObservers_.begin(), languageChangeObservers_.end(), observer) ==
            languageChangeObservers_.end())
            languageChangeObservers_.push_back(observer);
    }
    observer->OnRegisteredToLanguageChanges();
}

// The callback runs even for an observer that was not in the list. Observers must unregister
// before they are destroyed, because the list holds plain pointers.
void LocalizationService::UnregisterILanguageChangeObserver(ILanguageChangeObserver* observer) {
    if (!observer) return;
    {
        std::lock_guard lock(observersLock_);
        std::erase(languageChangeObservers_, observer);
    }
    observer->OnUnregisteredFromLanguageChanges();
}

// Returns a copy made under the lock, so the caller can walk it while registrations change.
std::vector<ILanguageChangeObserver*> LocalizationService::Observers() const {
    std::lock_guard lock(observersLock_);
    return languageChangeObservers_;
}

}  // namespace Palvorn::Localization
