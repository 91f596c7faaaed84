#include "framework/presentation/animation/AnimationRoutine.h"

#include <algorithm>
#include <limits>

namespace tolvanne {

int AnimationRoutine::count = 1000000000;

AnimationRoutine::AnimationRoutine(const AnimationData& data, std::function<void(int)> onStopRequested)
    : animationData(data), onAnimationStopReqested(std::move(onStopRequested)) {
    routines.reserve(4);
    // Room for every unit of the widest stage, twice: the units of a repetition that ends while
    // the last frame of the one before is still due.
    std::size_t widest = 0;
    for (const AnimationStage& stage : animationData.stages) widest = std::max(widest, stage.units.size());
    unitRuns.reserve(2 * widest);
    // Ids stay in the positive range the counter starts in.
    count = count == std::numeric_limits<int>::max() ? 1000000001 : count + 1;
    id = count;
}

void AnimationRoutine::Stop() {
    if (onAnimationStopReqested) onAnimationStopReqested(id);
}

void AnimationRoutine::Track(engine::RoutineHandle handle) {
    constexpr std::size_t kCompactAt = 16;
    if (routines.size() >= kCompactAt && routines.size() == routines.capacity())
        routines.erase(std::remove_if(routines.begin(), routines.end(),
                                      [](const engine::RoutineHandle& h) { return !h.running(); }),
                       routines.end());
    routines.push_back(handle);
}

}  // namespace tolvanne
