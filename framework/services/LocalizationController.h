#pragma once
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "framework/services/ILocalizationProvider.h"

namespace tolvanne {

// Every translated text is fetched by term through here.
class LocalizationController {
public:
    using LanguageListener = std::function<void(std::string language)>;

    static engine::Event<std::string> onLanguageChanged;
    // The player's choice in the preference store, so the next start begins in it.
    static constexpr const char* kStoredLanguageKey = "tolvanne_language";

    // Makes the stored language current (once, when the provider is made, before any text is
    // read). An unknown stored name logs a warning and leaves the device's language. True when
    // the stored language became current.
    static bool RestoreStoredLanguage();

    // Created on first use.
    static ILocalizationProvider& provider();

    static bool TryGetTranslation(const std::string& term, std::string& translation);
    // Raises onLanguageChanged with the name asked for, only when the provider took it, and
    // stores the choice.
    static bool TrySetLanguage(const std::string& newLanguage);
    static std::string GetCurrentLanguage();

    // Subscribes, then calls the listener at once with the current language.
    static engine::ListenerToken AddOnLanguageChangedListener(LanguageListener listener);
    static void RemoveOnLanguageChangedListener(engine::ListenerToken token);
    template <class T>
    static void AddOnLanguageChangedListener(T* obj, void (T::*method)(std::string)) {
        onLanguageChanged.Add(obj, method);
        (obj->*method)(GetCurrentLanguage());
    }
    template <class T>
    static void RemoveOnLanguageChangedListener(T* obj, void (T::*method)(std::string)) {
        onLanguageChanged.Remove(obj, method);
    }
};

}  // namespace tolvanne
