/*
 * Provides a three-component integer vector that converts implicitly to its float counterpart.
 */
#pragma once
#include "engine/math/Vector3.h"

namespace engine {

struct Vector3Int {
    int x = 0, y = 0, z = 0;
    constexpr Vector3Int() = default;
    constexpr Vector3Int(int x_, int y_, int z_ = 0) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3Int zero() { return {0, 0, 0}; }
    static constexpr Vector3Int one() { return {1, 1, 1}; }

    constexpr Vector3Int operator+(Vector3Int o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3Int operator-(Vector3Int o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3Int operator*(int s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vector3Int&) const = default;
    // C++ chains only one user-defined conversion, so a Vector2 needs an explicit Vector3 step in
    // between. Components beyond 16777216 in size may be rounded, as a float can't hold every
    // larger integer.
    constexpr operator Vector3() const {  // NOLINT
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }
};

}  // namespace engine
