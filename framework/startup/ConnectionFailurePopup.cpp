/*
 * Keeps one popup reachable through a static instance and switches its object on and off, with a
 * spinner running while it is shown. Show and Hide are static and act on whichever popup woke
 * last; the shared visible flag turns repeated calls into no-ops. The message is translated on
 * subscribing and again at each language change.
 */
#include "framework/startup/ConnectionFailurePopup.h"

#include "engine/core/GameObject.h"
#include "framework/services/LocalizationController.h"

namespace tolvanne {

engine::Ref<ConnectionFailurePopup> ConnectionFailurePopup::instance;
bool ConnectionFailurePopup::visible = true;

void ConnectionFailurePopup::Awake() {
    if (ConnectionFailurePopup* earlier = instance.get(); earlier && earlier != this)
        engine::Object::Destroy(earlier->gameObject());
    // Must precede Hide, which works through instance and would otherwise miss this popup.
    instance = this;
    // The flag is shared across popups: a new popup's overlay starts shown whatever an earlier
    // popup left in it, so it must be hidden for real.
    visible = true;
    Hide();
    LocalizationController::AddOnLanguageChangedListener(this, &ConnectionFailurePopup::OnLanguageChanged);
}

void ConnectionFailurePopup::OnDestroy() {
    // The static event outlives the popup, so the subscription made in Awake has to end here.
    LocalizationController::RemoveOnLanguageChangedListener(this, &ConnectionFailurePopup::OnLanguageChanged);
    StopSpinner();
}

void ConnectionFailurePopup::StopSpinner() {
    if (spinner_) spinner_->Stop();
    spinner_.reset();
}

void ConnectionFailurePopup::OnLanguageChanged(std::string /*language*/) {
    engine::Text* label = messageText.get();
    if (!label || messageTerm.empty()) return;
    std::string text;
    // A term without a translation leaves the label's previous text in place.
    if (LocalizationController::TryGetTranslation(messageTerm, text)) label->setText(std::move(text));
}

void ConnectionFailurePopup::Show() {
    ConnectionFailurePopup* popup = instance.get();
    if (!popup || visible) return;
    popup->gameObject()->SetActive(true);
    popup->StopSpinner();
    // Without an animation proxy the overlay still appears, only with no spinner.
    if (const AnimationProxy* animations = popup->animationProxy.get())
        popup->spinner_ = animations->Play(popup->spinningLoadingAnimationData);
    visible = true;
}

void ConnectionFailurePopup::Hide() {
    ConnectionFailurePopup* popup = instance.get();
    if (!popup || !visible) return;
    popup->StopSpinner();
    popup->gameObject()->SetActive(false);
    visible = false;
}

}  // namespace tolvanne
