#include "framework/services/LocalizationController.h"

#include <memory>

#include "framework/services/I2LocalizationProvider.h"

namespace tolvanne {

engine::Event<std::string> LocalizationController::onLanguageChanged;

ILocalizationProvider& LocalizationController::provider() {
    static const std::unique_ptr<ILocalizationProvider> instance = std::make_unique<I2LocalizationProvider>();
    return *instance;
}

bool LocalizationController::TryGetTranslation(const std::string& term, std::string& translation) {
    return provider().TryGetTranslation(term, translation);
}

bool LocalizationController::TrySetLanguage(const std::string& newLanguage) {
    if (!provider().TrySetLanguage(newLanguage)) return false;
    onLanguageChanged.Invoke(newLanguage);
    return true;
}

std::string LocalizationController::GetCurrentLanguage() {
    return provider().GetCurrentLanguage();
}

engine::ListenerToken LocalizationController::AddOnLanguageChangedListener(LanguageListener listener) {
    const engine::ListenerToken token = onLanguageChanged.Add(listener);
    if (listener) listener(GetCurrentLanguage());
    return token;
}

void LocalizationController::RemoveOnLanguageChangedListener(engine::ListenerToken token) {
    onLanguageChanged.Remove(token);
}

}  // namespace tolvanne
