/*
 * Shows the restart popup after an account deletion or after the success of a sign-in that was
 * requested beforehand. A request arms a success listener and keeps its token in armed_; when the
 * listener runs it removes itself, drops the token and calls Show. A success with no listener
 * armed shows nothing.
 */
#include "shell/screens/RestartTheGamePopup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "framework/save/SaveLoadManager.h"
#include "services/bridges/services/GameServicesController.h"

namespace tolvanne {

using Palvorn::GameServices::GameServicesController;

void RestartTheGamePopup::Awake() {
    MonoSingleton<RestartTheGamePopup>::Awake();
}

void RestartTheGamePopup::Start() {
    if (Instance() != this) return;
    if (CustomButton* b = exitGameButton.get())
        subscriptions_.Add(b->onClick, this, &RestartTheGamePopup::OnExitGameButtonClicked);
    // The services' events do not know scene objects: the listeners hold the popup weakly.
    requestedToken_ =
        GameServicesController::AddOnUserLogInRequested([self = engine::Ref<RestartTheGamePopup>(this)] {
            if (RestartTheGamePopup* popup = self.get()) popup->OnUserLogInRequested();
        });
    subscriptions_.Add(SaveLoadManager::OnAccountDeleted, this, &RestartTheGamePopup::OnAccountDeleted);
    started_ = true;
    // There is no hide animation, so the object goes inactive directly. The subscriptions last
    // until OnDestroy, which lets the events show the popup while it is inactive.
    gameObject()->SetActive(false);
}

void RestartTheGamePopup::OnDestroy() {
    player_.Stop();
    if (!started_) return;
    subscriptions_.Clear();
    GameServicesController::RemoveOnUserLogInRequested(requestedToken_);
    // The success event is the service's: it outlives the scene.
    for (const auto& token : armed_) GameServicesController::RemoveOnUserLogInSuccessful(*token);
    armed_.clear();
}

bool RestartTheGamePopup::IsShown() const {
    return gameObject()->activeSelf();
}

void RestartTheGamePopup::OnUserLogInRequested() {
    // The listener needs its own token to remove itself, but the token is known only once the add
    // has returned. A shared token is therefore created first and filled in afterwards.
    auto token = std::make_shared<Palvorn::EventToken>();
    // A failed sign-in leaves the listener armed: a later success still shows the popup.
    *token = GameServicesController::AddOnUserLogInSuccessful(
        [popup = engine::Ref<RestartTheGamePopup>(this), weak = std::weak_ptr<Palvorn::EventToken>(token)] {
            RestartTheGamePopup* live = popup.get();
            if (auto self = weak.lock(); live && self) live->OnLogInSuccessful(self);
        });
    // A token that tests false is not kept, so armed_ holds only listeners that can be removed
    // later.
    if (*token) armed_.push_back(std::move(token));
}

void RestartTheGamePopup::OnLogInSuccessful(const std::shared_ptr<Palvorn::EventToken>& self) {
    GameServicesController::RemoveOnUserLogInSuccessful(*self);
    // The listener's locked copy keeps the token alive through this erase.
    std::erase(armed_, self);
    engine::Debug::Log("[Settings] The requested game-services sign-in succeeded: the game must restart",
                       this);
    Show();
}

void RestartTheGamePopup::OnAccountDeleted() {
    Show();
}

void RestartTheGamePopup::Show() {
    player_.Open(gameObject(), animationProxy.get(), showAnimationData);
}

void RestartTheGamePopup::OnExitGameButtonClicked() {
    engine::Debug::Log("[Settings] Quitting for the restart", this);
    engine::Application::Quit();
}

}  // namespace tolvanne
