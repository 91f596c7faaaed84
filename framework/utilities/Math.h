#pragma once
#include <random>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace tolvanne {

// Interpolation without clamping and the game's one shared random generator.
class Math {
public:
    // [min, max); min when the range is empty.
    static int RandomRange(int min, int max);

    static float Lerp(float x, float y, float t) { return (y - x) * t + x; }
    static engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float t) {
        return {Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t)};
    }
    static engine::Color Lerp(engine::Color a, engine::Color b, float t) {
        return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
    }

    static std::mt19937& globalRandom();
};

}  // namespace tolvanne
