#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "framework/presentation/animation/AnimationUnit.h"

namespace tolvanne {

// Units that run side by side, repeated loopCount times within one pass.
struct AnimationStage {
    int loopCount = 1;       // negative: without end; 0: skipped
    float loopDuration = 0;  // an editor aid; the player reads the units instead
    float stageDelay = 0;    // before every repetition
    std::vector<AnimationUnit> units;
    engine::Event<> onAnimationStageStarted;
    engine::Event<> onAnimationStageEnded;

    void InvokeOnAnimationStarted() const {
        if (!onAnimationStageStarted.empty()) onAnimationStageStarted.Invoke();
    }
    void InvokeOnAnimationEnded() const {
        if (!onAnimationStageEnded.empty()) onAnimationStageEnded.Invoke();
    }
};

}  // namespace tolvanne
