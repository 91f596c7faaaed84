/*
 * Keeps the fallback lists of the black and bold fonts in step with the current language, from
 * Awake until destruction. FontUpdate turns the language into an index and ListOf turns that index
 * into a list of one font; a language without an index gets fontFallbackNone.
 */
#include "shell/screens/LanguageInitController.h"

#include "engine/diag/Debug.h"
#include "framework/services/LocalizationController.h"
#include "shell/screens/LanguageMenuController.h"

namespace tolvanne {

LanguageInitController::LanguageInitController()
    : fontFallbackMapping(LanguageMenuController::DefaultFontFallbackMapping()) {}

void LanguageInitController::Awake() {
    // Applied directly first, since the subscription reports only later changes.
    FontUpdate(LocalizationController::GetCurrentLanguage());
    languageChanged_ =
        LocalizationController::onLanguageChanged.Subscribe(this, &LanguageInitController::FontUpdate);
}

void LanguageInitController::OnDestroy() {
    languageChanged_.Release();
}

// A bad index or an empty slot gives an empty list and a warning: with three fonts, index 3
// returns {}.
std::vector<engine::FontPtr> LanguageInitController::ListOf(const std::vector<engine::FontPtr>& fonts,
                                                            int index) {
    if (index < 0 || static_cast<size_t>(index) >= fonts.size() || !fonts[static_cast<size_t>(index)]) {
        engine::Debug::LogWarning("[LanguageMenuController] No fallback font " + std::to_string(index));
        return {};
    }
    return {fonts[static_cast<size_t>(index)]};
}

void LanguageInitController::FontUpdate(std::string language) {
    // One index serves both lists, so fontFallbackBlack and fontFallbackBold must keep the same
    // order.
    const int k = LanguageMenuController::FontIndexOf(fontFallbackMapping, language);
    if (k >= 0) {
        engine::Debug::Log("[LanguageMenuController] Font update!", this);
        if (fontBlack) fontBlack->fallbacks = ListOf(fontFallbackBlack, k);
        if (fontBold) fontBold->fallbacks = ListOf(fontFallbackBold, k);
        return;
    }
    if (fontBlack) fontBlack->fallbacks = fontFallbackNone;
    if (fontBold) fontBold->fallbacks = fontFallbackNone;
}

}  // namespace tolvanne
