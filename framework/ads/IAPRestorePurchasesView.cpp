/*
 * Drives a button through idle, in progress and result, then back to idle. A click subscribes to
 * the two restoration outcomes and asks the proxy to restore; whichever outcome arrives first ends
 * the subscription, shows its text and schedules the return to idle. Language changes reload the
 * texts and also put the view back to idle.
 */
#include "framework/ads/IAPRestorePurchasesView.h"

#include "engine/core/GameObject.h"
#include "framework/utilities/extensions/BehaviourExtensions.h"

namespace tolvanne {

namespace {
void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

// Subscribed at start, when the editor fields are in place.
void IAPRestorePurchasesView::Start() {
    // Each editor reference may be unset; the view then goes without that part.
    if (engine::Button* button = mainButton.get())
        clicked_ = button->onClick.Subscribe(this, &IAPRestorePurchasesView::OnClick);
    if (LocalizationProxy* localization = localizationProxy.get()) {
        languageToken_ = localization->AddOnLanguageChangedListener(
            [this](std::string language) { OnLanguageChanged(std::move(language)); });
        // Called once by hand so the label shows the current language without waiting for a
        // change.
        OnLanguageChanged(localization->GetCurrentLanguage());
    } else {
        SetDefaultState();
    }
}

void IAPRestorePurchasesView::OnDestroy() {
    clicked_.Release();
    if (LocalizationProxy* localization = localizationProxy.get(); localization && languageToken_)
        localization->RemoveOnLanguageChangedListener(languageToken_);
    // The controller's events are static and outlive this view, so its method listeners must be
    // taken off here.
    Listen(false);
}

void IAPRestorePurchasesView::OnLanguageChanged(std::string) {
    if (LocalizationProxy* localization = localizationProxy.get()) {
        localization->TryGetTranslation("UI/RESTORE_PURCHASE", restoreText);
        localization->TryGetTranslation("UI/IN_PROGRESS", inProgressText);
        localization->TryGetTranslation("UI/RESTORE_SUCCESS", successText);
        localization->TryGetTranslation("UI/FAILED", failureText);
    }
    SetDefaultState();
}

void IAPRestorePurchasesView::SetDefaultState() {
    buttonActive = true;
    Show(loadingGFX.get(), false);
    Show(endedGFX.get(), false);
    if (engine::Text* label = buttonLabel.get()) label->setText(restoreText);
}

// Removes the present pair before adding a new one, so repeated calls with true leave one listener
// per event and one result is handled once.
void IAPRestorePurchasesView::Listen(bool on) {
    IAPProxy* iap = iapProxy.get();
    if (!iap) return;
    if (subscribed_) {
        iap->RemoveOnPurchaseRestorationSucceededListener(this, &IAPRestorePurchasesView::OnRestoreSucceeded);
        iap->RemoveOnPurchaseRestorationFailedListener(this, &IAPRestorePurchasesView::OnRestoreFailed);
        subscribed_ = false;
    }
    if (on) {
        iap->AddOnPurchaseRestorationSucceededListener(this, &IAPRestorePurchasesView::OnRestoreSucceeded);
        iap->AddOnPurchaseRestorationFailedListener(this, &IAPRestorePurchasesView::OnRestoreFailed);
        subscribed_ = true;
    }
}

void IAPRestorePurchasesView::OnClick() {
    if (!buttonActive) return;
    // Subscribing and switching to the in-progress look both come before the request, so an
    // outcome raised inside RestorePurchases is heard and its text is not overwritten.
    Listen(true);
    Show(loadingGFX.get(), true);
    Show(endedGFX.get(), false);
    buttonActive = false;
    if (engine::Text* label = buttonLabel.get()) label->setText(inProgressText);
    if (IAPProxy* iap = iapProxy.get()) iap->RestorePurchases();
}

void IAPRestorePurchasesView::ShowResult(const std::string& text) {
    // Stops listening first, so a later restoration started elsewhere does not change this button.
    // Clicks stay ignored until the delayed SetDefaultState sets buttonActive again.
    Listen(false);
    if (engine::Text* label = buttonLabel.get()) label->setText(text);
    Show(loadingGFX.get(), false);
    Show(endedGFX.get(), true);
    BehaviourExtensions::InvokeDelayed(
        this, [this] { SetDefaultState(); }, STATE_RESET_DELAY);
}

void IAPRestorePurchasesView::OnRestoreSucceeded() {
    ShowResult(successText);
}

void IAPRestorePurchasesView::OnRestoreFailed() {
    ShowResult(failureText);
}

}  // namespace tolvanne
