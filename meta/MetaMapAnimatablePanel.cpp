/*
 * Shows and hides a panel by playing animations and switches its canvas group from their events.
 * Show and Hide stop both animations before starting one. The group becomes visible when the show
 * animation starts and invisible when the hide animation ends, so the panel stays drawn while it
 * animates.
 */
#include "meta/MetaMapAnimatablePanel.h"

#include "engine/ui/CanvasGroup.h"
#include "framework/presentation/animation/AnimationProxy.h"

namespace tolvanne {

void MetaMapAnimatablePanel::Awake() {
    showStarted_ =
        showAnimationData.onAnimationStarted.Subscribe(this, &MetaMapAnimatablePanel::OnShowStarted);
    hideEnded_ = hideAnimationData.onAnimationEnded.Subscribe(this, &MetaMapAnimatablePanel::OnHideEnded);
}

void MetaMapAnimatablePanel::OnDestroy() {
    showStarted_.Release();
    hideEnded_.Release();
}

void MetaMapAnimatablePanel::OnShowStarted() {
    if (engine::CanvasGroup* group = canvasGroup.get()) {
        group->setAlpha(1);
        group->setBlocksRaycasts(true);
    }
}

void MetaMapAnimatablePanel::OnHideEnded() {
    if (engine::CanvasGroup* group = canvasGroup.get()) {
        group->setAlpha(0);
        group->setBlocksRaycasts(false);
    }
}

void MetaMapAnimatablePanel::StopBoth() {
    if (showAnimation) showAnimation->Stop();
    if (hideAnimation) hideAnimation->Stop();
}

void MetaMapAnimatablePanel::Show() {
    StopBoth();
    const AnimationProxy* proxy = animationProxy.get();
    // Without a proxy nothing plays and the handle is cleared, so a later StopBoth skips it.
    showAnimation = proxy ? proxy->Play(showAnimationData) : nullptr;
}

void MetaMapAnimatablePanel::Hide() {
    StopBoth();
    const AnimationProxy* proxy = animationProxy.get();
    hideAnimation = proxy ? proxy->Play(hideAnimationData) : nullptr;
}

// Opacity is left alone. A show animation that starts later turns raycasts back on but leaves the
// group non-interactable until UnlockObject.
void MetaMapAnimatablePanel::LockObject() {
    if (engine::CanvasGroup* group = canvasGroup.get()) {
        group->setBlocksRaycasts(false);
        group->setInteractable(false);
    }
}

void MetaMapAnimatablePanel::UnlockObject() {
    if (engine::CanvasGroup* group = canvasGroup.get()) {
        group->setBlocksRaycasts(true);
        group->setInteractable(true);
    }
}

}  // namespace tolvanne
