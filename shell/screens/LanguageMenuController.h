#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MonoSingleton.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"
#include "engine/render/Font.h"
#include "engine/ui/RectTransform.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/input/IGoBackCommand.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/ui/CustomButton.h"
#include "shell/screens/LanguageMenuItemView.h"
#include "shell/screens/LanguageMenuPool.h"

namespace tolvanne {

// The language menu: one row per offered language under its own translated name, the current one
// marked; a row switches the game's language. A scene singleton that keeps the first instance on
// the menu's own object, which is active only while the menu is open or closing.
class LanguageMenuController : public engine::MonoSingleton<LanguageMenuController>, public IGoBackCommand {
public:
    struct LanguageData {
        std::string targetLanguage;   // the language's name in the localization asset
        std::string translationCode;  // after languagesLocalizationPrefix: the key of its display name
    };

    // The scripts whose special fonts the rows and the main fonts take, by lower-cased language.
    static std::map<std::string, int> DefaultFontFallbackMapping();
    // The index of the language's special font; -1 when the mapping has none (case is ignored).
    static int FontIndexOf(const std::map<std::string, int>& mapping, const std::string& language);

    // Editor fields.
    engine::Ref<CustomButton> exitButton;
    engine::Ref<LanguageMenuPool> languageMenuPool;
    engine::Ref<engine::RectTransform> parentContentList;
    engine::Ref<LocalizationProxy> localizationProxy;
    engine::Ref<AnimationProxy> animationProxy;
    engine::Ref<SaveLoadProxy> saveLoadProxy;
    engine::Ref<CommandBufferControllerProxy> commandBufferControllerProxy;
    AnimationData popupOn;
    AnimationData popupOff;
    std::string languagesLocalizationPrefix;
    std::vector<LanguageData> languages;
    std::vector<engine::FontPtr> fontFallbackBlack;
    std::map<std::string, int> fontFallbackMapping = DefaultFontFallbackMapping();

    // Run-time state: the rows now shown, in display order.
    std::vector<engine::Ref<LanguageMenuItemView>> languageMenuItemViews;

    static LanguageMenuController* instance() { return Instance(); }

    void OpenLanguageMenu();
    void SetLanguageOnClick(const std::string& newLanguage);
    void Exit();
    void OnGoBackInputReceived() override;

    // Open from OpenLanguageMenu until the close has ended.
    bool IsOpen() const;
    bool Closing() const { return static_cast<bool>(closing_); }

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "LanguageMenuController"; }

private:
    void Deactivate();
    void StopAnimations();

    bool started_ = false;
    engine::ListenerToken popupOffEnded_;
    AnimationRoutinePtr opening_;
    AnimationRoutinePtr closing_;
    engine::Subscriptions subscriptions_;
};

}  // namespace tolvanne
