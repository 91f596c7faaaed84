#pragma once
#include <string_view>

namespace tolvanne {

// Which property an animation unit drives.
enum class AnimationTarget {
    Position = 0,
    LocalPosition = 1,
    AnchoredPosition = 2,
    Rotation = 3,
    LocalScale = 4,
    Alpha = 5,
    Color = 6,
    PositionCurve = 7,
    SliderValue = 8,
    SizeDelta = 9,
    PositionTransform = 10,
    PositionCurveTransform = 11,
    ImageFill = 12,
};

// The enumerator's name, as logs show it; empty outside the enumeration.
std::string_view AnimationTargetName(AnimationTarget target);

}  // namespace tolvanne
