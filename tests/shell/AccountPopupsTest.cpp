// The delete-account popup's two confirmations over the save manager, and the restart popup
// shown after a deletion or after a requested game-services sign-in has succeeded.
#include <memory>
#include <string>
#include <vector>

#include "services/bridges/services/GameServicesController.h"
#include "services/bridges/services/IGameServicesService.h"
#include "shell/SettingsFixture.h"
#include "shell/screens/RemoveAccountConfirmationPopup.h"
#include "shell/screens/RestartTheGamePopup.h"

namespace {

using tolvanne::RemoveAccountConfirmationPopup;
using tolvanne::RestartTheGamePopup;
using tolvanne::SaveLoadManager;
using State = RemoveAccountConfirmationPopup::AwaitingState;

// A game-services account whose sign-ins the test answers.
class FakeGameServices : public Palvorn::GameServices::IGameServicesService {
public:
    Palvorn::AtomicEvent<>& LogInSuccessful() override { return success; }
    Palvorn::AtomicEvent<>& LogInFailed() override { return failure; }
    // Only counts the request. The outcome is up to the test, which invokes success or failure
    // when it wants the answer to arrive.
    void LogIn() override { ++signIns; }
    bool IsLoggedIn() const override { return false; }
    std::string DisplayName() const override { return "player"; }
    std::string PlayerID() const override { return "g-1"; }
    bool IsInitialized() const override { return true; }
    void Initialize() override {}
    void Deinitialize() override {}

    Palvorn::AtomicEvent<> success;
    Palvorn::AtomicEvent<> failure;
    int signIns = 0;
};

// Builds both popups and the game-services controller on top of the settings fixture. The fake
// account is shared with the controller, so a test can raise its events and count their listeners
// directly.
class AccountPopupsTest : public settingstest::SettingsFixture {
protected:
    AccountPopupsTest() {
        auto* services = engine::GameObject::Create("GameServicesController");
        gameServices = services->AddComponent<Palvorn::GameServices::GameServicesController>();
        // Set before the modules are loaded, so the controller works with the fake from then on.
        gameServices->gameServicesService = service;

        // The batch holds back the lifecycle callbacks until both popups have their buttons,
        // proxies and animations; otherwise they would start with null fields.
        e.BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("RemoveAccountConfirmationPopup");
        go->AddComponent<engine::RectTransform>();
        popup = go->AddComponent<RemoveAccountConfirmationPopup>();
        popup->warningText = Text(go, "WarningText");
        popup->confirmButton = Button(go, "ConfirmButton");
        popup->cancelButton = Button(go, "CancelButton");
        popup->localizationProxy = go->AddComponent<tolvanne::LocalizationProxy>();
        popup->animationProxy = animationProxy;
        popup->commandBufferControllerProxy = commandsProxy;
        // The hide animation takes 0.1 seconds, so the 0.3 seconds that the tests let pass are
        // enough for the popup to become inactive.
        popup->showAnimation = Scale(go, 0.1f);
        popup->hideAnimation = Scale(go, 0.1f);

        auto* restartObject = engine::GameObject::Create("RestartTheGamePopup");
        restartObject->AddComponent<engine::RectTransform>();
        restart = restartObject->AddComponent<RestartTheGamePopup>();
        restart->exitGameButton = Button(restartObject, "ExitGameButton");
        restart->animationProxy = animationProxy;
        restart->showAnimationData = Scale(restartObject, 0.1f);
        e.EndLifecycleBatch();
        LoadModules();
        // The event is static and outlives this fixture, while the listener captures the fixture,
        // so its token is kept as a member.
        deleted = SaveLoadManager::OnAccountDeleted.Add([this] { ++deletions; });
    }

    // Raises the click event directly, without going through pointer input.
    void Confirm() { popup->confirmButton->onClick.Invoke(); }
    void Cancel() { popup->cancelButton->onClick.Invoke(); }
    std::string Warning() const { return popup->warningText->text(); }

    std::shared_ptr<FakeGameServices> service = std::make_shared<FakeGameServices>();
    Palvorn::GameServices::GameServicesController* gameServices = nullptr;
    RemoveAccountConfirmationPopup* popup = nullptr;
    RestartTheGamePopup* restart = nullptr;
    engine::ListenerToken deleted;
    int deletions = 0;
};

// Follows the whole path: the first confirmation only changes the warning, the second deletes the
// account, clears the stored preferences, blocks saving and swaps this popup for the restart
// popup.
TEST_F(AccountPopupsTest, BothStartClosedAndConfirmingTwiceDeletesTheAccountAndShowsTheRestartPopup) {
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_FALSE(restart->gameObject()->activeSelf());
    // Puts one entry into the preferences, so that finding them empty later proves the deletion
    // cleared them.
    engine::PlayerPrefs::SetInt("consent_status_Analytics", 1);
    popup->Show();
    EXPECT_EQ(popup->currentAwaitingState(), State::AwaitingForFirstConfirmation);
    EXPECT_EQ(Warning(), RemoveAccountConfirmationPopup::FIRST_CONFIRMATION_DEFAULT_TEXT);
    // While open, the popup has one command on the stack, which is what the back key undoes.
    EXPECT_EQ(stack->CommandNames(), std::vector<std::string>{"RemoveAccountConfirmationPopup"});
    Confirm();
    EXPECT_EQ(popup->currentAwaitingState(), State::AwaitingForAccountDeletion);
    EXPECT_EQ(Warning(), RemoveAccountConfirmationPopup::SECOND_CONFIRMATION_DEFAULT_TEXT);
    // Nothing may be deleted after a single confirmation.
    EXPECT_EQ(deletions, 0);
    Confirm();
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(engine::PlayerPrefs::Keys().empty());
    EXPECT_TRUE(SaveLoadManager::SavingBlocked());
    EXPECT_TRUE(restart->IsShown());  // at once
    EXPECT_FALSE(popup->IsShown());
    // The restart popup has no back-key command; nothing more is saved.
    EXPECT_TRUE(stack->CommandNames().empty());
    // Deleting may itself have reached the provider, so later uploads are compared with this count
    // and not with zero.
    const auto uploads = provider->saves.size();
    SaveLoadManager::SaveLocal();
    SaveLoadManager::SaveCloud();
    // Leaves time for a delayed save to run. A save that got through would recreate preferences or
    // add an upload.
    Seconds(6);
    EXPECT_EQ(provider->saves.size(), uploads);
    EXPECT_TRUE(engine::PlayerPrefs::Keys().empty());
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    // With no command on the stack the back key neither closes the restart popup nor quits the
    // game; the exit button is the only way on that the test finds.
    Back();
    EXPECT_TRUE(restart->IsShown());
    EXPECT_FALSE(e.quitRequested());
    restart->exitGameButton->onClick.Invoke();
    EXPECT_TRUE(e.quitRequested());
}

// The two warnings share one popup and one state, so a popup closed at the second warning must not
// reopen there. Otherwise a single click after reopening would delete the account.
TEST_F(AccountPopupsTest, CancelOrTheBackKeyClosesFromEitherWarningAndTheNextShowStartsAgain) {
    popup->Show();
    Confirm();
    Cancel();  // from the second warning
    // The state goes back at once, before the hide animation has ended and the object is inactive.
    EXPECT_EQ(popup->currentAwaitingState(), State::AwaitingForFirstConfirmation);
    Seconds(0.3);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    popup->Show();
    EXPECT_EQ(Warning(), RemoveAccountConfirmationPopup::FIRST_CONFIRMATION_DEFAULT_TEXT);
    Confirm();
    EXPECT_EQ(Warning(), RemoveAccountConfirmationPopup::SECOND_CONFIRMATION_DEFAULT_TEXT);
    Back();  // on the second warning
    Seconds(0.3);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    // Closing has also removed the command, so another back key press would not reach this popup.
    EXPECT_TRUE(stack->CommandNames().empty());
    popup->Show();
    EXPECT_EQ(popup->currentAwaitingState(), State::AwaitingForFirstConfirmation);
    Back();  // on the first warning
    Seconds(0.3);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_EQ(deletions, 0);
    EXPECT_FALSE(restart->IsShown());
    EXPECT_FALSE(SaveLoadManager::SavingBlocked());
}

// A listener is armed per requested sign-in and not per outcome. Two requests arm two, a failure
// leaves both in place for a later success, and one success runs and removes both.
TEST_F(AccountPopupsTest, EachRequestedSignInArmsOneListenerAndASuccessRunsThemAll) {
    // The event may already have listeners of others, so the test compares with this count.
    const auto baseline = service->success.count();
    // With nothing armed, a success that the player did not request must not ask for a restart.
    service->success.Invoke();  // a sign-in nobody asked for
    EXPECT_FALSE(restart->IsShown());
    Palvorn::GameServices::GameServicesController::LogInUser();
    Palvorn::GameServices::GameServicesController::LogInUser();
    EXPECT_EQ(service->signIns, 2);
    EXPECT_EQ(restart->ArmedSignInListeners(), 2u);
    service->failure.Invoke();  // a failure leaves them armed
    EXPECT_FALSE(restart->IsShown());
    EXPECT_EQ(restart->ArmedSignInListeners(), 2u);
    service->success.Invoke();
    EXPECT_TRUE(restart->IsShown());
    EXPECT_EQ(restart->ArmedSignInListeners(), 0u);
    // The armed listeners are gone from the event itself, not merely from the popup's own count.
    EXPECT_EQ(service->success.count(), baseline);
    // The restart popup was shown by the sign-in path alone.
    EXPECT_EQ(deletions, 0);
}

// Both event sources outlive the popup. A listener left behind would call into a destroyed object,
// so after the destruction each event is raised once more.
TEST_F(AccountPopupsTest, ADestroyedRestartPopupLeavesTheServicesEvents) {
    const auto baseline = service->success.count();
    Palvorn::GameServices::GameServicesController::LogInUser();
    // Proves that a listener was really armed; without it the check after the destruction would
    // pass for nothing.
    ASSERT_EQ(service->success.count(), baseline + 1);
    engine::Object::DestroyImmediate(restart->gameObject());
    EXPECT_EQ(service->success.count(), baseline);
    service->success.Invoke();
    SaveLoadManager::OnAccountDeleted.Invoke();
    // A new request must not arm anything either, now that the popup is gone.
    Palvorn::GameServices::GameServicesController::LogInUser();
    EXPECT_EQ(service->success.count(), baseline);
}

}  // namespace
