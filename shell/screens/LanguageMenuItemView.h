#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/render/Font.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/ui/CustomButton.h"

namespace tolvanne {

// One row of the language menu: the language's name in its own script, the current-language mark
// and the button that chooses it.
class LanguageMenuItemView : public engine::Component {
public:
    using Callback = std::function<void(const std::string& language)>;

    // Editor fields.
    engine::Ref<CustomButton> selectLanguageButton;
    engine::Ref<engine::CanvasGroup> enabledCanvasGroup;  // the current-language mark
    engine::Ref<SFXProxy> sfxProxy;
    engine::AudioClipPtr clickSound;
    std::vector<engine::Ref<engine::Text>> languageNameTexts;
    engine::Ref<engine::CanvasGroup> mainCanvasGroup;

    // Run-time state.
    Callback callback;
    std::string language;

    // With a font, every name label draws with it; without one they draw with the font they had
    // before any language's font was given (a pooled row may have shown another language).
    void Initialize(std::string language, Callback callback, engine::FontPtr overriteFont);
    void SetState(const std::string& languageName, bool isCurrentLanguage);
    void OnButtonClicked();

    // The font given by the last Initialize (null: the labels' own).
    const engine::FontPtr& SpecialFont() const { return specialFont_; }
    bool CurrentMarkShown() const;
    std::string ShownName() const;

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "LanguageMenuItemView"; }

private:
    engine::Subscription clicked_;
    bool ownFontsKept_ = false;
    std::vector<engine::FontPtr> ownFonts_;
    engine::FontPtr specialFont_;
};

}  // namespace tolvanne
