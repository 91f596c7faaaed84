/*
 * Drives the alpha of one cover through fades that run as a routine on the live instance. The
 * static calls look up that instance, and StartFade stops the running routine before it starts the
 * next and stores it in the shared handle. BeginLoading queues its success report and starts a
 * fade-out; the report is made at the end of whichever fade completes.
 */
#include "shell/FadeOutController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace tolvanne {

engine::RoutineHandle FadeOutController::fadeAnimation;
engine::Ref<FadeOutController> FadeOutController::instance;

void FadeOutController::Awake() {
    if (FadeOutController* earlier = instance.get(); earlier && earlier != this)
        engine::Object::Destroy(earlier->gameObject());
    // Compared before instance is reassigned; afterwards the test could not tell a new controller
    // from a repeated Awake.
    if (instance.get() != this) fadeAnimation = {};  // a running fade belongs to the earlier controller
    instance = this;
    if (!playOnAwake) return;
    if (fadeModeOnAwake == FadeMode::Out) {
        if (animateOnAwake)
            FadeOut();
        else
            FadeOutInstant();
    } else {
        if (animateOnAwake)
            FadeIn();
        else
            FadeInInstant();
    }
}

void FadeOutController::FadeIn(std::function<void()> onFadeInEnded) {
    StartFade(FadeMode::In, std::move(onFadeInEnded));
}

void FadeOutController::FadeOut(std::function<void()> onFadeOutEnded) {
    StartFade(FadeMode::Out, std::move(onFadeOutEnded));
}

void FadeOutController::FadeInInstant() {
    if (FadeOutController* c = instance.get()) c->SetAlpha(0);
}

void FadeOutController::FadeOutInstant() {
    if (FadeOutController* c = instance.get()) c->SetAlpha(1);
}

void FadeOutController::BeginLoading(int elementID, OnElementLoadingSuccess onSuccess,
                                     OnElementLoadingFailure) {
    loadingReports_.push_back([onSuccess = std::move(onSuccess), elementID] {
        if (onSuccess) onSuccess(elementID);
    });
    FadeOut();
}

void FadeOutController::StartFade(FadeMode mode, std::function<void()> onEnded) {
    FadeOutController* c = instance.get();
    // With no live instance the request is dropped and onEnded is not called.
    if (!c) return;
    c->StopRoutine(fadeAnimation);
    fadeAnimation = c->StartRoutine(c->FadeRoutine(mode, std::move(onEnded)));
}

void FadeOutController::SetAlpha(float alpha) {
    if (engine::CanvasGroup* group = fade.get()) group->setAlpha(alpha);
}

engine::Routine FadeOutController::FadeRoutine(FadeMode mode, std::function<void()> onEnded) {
    float delay = defaultFadeDelay;
    while (delay > 0) {
        co_await engine::Wait::NextFrame{};
        delay -= engine::Time::deltaTime();
    }
    const float start = mode == FadeMode::In ? 1.f : 0.f;
    const float target = 1.f - start;
    float progress = 0;
    while (progress < 1) {
        // A fade time of zero or less jumps straight to the end, which also avoids dividing by
        // zero. With a time of 0.5 and a frame of 0.1, progress grows by 0.2, so the first fade-in
        // step sets alpha 0.8.
        progress = defaultFadeTime > 0 ? progress + engine::Time::deltaTime() / defaultFadeTime : 1.f;
        SetAlpha(std::clamp(start + (target - start) * progress, 0.f, 1.f));
        co_await engine::Wait::NextFrame{};
    }
    SetAlpha(target);
    // The loading reports wait for whichever fade ends first, this one having superseded theirs.
    auto reports = std::move(loadingReports_);
    // The list is emptied before the callbacks run, so a report queued by one of them waits for
    // the next fade.
    loadingReports_.clear();
    if (onEnded) onEnded();
    for (auto& report : reports) report();
}

}  // namespace tolvanne
