/*
 * Shows and hides one popup and raises events around it. Open and Close pick one of three routes:
 * disable is tested first, then alphaDrivenByAnimationData, and with neither set the canvas group
 * is switched at once. Two one-shot flags, set when the owner registers for launch, make the next
 * Open and the next Close run listeners without touching the popup. Queue and sequence calls go on
 * to PopupController, and the actions handed back to owners lead to Close, whose popupClose event
 * is raised on each of its paths.
 */
#include "shell/popups/PopupProxy.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/utilities/extensions/BehaviourExtensions.h"
#include "shell/popups/PopupController.h"

namespace tolvanne {

namespace {
// The three settings change together, since alpha 0 alone would leave an invisible popup still
// taking input. A null group is skipped.
void ShowGroup(engine::CanvasGroup* group, bool shown) {
    if (!group) return;
    group->setAlpha(shown ? 1.0f : 0.0f);
    group->setInteractable(shown);
    group->setBlocksRaycasts(shown);
}
}  // namespace

// closeAnimation has to be set before this runs, because the handler is added here or not at all.
// The handler holds a Ref, not a bare pointer, and does nothing once the proxy is gone.
void PopupProxy::Awake() {
    // The close animation ends by switching the popup off.
    if (closeAnimation)
        closeEnded_ = closePopupAnimation.onAnimationEnded.Add([self = engine::Ref<PopupProxy>(this)] {
            if (PopupProxy* p = self.get())
                if (engine::GameObject* go = p->PopupObject()) go->SetActive(false);
        });
}

void PopupProxy::OnDestroy() {
    if (closeEnded_) closePopupAnimation.onAnimationEnded.Remove(closeEnded_);
}

engine::GameObject* PopupProxy::PopupObject() const {
    if (const engine::CanvasGroup* group = popup.get()) return group->gameObject();
    return gameObject();
}

// Pre-open listeners run on every path, before the flags are tested. After a launch registration
// with an action, the first Open runs them, clears preOpenOnLaunch_ and returns without raising
// popupOpen; the second runs them again and then shows the popup, unless preOpenOnly is set.
void PopupProxy::Open() {
    ++opens_;
    preOpen.Invoke();
    if (preOpenOnly || preOpenOnLaunch_) {
        preOpenOnLaunch_ = false;
        return;
    }
    if (disable) {
        if (engine::GameObject* go = PopupObject()) go->SetActive(true);
        if (openAnimation) PlayOpenAnimation();
    } else if (alphaDrivenByAnimationData) {
        if (openAnimation) PlayOpenAnimation();
    } else {
        ShowGroup(popup.get(), true);
    }
    // Raised as soon as the animation has been started, not when it has finished.
    popupOpen.Invoke();
}

void PopupProxy::Close() {
    ++closes_;
    // preCloseOnLaunch_ still reads true while the close listeners run and is cleared after them.
    if (preCloseOnly || preCloseOnLaunch_) {
        popupClose.Invoke();
        preCloseOnLaunch_ = false;
        return;
    }
    if (disable) {
        // With a close animation the object stays active here, and the handler added in Awake
        // switches it off at the end.
        if (closeAnimation)
            PlayClose();
        else if (engine::GameObject* go = PopupObject())
            go->SetActive(false);
    } else if (alphaDrivenByAnimationData) {
        if (closeAnimation) PlayClose();
    } else {
        ShowGroup(popup.get(), false);
    }
    // On the animated routes this comes while the popup may still be fading, so a listener must
    // not take the object to be inactive.
    popupClose.Invoke();
}

void PopupProxy::OpenClose() {
    const engine::GameObject* go = PopupObject();
    if (go && go->activeSelf())
        Close();
    else
        Open();
}

void PopupProxy::PlayOpenAnimation() {
    if (const AnimationProxy* animations = animationProxy.get()) {
        // Going back to the start values first keeps a reopened popup from starting where its last
        // animation left it.
        animations->ResetToAnimationStartValues(openPopupAnimation);
        animations->Play(openPopupAnimation);
    }
}

void PopupProxy::PlayClose() {
    if (const AnimationProxy* animations = animationProxy.get()) animations->Play(closePopupAnimation);
}

// The action may outlive the proxy; the Ref then yields null and the call does nothing.
PopupProxy::CloseAction PopupProxy::MakeClose() {
    return [self = engine::Ref<PopupProxy>(this)] {
        if (PopupProxy* p = self.get()) p->Close();
    };
}

// Both flags are set before the controller gets the popup, so it never sees a half-registered one.
// With an empty action the next Open shows the popup normally, while the next Close still only
// raises its event. The listener's token is not kept, so RemoveAllPreopenListeners is the way to
// take it off.
PopupProxy::CloseAction PopupProxy::RegisterPopupOpenOnLaunch(Action open) {
    if (open) {
        preOpen.Add(std::move(open));
        preOpenOnLaunch_ = true;
    }
    preCloseOnLaunch_ = true;
    PopupController::AddPopupToShowOnLaunch(this);
    return MakeClose();
}

PopupProxy::CloseAction PopupProxy::AddToSequence(bool forcedLast) {
    PopupController::AddToSequence(this, forcedLast);
    return MakeClose();
}

void PopupProxy::StartPostLevelUpSequence() const {
    // On the controller, which stays active whatever the popup's object does this frame.
    if (PopupController* controller = PopupController::instance.get())
        BehaviourExtensions::InvokeAtFrameEnd(controller,
                                              [] { PopupController::StartPostLevelUpSequence(); });
}

void PopupProxy::ClearQueue() const {
    PopupController::ClearQueue();
}

// Without a controller no popup counts as available.
bool PopupProxy::AvaiableOnCurrentLevel(const std::string& popupName) const {
    const PopupController* controller = PopupController::instance.get();
    return controller && controller->AvaiableOnCurrentLevel(popupName);
}

engine::ListenerToken PopupProxy::AddOnPopupSequenceFinished(Action listener) const {
    return PopupController::onPopupSequenceFinished().Add(std::move(listener));
}

void PopupProxy::RemoveOnPopupSequenceFinished(engine::ListenerToken token) const {
    PopupController::onPopupSequenceFinished().Remove(token);
}

}  // namespace tolvanne
