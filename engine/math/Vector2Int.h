/*
 * Provides a two-component integer vector that turns into a float vector wherever one is expected.
 */
#pragma once
#include "engine/math/Vector2.h"

namespace engine {

// Integer 2D vector of the engine (pixel sizes, texture coordinates).
struct Vector2Int {
    int x = 0, y = 0;
    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}

    static constexpr Vector2Int zero() { return {0, 0}; }
    static constexpr Vector2Int one() { return {1, 1}; }

    constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
    // A float factor is converted to int first, so (4, 2) * 0.5f gives (0, 0); convert to Vector2
    // before scaling by a fraction.
    constexpr Vector2Int operator*(int s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2Int&) const = default;
    constexpr operator Vector2() const { return {static_cast<float>(x), static_cast<float>(y)}; }  // NOLINT
};

}  // namespace engine
