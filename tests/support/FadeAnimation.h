#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationStage.h"
#include "framework/presentation/animation/AnimationUnit.h"

namespace testsupport {

// One stage fading a canvas group's alpha, as popup tests give their open and close animations.
inline tolvanne::AnimationData FadeAnimation(engine::CanvasGroup* group, float from, float to,
                                             float seconds) {
    tolvanne::AnimationUnit fade;
    fade.animationTarget = tolvanne::AnimationTarget::Alpha;
    fade.canvasGroupTarget = group;
    fade.duration = seconds;
    fade.fromFloat = from;
    fade.toFloat = to;
    tolvanne::AnimationStage stage;
    stage.units = {fade};
    tolvanne::AnimationData data;
    data.stages = {stage};
    return data;
}

}  // namespace testsupport
