#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace tolvanne {

class AnimationExtensions {
public:
    // Moves the scale towards target by 1 - dumping^dt each frame and snaps once within
    // 0.001 (squared); dumping near 0 is fast, near 1 slow.
    static engine::RoutineHandle ScaleAnimated(engine::Behaviour* behaviour, engine::Transform* transform,
                                               engine::Vector3 targetScale, float dumping,
                                               std::function<void()> onEnd = {});
};

}  // namespace tolvanne
