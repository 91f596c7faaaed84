#pragma once
#include <memory>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/world/SpriteRenderer.h"
#include "framework/presentation/animation/AnimationTarget.h"

namespace tolvanne {

// One property of one object moved from a start value to an end value, along an optional curve.
struct AnimationUnit {
    float duration = 0;
    float delay = 0;
    AnimationTarget animationTarget = AnimationTarget::Position;
    bool startFromCurrentValue = false;
    engine::Vector3 fromVector3, toVector3, curveControlVector3;
    engine::Vector2 fromVector2, toVector2;
    float fromFloat = 0;
    float toFloat = 0;
    engine::Color fromColor, toColor;
    engine::Ref<engine::Transform> fromTransform, toTransform, curveControlTransform, transformTarget;
    engine::Ref<engine::CanvasGroup> canvasGroupTarget;
    engine::Ref<engine::RectTransform> rectTransformTarget;
    engine::Ref<engine::SpriteRenderer> spriteRendererTarget;
    engine::Ref<engine::Slider> sliderTarget;
    engine::Ref<engine::Image> imageToFillTarget;
    // Progress to interpolation factor; none means the progress itself. Shared: curves are not
    // edited while they play.
    std::shared_ptr<const engine::AnimationCurve> curve;
};

// The values a unit captures from its target when it begins.
struct InitialValues {
    engine::Color initialColor{0, 0, 0, 0};
    engine::Vector3 initialVector3;
    engine::Vector2 initialVector2;
    float initialFloat = 0;
    int initialInt = 0;
};

}  // namespace tolvanne
