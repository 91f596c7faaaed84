/*
 * Runs callbacks later, repeatedly or along an eased value by starting coroutines on a component.
 * The three one-shot calls quietly do nothing when the action is empty or the component is not
 * alive. InvokeRepeated and LerpValue go through StartOn instead, which logs an error for a dead
 * component and returns an empty handle. The coroutines take their callbacks by value, so these
 * live in the coroutine after the caller has returned.
 */
#include "framework/utilities/extensions/BehaviourExtensions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/diag/Debug.h"

namespace tolvanne {

using engine::Routine;
namespace Wait = engine::Wait;

namespace {

bool Usable(const engine::Behaviour* behaviour, const std::function<void()>& action) {
    return action && engine::IsAlive(behaviour);
}

// Time is subtracted before each wait, which is how the calling frame comes to count. With a delay
// of 0.05 and frames of 0.02, the rest goes 0.03, 0.01, -0.01, and the action runs in the third
// later frame.
Routine DelayRoutine(std::function<void()> action, float delay) {
    float remaining = delay;
    while (remaining > 0) {
        remaining -= engine::Time::deltaTime();
        co_await Wait::NextFrame{};
    }
    action();
}

Routine FrameDelayRoutine(std::function<void()> action, int frames) {
    int remaining = frames;
    while (remaining > 0) {
        --remaining;
        co_await Wait::NextFrame{};
    }
    action();
}

Routine FrameEndRoutine(std::function<void()> action) {
    co_await Wait::EndOfFrame{};
    action();
}

// The loop has no end of its own, so the caller needs the returned handle to stop it while the
// object stays active.
Routine RepeatRoutine(std::function<void()> action, float pause) {
    if (!action) co_return;
    for (;;) {
        action();
        co_await Wait::Seconds(pause);
    }
}

Routine LerpRoutine(float speed, float a, float b, std::function<void(float)> action,
                    std::function<void()> onEnd) {
    if (!action) co_return;
    float current = a;
    for (;;) {
        // Easing by a share of the remaining distance may never land on b, so the loop ends within
        // 0.001 of it and passes b itself. If a starts that close, action(b) and onEnd run without
        // any wait.
        if (std::fabs(current - b) <= 0.001f) {
            action(b);
            if (onEnd) onEnd();
            co_return;
        }
        action(current);
        // The clamp keeps a long frame from overshooting b. With a = 0, b = 10 and a share of 0.1,
        // the action gets 0, 1, 1.9 and so on.
        const float t = std::clamp(speed * engine::Time::deltaTime(), 0.0f, 1.0f);
        current = current + (b - current) * t;
        co_await Wait::NextFrame{};
    }
}

engine::RoutineHandle StartOn(engine::Behaviour* behaviour, Routine routine, const char* what) {
    if (!engine::IsAlive(behaviour)) {
        engine::Debug::LogError(std::string("[BehaviourExtensions] ") + what + " without a live component");
        return {};
    }
    return behaviour->StartRoutine(std::move(routine));
}

}  // namespace

void BehaviourExtensions::InvokeDelayed(engine::Behaviour* behaviour, std::function<void()> action,
                                        float delayInSeconds) {
    if (!Usable(behaviour, action)) return;
    // Without a delay the action runs inside this call, before it returns, and no routine is
    // started.
    if (delayInSeconds <= 0) {
        action();
        return;
    }
    behaviour->StartRoutine(DelayRoutine(std::move(action), delayInSeconds));
}

void BehaviourExtensions::InvokeAfterFrameCount(engine::Behaviour* behaviour, std::function<void()> action,
                                                int delayInFrames) {
    if (!Usable(behaviour, action)) return;
    if (delayInFrames <= 0) {
        action();
        return;
    }
    behaviour->StartRoutine(FrameDelayRoutine(std::move(action), delayInFrames));
}

void BehaviourExtensions::InvokeAtFrameEnd(engine::Behaviour* behaviour, std::function<void()> action) {
    if (!Usable(behaviour, action)) return;
    behaviour->StartRoutine(FrameEndRoutine(std::move(action)));
}

engine::RoutineHandle BehaviourExtensions::InvokeRepeated(engine::Behaviour* behaviour,
                                                          std::function<void()> action,
                                                          float pauseBetweenInvokes) {
    return StartOn(behaviour, RepeatRoutine(std::move(action), pauseBetweenInvokes), "InvokeRepeated");
}

engine::RoutineHandle BehaviourExtensions::LerpValue(engine::Behaviour* behaviour, float speed, float a,
                                                     float b, std::function<void(float)> action,
                                                     std::function<void()> onEnd) {
    return StartOn(behaviour, LerpRoutine(speed, a, b, std::move(action), std::move(onEnd)), "LerpValue");
}

void BehaviourExtensions::SetObjectActive(engine::Behaviour* behaviour) {
    if (engine::IsAlive(behaviour) && behaviour->gameObject()) behaviour->gameObject()->SetActive(true);
}

// Deactivating the object also stops routines started on its component, so their pending actions
// are lost.
void BehaviourExtensions::SetObjectInactive(engine::Behaviour* behaviour) {
    if (engine::IsAlive(behaviour) && behaviour->gameObject()) behaviour->gameObject()->SetActive(false);
}

}  // namespace tolvanne
