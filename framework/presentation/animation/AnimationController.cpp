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

std::unordered_map<int, AnimationRoutinePtr>& AnimationController::runningAnimations() {
    static std::unordered_map<int, AnimationRoutinePtr> table = [] {
        std::unordered_map<int, AnimationRoutinePtr> t;
        t.reserve(32);
        return t;
    }();
    return table;
}

void AnimationController::Awake() {
    if (AnimationController* earlier = instance.get(); earlier && earlier != this)
        engine::Object::Destroy(earlier->gameObject());
    instance = this;
}

void AnimationController::OnDestroy() {
    StopAllRoutines();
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
    auto [it, added] = runningAnimations().emplace(routine->id, routine);
    if (!added) {
        engine::Debug::LogWarning("[AnimationController::Play] Same ID was found in running animations!");
        return it->second;
    }
    controller->StartMain(routine);
    return routine;
}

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
    if (auto it = table.find(animation->id); it != table.end()) {
        StopEngineRoutines(*it->second);
        table.erase(it);
    }
    table.emplace(animation->id, animation);
    controller->StartMain(animation);
    return animation;
}

void AnimationController::ResetToAnimationStartValues(const AnimationData* animationData) {
    if (!animationData) return;
    for (const AnimationStage& stage : animationData->stages)
        for (const AnimationUnit& unit : stage.units) ApplyUnit(unit, CaptureInitialValues(unit), 0);
}

void AnimationController::StartMain(const AnimationRoutinePtr& routine) {
    // The first step runs inside StartRoutine and may already track unit routines: keep the
    // main one's place by tracking it afterwards.
    routine->Track(StartRoutine(MainRoutine(routine)));
}

void AnimationController::OnAnimationStopRequested(int id) {
    if (!instance) return;
    auto& table = runningAnimations();
    auto it = table.find(id);
    if (it == table.end()) return;
    AnimationRoutinePtr routine = it->second;
    StopEngineRoutines(*routine);
    routine->isPlaying = false;
    // A stopped animation leaves the table; Restart registers it again.
    table.erase(it);
}

void AnimationController::StopEngineRoutines(AnimationRoutine& routine) {
    AnimationController* controller = instance.get();
    if (!controller) return;
    for (const engine::RoutineHandle& h : routine.routines) controller->StopRoutine(h);
}

engine::Routine AnimationController::MainRoutine(AnimationRoutinePtr r) {
    const AnimationData& data = r->animationData;
    auto warnTimeless = [&r] {
        if (r->warnedTimelessRepeat) return;
        r->warnedTimelessRepeat = true;
        engine::Debug::LogWarning(
            "[Animation] An endless repetition takes no time; it waits one frame per repetition");
    };
    auto pausedDelta = [&r] { return r->isPaused ? 0.0f : engine::Time::deltaTime(); };

    r->isPlaying = true;
    for (float d = data.startDelay; d > 0; co_await engine::Wait::NextFrame()) d -= pausedDelta();
    data.InvokeOnAnimationStarted();

    for (;;) {
        if (data.outerLoopCount >= 0 && r->elapsedOuterLoopCount >= data.outerLoopCount) {
            auto& table = runningAnimations();
            if (auto it = table.find(r->id); it != table.end() && it->second == r) table.erase(it);
            data.InvokeOnAnimationEnded();
            r->isPlaying = false;
            co_return;
        }
        bool passWaited = false;
        for (float d = data.outerLoopDelay; d > 0; co_await engine::Wait::NextFrame()) {
            d -= pausedDelta();
            passWaited = true;
        }
        for (const AnimationStage& stage : data.stages) {
            for (;;) {
                if (stage.loopCount >= 0 && r->elapsedInnerLoopCount >= stage.loopCount) {
                    r->elapsedInnerLoopCount = 0;
                    break;
                }
                bool repetitionWaited = false;
                for (float d = stage.stageDelay; d > 0; co_await engine::Wait::NextFrame()) {
                    d -= pausedDelta();
                    repetitionWaited = true;
                }
                stage.InvokeOnAnimationStarted();
                float length = -std::numeric_limits<float>::max();
                for (const AnimationUnit& unit : stage.units)
                    length = std::max(length, unit.delay + unit.duration);
                for (const AnimationUnit& unit : stage.units) r->Track(StartRoutine(UnitRoutine(unit, r)));
                for (; length > 0; co_await engine::Wait::NextFrame()) {
                    length -= engine::Time::deltaTime();
                    repetitionWaited = true;
                }
                stage.InvokeOnAnimationEnded();
                ++r->elapsedInnerLoopCount;
                if (stage.loopCount < 0 && !repetitionWaited) {
                    warnTimeless();
                    co_await engine::Wait::NextFrame();
                }
                passWaited = passWaited || repetitionWaited;
            }
        }
        ++r->elapsedOuterLoopCount;
        if (data.outerLoopCount < 0 && !passWaited) {
            warnTimeless();
            co_await engine::Wait::NextFrame();
        }
    }
}

engine::Routine AnimationController::UnitRoutine(AnimationUnit unit, AnimationRoutinePtr r) {
    for (float d = unit.delay; d > 0; co_await engine::Wait::NextFrame()) d -= engine::Time::deltaTime();
    if (unit.duration <= 0) {
        engine::Debug::LogError("[Animation] Unit duration is 0 or less, please check settings!");
        ApplyUnit(unit, InitialValues{}, 1);
        co_return;
    }
    const InitialValues initial = CaptureInitialValues(unit);
    for (float progress = 0; progress < 1; co_await engine::Wait::NextFrame()) {
        if (!r->isPaused) progress += engine::Time::deltaTime() / unit.duration;
        ApplyUnit(unit, initial, unit.curve ? unit.curve->Evaluate(progress) : progress);
    }
    ApplyUnit(unit, initial, unit.curve ? unit.curve->Evaluate(1) : 1);
}

InitialValues AnimationController::CaptureInitialValues(const AnimationUnit& unit) {
    InitialValues v;
    if (const AnimationKind* kind = AnimationKind::Of(unit.animationTarget)) kind->capture(unit, v);
    return v;
}

void AnimationController::ApplyUnit(const AnimationUnit& u, const InitialValues& initial, float t) {
    const AnimationKind* kind = AnimationKind::Of(u.animationTarget);
    if (kind && !kind->apply(u, initial, t)) LogIncorrectParams(u.animationTarget);
}

}  // namespace tolvanne
