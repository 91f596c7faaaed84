/*
 * Checks the values of AnimationCurve between its keys, before the first and after the last, and
 * the upkeep of its key list. Between two keys the curve is a cubic shaped by the left key's out
 * tangent and the right key's in tangent. Outside them a wrap mode, set separately for each side,
 * maps the time back into the range or holds the end value. Keys stay sorted by time, so an edit
 * can change the indices of others.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/AnimationCurve.h"

using namespace engine;

// Worked for overshoot at t = 1, halfway through its 2 s segment: the end value adds 0.5 * 1, the
// out tangent 0.125 * 2 * 2 = 0.5 and the in tangent -0.125 * 2 * -1 = 0.25, which makes 1.25. The
// middle factor 2 is the segment's length; without it the tangents would count for half.
TEST(AnimationCurve, HermiteValuesMatchHandComputedOnes) {
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    // Tangents out 2 / in -1 over a 2 s segment overshoot past the end value.
    const AnimationCurve overshoot{Keyframe(0, 0, 0, 2), Keyframe(2, 1, -1, 0)};
    // Keys given without tangents are flat, so each half of the hill eases like EaseInOut and
    // passes 0.5 midway.
    const AnimationCurve hill{Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 0)};
    struct Case {
        const AnimationCurve* curve;
        float t, expected;
    };
    const Case cases[] = {
        {&ease, 0, 0},          {&ease, 0.25f, 0.15625f},
        {&ease, 0.5f, 0.5f},    {&ease, 0.75f, 0.84375f},
        {&ease, 1, 1},          {&overshoot, 0.5f, 0.8125f},
        {&overshoot, 1, 1.25f}, {&overshoot, 2, 1},
        {&hill, 0.5f, 0.5f},    {&hill, 1, 1},
        {&hill, 1.5f, 0.5f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.expected, 1e-5) << c.t;
    EXPECT_NEAR(AnimationCurve::Linear(0, 0, 2, 4).Evaluate(0.5f), 1, 1e-5);
    EXPECT_NEAR(AnimationCurve::Linear(0, 0, 2, 4).Evaluate(1.5f), 3, 1e-5);
    EXPECT_NEAR(AnimationCurve::Constant(0, 1, 0.7f).Evaluate(0.3f), 0.7f, 1e-6);
}

TEST(AnimationCurve, WrapModesOutsideTheKeys) {
    struct Case {
        WrapMode pre, post;
        float t, expected;
    };
    const Case cases[] = {
        {WrapMode::ClampForever, WrapMode::ClampForever, 1.25f, 1},
        {WrapMode::ClampForever, WrapMode::ClampForever, -3, 0},
        {WrapMode::Clamp, WrapMode::Clamp, 5, 1},
        {WrapMode::ClampForever, WrapMode::Loop, 1.25f, 0.25f},
        {WrapMode::ClampForever, WrapMode::Loop, 3.5f, 0.5f},
        {WrapMode::ClampForever, WrapMode::PingPong, 1.25f, 0.75f},
        {WrapMode::ClampForever, WrapMode::PingPong, 2.25f, 0.25f},
        {WrapMode::Loop, WrapMode::ClampForever, -0.25f, 0.75f},
        {WrapMode::PingPong, WrapMode::ClampForever, -0.25f, 0.25f},
        {WrapMode::Loop, WrapMode::Loop, 0.5f, 0.5f},  // inside, modes do not matter
    };
    for (const auto& c : cases) {
        // On the line from (0, 0) to (1, 1) the value equals the wrapped time. Loop takes 3.5 to
        // 0.5; PingPong runs back on odd rounds, so 1.25 gives 2 - 1.25 = 0.75.
        AnimationCurve curve = AnimationCurve::Linear(0, 0, 1, 1);
        curve.preWrapMode = c.pre;
        curve.postWrapMode = c.post;
        EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-5) << c.t;
    }
    // Keys not starting at 0: wrapping is relative to the first key.
    AnimationCurve shifted = AnimationCurve::Linear(1, 10, 3, 20);
    shifted.postWrapMode = WrapMode::Loop;
    // Time 4 lies 3 past the first key; the range is 2 long, which leaves 1, so the curve is read
    // at time 2, halfway from 10 to 20.
    EXPECT_NEAR(shifted.Evaluate(4), 15, 1e-4);
}

TEST(AnimationCurve, KeysStayOrderedAndEdgeCasesHold) {
    AnimationCurve c;
    // A curve without keys evaluates to 0.
    EXPECT_EQ(c.Evaluate(0.3f), 0);
    EXPECT_EQ(c.AddKey(1, 5), 0);
    EXPECT_EQ(c.Evaluate(-4), 5);  // one key: constant
    // AddKey returns the index where the key landed: time 0 goes before time 1, and 0.5 then goes
    // between them. A second key at a taken time is rejected with -1 and the list keeps its
    // length.
    EXPECT_EQ(c.AddKey(0, 1), 0);
    EXPECT_EQ(c.AddKey(0.5f, 3), 1);
    EXPECT_EQ(c.AddKey(0.5f, 9), -1);
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c[2].time, 1);
    // Moving a key can reorder the list. The key from index 0 now has time 2 and lands last,
    // leaving times 0.5, 1 and 2, so the returned index replaces the old one.
    EXPECT_EQ(c.MoveKey(0, Keyframe(2, 7)), 2);
    EXPECT_EQ(c[0].time, 0.5f);
    c.RemoveKey(0);
    EXPECT_EQ(c.length(), 2);
    // An infinite tangent holds the left value (a step).
    const float inf = std::numeric_limits<float>::infinity();
    const AnimationCurve step{Keyframe(0, 0, 0, inf), Keyframe(1, 1, inf, 0)};
    EXPECT_EQ(step.Evaluate(0.99f), 0);
    EXPECT_EQ(step.Evaluate(1), 1);
    // Unsorted construction is sorted.
    const AnimationCurve unsorted{Keyframe(1, 1), Keyframe(0, 0)};
    EXPECT_EQ(unsorted[0].time, 0);
}
