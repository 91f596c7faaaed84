/*
 * Scalar helpers for wrapping, angles, stepping and smoothing. Repeat is the base: PingPong and
 * DeltaAngle fold their input through it, and the angle functions take the shortest turn from
 * DeltaAngle. They keep no state; SmoothDamp's velocity lives with the caller, who must pass the
 * same variable each step.
 */
#include "engine/math/Mathf.h"

#include "engine/core/Engine.h"

namespace engine {

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
float Mathf::Round(float f) {
    // rint honours the default rounding mode, which is to nearest with ties to even.
    return std::rint(f);
}

float Mathf::Repeat(float t, float length) {
    if (length == 0.f) return 0.f;
    // floor rounds down, so negatives wrap upwards: Repeat(-1, 3) is 2. The clamp catches rounding
    // errors at the edges.
    return Clamp(t - std::floor(t / length) * length, 0.f, length);
}

float Mathf::PingPong(float t, float length) {
    t = Repeat(t, length * 2.f);
    // For t = 5 and length 3, Repeat gives 5 within 6, and 3 - |5 - 3| is 1.
    return length - std::fabs(t - length);
}

float Mathf::DeltaAngle(float current, float target) {
    float delta = Repeat(target - current, 360.f);
    // Gives the range (-180, 180]: from 10 to 350 is -20, not 340.
    if (delta > 180.f) delta -= 360.f;
    return delta;
}

float Mathf::LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float Mathf::MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    // The result isn't wrapped: 358 towards 10 by 5 gives 363.
    return MoveTowards(current, current + delta, maxDelta);
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.f * t * t * t + 3.f * t * t;
    return to * t + from * (1.f - t);
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    // Critically damped spring with a polynomial approximation of exp(-omega * dt).
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float goal = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    // Capping the distance limits the speed; goal keeps the real target for the overshoot test.
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never overshoot the goal.
    if ((goal - current > 0.f) == (out > goal)) {
        out = goal;
        velocity = deltaTime > 0.f ? (out - goal) / deltaTime : 0.f;
    }
    return out;
}

float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed) {
    // Without a running engine the step is zero.
    return SmoothDamp(current, target, velocity, smoothTime, maxSpeed,
                      Engine::Current() ? Time::deltaTime() : 0.f);
}

bool Mathf::Approximately(float a, float b) {
    // The tolerance grows with the larger magnitude; the Epsilon term takes over near zero.
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.f);
}

// The result stops at 2^30, even for a larger v, because another shift would overflow int.
int Mathf::NextPowerOfTwo(int v) {
    if (v <= 1) return 1;
    int p = 1;
    while (p < v && p < (1 << 30)) p <<= 1;
    return p;
}

int Mathf::ClosestPowerOfTwo(int v) {
    if (v <= 1) return 1;
    const int hi = NextPowerOfTwo(v);
    const int lo = hi >> 1;
    // A tie goes up: 5 gives 4, but 6 gives 8.
    return (v - lo) < (hi - v) ? lo : hi;
}

}  // namespace engine
