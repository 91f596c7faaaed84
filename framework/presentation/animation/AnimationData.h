#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "framework/presentation/animation/AnimationStage.h"

namespace tolvanne {

// Motion described as data: stages run one after another, outerLoopCount passes. Playing copies
// the record with the listeners it has at that moment.
struct AnimationData {
    int outerLoopCount = 1;  // negative: without end; 0: no stage runs
    float startDelay = 0;
    float outerLoopDelay = 0;  // before every pass, the first included
    std::vector<AnimationStage> stages;
    engine::Event<> onAnimationStarted;
    engine::Event<> onAnimationEnded;
    int id = 0;

    AnimationData() = default;
    // A copy takes a new id; the listener lists are copied as they stand.
    AnimationData(const AnimationData& other);
    AnimationData& operator=(const AnimationData& other);

    void RemoveAllAnimationStartedListeners() { onAnimationStarted.RemoveAll(); }
    void RemoveAllOnAnimationStartedListeners() { onAnimationStarted.RemoveAll(); }
    void RemoveAllAnimationEndedListeners() { onAnimationEnded.RemoveAll(); }
    void RemoveAllOnAnimationEndedListeners() { onAnimationEnded.RemoveAll(); }
    void InvokeOnAnimationStarted() const {
        if (!onAnimationStarted.empty()) onAnimationStarted.Invoke();
    }
    void InvokeOnAnimationEnded() const {
        if (!onAnimationEnded.empty()) onAnimationEnded.Invoke();
    }
};

}  // namespace tolvanne
