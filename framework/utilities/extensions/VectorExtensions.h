#pragma once
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace tolvanne {

class VectorExtensions {
public:
    static void Subtract(engine::Vector2 target, engine::Vector2 other, engine::Vector2& result);
    // Writes x and y only; result.z keeps its value.
    static void Subtract(engine::Vector3 target, engine::Vector3 other, engine::Vector3& result);
    // Axis-aligned rectangle centred on the origin; edges count as inside.
    static bool IsPointInRectangle(engine::Vector2 target, float rectOriginX, float rectOriginY,
                                   float halfRectWidth, float halfRectHeight);
};

}  // namespace tolvanne
