/*
 * Runs the quit popup as a small state machine driven by the empty-stack event, its two buttons
 * and the back key. Show activates the object, puts it on the back-command stack and plays the
 * show animation. Hide takes it off the stack at once, but deactivates the object only when the
 * hide animation ends. Both call StopRunning first, so at most one animation and one end listener
 * are live at a time.
 */
#include "framework/presentation/input/ExitGamePopupViewController.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"

namespace tolvanne {

void ExitGamePopupViewController::Start() {
    if (const CommandBufferControllerProxy* proxy = commandBufferControllerProxy.get())
        proxy->AddOnEmptyGoBackBufferCommandRequested(this, &ExitGamePopupViewController::Show);
    if (CustomButton* b = exitButton.get())
        subscriptions_.Add(b->onClick, this, &ExitGamePopupViewController::ExitGame);
    if (CustomButton* b = cancelButton.get())
        subscriptions_.Add(b->onClick, this, &ExitGamePopupViewController::Hide);
    // Tells OnDestroy that there are listeners to take back.
    started_ = true;
    gameObject()->SetActive(false);
}

// Runs StopRunning even if Start never ran, since Show or Hide may have been called before it and
// the end listeners capture this.
void ExitGamePopupViewController::OnDestroy() {
    StopRunning();
    if (!started_) return;
    if (const CommandBufferControllerProxy* proxy = commandBufferControllerProxy.get())
        proxy->RemoveOnEmptyGoBackBufferCommandRequested(this, &ExitGamePopupViewController::Show);
    subscriptions_.Clear();
}

// Clears the routine and both tokens, so a second call in a row finds nothing to do.
void ExitGamePopupViewController::StopRunning() {
    if (running_) running_->Stop();
    running_.reset();
    if (showEnded_) showPopupAnimationData.onAnimationEnded.Remove(showEnded_);
    if (hideEnded_) hidePopupAnimationData.onAnimationEnded.Remove(hideEnded_);
    showEnded_ = {};
    hideEnded_ = {};
}

void ExitGamePopupViewController::Show() {
    StopRunning();
    gameObject()->SetActive(true);
    if (const CommandBufferControllerProxy* proxy = commandBufferControllerProxy.get())
        proxy->AddCommand(this);
    state_ = State::Shown;
    // Added before playing: the play copies the record with the listeners it has.
    showEnded_ = showPopupAnimationData.onAnimationEnded.Add([this] {
        showPopupAnimationData.onAnimationEnded.Remove(showEnded_);
        showEnded_ = {};
        running_.reset();
    });
    if (const AnimationProxy* animations = animationProxy.get())
        running_ = animations->Play(showPopupAnimationData);
}

void ExitGamePopupViewController::Hide() {
    StopRunning();
    if (const CommandBufferControllerProxy* proxy = commandBufferControllerProxy.get())
        proxy->RemoveCommand(this);
    // Set before playing, because the end listener moves the state on to Hidden and the check
    // after Play relies on that.
    state_ = State::Hiding;
    hideEnded_ = hidePopupAnimationData.onAnimationEnded.Add([this] {
        hidePopupAnimationData.onAnimationEnded.Remove(hideEnded_);
        hideEnded_ = {};
        running_.reset();
        state_ = State::Hidden;
        gameObject()->SetActive(false);
    });
    const AnimationProxy* animations = animationProxy.get();
    if (animations) running_ = animations->Play(hidePopupAnimationData);
    // If the end listener already ran inside Play, the state is Hidden and this branch is skipped,
    // so the cleanup is not done twice.
    if (!running_ && state_ == State::Hiding) {
        // Nothing plays the hide: the popup goes at once.
        hidePopupAnimationData.onAnimationEnded.Remove(hideEnded_);
        hideEnded_ = {};
        state_ = State::Hidden;
        gameObject()->SetActive(false);
    }
}

void ExitGamePopupViewController::ExitGame() {
    engine::Application::Quit();
}

}  // namespace tolvanne
