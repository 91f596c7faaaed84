/*
 * Steps through two states that decide what the confirm button does: change the warning, or delete
 * the account and hide. Show registers the popup for back input and Hide takes it off again, while
 * player_ runs the animations and tells IsShown whether a close is under way.
 */
#include "shell/screens/RemoveAccountConfirmationPopup.h"

#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/save/SaveLoadManager.h"

namespace tolvanne {

void RemoveAccountConfirmationPopup::Awake() {
    MonoSingleton<RemoveAccountConfirmationPopup>::Awake();
}

void RemoveAccountConfirmationPopup::Start() {
    // A duplicate leaves before subscribing; started_ then stays false and OnDestroy only stops
    // the player.
    if (Instance() != this) return;
    if (CustomButton* b = confirmButton.get())
        subscriptions_.Add(b->onClick, this, &RemoveAccountConfirmationPopup::OnConfirmButtonClicked);
    if (CustomButton* b = cancelButton.get())
        subscriptions_.Add(b->onClick, this, &RemoveAccountConfirmationPopup::OnCancelButtonClicked);
    started_ = true;
    Hide();
}

void RemoveAccountConfirmationPopup::OnDestroy() {
    player_.Stop();
    if (!started_) return;
    subscriptions_.Clear();
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->RemoveCommand(this);
}

bool RemoveAccountConfirmationPopup::IsShown() const {
    return gameObject()->activeSelf() && !player_.closing();
}

void RemoveAccountConfirmationPopup::ShowWarning(const char* key, const char* defaultText) {
    std::string text;
    const LocalizationProxy* localization = localizationProxy.get();
    // The default text covers three cases: no proxy, no translation for the key, and an empty
    // translation.
    if (!localization || !localization->TryGetTranslation(key, text) || text.empty()) text = defaultText;
    if (engine::Text* label = warningText.get()) label->setText(text);
}

void RemoveAccountConfirmationPopup::Show() {
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->AddCommand(this);
    // The back key closes through Hide, which leaves the state as it was, so a popup left at the
    // second warning is reset here.
    _currentAwaitingState = AwaitingState::AwaitingForFirstConfirmation;
    ShowWarning(FIRST_CONFIRMATION_LOC_KEY, FIRST_CONFIRMATION_DEFAULT_TEXT);
    player_.Open(gameObject(), animationProxy.get(), showAnimation);
}

void RemoveAccountConfirmationPopup::OnConfirmButtonClicked() {
    // Ignores a click that arrives during the hide animation. After the deletion Hide has made
    // IsShown false, so a further click cannot delete again.
    if (!IsShown()) return;
    if (_currentAwaitingState == AwaitingState::AwaitingForFirstConfirmation) {
        ShowWarning(SECOND_CONFIRMATION_LOC_KEY, SECOND_CONFIRMATION_DEFAULT_TEXT);
        _currentAwaitingState = AwaitingState::AwaitingForAccountDeletion;
        return;
    }
    engine::Debug::Log("[Settings] The player confirmed the account deletion twice", this);
    SaveLoadManager::DeletePlayerAccount();
    Hide();
}

void RemoveAccountConfirmationPopup::OnCancelButtonClicked() {
    _currentAwaitingState = AwaitingState::AwaitingForFirstConfirmation;
    Hide();
}

void RemoveAccountConfirmationPopup::Hide() {
    if (const CommandBufferControllerProxy* commands = commandBufferControllerProxy.get())
        commands->RemoveCommand(this);
    // Close returns early on an inactive popup, so Hide may be called when it is already closed.
    player_.Close(gameObject(), animationProxy.get(), hideAnimation);
}

}  // namespace tolvanne
