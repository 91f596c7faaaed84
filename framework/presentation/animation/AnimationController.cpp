#include "framework/presentation/animation/AnimationController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/diag/Debug.h"
#include "engine/math/Quaternion.h"
#include "framework/utilities/Math.h"

namespace tolvanne {

namespace {

engine::Vector3 Bezier(engine::Vector3 from, engine::Vector3 control, engine::Vector3 to, float t) {
    return Math::Lerp(Math::Lerp(from, control, t), Math::Lerp(control, to, t), t);
}

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    return d >= 360.0f ? 0.0f : d;
}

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
    using T = AnimationTarget;
    switch (unit.animationTarget) {
        case T::Position:
        case T::PositionCurve:
        case T::PositionTransform:
        case T::PositionCurveTransform:
            if (auto* t = unit.transformTarget.get()) v.initialVector3 = t->position();
            break;
        case T::LocalPosition:
            if (auto* t = unit.transformTarget.get()) v.initialVector3 = t->localPosition();
            break;
        case T::LocalScale:
            if (auto* t = unit.transformTarget.get()) v.initialVector3 = t->localScale();
            break;
        case T::AnchoredPosition:
            if (auto* rt = unit.rectTransformTarget.get()) {
                const engine::Vector2 p = rt->anchoredPosition();
                v.initialVector3 = {p.x, p.y, 0};
            }
            break;
        case T::Rotation:
            if (auto* t = unit.transformTarget.get()) {
                const engine::Vector3 e = t->rotation().eulerAngles();
                v.initialVector3 = {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)};
            }
            break;
        case T::Alpha:
            if (auto* g = unit.canvasGroupTarget.get()) v.initialFloat = g->alpha();
            break;
        case T::SliderValue:
            if (auto* s = unit.sliderTarget.get()) v.initialFloat = s->value();
            break;
        case T::ImageFill:
            // The image's own fill, whatever transform the unit names.
            if (auto* i = unit.imageToFillTarget.get()) v.initialFloat = i->fillAmount();
            break;
        case T::Color:
            if (auto* s = unit.spriteRendererTarget.get()) v.initialColor = s->color;
            break;
        case T::SizeDelta:
            if (auto* rt = unit.rectTransformTarget.get()) v.initialVector2 = rt->sizeDelta();
            break;
    }
    return v;
}

void AnimationController::ApplyUnit(const AnimationUnit& u, const InitialValues& initial, float t) {
    using T = AnimationTarget;
    const bool current = u.startFromCurrentValue;
    const engine::Vector3 from3 = current ? initial.initialVector3 : u.fromVector3;
    const float fromF = current ? initial.initialFloat : u.fromFloat;
    switch (u.animationTarget) {
        case T::Position:
        case T::LocalPosition:
        case T::Rotation:
        case T::LocalScale:
        case T::PositionCurve: {
            engine::Transform* target = u.transformTarget.get();
            if (!target) return LogIncorrectParams(u.animationTarget);
            if (u.animationTarget == T::PositionCurve) {
                target->setPosition(Bezier(from3, u.curveControlVector3, u.toVector3, t));
                return;
            }
            const engine::Vector3 v = Math::Lerp(from3, u.toVector3, t);
            if (u.animationTarget == T::Position)
                target->setPosition(v);
            else if (u.animationTarget == T::LocalPosition)
                target->setLocalPosition(v);
            else if (u.animationTarget == T::Rotation)
                target->setRotation(engine::Quaternion::Euler(v));
            else
                target->setLocalScale(v);
            return;
        }
        case T::AnchoredPosition: {
            engine::RectTransform* rt = u.rectTransformTarget.get();
            if (!rt) return LogIncorrectParams(u.animationTarget);
            const engine::Vector3 v = Math::Lerp(from3, u.toVector3, t);
            rt->setAnchoredPosition({v.x, v.y});
            return;
        }
        case T::Alpha: {
            engine::CanvasGroup* g = u.canvasGroupTarget.get();
            if (!g) return LogIncorrectParams(u.animationTarget);
            g->setAlpha(Math::Lerp(fromF, u.toFloat, t));
            return;
        }
        case T::Color: {
            engine::SpriteRenderer* s = u.spriteRendererTarget.get();
            if (!s) return LogIncorrectParams(u.animationTarget);
            s->color = Math::Lerp(current ? initial.initialColor : u.fromColor, u.toColor, t);
            return;
        }
        case T::SliderValue: {
            engine::Slider* s = u.sliderTarget.get();
            if (!s) return LogIncorrectParams(u.animationTarget);
            s->setValue(Math::Lerp(fromF, u.toFloat, t));
            return;
        }
        case T::SizeDelta: {
            engine::RectTransform* rt = u.rectTransformTarget.get();
            if (!rt) return LogIncorrectParams(u.animationTarget);
            const engine::Vector2 from2 = current ? initial.initialVector2 : u.fromVector2;
            rt->setSizeDelta({Math::Lerp(from2.x, u.toVector2.x, t), Math::Lerp(from2.y, u.toVector2.y, t)});
            return;
        }
        case T::PositionTransform: {
            engine::Transform* target = u.transformTarget.get();
            if (!target || !u.fromTransform || !u.toTransform) return LogIncorrectParams(u.animationTarget);
            const engine::Vector3 from = current ? initial.initialVector3 : u.fromTransform->position();
            target->setPosition(Math::Lerp(from, u.toTransform->position(), t));
            return;
        }
        case T::PositionCurveTransform: {
            engine::Transform* target = u.transformTarget.get();
            if (!target || !u.fromTransform || !u.curveControlTransform || !u.toTransform) return;
            const engine::Vector3 from = current ? initial.initialVector3 : u.fromTransform->position();
            target->setPosition(
                Bezier(from, u.curveControlTransform->position(), u.toTransform->position(), t));
            return;
        }
        case T::ImageFill: {
            engine::Image* image = u.imageToFillTarget.get();
            if (!image) return LogIncorrectParams(u.animationTarget);
            image->setFillAmount(Math::Lerp(fromF, u.toFloat, t));
            return;
        }
    }
}

}  // namespace tolvanne
