#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"
#include "engine/ui/Slider.h"
#include "framework/startup/LoadingSequenceManager.h"

namespace tolvanne {

// Moves the loading bar one animated step each time a stage begins and fills it at the end.
class LoadingProgressView : public engine::Component {
public:
    static constexpr float DEFAULT_PROGRESS_TIME = 0.4f;

    // Editor fields.
    engine::Ref<LoadingSequenceManager> loadingSequenceManager;
    engine::Ref<engine::Slider> loadingSlider;

    float progressAfterOneStage = 0;
    engine::RoutineHandle loadingAnimation;
    bool isDone = false;
    float progressState = 0;

    void Awake() override;
    void OnDestroy() override;

private:
    void OnSequenceStarted(int stageCount);
    void OnStageBegun();
    void OnSequenceFinished();
    void StartStepAnimation();
    engine::Routine StepAnimation();

    engine::Subscriptions subscriptions_;
};

}  // namespace tolvanne
