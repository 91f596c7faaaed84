#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/MonoSingleton.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"
#include "engine/ui/Text.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/input/IGoBackCommand.h"
#include "framework/services/LocalizationProxy.h"
#include "framework/ui/CustomButton.h"
#include "shell/screens/PopupAnimationPlayer.h"

namespace tolvanne {

// Asks twice before the player's account and every local datum are deleted: the first confirm
// shows the second warning, the second deletes. Cancel and the back key close it from either
// warning; the next Show starts again at the first. A scene singleton that keeps the first
// instance; closed after its start.
class RemoveAccountConfirmationPopup : public engine::MonoSingleton<RemoveAccountConfirmationPopup>,
                                       public IGoBackCommand {
public:
    static constexpr const char* FIRST_CONFIRMATION_LOC_KEY = "Settings/DELETE_ACCOUNT_FIRST_WARNING";
    static constexpr const char* FIRST_CONFIRMATION_DEFAULT_TEXT =
        "Are you sure you want to delete your account?";
    static constexpr const char* SECOND_CONFIRMATION_LOC_KEY = "Settings/DELETE_ACCOUNT_SECOND_WARNING";
    static constexpr const char* SECOND_CONFIRMATION_DEFAULT_TEXT =
        "This action will REMOVE all your items, saved progress and purchases.\n This action is "
        "IRREVERSIBLE.";

    enum class AwaitingState : std::int32_t {
        AwaitingForFirstConfirmation = 0,
        AwaitingForAccountDeletion = 1
    };

    // Editor fields.
    engine::Ref<engine::Text> warningText;
    engine::Ref<CustomButton> confirmButton;
    engine::Ref<CustomButton> cancelButton;
    engine::Ref<LocalizationProxy> localizationProxy;
    engine::Ref<AnimationProxy> animationProxy;
    engine::Ref<CommandBufferControllerProxy> commandBufferControllerProxy;
    AnimationData showAnimation;
    AnimationData hideAnimation;

    void Show();
    void Hide();
    void OnConfirmButtonClicked();
    void OnCancelButtonClicked();
    void OnGoBackInputReceived() override { Hide(); }

    AwaitingState currentAwaitingState() const { return _currentAwaitingState; }
    // True from Show until the hide animation has ended.
    bool IsShown() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "RemoveAccountConfirmationPopup"; }

private:
    void ShowWarning(const char* key, const char* defaultText);

    AwaitingState _currentAwaitingState = AwaitingState::AwaitingForFirstConfirmation;
    bool started_ = false;
    PopupAnimationPlayer player_;
    engine::Subscriptions subscriptions_;
};

}  // namespace tolvanne
