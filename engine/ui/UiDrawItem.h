#pragma once
#include <array>

#include "engine/math/Vector2.h"
#include "engine/render/Sprite.h"

namespace engine {

class Graphic;
class RectTransform;

// One graphic as prepared for a frame: screen corners (bottom-left, top-left, top-right,
// bottom-right), alpha through its canvas groups, clipping, and whether it takes raycasts.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    RectTransform* rect = nullptr;
    std::array<Vector2, 4> corners;
    RectF bounds;  // screen bounds of the corners
    float groupAlpha = 1;
    bool clipped = false;
    RectF clip;
    bool draw = true;
    bool raycast = false;
};

}  // namespace engine
