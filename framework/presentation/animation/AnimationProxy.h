/*
 * Gives components an instance through which to play, restart and reset animations; it holds no
 * state, and its calls go straight to the static functions of AnimationController.
 */
#pragma once
#include "engine/core/Component.h"
#include "framework/presentation/animation/AnimationController.h"

namespace tolvanne {

// Forwards to the scene's animation controller.
class AnimationProxy : public engine::Component {
public:
    AnimationRoutinePtr Play(const AnimationData& animationData) const {
        return AnimationController::Play(animationData);
    }
    AnimationRoutinePtr Restart(const AnimationRoutinePtr& animation) const {
        return AnimationController::Restart(animation);
    }
    void ResetToAnimationStartValues(const AnimationData& animationData) const {
        // The controller takes a pointer here, so the caller's own record is passed by address.
        AnimationController::ResetToAnimationStartValues(&animationData);
    }
    std::string typeName() const override { return "AnimationProxy"; }
};

}  // namespace tolvanne
