/*
 * Declares the base for components that display a localized text: a derived class implements
 * TextUpdated and reads the text there. The service reports registration back through the observer
 * callbacks, and those alone change registered_, which guards against registering twice.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "services/localization/ILanguageChangeObserver.h"
#include "services/localization/LocalizedText.h"

namespace Palvorn::Localization {

// A scene component that shows one localized text and re-reads it on every language change.
class LocalizedTextComponent : public engine::Component, public ILanguageChangeObserver {
public:
    LocalizedTextComponent() : localizedText(std::make_shared<LocalizedText>()) {}

    const std::shared_ptr<LocalizedText>& Text() const { return localizedText; }
    bool RegisteredInLocalizationService() const { return registered_; }

    void Start() override;
    void OnDestroy() override;

    // An override has to call this version, which makes the subscription and the registration; a
    // replacement for localizedText must be in place before that call.
    virtual void Initialize();
    virtual void Deinitialize();
    void RegisterToLanguageChanges();
    void UnregisterFromLanguageChanges();
    void LocaleOnLanguageChanged(const std::shared_ptr<ILanguage>& newLanguage);
    void LocaleOnLanguageChanged(const std::string& newLanguage);

    void OnRegisteredToLanguageChanges() override { registered_ = true; }
    void OnUnregisteredFromLanguageChanges() override { registered_ = false; }
    void OnLanguageChanged(const std::shared_ptr<ILanguage>& language) override {
        LocaleOnLanguageChanged(language);
    }
    void OnLanguageChanged(const std::string& language) override { LocaleOnLanguageChanged(language); }

    // May be replaced from outside, but the listener moves to the new text only at the next
    // Initialize.
    std::shared_ptr<LocalizedText> localizedText;

protected:
    virtual void TextUpdated() = 0;

private:
    void Refresh();

    bool registered_ = false;
    engine::ListenerToken valueUpdated_{};
    // Remembers which text holds the valueUpdated_ token, since localizedText may point elsewhere
    // by the time the listener is removed.
    std::shared_ptr<LocalizedText> subscribedText_;
};

}  // namespace Palvorn::Localization
