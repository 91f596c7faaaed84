/*
 * Plays animation records as coroutines stepped once a frame. Play wraps a record in a routine
 * object, enters it in the shared table under its id and starts MainRoutine, which walks through
 * delays, passes and stages. The units of a stage are kept in the routine's unitRuns and stepped
 * from the same coroutine just before it waits for the next frame. A run leaves the table when it
 * ends or is stopped, and AnimationKind does the actual reading and writing of properties.
 */
#include "framework/presentation/animation/AnimationController.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/diag/Debug.h"
#include "framework/presentation/animation/AnimationKind.h"

namespace tolvanne {

namespace {

void LogIncorrectParams(AnimationTarget target) {
    engine::Debug::LogError("[AnimationController] Animation entry of type '" +
                            std::string(AnimationTargetName(target)) + "' has incorrect params!");
}

constexpr const char* kNullAnimation = "[Animation] Attempting to play null animation!";

}  // namespace

engine::Ref<AnimationController> AnimationController::instance;

// Built on first use, with room for 32 entries before it has to rehash.
std::unordered_map<int, AnimationRoutinePtr>& AnimationController::runningAnimations() {
    static std::unordered_map<int, AnimationRoutinePtr> table = [] {
        std::unordered_map<int, AnimationRoutinePtr> t;
        t.reserve(32);
        return t;
    }();
    return table;
}

void AnimationController::Awake() {
    // The newest controller wins; the earlier one goes together with its whole game object.
    if (AnimationController* earlier = instance.get(); earlier && earlier != this)
        engine::Object::Destroy(earlier->gameObject());
    instance = this;
}

void AnimationController::OnDestroy() {
    StopAllRoutines();
    // A controller replaced in Awake may get here after its successor has registered, and must not
    // clear the successor's entry.
    if (instance.get() == this) instance = nullptr;
}

AnimationRoutinePtr AnimationController::Play(const AnimationData* animationData) {
    if (!animationData) {
        engine::Debug::LogError(kNullAnimation);
        return nullptr;
    }
    AnimationController* controller = instance.get();
    if (!controller) {
        engine::Debug::LogError("[AnimationController] No animation controller in the scene");
        return nullptr;
    }
    auto routine =
        std::make_shared<AnimationRoutine>(*animationData, &AnimationController::OnAnimationStopRequested);
    routine->elapsedInnerLoopCount = 0;
    // Registered before the start because an animation that takes no time ends inside StartMain
    // and removes its own entry there; entered afterwards, it would stay in the table for good.
    auto [it, added] = runningAnimations().emplace(routine->id, routine);
    if (!added) {
        engine::Debug::LogWarning("[AnimationController::Play] Same ID was found in running animations!");
        // The new routine is dropped unstarted and the caller gets the one already running under
        // this id.
        return it->second;
    }
    controller->StartMain(routine);
    return routine;
}

// The loop counters are not reset here. If a single pass has finished, elapsedOuterLoopCount is 1,
// and unless it is set back before the call the run sends its started and ended events without
// playing a stage.
AnimationRoutinePtr AnimationController::Restart(const AnimationRoutinePtr& animation) {
    if (!animation) {
        engine::Debug::LogError(kNullAnimation);
        return nullptr;
    }
    AnimationController* controller = instance.get();
    if (!controller) {
        engine::Debug::LogError("[AnimationController] No animation controller in the scene");
        return nullptr;
    }
    auto& table = runningAnimations();
    if (auto it = table.find(animation->id); it != table.end()) table.erase(it);
    // An ended run may still be stepping its last units: they share the run's unit list.
    StopEngineRoutines(*animation);
    table.emplace(animation->id, animation);
    controller->StartMain(animation);
    return animation;
}

void AnimationController::ResetToAnimationStartValues(const AnimationData* animationData) {
    if (!animationData) return;
    // Factor 0 gives the start value without asking the curve. A unit that starts from the current
    // value gets back what was just captured, so its property stays as it is.
    for (const AnimationStage& stage : animationData->stages)
        for (const AnimationUnit& unit : stage.units) ApplyUnit(unit, CaptureInitialValues(unit), 0);
}

void AnimationController::StartMain(const AnimationRoutinePtr& routine) {
    // The first step runs inside StartRoutine and may already track unit routines: keep the
    // main one's place by tracking it afterwards.
    routine->Track(StartRoutine(MainRoutine(routine)));
}

// An id that is not in the table is ignored, so a run that has already ended keeps stepping its
// last units. Stopping sends no ended event and leaves the properties where they are.
void AnimationController::OnAnimationStopRequested(int id) {
    if (!instance) return;
    auto& table = runningAnimations();
    auto it = table.find(id);
    if (it == table.end()) return;
    // This copy keeps the routine alive after its table entry is erased.
    AnimationRoutinePtr routine = it->second;
    StopEngineRoutines(*routine);
    routine->isPlaying = false;
    // A stopped animation leaves the table; Restart registers it again.
    table.erase(it);
}

// Units have no engine routines of their own here, so stopping the main one halts them too; they
// stay listed in unitRuns until the next start clears them.
void AnimationController::StopEngineRoutines(AnimationRoutine& routine) {
    AnimationController* controller = instance.get();
    if (!controller) return;
    for (const engine::RoutineHandle& h : routine.routines) controller->StopRoutine(h);
}

// The shared pointer is taken by value so that the coroutine's own copy keeps the routine, and the
// record that data refers to, alive after the table lets go of it.
engine::Routine AnimationController::MainRoutine(AnimationRoutinePtr r) {
    const AnimationData& data = r->animationData;
    auto warnTimeless = [&r] {
        // The flag sits in the routine object, so the warning comes once for it, restarts
        // included.
        if (r->warnedTimelessRepeat) return;
        r->warnedTimelessRepeat = true;
        engine::Debug::LogWarning(
            "[Animation] An endless repetition takes no time; it waits one frame per repetition");
    };
    // A paused delay loses nothing but still passes frame by frame, which keeps units already
    // running stepped.
    auto pausedDelta = [&r] { return r->isPaused ? 0.0f : engine::Time::deltaTime(); };

    // A stopped run can leave units behind, which would otherwise go on beside the new ones.
    r->unitRuns.clear();
    r->isPlaying = true;
    // The current frame's time counts before the first wait: a delay of 0.05 with frames of 0.02
    // goes 0.03, 0.01, -0.01 and so takes three waits.
    for (float d = data.startDelay; d > 0; co_await UnitsThenNextFrame(*r)) d -= pausedDelta();
    data.InvokeOnAnimationStarted();

    for (;;) {
        // Tested before each pass, so a count of 0 sends the started and ended events with no
        // stage between them, and a negative count never ends here.
        if (data.outerLoopCount >= 0 && r->elapsedOuterLoopCount >= data.outerLoopCount) {
            auto& table = runningAnimations();
            // Erased before the ended event, so its listeners no longer find this run in the
            // table. The comparison spares a different routine registered under the same id.
            if (auto it = table.find(r->id); it != table.end() && it->second == r) table.erase(it);
            data.InvokeOnAnimationEnded();
            r->isPlaying = false;
            // Units still going finish after the end, as they would on routines of their own.
            StepDueUnits(*r);
            while (!r->unitRuns.empty()) {
                co_await engine::Wait::NextFrame();
                StepDueUnits(*r);
            }
            co_return;
        }
        bool passWaited = false;
        for (float d = data.outerLoopDelay; d > 0; co_await UnitsThenNextFrame(*r)) {
            d -= pausedDelta();
            passWaited = true;
        }
        for (const AnimationStage& stage : data.stages) {
            for (;;) {
                // One counter serves the stages in turn, so it goes back to 0 before the next
                // stage. A count of 0 skips the stage, and a negative one keeps the later stages
                // from being reached.
                if (stage.loopCount >= 0 && r->elapsedInnerLoopCount >= stage.loopCount) {
                    r->elapsedInnerLoopCount = 0;
                    break;
                }
                bool repetitionWaited = false;
                for (float d = stage.stageDelay; d > 0; co_await UnitsThenNextFrame(*r)) {
                    d -= pausedDelta();
                    repetitionWaited = true;
                }
                stage.InvokeOnAnimationStarted();
                // The stage lasts as long as its latest unit: delay 0.2 with duration 0.5 beside
                // delay 0 with duration 0.6 gives 0.7. A stage without units keeps the negative
                // start value and waits for nothing.
                float length = -std::numeric_limits<float>::max();
                for (const AnimationUnit& unit : stage.units)
                    length = std::max(length, unit.delay + unit.duration);
                for (const AnimationUnit& unit : stage.units) BeginUnit(*r, unit);
                for (; length > 0; co_await UnitsThenNextFrame(*r)) {
                    // Stage time runs on during a pause while the units' progress stands still, so
                    // units can outlast their stage and continue beside the next one.
                    length -= engine::Time::deltaTime();
                    repetitionWaited = true;
                }
                stage.InvokeOnAnimationEnded();
                ++r->elapsedInnerLoopCount;
                // An endless repetition without any wait would loop inside one frame and freeze
                // the game.
                if (stage.loopCount < 0 && !repetitionWaited) {
                    warnTimeless();
                    co_await UnitsThenNextFrame(*r);
                }
                // Lets the check after the stages know that this pass has taken at least one
                // frame.
                passWaited = passWaited || repetitionWaited;
            }
        }
        ++r->elapsedOuterLoopCount;
        if (data.outerLoopCount < 0 && !passWaited) {
            warnTimeless();
            co_await UnitsThenNextFrame(*r);
        }
    }
}

// Works on a copy of the unit, stored in the run. If the first step already finishes it, the entry
// just added is the last one, so pop_back removes the right run.
void AnimationController::BeginUnit(AnimationRoutine& r, const AnimationUnit& unit) {
    AnimationRoutine::UnitRun& run = r.unitRuns.emplace_back();
    run.unit = unit;
    run.startedFrame = engine::Time::frameCount();
    run.delayLeft = unit.delay;
    // The first step at once, as a routine's first step runs when it starts.
    if (!StepUnit(run, r.isPaused)) r.unitRuns.pop_back();
}

bool AnimationController::StepUnit(AnimationRoutine::UnitRun& run, bool paused) {
    const AnimationUnit& unit = run.unit;
    if (run.delayed) {
        // The delay runs on while paused.
        if (run.delayLeft > 0) {
            // The step that uses up the delay does not start the motion: with delay 0.1 and frames
            // of 0.04 the unit begins on its fourth step.
            run.delayLeft -= engine::Time::deltaTime();
            return true;
        }
        run.delayed = false;
        // Caught here because the duration is a divisor below. At factor 1 the result is the end
        // value, so the empty start values do not matter.
        if (unit.duration <= 0) {
            engine::Debug::LogError("[Animation] Unit duration is 0 or less, please check settings!");
            ApplyUnit(unit, InitialValues{}, 1);
            return false;
        }
        // Read after the delay, so a unit starting from the current value picks up what others did
        // to the property meanwhile.
        run.initial = CaptureInitialValues(unit);
        run.progress = 0;
    }
    // The step after the one that reached the end sets the curve's end.
    if (run.progress >= 1) {
        ApplyUnit(unit, run.initial, unit.curve ? unit.curve->Evaluate(1) : 1);
        return false;
    }
    // With duration 0.5 and frames of 0.2 progress goes 0.4, 0.8, 1.2; the fourth step then sets
    // the exact end.
    if (!paused) run.progress += engine::Time::deltaTime() / unit.duration;
    ApplyUnit(unit, run.initial, unit.curve ? unit.curve->Evaluate(run.progress) : run.progress);
    return true;
}

void AnimationController::StepDueUnits(AnimationRoutine& r) {
    // Those begun in this frame took their step when they began; the others follow the
    // animation's own step, as their routines came after its routine. Removal keeps the order.
    const int frame = engine::Time::frameCount();
    auto& runs = r.unitRuns;
    // The index stays put after an erase, because the next run has moved into that place.
    for (std::size_t i = 0; i < runs.size();) {
        if (runs[i].startedFrame >= frame || StepUnit(runs[i], r.isPaused))
            ++i;
        else
            runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Used for the waits before the end of the animation, so that running units get their step in each
// frame the main routine waits through.
engine::Wait::NextFrame AnimationController::UnitsThenNextFrame(AnimationRoutine& r) {
    StepDueUnits(r);
    return {};
}

// An unknown animation target gives default values.
InitialValues AnimationController::CaptureInitialValues(const AnimationUnit& unit) {
    InitialValues v;
    if (const AnimationKind* kind = AnimationKind::Of(unit.animationTarget)) kind->capture(unit, v);
    return v;
}

void AnimationController::ApplyUnit(const AnimationUnit& u, const InitialValues& initial, float t) {
    const AnimationKind* kind = AnimationKind::Of(u.animationTarget);
    // A kind returns false when a reference it needs is missing, so the error repeats with every
    // step of such a unit. An unknown target is passed over without a message.
    if (kind && !kind->apply(u, initial, t)) LogIncorrectParams(u.animationTarget);
}

}  // namespace tolvanne
