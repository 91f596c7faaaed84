#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// 2D affine map (the UI's view of a transform): p' = (a*x + c*y + tx, b*x + d*y + ty).
// Rotations about other axes than the view axis are flattened by projection, as the view sees them.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2D FromTRS(Vector3 t, Quaternion r, Vector3 s) {
        const Vector3 ex = r * Vector3{s.x, 0, 0};
        const Vector3 ey = r * Vector3{0, s.y, 0};
        return {ex.x, ex.y, ey.x, ey.y, t.x, t.y};
    }

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }

    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    float Determinant() const { return a * d - b * c; }
    // Degenerate maps (zero scale) invert to zero, so hit tests simply miss.
    Affine2D Inverse() const {
        const float det = Determinant();
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        const float i = 1 / det;
        return {d * i, -b * i, -c * i, a * i, (c * ty - d * tx) * i, (b * tx - a * ty) * i};
    }

    bool operator==(const Affine2D&) const = default;
};

}  // namespace engine
