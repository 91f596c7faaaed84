#pragma once
#include "engine/core/Routine.h"

namespace tolvanne {

class CustomButton;

// The press animation of the custom button.
class ButtonAnimation {
public:
    static constexpr float kPressedScale = 0.8f;
    // Snaps to 80 % of unit size and grows back to unit size in animationTimeInSeconds (keeping a
    // mirrored x), then restores the button's recorded scale.
    static engine::Routine DefaultAnimation(CustomButton* customButton, float animationTimeInSeconds);
};

}  // namespace tolvanne
