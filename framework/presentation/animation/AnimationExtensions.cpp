/*
 * Eases a transform's scale towards a target in a coroutine that runs on the given behaviour.
 */
#include "framework/presentation/animation/AnimationExtensions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "framework/utilities/Math.h"

namespace tolvanne {

namespace {

engine::Routine DampedScale(engine::Ref<engine::Transform> transform, engine::Vector3 target, float dumping,
                            std::function<void()> onEnd) {
    for (;;) {
        // Looked up again each frame, since the transform may be destroyed between frames; the
        // routine then ends without calling onEnd.
        engine::Transform* t = transform.get();
        if (!t) co_return;
        const engine::Vector3 d = t->localScale() - target;
        // Squared, so the snap comes at a distance of about 0.032.
        if (d.x * d.x + d.y * d.y + d.z * d.z <= 0.001f) {
            t->setLocalScale(target);
            if (onEnd) onEnd();
            co_return;
        }
        // The power makes the pace independent of frame rate: 0.25 with a frame of 0.5 s gives
        // 0.5, and two such frames leave a quarter of the distance, as one frame of 1 s would.
        const float k = std::clamp(1.0f - std::pow(dumping, engine::Time::deltaTime()), 0.0f, 1.0f);
        t->setLocalScale(Math::Lerp(t->localScale(), target, k));
        co_await engine::Wait::NextFrame();
    }
}

}  // namespace

engine::RoutineHandle AnimationExtensions::ScaleAnimated(engine::Behaviour* behaviour,
                                                         engine::Transform* transform,
                                                         engine::Vector3 targetScale, float dumping,
                                                         std::function<void()> onEnd) {
    if (!behaviour || !transform) return {};
    return behaviour->StartRoutine(DampedScale(transform, targetScale, dumping, std::move(onEnd)));
}

}  // namespace tolvanne
