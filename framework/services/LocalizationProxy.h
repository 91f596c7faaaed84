/*
 * Forwards each call unchanged to the static LocalizationController and holds no state of its own,
 * so all proxies share one language and one listener list.
 */
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "framework/services/LocalizationController.h"

namespace tolvanne {

// Scene access to the localization facade.
class LocalizationProxy : public engine::Component {
public:
    bool TryGetTranslation(const std::string& term, std::string& translation) const {
        return LocalizationController::TryGetTranslation(term, translation);
    }
    bool TrySetLanguage(const std::string& newLanguage) const {
        return LocalizationController::TrySetLanguage(newLanguage);
    }
    std::string GetCurrentLanguage() const { return LocalizationController::GetCurrentLanguage(); }

    // The listener runs once before this returns, so it can't rely on the token during that first
    // call. Keep the token, as it is what the matching remove takes.
    engine::ListenerToken AddOnLanguageChangedListener(
        LocalizationController::LanguageListener listener) const {
        return LocalizationController::AddOnLanguageChangedListener(std::move(listener));
    }
    void RemoveOnLanguageChangedListener(engine::ListenerToken token) const {
        LocalizationController::RemoveOnLanguageChangedListener(token);
    }
    // Gives no token: removal needs the same object and method pair, and must happen before the
    // object dies.
    template <class T>
    void AddOnLanguageChangedListener(T* obj, void (T::*method)(std::string)) const {
        LocalizationController::AddOnLanguageChangedListener(obj, method);
    }
    template <class T>
    void RemoveOnLanguageChangedListener(T* obj, void (T::*method)(std::string)) const {
        LocalizationController::RemoveOnLanguageChangedListener(obj, method);
    }
};

}  // namespace tolvanne
