#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/input/IGoBackCommand.h"
#include "framework/ui/CustomButton.h"

namespace tolvanne {

// Asks whether to quit when the back key finds nothing to close. Hidden until then.
class ExitGamePopupViewController : public engine::Component, public IGoBackCommand {
public:
    enum class State { Hidden, Shown, Hiding };

    engine::Ref<CommandBufferControllerProxy> commandBufferControllerProxy;
    engine::Ref<AnimationProxy> animationProxy;
    engine::Ref<CustomButton> exitButton;
    engine::Ref<CustomButton> cancelButton;
    AnimationData showPopupAnimationData;
    AnimationData hidePopupAnimationData;

    void Show();
    void Hide();
    void OnGoBackInputReceived() override { Hide(); }
    State state() const { return state_; }

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "ExitGamePopupViewController"; }

private:
    void ExitGame();
    // A show cuts a running hide short and the other way round, so the object never ends up
    // hidden while the popup stands on the stack.
    void StopRunning();

    State state_ = State::Hidden;
    AnimationRoutinePtr running_;
    engine::ListenerToken showEnded_;
    engine::ListenerToken hideEnded_;
    bool started_ = false;
    engine::Subscriptions subscriptions_;
};

}  // namespace tolvanne
