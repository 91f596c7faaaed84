/*
 * Fills one language row and reports its click. Initialize stores the language and callback and
 * picks the fonts, SetState writes the displayed name and the mark, and a click hands the language
 * to the callback before the sound plays. The click is subscribed once in Start, so a pooled row
 * serves each later language without subscribing again.
 */
#include "shell/screens/LanguageMenuItemView.h"

#include <utility>

#include "framework/utilities/extensions/Ext.h"

namespace tolvanne {

void LanguageMenuItemView::Start() {
    if (CustomButton* button = selectLanguageButton.get())
        clicked_ = button->onClick.Subscribe(this, &LanguageMenuItemView::OnButtonClicked);
}

void LanguageMenuItemView::OnDestroy() {
    clicked_.Release();
}

void LanguageMenuItemView::Initialize(std::string newLanguage, Callback newCallback,
                                      engine::FontPtr overriteFont) {
    language = std::move(newLanguage);
    callback = std::move(newCallback);
    // Saved once per row: by a later Initialize the labels may carry a special font, and saving
    // that would lose their own.
    if (!ownFontsKept_) {
        ownFonts_.clear();
        // A missing label still takes a null slot, so index i means the same label in both lists.
        for (const auto& label : languageNameTexts) ownFonts_.push_back(label ? label->font() : nullptr);
        ownFontsKept_ = true;
    }
    specialFont_ = std::move(overriteFont);
    for (size_t i = 0; i < languageNameTexts.size(); ++i)
        if (engine::Text* label = languageNameTexts[i].get())
            label->setFont(specialFont_ ? specialFont_
                                        : (i < ownFonts_.size() ? ownFonts_[i] : label->font()));
}

void LanguageMenuItemView::SetState(const std::string& languageName, bool isCurrentLanguage) {
    for (const auto& label : languageNameTexts)
        if (label) label->setText(languageName);
    Ext::SetVisibility(enabledCanvasGroup.get(), isCurrentLanguage);
}

void LanguageMenuItemView::OnButtonClicked() {
    if (callback) {
        // The menu rebuilds its rows from the callback: this row's state may change under it.
        const Callback call = callback;
        const std::string chosen = language;
        call(chosen);
    }
    if (const SFXProxy* sound = sfxProxy.get()) sound->PlaySoundEffect(clickSound);
}

bool LanguageMenuItemView::CurrentMarkShown() const {
    const engine::CanvasGroup* mark = enabledCanvasGroup.get();
    return mark && mark->alpha() > 0;
}

std::string LanguageMenuItemView::ShownName() const {
    for (const auto& label : languageNameTexts)
        if (label) return label->text();
    return {};
}

}  // namespace tolvanne
