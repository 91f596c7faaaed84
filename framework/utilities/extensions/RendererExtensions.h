#pragma once
#include "engine/core/Routine.h"

namespace engine {
class Camera;
class RectTransform;
class Slider;
}  // namespace engine

namespace tolvanne {

class RendererExtensions {
public:
    // World corners of the rectangle that land on the screen (left and bottom edges inside,
    // right and top outside).
    static int CountCornersVisibleFrom(const engine::RectTransform* rect, const engine::Camera* camera);
    static bool IsFullyVisibleFrom(const engine::RectTransform* rect, const engine::Camera* camera);
    static bool IsVisibleFrom(const engine::RectTransform* rect, const engine::Camera* camera);

    // Eases the slider to the target (clamped to its range); dumping is the share of the distance
    // left after one second: 0 jumps at once, values near 1 move slowly.
    static engine::RoutineHandle SetValueWithAnimation(engine::Slider* slider, float targetValue,
                                                       float dumping);
};

}  // namespace tolvanne
