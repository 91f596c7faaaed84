#pragma once
#include "engine/math/Vector2.h"

namespace engine {
class RectTransform;
}

namespace tolvanne {

class RectTransformExtensions {
public:
    // Changes the pivot without moving the rectangle on screen.
    static void SetPivot(engine::RectTransform* rect, engine::Vector2 pivot);
};

}  // namespace tolvanne
