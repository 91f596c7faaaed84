/*
 * Serves translated texts by key, for the active language or one the caller names, and prepares
 * them for display. The language list and font rows come from controller_, the current choice is
 * held in activeLanguage_, and bidi_ is the converter for right-to-left text. A change of language
 * has two outlets here, the registered observers and the LanguageChanged event.
 * LocalizedLabelController reads the active language, strings, font checks and font rows from it
 * while laying out a label.
 */
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/text/Bidi.h"
#include "services/core/model/AsyncCoreService.h"
#include "services/core/roles/ILocalizationService.h"
#include "services/localization/FontValidationData.h"
#include "services/localization/ILanguageChangeObserver.h"
#include "services/localization/LocalizationConfigNodeController.h"
#include "services/properties/SmartProperty.h"

namespace Palvorn::Localization {

// The publisher's translated texts: the configured languages, the active one chosen at start
// from the device language, the configured default and the fallback, lookups, display order of
// right-to-left text, font checks and language-change observers.
class LocalizationService : public AsyncCoreService, public ILocalizationService {
public:
    static constexpr const char* BidiResourceName = "Localization/nbidi";
    static constexpr const char* ActiveLanguagePropertyKey = "localeLang";

    // Hands back the stored pointer with no fallback; LocalizedLabelController tests it for null
    // and then uses the current culture instead.
    LanguagePtr ActiveLanguage() const override { return activeLanguage_; }
    LanguagePtr GetLanguage(std::string_view languageName) const override;

    std::string GetString(std::string_view key) const override;
    std::string GetString(std::string_view key, std::string_view language) const override;
    std::string GetString(std::string_view key, const LanguagePtr& language) const override;
    // LocalizedLabelController takes an empty formatError to mean that formatting worked, so an
    // implementation must write to it on failure and leave it empty otherwise.
    std::string GetStringFormat(std::string_view key, const Strings& values,
                                std::string* formatError = nullptr) const override;
    // LocalizedEntry::Value ignores the returned flag and passes on whatever stringValue holds, so
    // its content matters even when the lookup fails.
    bool TryGetString(std::string_view key, std::string& stringValue) const override;
    bool TryGetString(std::string_view key, std::string_view language,
                      std::string& stringValue) const override;
    bool TryGetString(std::string_view key, const LanguagePtr& language,
                      std::string& stringValue) const override;
    bool TryGetStringFormat(std::string_view key, std::string& stringValue, const Strings& values,
                            std::string* formatError = nullptr) const override;

    std::string ApplyBiDi(std::string_view text) const override;
    // The language is ignored: this gives the same result as the overload without it.
    std::string ApplyBiDi(std::string_view text, const LanguagePtr&) const override {
        return ApplyBiDi(text);
    }

    void SetActiveLanguageForDevice(std::string_view deviceLanguage) override {
        SetActiveLanguage(deviceLanguage);
    }
    void SetActiveLanguage(std::string_view language) override;
    void SetActiveLanguage(const LanguagePtr& language) override;

    Strings GetAllLanguageNames() const override;
    // A reference to the controller's list, so it must not be kept longer than the service.
    const std::vector<LanguagePtr>& GetAllLanguages() const override { return controller_.GetAllLanguages(); }
    Strings GetAllLocales(std::string_view language) const override;
    Strings GetAllLocales() const override;
    Strings GetAllStrings(const LanguagePtr& language) const override;
    Strings GetAllStrings() const override;

    bool ValidateFont(const engine::FontPtr& font, std::string_view language) override;
    bool FontSupportsLanguage(const engine::FontPtr& font, const LanguagePtr& language) override;
    engine::FontPtr ValidateFontForCurrentLanguage(const engine::FontPtr& sourceFont) override;

    // The list keeps bare pointers and does not own them, so an observer must be unregistered
    // before it is destroyed.
    void RegisterILanguageChangeObserver(ILanguageChangeObserver* observer) override;
    void UnregisterILanguageChangeObserver(ILanguageChangeObserver* observer) override;
    AtomicEvent<const LanguagePtr&>& LanguageChanged() override { return languageChanged_; }

    // For dumps and tests.
    const std::shared_ptr<LocalizationConfigNode>& ConfigNode() const { return controller_.ConfigNode(); }
    const LocalizationConfigNodeController& ConfigNodeController() const { return controller_; }
    const std::map<engine::FontPtr, FontValidationData>& FontSupport() const { return fontSupport_; }
    // Returned by value: the caller walks its own copy, which later registrations do not change.
    std::vector<ILanguageChangeObserver*> Observers() const;
    // Empty while the property has not been created; a caller cannot tell that from a stored empty
    // value.
    std::string ActiveLanguageIdentifier() const {
        return activeLanguageProperty_ ? activeLanguageProperty_->Value() : std::string();
    }
    const engine::text::Bidi& BidiConverter() const { return bidi_; }

    // The right-to-left mark before a text that starts strongly right to left, then the
    // converter's display order.
    static std::string ApplyBidiToText(const engine::text::Bidi& bidi, std::string_view text);

protected:
    void Initialize(std::function<void(bool)> callback) override;
    void Deinitialize(std::function<void()> callback) override;

private:
    void LoadBidiData();

    // Keyed by the font pointer and not its name, so two font objects of one name have separate
    // entries.
    std::map<engine::FontPtr, FontValidationData> fontSupport_;
    std::vector<ILanguageChangeObserver*> languageChangeObservers_;
    mutable std::mutex observersLock_;
    LocalizationConfigNodeController controller_;
    std::shared_ptr<ISmartProperty<std::string>> activeLanguageProperty_;
    std::string dataContainerKey_;
    LanguagePtr activeLanguage_;
    AtomicEvent<const LanguagePtr&> languageChanged_;
    engine::text::Bidi bidi_;
};

}  // namespace Palvorn::Localization
