#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Routine.h"
#include "framework/presentation/animation/AnimationData.h"

namespace tolvanne {

// The handle of one playing animation: its own copy of the record, its counters and the engine
// routines started for it.
class AnimationRoutine {
public:
    static int count;  // the last id given out

    std::vector<engine::RoutineHandle> routines;
    AnimationData animationData;
    int elapsedOuterLoopCount = 0;
    int elapsedInnerLoopCount = 0;
    bool isPaused = false;
    bool isPlaying = false;
    int id = 0;
    std::function<void(int)> onAnimationStopReqested;

    AnimationRoutine(const AnimationData& data, std::function<void(int)> onStopRequested);

    int ID() const { return id; }
    bool IsPaused() const { return isPaused; }
    void Pause() { isPaused = true; }
    void Unpause() { isPaused = false; }
    void Stop();

    // Keeps the handle; finished ones are dropped now and then, so an endless animation does not
    // grow the list with every repetition.
    void Track(engine::RoutineHandle handle);

    // One unit being played: the animation's routine steps it once a frame, so a repetition
    // starts no routine of its own and, with the room kept, allocates nothing.
    struct UnitRun {
        AnimationUnit unit;
        int startedFrame = 0;
        float delayLeft = 0;
        bool delayed = true;  // still in its delay
        float progress = 0;
        InitialValues initial;
    };
    // In the order they began; a unit may outlive its repetition by a frame (or while paused).
    std::vector<UnitRun> unitRuns;

    bool warnedTimelessRepeat = false;
};
using AnimationRoutinePtr = std::shared_ptr<AnimationRoutine>;

}  // namespace tolvanne
