/*
 * Checks the seeded generator and the global one that gives the same draws, from fixed sequences
 * to the spread of many draws. Drawing advances a state that can be read, saved and set back, and
 * the tests lean on this: two generators agree as long as they start from the same state and are
 * asked for the same draws in the same order. The statistical tests use fixed seeds, so their
 * outcome doesn't vary from run to run.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "engine/platform/Random.h"

using engine::Random;
using engine::RandomGenerator;

// The sequences are part of the contract: a seed gives the same draws on every platform and
// every build. These were recorded once; a change to them is a deliberate, visible change.
TEST(Random, SeedsGiveFixedSequences) {
    struct Row {
        std::int32_t seed;
        std::uint32_t raw[4];
        int range[6];  // Range(0, 100) from a fresh generator
    };
    const Row rows[] = {
        {0, {4221392575u, 471550101u, 1994856487u, 3703984991u}, {98, 10, 46, 86, 80, 4}},
        {42, {1543815037u, 1481044185u, 3710778427u, 2324458198u}, {35, 34, 86, 54, 94, 61}},
        {-7, {2119384058u, 1122631373u, 2978162168u, 2716512709u}, {49, 26, 69, 63, 27, 29}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.seed);
        RandomGenerator g(r.seed);
        for (std::uint32_t expected : r.raw) EXPECT_EQ(g.NextUInt(), expected);
        // A second generator, since the raw draws above have moved the first one on. The two
        // columns fit together: for seed 0, 4221392575 * 100 / 2^32 is 98.3, and the first
        // Range(0, 100) is 98.
        RandomGenerator h(r.seed);
        for (int expected : r.range) EXPECT_EQ(h.Range(0, 100), expected);
    }
}

TEST(Random, SameSeedSameDrawsAndTheGlobalMatchesAGenerator) {
    Random::InitState(1234);
    RandomGenerator g(1234);
    // Both sides make the same kinds of draws in the same order; a call that used up more of the
    // sequence on one side would put the later comparisons out of step.
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(Random::Range(-50, 50), g.Range(-50, 50));
        ASSERT_EQ(Random::value(), g.value());
        ASSERT_EQ(Random::Range(0.5f, 9.5f), g.Range(0.5f, 9.5f));
        const auto a = Random::insideUnitCircle();
        const auto b = g.insideUnitCircle();
        ASSERT_EQ(a.x, b.x);
        ASSERT_EQ(a.y, b.y);
    }
    RandomGenerator other(1235);
    RandomGenerator again(1234);
    int same = 0;
    for (int i = 0; i < 100; ++i) same += other.NextUInt() == again.NextUInt();
    EXPECT_LT(same, 3);
}

TEST(Random, GeneratorsAreIndependentOfEachOtherAndOfTheGlobal) {
    Random::InitState(7);
    const auto before = Random::state();
    RandomGenerator a(7), b(7);
    for (int i = 0; i < 10; ++i) a.NextUInt();
    EXPECT_EQ(Random::state(), before);  // a's draws did not move the global
    EXPECT_NE(a.state(), b.state());
    for (int i = 0; i < 10; ++i) b.NextUInt();
    EXPECT_EQ(a.state(), b.state());
}

TEST(Random, StateCanBeSavedAndRestored) {
    RandomGenerator g(99);
    g.NextUInt();
    const auto saved = g.state();
    const float x = g.value();
    const int y = g.Range(0, 1000);
    g.setState(saved);
    EXPECT_EQ(g.value(), x);
    EXPECT_EQ(g.Range(0, 1000), y);

    Random::InitState(5);
    const auto s = Random::state();
    // The range is wide so that a failed restore could hardly repeat the number by chance, about
    // one in a billion.
    const int first = Random::Range(0, 1 << 30);
    Random::setState(s);
    EXPECT_EQ(Random::Range(0, 1 << 30), first);
}

TEST(Random, IntegerRangesTable) {
    struct Row {
        int min, max;
        int lo, hi;  // every draw in [lo, hi]
    };
    // The upper bound is excluded, so {0, 10} gives 0 to 9. The widest row spans 2^32 - 1 values,
    // more than an int can count.
    const Row rows[] = {
        {0, 1, 0, 0},
        {0, 10, 0, 9},
        {-3, 3, -3, 2},
        {5, 5, 5, 5},  // empty range: min
        {7, 3, 7, 7},  // reversed: min
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
        {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1},
        {INT_MIN, INT_MIN + 2, INT_MIN, INT_MIN + 1},
    };
    RandomGenerator g(3);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.min) + ".." + std::to_string(r.max));
        std::set<int> seen;
        for (int i = 0; i < 5000; ++i) {
            const int v = g.Range(r.min, r.max);
            ASSERT_GE(v, r.lo);
            ASSERT_LE(v, r.hi);
            seen.insert(v);
        }
        // The difference is taken in long long because the widest row would overflow an int. The
        // rows that pass hold at most ten values, and 5000 draws leave practically no chance of
        // missing one.
        if (static_cast<long long>(r.hi) - r.lo < 20) {
            EXPECT_EQ(seen.size(), static_cast<size_t>(r.hi - r.lo + 1));
        }
    }
}

TEST(Random, FloatRangesTable) {
    struct Row {
        float min, max;
        float lo, hi;
    };
    // Both ends are allowed here, and a reversed pair such as {5, 1} has to stay between the two.
    const Row rows[] = {
        {0, 1, 0, 1}, {-1, 1, -1, 1},           {2, 2, 2, 2},
        {5, 1, 1, 5}, {0.1f, 0.3f, 0.1f, 0.3f}, {-1e30f, 1e30f, -1e30f, 1e30f},
    };
    RandomGenerator g(4);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.min) + ".." + std::to_string(r.max));
        for (int i = 0; i < 5000; ++i) {
            const float v = g.Range(r.min, r.max);
            ASSERT_GE(v, r.lo);
            ASSERT_LE(v, r.hi);
        }
    }
}

TEST(Random, ValueIncludesBothEnds) {
    RandomGenerator g;
    // A state whose next output has its low 23 bits all set: value() is exactly 1.
    g.setState({0, 1, 2, 0x7FFFF0u});
    EXPECT_EQ(g.value(), 1.0f);
    g.setState({0, 1, 2, 0x7FFFF0u});
    EXPECT_EQ(g.Range(2.0f, 5.0f), 5.0f);
    // The 1 keeps this from being the all-zero state, which is refused.
    g.setState({0, 1, 0, 0});  // next output 0
    EXPECT_EQ(g.value(), 0.0f);
    g.setState({0, 1, 0, 0});
    EXPECT_EQ(g.Range(2.0f, 5.0f), 2.0f);
    g.setState({0, 0, 0, 0});  // the all-zero state is refused (it would stay there)
    EXPECT_NE(g.state(), (RandomGenerator::State{}));
}

TEST(Random, DrawsAreRoughlyUniform) {
    RandomGenerator g(2024);
    constexpr int kBuckets = 10, kDraws = 100000;
    int counts[kBuckets] = {};
    for (int i = 0; i < kDraws; ++i) ++counts[g.Range(0, kBuckets)];
    double chi2 = 0;
    // Each bucket expects 10000 draws; one with 10100 would add 100 * 100 / 10000 = 1.
    for (int c : counts)
        chi2 += (c - kDraws / kBuckets) * double(c - kDraws / kBuckets) / (kDraws / kBuckets);
    EXPECT_LT(chi2, 30.0);  // 9 degrees of freedom; 30 is far in the tail

    double sum = 0;
    for (int i = 0; i < kDraws; ++i) sum += g.value();
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

TEST(Random, PointsInsideTheUnitCircleAndSphere) {
    RandomGenerator g(11);
    double sx = 0, sy = 0;
    int outerHalf = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const auto p = g.insideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
        sx += p.x;
        sy += p.y;
        // Choosing the radius evenly would crowd the middle: about 1 - 0.71 = 0.29 of the points
        // would then lie out here, far from the 0.5 checked below.
        outerHalf += p.sqrMagnitude() > 0.5f;  // area beyond radius sqrt(1/2) is half the disc
        const auto s = g.insideUnitSphere();
        ASSERT_LE(s.sqrMagnitude(), 1.0f);
        const auto o = g.onUnitSphere();
        ASSERT_NEAR(o.magnitude(), 1.0f, 1e-5f);
    }
    EXPECT_NEAR(sx / kDraws, 0, 0.02);
    EXPECT_NEAR(sy / kDraws, 0, 0.02);
    EXPECT_NEAR(outerHalf / double(kDraws), 0.5, 0.02);
}

TEST(Random, DefaultSeedsDiffer) {
    RandomGenerator a, b;
    // Two clock-and-entropy seeds coincide with negligible probability.
    EXPECT_NE(a.state(), b.state());
}
