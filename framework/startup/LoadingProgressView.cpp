#include "framework/startup/LoadingProgressView.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace tolvanne {

void LoadingProgressView::Awake() {
    if (LoadingSequenceManager* m = loadingSequenceManager.get()) {
        subscriptions_.Add(m->onLoadingSequenceStarted, this, &LoadingProgressView::OnSequenceStarted);
        subscriptions_.Add(m->onLoadingSequenceElementFinished, this, &LoadingProgressView::OnStageBegun);
        subscriptions_.Add(m->onLoadingSequenceFinished, this, &LoadingProgressView::OnSequenceFinished);
    }
}

void LoadingProgressView::OnDestroy() {
    subscriptions_.Clear();
}

void LoadingProgressView::OnSequenceStarted(int stageCount) {
    // The first four stages are quick ones; the bar's steps go to the rest.
    const int counted = stageCount - 4;
    progressAfterOneStage = counted >= 1 ? 1.f / static_cast<float>(counted) : DEFAULT_PROGRESS_TIME;
    StartStepAnimation();
}

void LoadingProgressView::OnStageBegun() {
    engine::Slider* slider = loadingSlider.get();
    if (!slider || slider->value() >= 1) return;
    StopRoutine(loadingAnimation);
    if (isDone) slider->setValue(slider->value() + (progressAfterOneStage - progressState));
    StartStepAnimation();
}

void LoadingProgressView::OnSequenceFinished() {
    // A step still running would pull the full bar back down on its next frame.
    StopRoutine(loadingAnimation);
    if (engine::Slider* slider = loadingSlider.get()) slider->setValue(1);
}

void LoadingProgressView::StartStepAnimation() {
    if (!loadingSlider) return;
    loadingAnimation = StartRoutine(StepAnimation());
}

engine::Routine LoadingProgressView::StepAnimation() {
    engine::Slider* slider = loadingSlider.get();
    const float start = slider->value();
    isDone = false;
    progressState = 0;
    float t = 0;
    while (t < 1) {
        if (!loadingSlider) co_return;
        slider->setValue(start + std::clamp(t, 0.f, 1.f) * progressAfterOneStage);
        progressState = slider->value() - start;
        t += engine::Time::deltaTime();
        co_await engine::Wait::NextFrame{};
    }
    // Stops short of the target: the next stage's start completes the step.
    isDone = true;
}

}  // namespace tolvanne
