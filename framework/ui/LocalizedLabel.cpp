/*
 * Keeps a text showing the translation of a term. Attach sets up the component and subscribes it,
 * and from then on every language change leads back to Refresh, which looks the term up again.
 */
#include "framework/ui/LocalizedLabel.h"

#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/services/LocalizationController.h"

namespace tolvanne {

LocalizedLabel* LocalizedLabel::Attach(engine::Text* text, std::string term, std::string fallback) {
    if (!text) return nullptr;
    // An existing component is reused, so attaching again replaces the term and fallback instead
    // of adding a second writer to the same text.
    auto* localized = text->GetComponent<LocalizedLabel>();
    if (!localized) localized = text->gameObject()->AddComponent<LocalizedLabel>();
    localized->label = text;
    localized->term = std::move(term);
    localized->fallback = std::move(fallback);
    // Subscribes once; a repeated Attach would otherwise refresh twice per change.
    if (!localized->languageChanged_)
        localized->languageChanged_ = LocalizationController::onLanguageChanged.Subscribe(
            localized, &LocalizedLabel::OnLanguageChanged);
    localized->Refresh();
    return localized;
}

// The argument isn't needed, as Refresh queries the controller itself.
void LocalizedLabel::OnLanguageChanged(std::string /*language*/) {
    Refresh();
}

void LocalizedLabel::Refresh() {
    engine::Text* text = label.get();
    // A component added but not yet filled in has no term, so an early OnEnable does nothing.
    if (!text || term.empty()) return;
    std::string translation;
    if (LocalizationController::TryGetTranslation(term, translation)) {
        text->setText(std::move(translation));
        return;
    }
    engine::Debug::LogWarning(
        "[Localization] No translation of '" + term + "' in " + LocalizationController::GetCurrentLanguage() +
            (fallback.empty() ? "; the label keeps its text" : "; showing '" + fallback + "'"),
        this);
    if (!fallback.empty()) text->setText(fallback);
}

}  // namespace tolvanne
