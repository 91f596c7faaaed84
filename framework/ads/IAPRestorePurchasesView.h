/*
 * Declares a view that turns one button into a restore request and its outcome, combining the
 * purchase proxy, the localization proxy and a few optional visuals.
 */
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ads/IAPProxy.h"
#include "framework/services/LocalizationProxy.h"

namespace engine {
class GameObject;
}

namespace tolvanne {

// The restore-purchases button: restore, in progress, then success or failure for two seconds.
class IAPRestorePurchasesView : public engine::Component {
public:
    static constexpr float STATE_RESET_DELAY = 2.0f;

    // Editor fields.
    engine::Ref<engine::Button> mainButton;
    engine::Ref<engine::Text> buttonLabel;
    engine::Ref<engine::GameObject> loadingGFX;
    engine::Ref<engine::GameObject> endedGFX;
    engine::Ref<IAPProxy> iapProxy;
    engine::Ref<LocalizationProxy> localizationProxy;

    // False from an accepted click until SetDefaultState; OnClick ignores clicks meanwhile.
    bool buttonActive = true;
    // These starting texts are what the view shows when no localization proxy is set.
    std::string restoreText = "Restore purchases";
    std::string inProgressText = "In progress";
    std::string successText = "Success";
    std::string failureText = "Failed";

    void OnClick();
    void OnLanguageChanged(std::string language);
    void SetDefaultState();

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "IAPRestorePurchasesView"; }

private:
    void OnRestoreSucceeded();
    void OnRestoreFailed();
    void ShowResult(const std::string& text);
    void Listen(bool on);
    engine::ListenerToken languageToken_;
    // True while both restoration listeners are attached; Listen relies on it to add and remove
    // them as a pair.
    bool subscribed_ = false;
    engine::Subscription clicked_;
};

}  // namespace tolvanne
