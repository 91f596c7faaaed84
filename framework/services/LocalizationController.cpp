/*
 * Holds one lazily made provider and one static change event, and routes language and text
 * requests through them. A successful TrySetLanguage passes from the provider to the preference
 * store and then to the listeners, while restoring reads the store back into the provider.
 * Restoring raises no event, so listeners learn the restored language from the call they get on
 * subscribing.
 */
#include "framework/services/LocalizationController.h"

#include <memory>

#include "engine/diag/Debug.h"
#include "engine/io/PlayerPrefs.h"
#include "framework/services/I2LocalizationProvider.h"

namespace tolvanne {

namespace {

// Takes the provider as an argument because it also runs while provider() is still initialising
// its static; calling provider() from here would re-enter that initialisation.
bool RestoreInto(ILocalizationProvider& provider) {
    const std::string stored = engine::PlayerPrefs::GetString(LocalizationController::kStoredLanguageKey);
    if (stored.empty()) return false;
    if (provider.TrySetLanguage(stored)) return true;
    engine::Debug::LogWarning("[Localization] The stored language '" + stored + "' is not offered; keeping " +
                              provider.GetCurrentLanguage());
    return false;
}

}  // namespace

engine::Event<std::string> LocalizationController::onLanguageChanged;

ILocalizationProvider& LocalizationController::provider() {
    static const std::unique_ptr<ILocalizationProvider> instance = [] {
        auto made = std::make_unique<I2LocalizationProvider>();
        RestoreInto(*made);
        return made;
    }();
    return *instance;
}

bool LocalizationController::RestoreStoredLanguage() {
    return RestoreInto(provider());
}

bool LocalizationController::TryGetTranslation(const std::string& term, std::string& translation) {
    return provider().TryGetTranslation(term, translation);
}

bool LocalizationController::TrySetLanguage(const std::string& newLanguage) {
    if (!provider().TrySetLanguage(newLanguage)) return false;
    // Stores the name the provider now reports, not the argument, and saves before the listeners
    // run, so the choice is already written when they react.
    engine::PlayerPrefs::SetString(kStoredLanguageKey, provider().GetCurrentLanguage());
    engine::PlayerPrefs::Save();
    onLanguageChanged.Invoke(newLanguage);
    return true;
}

std::string LocalizationController::GetCurrentLanguage() {
    return provider().GetCurrentLanguage();
}

engine::ListenerToken LocalizationController::AddOnLanguageChangedListener(LanguageListener listener) {
    const engine::ListenerToken token = onLanguageChanged.Add(listener);
    // Calling an empty std::function throws, hence the check.
    if (listener) listener(GetCurrentLanguage());
    return token;
}

void LocalizationController::RemoveOnLanguageChangedListener(engine::ListenerToken token) {
    onLanguageChanged.Remove(token);
}

}  // namespace tolvanne
