#pragma once
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/presentation/animation/AnimationRoutine.h"

namespace tolvanne {

// Plays animation records as waiting routines, one controller per scene. The table of running
// animations is shared and outlives the controller.
class AnimationController : public engine::Component {
public:
    static engine::Ref<AnimationController> instance;
    static std::unordered_map<int, AnimationRoutinePtr>& runningAnimations();

    // A private copy of the record plays; null for a null record or without a controller.
    static AnimationRoutinePtr Play(const AnimationData* animationData);
    static AnimationRoutinePtr Play(const AnimationData& animationData) { return Play(&animationData); }
    // Runs the routine again from its kept copy and counters.
    static AnimationRoutinePtr Restart(const AnimationRoutinePtr& animation);
    // Every unit's property at its start value; nothing plays.
    static void ResetToAnimationStartValues(const AnimationData* animationData);

    // One unit's work, for the routines and for the reset.
    static InitialValues CaptureInitialValues(const AnimationUnit& unit);
    static void ApplyUnit(const AnimationUnit& unit, const InitialValues& initial, float t);

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "AnimationController"; }

private:
    static void OnAnimationStopRequested(int id);
    static void StopEngineRoutines(AnimationRoutine& routine);
    void StartMain(const AnimationRoutinePtr& routine);
    engine::Routine MainRoutine(AnimationRoutinePtr routine);
    // The units play inside the animation's routine, each step as a routine of their own took it.
    static void BeginUnit(AnimationRoutine& routine, const AnimationUnit& unit);
    static bool StepUnit(AnimationRoutine::UnitRun& run, bool paused);  // false once done
    static void StepDueUnits(AnimationRoutine& routine);
    static engine::Wait::NextFrame UnitsThenNextFrame(AnimationRoutine& routine);
};

}  // namespace tolvanne
