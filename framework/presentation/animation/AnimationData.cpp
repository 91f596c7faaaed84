/*
 * Copies animation records and gives each copy a fresh random id, by which running animations are
 * told apart. No move operations are declared, so moving a record copies it and changes the id
 * too.
 */
#include "framework/presentation/animation/AnimationData.h"

#include "framework/utilities/Math.h"

namespace tolvanne {

// Fields are listed by hand here and in the assignment; a new one must join both.
AnimationData::AnimationData(const AnimationData& other)
    : outerLoopCount(other.outerLoopCount),
      startDelay(other.startDelay),
      outerLoopDelay(other.outerLoopDelay),
      stages(other.stages),
      onAnimationStarted(other.onAnimationStarted),
      onAnimationEnded(other.onAnimationEnded),
      id(Math::RandomRange(1000000000, 2147483647)) {}

AnimationData& AnimationData::operator=(const AnimationData& other) {
    // Self-assignment keeps the id.
    if (this == &other) return *this;
    outerLoopCount = other.outerLoopCount;
    startDelay = other.startDelay;
    outerLoopDelay = other.outerLoopDelay;
    stages = other.stages;
    onAnimationStarted = other.onAnimationStarted;
    onAnimationEnded = other.onAnimationEnded;
    id = Math::RandomRange(1000000000, 2147483647);
    return *this;
}

}  // namespace tolvanne
