/*
 * Animates the cover's window between zero and maxSize and raises one event when it gets there.
 * Both public calls go through Start, which stops the old routine and numbers the new one.
 */
#include "shell/screens/TransitionView.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace tolvanne {

void TransitionView::ShowTransition(float animationTimeInSeconds) {
    Start(true, animationTimeInSeconds);
}

void TransitionView::HideTransition(float animationTimeInSeconds) {
    Start(false, animationTimeInSeconds);
}

engine::Vector2 TransitionView::CurrentSize() const {
    const engine::RectTransform* rect = mainRectTransform.get();
    return rect ? rect->sizeDelta() : engine::Vector2{0, 0};
}

void TransitionView::Start(bool closing, float seconds) {
    StopRoutine(animation_);
    transitionInProgress = false;
    closing_ = closing;
    animation_ = StartRoutine(Animate(closing, seconds, ++generation_));
}

void TransitionView::SetSize(float fraction) {
    if (engine::RectTransform* rect = mainRectTransform.get()) rect->setSizeDelta(maxSize * fraction);
}

engine::Routine TransitionView::Animate(bool closing, float seconds, std::uint64_t generation) {
    transitionInProgress = true;
    float progress = 0;
    while (progress < 1) {
        // With 0.5 seconds and 0.1-second frames each pass adds 0.2. A time of zero or less
        // finishes in one pass, which also avoids the division.
        progress = seconds > 0 ? progress + engine::Time::deltaTime() / seconds : 1.f;
        float t = closing ? 1 - progress : progress;
        if (const engine::AnimationCurve* curve = animationCurve.get()) t = curve->Evaluate(t);
        SetSize(std::clamp(t, 0.f, 1.f));
        co_await engine::Wait::NextFrame{};
    }
    // Sets the exact end size, whatever the curve returns at its end, before the listeners run.
    SetSize(closing ? 0.f : 1.f);
    if (closing)
        onTransitionShown.Invoke();
    else
        onTransitionHidden.Invoke();
    // A listener that started the next animation owns the flag now.
    if (generation == generation_) transitionInProgress = false;
}

}  // namespace tolvanne
