/*
 * Declares the abstract interface through which callers look up translated texts, switch the
 * active language, list what is available and check fonts. Lookups take either no language, a
 * language name or a shared language object. Language changes can be followed through registered
 * observers or through the LanguageChanged event.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "services/base/AtomicEvent.h"
#include "services/core/model/ICoreService.h"

namespace engine {
// A forward declaration is enough, since fonts only pass through as shared pointers; code that
// uses their members needs the full type.
class Font;
}
namespace Palvorn::Localization {
class ILanguage;
class ILanguageChangeObserver;
}  // namespace Palvorn::Localization

namespace Palvorn {

// The core's facade role for the localization role: the publisher's translated texts.
class ILocalizationService : public virtual ICoreService {
public:
    using LanguagePtr = std::shared_ptr<Localization::ILanguage>;
    using Strings = std::vector<std::string>;

    virtual LanguagePtr ActiveLanguage() const = 0;
    virtual LanguagePtr GetLanguage(std::string_view languageName) const = 0;

    virtual std::string GetString(std::string_view key) const = 0;
    // A bare nullptr for the language does not compile, because it converts equally well to a
    // string_view and to a LanguagePtr; pass an empty LanguagePtr instead.
    virtual std::string GetString(std::string_view key, std::string_view language) const = 0;
    virtual std::string GetString(std::string_view key, const LanguagePtr& language) const = 0;
    // A translation whose placeholders the values cannot fill is given unformatted, with the
    // reason in formatError when asked for.
    virtual std::string GetStringFormat(std::string_view key, const Strings& values,
                                        std::string* formatError = nullptr) const = 0;
    // The result reports success and the text comes back through stringValue, so an empty
    // translation can be told from a failed lookup.
    virtual bool TryGetString(std::string_view key, std::string& stringValue) const = 0;
    virtual bool TryGetString(std::string_view key, std::string_view language,
                              std::string& stringValue) const = 0;
    virtual bool TryGetString(std::string_view key, const LanguagePtr& language,
                              std::string& stringValue) const = 0;
    // The output string comes before the values here. An override must repeat the nullptr default,
    // because default arguments follow the static type of the call, not the override.
    virtual bool TryGetStringFormat(std::string_view key, std::string& stringValue, const Strings& values,
                                    std::string* formatError = nullptr) const = 0;

    // Display order, with a right-to-left mark in front of a text that starts right to left.
    virtual std::string ApplyBiDi(std::string_view text) const = 0;
    virtual std::string ApplyBiDi(std::string_view text, const LanguagePtr& language) const = 0;

    // The device-language form: the value's name is the identifier.
    virtual void SetActiveLanguageForDevice(std::string_view deviceLanguage) = 0;
    virtual void SetActiveLanguage(std::string_view language) = 0;
    virtual void SetActiveLanguage(const LanguagePtr& language) = 0;

    virtual Strings GetAllLanguageNames() const = 0;
    // Returned by reference, unlike the lists of strings: copy it to keep the languages longer
    // than the service lives.
    virtual const std::vector<LanguagePtr>& GetAllLanguages() const = 0;
    virtual Strings GetAllLocales(std::string_view language) const = 0;
    virtual Strings GetAllLocales() const = 0;
    virtual Strings GetAllStrings(const LanguagePtr& language) const = 0;
    virtual Strings GetAllStrings() const = 0;

    // The font checks are not const, unlike the text lookups, so an implementation may change its
    // own state while answering.
    virtual bool ValidateFont(const std::shared_ptr<engine::Font>& font, std::string_view language) = 0;
    virtual bool FontSupportsLanguage(const std::shared_ptr<engine::Font>& font,
                                      const LanguagePtr& language) = 0;
    virtual std::shared_ptr<engine::Font> ValidateFontForCurrentLanguage(
        const std::shared_ptr<engine::Font>& sourceFont) = 0;

    // The raw pointer carries no ownership: the caller keeps the observer alive until it is
    // unregistered.
    virtual void RegisterILanguageChangeObserver(Localization::ILanguageChangeObserver* observer) = 0;
    virtual void UnregisterILanguageChangeObserver(Localization::ILanguageChangeObserver* observer) = 0;

    virtual AtomicEvent<const LanguagePtr&>& LanguageChanged() = 0;
};

}  // namespace Palvorn
