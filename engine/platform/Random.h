#pragma once
#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// A pseudo-random generator in the manner of the engine's: xorshift128 over four 32-bit state
// words, filled from a 32-bit seed by SplitMix64 (so near seeds give unrelated sequences).
// Deterministic for a seed on every platform; the sequences are this engine's own and are not
// meant to match any other engine's bit for bit.
//
//   Range(int min, int max)     uniform integer in [min, max) (exactly uniform: rejection
//                               sampling); min >= max returns min.
//   Range(float min, float max) uniform float with both ends included; min > max gives a value
//                               in [max, min]; min == max returns min.
//   value()                     uniform float in [0, 1], both ends included (23 random bits).
//   insideUnitCircle()          uniform point inside or on the unit circle (rejection sampling).
// Each call takes one or more draws; a degenerate range (min >= max, or equal float ends) takes
// none. Generator objects are independent of each other and of the global one.
class RandomGenerator {
public:
    struct State {
        std::uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        bool operator==(const State&) const = default;
    };

    RandomGenerator();  // seeded from the clock and the OS entropy source
    explicit RandomGenerator(std::int32_t seed) { InitState(seed); }

    void InitState(std::int32_t seed);
    State state() const { return state_; }
    void setState(State s);

    std::uint32_t NextUInt();  // the next raw 32-bit output
    int Range(int minInclusive, int maxExclusive);
    float Range(float minInclusive, float maxInclusive);
    float value();
    Vector2 insideUnitCircle();
    Vector3 insideUnitSphere();
    Vector3 onUnitSphere();

private:
    State state_;
};

// The engine's global generator (seeded at start-up from the clock; InitState makes it
// deterministic). Safe to call from any thread.
class Random {
public:
    static void InitState(std::int32_t seed);
    static RandomGenerator::State state();
    static void setState(RandomGenerator::State s);

    static int Range(int minInclusive, int maxExclusive);
    static float Range(float minInclusive, float maxInclusive);
    static float value();
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
};

}  // namespace engine
