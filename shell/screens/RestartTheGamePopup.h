#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MonoSingleton.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/ui/CustomButton.h"
#include "services/base/AtomicEvent.h"
#include "shell/screens/PopupAnimationPlayer.h"

namespace tolvanne {

// Tells the player the game must be restarted, after the account was deleted or after a
// game-services sign-in the player asked for has succeeded; its one button quits. It has no
// back-key command and no close button. Hidden after its start.
class RestartTheGamePopup : public engine::MonoSingleton<RestartTheGamePopup> {
public:
    // Editor fields.
    engine::Ref<CustomButton> exitGameButton;
    engine::Ref<AnimationProxy> animationProxy;
    AnimationData showAnimationData;

    void Show();
    void OnExitGameButtonClicked();
    // Each requested sign-in arms one more success listener; each removes itself when it runs.
    void OnUserLogInRequested();
    void OnAccountDeleted();

    bool IsShown() const;
    // Success listeners armed and not yet run (dumps, tests).
    std::size_t ArmedSignInListeners() const { return armed_.size(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "RestartTheGamePopup"; }

private:
    void OnLogInSuccessful(const std::shared_ptr<Palvorn::EventToken>& self);

    std::vector<std::shared_ptr<Palvorn::EventToken>> armed_;
    Palvorn::EventToken requestedToken_;
    bool started_ = false;
    PopupAnimationPlayer player_;
    engine::Subscriptions subscriptions_;
};

}  // namespace tolvanne
