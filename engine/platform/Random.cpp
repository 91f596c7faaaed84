/*
 * Produces random numbers from a small xorshift generator, either per RandomGenerator object or
 * through one process-wide generator behind Random. NextUInt is the single source: the other draws
 * are built on it, so a given seed and the same sequence of calls repeat the same results. The
 * Random functions forward to the shared generator under a mutex, while a RandomGenerator of one's
 * own has no lock and must not be shared between threads unguarded.
 */
#include "engine/platform/Random.h"

#include <chrono>
#include <cmath>
#include <mutex>
#include <random>

namespace engine {
namespace {

// std::random_device may throw, so the clock is read first and the device's value is only mixed
// in.
std::int32_t EntropySeed() {
    std::uint32_t seed =
        static_cast<std::uint32_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    try {
        std::random_device rd;
        seed ^= rd();
    } catch (...) {
        // No entropy source: the clock alone.
    }
    return static_cast<std::int32_t>(seed);
}

}  // namespace

RandomGenerator::RandomGenerator() {
    InitState(EntropySeed());
}

void RandomGenerator::InitState(std::int32_t seed) {
    // SplitMix64 spreads the seed over the four state words, so near seeds (0, 1, 2...) give
    // unrelated sequences from the first draw on; the state is never all zero.
    std::uint64_t x = static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed));
    // Captures x by reference, so each call advances it and the two calls below give different
    // words.
    auto next = [&x] {
        std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    };
    const std::uint64_t a = next(), b = next();
    setState({static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32),
              static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(b >> 32)});
}

void RandomGenerator::setState(State s) {
    // xorshift must not sit at the all-zero state (it would stay there).
    if (s.s0 == 0 && s.s1 == 0 && s.s2 == 0 && s.s3 == 0) s.s3 = 1;
    state_ = s;
}

// Shifts the words down by one and returns the new s3. Changing any step changes the sequence of
// every seed.
std::uint32_t RandomGenerator::NextUInt() {
    std::uint32_t t = state_.s0 ^ (state_.s0 << 11);
    state_.s0 = state_.s1;
    state_.s1 = state_.s2;
    state_.s2 = state_.s3;
    state_.s3 = state_.s3 ^ (state_.s3 >> 19) ^ t ^ (t >> 8);
    return state_.s3;
}

// An empty or reversed range returns minInclusive without using a draw. The span is computed in 64
// bits because the distance between two ints can exceed INT_MAX.
int RandomGenerator::Range(int minInclusive, int maxExclusive) {
    if (minInclusive >= maxExclusive) return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-and-reject: exactly uniform over [0, span).
    std::uint64_t m = static_cast<std::uint64_t>(NextUInt()) * span;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    // The high half of m is the result and the low half decides rejection. For Range(0, 6) a draw
    // of 0xC0000000 gives m = 0x480000000, so the result is 4; the threshold is 4, so only low
    // halves 0 to 3 are redrawn.
    if (low < span) {
        const std::uint32_t threshold = static_cast<std::uint32_t>((0x100000000ull - span) % span);
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextUInt()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(m >> 32));
}

// Uses 23 bits, which a float holds exactly; both 0 and 1 can come up, as 0x7FFFFF is 8388607.
float RandomGenerator::value() {
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

// Either order of the ends works: Range(5, 2) runs from 5 down to 2. Equal ends use no draw.
float RandomGenerator::Range(float minInclusive, float maxInclusive) {
    if (minInclusive == maxInclusive) return minInclusive;
    const float t = value();
    float r = minInclusive + (maxInclusive - minInclusive) * t;
    const float lo = std::fmin(minInclusive, maxInclusive);
    const float hi = std::fmax(minInclusive, maxInclusive);
    if (r < lo) r = lo;  // rounding can step one ulp past an end
    if (r > hi) r = hi;
    return r;
}

// Draws points in the enclosing square until one lands in the circle, which keeps them evenly
// spread. The number of draws used therefore varies.
Vector2 RandomGenerator::insideUnitCircle() {
    for (;;) {
        const float x = value() * 2.0f - 1.0f;
        const float y = value() * 2.0f - 1.0f;
        if (x * x + y * y <= 1.0f) return {x, y};
    }
}

Vector3 RandomGenerator::insideUnitSphere() {
    for (;;) {
        const float x = value() * 2.0f - 1.0f;
        const float y = value() * 2.0f - 1.0f;
        const float z = value() * 2.0f - 1.0f;
        if (x * x + y * y + z * z <= 1.0f) return {x, y, z};
    }
}

Vector3 RandomGenerator::onUnitSphere() {
    for (;;) {
        const Vector3 v = insideUnitSphere();
        const float m = v.magnitude();
        // Tiny vectors are redrawn, since dividing by a length near zero would give a poor or
        // undefined direction.
        if (m > 1e-4f) return v / m;
    }
}

namespace {
struct Global {
    std::mutex mutex;
    RandomGenerator generator;
};
Global& global() {
    static Global* g = new Global();  // never destroyed: usable during static teardown
    return *g;
}
// Holds the lock for the whole of fn, so a multi-draw result is not interleaved with other
// threads. fn must not call Random itself, because std::mutex is not recursive.
template <class Fn>
auto WithGlobal(Fn fn) {
    Global& g = global();
    std::lock_guard lock(g.mutex);
    return fn(g.generator);
}
}  // namespace

// Reseeds the generator for all users of Random; draws from other threads still take their share
// of the sequence.
void Random::InitState(std::int32_t seed) {
    WithGlobal([&](RandomGenerator& r) { r.InitState(seed); });
}
RandomGenerator::State Random::state() {
    return WithGlobal([](RandomGenerator& r) { return r.state(); });
}
void Random::setState(RandomGenerator::State s) {
    WithGlobal([&](RandomGenerator& r) { r.setState(s); });
}
int Random::Range(int minInclusive, int maxExclusive) {
    return WithGlobal([&](RandomGenerator& r) { return r.Range(minInclusive, maxExclusive); });
}
float Random::Range(float minInclusive, float maxInclusive) {
    return WithGlobal([&](RandomGenerator& r) { return r.Range(minInclusive, maxInclusive); });
}
float Random::value() {
    return WithGlobal([](RandomGenerator& r) { return r.value(); });
}
Vector2 Random::insideUnitCircle() {
    return WithGlobal([](RandomGenerator& r) { return r.insideUnitCircle(); });
}
Vector3 Random::insideUnitSphere() {
    return WithGlobal([](RandomGenerator& r) { return r.insideUnitSphere(); });
}
Vector3 Random::onUnitSphere() {
    return WithGlobal([](RandomGenerator& r) { return r.onUnitSphere(); });
}

}  // namespace engine
