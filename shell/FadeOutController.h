#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/startup/ILoadingSequenceElement.h"

namespace tolvanne {

// The full-screen fade cover above everything, and the start-up element that darkens the screen.
class FadeOutController : public engine::Component, public ILoadingSequenceElement {
public:
    // In: the cover goes from alpha 1 to 0 (the scene fades in); Out: from 0 to 1.
    enum class FadeMode : std::int32_t { In = 0, Out = 1 };

    // Editor fields.
    bool playOnAwake = false;
    bool animateOnAwake = true;
    FadeMode fadeModeOnAwake = FadeMode::In;
    engine::Ref<engine::CanvasGroup> fade;
    float defaultFadeDelay = 0;
    float defaultFadeTime = 0.5f;

    static engine::RoutineHandle fadeAnimation;
    static engine::Ref<FadeOutController> instance;

    // A fade with the default delay and time; a running fade is stopped and its action dropped.
    static void FadeIn(std::function<void()> onFadeInEnded = nullptr);
    static void FadeOut(std::function<void()> onFadeOutEnded = nullptr);
    static void FadeInInstant();
    static void FadeOutInstant();

    bool IsEssentialForGame() const override { return false; }
    // Fades out and reports success when the screen is dark. Its report outlives a fade that
    // supersedes it: it is made when the fade running then ends, so loading cannot hang on it.
    void BeginLoading(int elementID, OnElementLoadingSuccess onSuccess,
                      OnElementLoadingFailure onFailure) override;

    void Awake() override;

private:
    static void StartFade(FadeMode mode, std::function<void()> onEnded);
    void SetAlpha(float alpha);
    engine::Routine FadeRoutine(FadeMode mode, std::function<void()> onEnded);

    std::vector<std::function<void()>> loadingReports_;
};

}  // namespace tolvanne
