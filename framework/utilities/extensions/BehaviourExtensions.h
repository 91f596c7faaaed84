#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace tolvanne {

// Routines that run an action later on a component. A routine stops with its component's
// object (deactivated or destroyed) and whatever it had not yet done is not done.
class BehaviourExtensions {
public:
    // The calling frame counts: the action runs in the first later frame by which the summed
    // scaled frame durations, the calling frame's included, have reached the delay.
    static void InvokeDelayed(engine::Behaviour* behaviour, std::function<void()> action,
                              float delayInSeconds);
    // With n frames the action runs n frames after the calling one.
    static void InvokeAfterFrameCount(engine::Behaviour* behaviour, std::function<void()> action,
                                      int delayInFrames);
    // At the end of the current frame, after drawing.
    static void InvokeAtFrameEnd(engine::Behaviour* behaviour, std::function<void()> action);
    // At once, then every pauseBetweenInvokes game seconds until stopped.
    static engine::RoutineHandle InvokeRepeated(engine::Behaviour* behaviour, std::function<void()> action,
                                                float pauseBetweenInvokes);
    // Eases from a to b by speed x frame time of the remaining distance each frame; the last
    // call gets b exactly, then onEnd.
    static engine::RoutineHandle LerpValue(engine::Behaviour* behaviour, float speed, float a, float b,
                                           std::function<void(float)> action,
                                           std::function<void()> onEnd = {});

    static void SetObjectActive(engine::Behaviour* behaviour);
    static void SetObjectInactive(engine::Behaviour* behaviour);
};

}  // namespace tolvanne
