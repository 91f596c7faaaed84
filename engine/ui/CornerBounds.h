#pragma once
#include <algorithm>
#include <span>

#include "engine/math/Vector2.h"
#include "engine/render/Sprite.h"

namespace engine {

// The axis-aligned bounds of a quad's corners, in whatever order and space they come.
struct CornerBounds {
    Vector2 min;
    Vector2 max;

    static CornerBounds Of(std::span<const Vector2> corners) {
        CornerBounds b;
        if (corners.empty()) return b;
        b.min = b.max = corners.front();
        for (const Vector2& p : corners) {
            b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
            b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
        }
        return b;
    }
    RectF rect() const { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
};

}  // namespace engine
