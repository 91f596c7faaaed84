/*
 * Subtracts vectors into a caller's variable and tests a point against a rectangle by projecting
 * it onto two adjacent sides.
 */
#include "framework/utilities/extensions/VectorExtensions.h"

namespace tolvanne {

using engine::Vector2;
using engine::Vector3;

namespace {
float Dot(Vector2 a, Vector2 b) {
    return a.x * b.x + a.y * b.y;
}
}  // namespace

// Inputs are copies, so result may be the same variable as target or other.
void VectorExtensions::Subtract(Vector2 target, Vector2 other, Vector2& result) {
    result.x = target.x - other.x;
    result.y = target.y - other.y;
}

void VectorExtensions::Subtract(Vector3 target, Vector3 other, Vector3& result) {
    result.x = target.x - other.x;
    result.y = target.y - other.y;
}

bool VectorExtensions::IsPointInRectangle(Vector2 target, float rectOriginX, float rectOriginY,
                                          float halfRectWidth, float halfRectHeight) {
    const Vector2 a{rectOriginX - halfRectWidth, rectOriginY - halfRectHeight};
    const Vector2 b{rectOriginX + halfRectWidth, rectOriginY - halfRectHeight};
    const Vector2 c{rectOriginX + halfRectWidth, rectOriginY + halfRectHeight};
    Vector2 ab, bc, aItemPos, bItemPos;
    Subtract(b, a, ab);
    Subtract(c, b, bc);
    Subtract(target, a, aItemPos);
    Subtract(target, b, bItemPos);
    // Inside means each projection lies between 0 and the side's squared length. For half sizes 2
    // and 1 around (0, 0), point (3, 0) gives 20 against 16, so it is outside.
    const float abp = Dot(ab, aItemPos);
    const float bcp = Dot(bc, bItemPos);
    return 0 <= abp && abp <= Dot(ab, ab) && 0 <= bcp && bcp <= Dot(bc, bc);
}

}  // namespace tolvanne
