/*
 * Groups the engine's float and int helpers as static members of one struct that holds no data of
 * its own. The short helpers are defined inline, many of them forwarding to the standard math
 * library in single precision, and the longer ones are only declared. Some build on each other:
 * Lerp and InverseLerp go through Clamp01, which goes through Clamp. The trigonometric calls work
 * in radians, so an angle in degrees must be multiplied by Deg2Rad first.
 */
#pragma once
#include <cmath>
#include <limits>
#include <numbers>

namespace engine {

// Scalar helpers with the engine's conventions: Round is half to even, Sign(0) is 1,
// InverseLerp and Lerp clamp, the *Unclamped variants do not.
struct Mathf {
    // Must stay above the two conversion factors, whose initializers can only use members already
    // declared.
    static constexpr float PI = std::numbers::pi_v<float>;
    static constexpr float Deg2Rad = PI / 180.f;
    static constexpr float Rad2Deg = 180.f / PI;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
    // The smallest positive float (a denormal), as the engine defines it.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    static float Abs(float f) { return std::fabs(f); }
    static int Abs(int v) { return v < 0 ? -v : v; }
    // Comparisons with NaN are false, so the second argument is returned: Min(NaN, 1) is 1 but
    // Min(1, NaN) is NaN. Max behaves alike.
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    static float Sqrt(float f) { return std::sqrt(f); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float p) { return std::exp(p); }
    static float Log(float f) { return std::log(f); }
    static float Log10(float f) { return std::log10(f); }
    static float Sin(float f) { return std::sin(f); }
    static float Cos(float f) { return std::cos(f); }
    static float Tan(float f) { return std::tan(f); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }

    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    static float Round(float f);
    // Floors before the cast because a cast alone cuts towards zero: -1.5 gives -2 here, not -1.
    // The result must fit an int.
    static int FloorToInt(float f) { return static_cast<int>(std::floor(f)); }
    static int CeilToInt(float f) { return static_cast<int>(std::ceil(f)); }
    static int RoundToInt(float f) { return static_cast<int>(Round(f)); }
    static constexpr float Sign(float f) { return f >= 0.f ? 1.f : -1.f; }

    // Expects lo <= hi; lo is tested first, so with swapped bounds a value below lo still answers
    // lo.
    static constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static constexpr float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Equal ends answer 0 instead of dividing by zero. The ends may run downwards: InverseLerp(20,
    // 10, 15) is -5 / -10 = 0.5.
    static constexpr float InverseLerp(float a, float b, float v) {
        return a != b ? Clamp01((v - a) / (b - a)) : 0.f;
    }
    static float LerpAngle(float a, float b, float t);
    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    // Shortest signed difference from current to target, in (-180, 180].
    static float DeltaAngle(float current, float target);
    static float SmoothStep(float from, float to, float t);
    // Critically damped spring towards target; velocity is carried between calls by the caller.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    // Told apart from the overload above by its argument count: a sixth argument is the time step.
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime,
                            float maxSpeed = Infinity);
    static bool Approximately(float a, float b);

    // t wrapped into [0, length).
    static float Repeat(float t, float length);
    // t bouncing between 0 and length.
    static float PingPong(float t, float length);

    // A power of two has one bit set, and v - 1 flips it and all lower bits: 8 & 7 is 0, while 6 &
    // 5 is 4. Zero would pass the bit test, hence v > 0.
    static constexpr bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }
    static int NextPowerOfTwo(int v);
    static int ClosestPowerOfTwo(int v);
};

}  // namespace engine
