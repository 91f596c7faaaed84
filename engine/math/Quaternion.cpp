/*
 * Builds, combines and interpolates rotations and converts them to and from Euler angles. Degrees
 * are turned into half-angle radians on the way in, and eulerAngles turns the result back into
 * wrapped degrees. The rotation formulas assume unit length, which AngleAxis produces and
 * normalized restores.
 */
#include "engine/math/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kDeg2Rad = std::numbers::pi_v<float> / 180.f;
constexpr float kRad2Deg = 180.f / std::numbers::pi_v<float>;

// fmod keeps the sign of its input, so negatives are shifted up by a turn: -90 becomes 270, and
// 725 becomes 5.
float WrapDegrees(float d) {
    d = std::fmod(d, 360.f);
    if (d < 0) d += 360.f;
    return d;
}
}  // namespace

Quaternion Quaternion::AngleAxis(float deg, Vector3 axis) {
    const float len = axis.magnitude();
    // An axis too short to have a usable direction gives no rotation rather than a division by
    // almost zero.
    if (len < 1e-6f) return identity();
    axis = axis / len;
    const float half = deg * kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Same composition as the engine: yaw * pitch * roll.
    return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

Quaternion Quaternion::operator*(Quaternion o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Rotates without building a matrix; holds only for unit length. For 90 degrees about Y and v =
// (0, 0, 1), t is (1.414, 0, 0), t * w is (1, 0, 0) and the last cross is (0, 0, -1), giving (1,
// 0, 0).
Vector3 Quaternion::operator*(Vector3 v) const {
    const Vector3 u{x, y, z};
    const Vector3 t = Vector3::Cross(u, v) * 2.f;
    return v + t * w + Vector3::Cross(u, t);
}

Quaternion Quaternion::normalized() const {
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n < 1e-9f) return identity();
    return {x / n, y / n, z / n, w / n};
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    float d = Dot(a, b);
    // q and -q are the same rotation, so flipping b picks the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(theta) approaches zero and the weights below would lose
    // precision, so a normalized straight blend is used.
    if (d > 0.9995f) {
        return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                          a.w + (b.w - a.w) * t}
            .normalized();
    }
    const float theta = std::acos(std::min(d, 1.f));
    const float s = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / s;
    const float wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    const float d = std::min(std::fabs(Dot(a, b)), 1.f);
    // The cutoff reports angles below about 0.16 degrees as exactly 0, hiding rounding noise.
    return d > 0.999999f ? 0.f : std::acos(d) * 2.f * kRad2Deg;
}

Vector3 Quaternion::eulerAngles() const {
    // Inverse of Euler() above (Y * X * Z order).
    const float sinX = 2.f * (w * x - y * z);
    float ex, ey, ez;
    // At a pitch of 90 degrees up or down, yaw and roll turn about the same axis and can't be
    // separated. Roll is set to 0 and yaw takes both: Euler(90, 30, 10) reads back as about (90,
    // 20, 0).
    if (std::fabs(sinX) >= 0.99999f) {
        ex = std::copysign(90.f, sinX);
        ey = std::atan2(2.f * (w * y - z * x), 1.f - 2.f * (y * y + z * z)) * kRad2Deg;
        ez = 0;
    } else {
        ex = std::asin(sinX) * kRad2Deg;
        ey = std::atan2(2.f * (x * z + w * y), 1.f - 2.f * (x * x + y * y)) * kRad2Deg;
        ez = std::atan2(2.f * (x * y + w * z), 1.f - 2.f * (x * x + z * z)) * kRad2Deg;
    }
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

}  // namespace engine
