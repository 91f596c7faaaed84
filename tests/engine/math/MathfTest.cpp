/*
 * Pins the numeric conventions of Mathf, Color and Quaternion: how halves round, which
 * interpolations clamp, how values outside a range wrap, and which way round a rotation goes. The
 * tests share no state. Where a function needs memory between calls, as SmoothDamp does for its
 * speed, the caller holds it and passes it by reference.
 */
#include <gtest/gtest.h>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

using namespace engine;

// Halves go to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2; std::round would
// give 1, 2 and 3. Floor goes down for negatives as well: -2.6 gives -3, where a cast to int would
// give -2.
TEST(Mathf, RoundingIsHalfToEvenAndFloorCeilFollowSign) {
    struct Case {
        float v;
        int round, floor, ceil;
    };
    const Case cases[] = {
        {0.5f, 0, 0, 1},     {1.5f, 2, 1, 2},     {2.5f, 2, 2, 3},    {3.5f, 4, 3, 4}, {-0.5f, 0, -1, 0},
        {-1.5f, -2, -2, -1}, {-2.5f, -2, -3, -2}, {2.4f, 2, 2, 3},    {2.6f, 3, 2, 3}, {-2.6f, -3, -3, -2},
        {0.f, 0, 0, 0},      {7.f, 7, 7, 7},      {-0.49f, 0, -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.v), c.round) << c.v;
        EXPECT_EQ(Mathf::FloorToInt(c.v), c.floor) << c.v;
        EXPECT_EQ(Mathf::CeilToInt(c.v), c.ceil) << c.v;
    }
    EXPECT_FLOAT_EQ(Mathf::Round(2.5f), 2.f);
}

TEST(Mathf, InterpolationAndWrapping) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, -0.5f), 1);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 9), 1);
    // An empty range gives 0 instead of dividing by zero.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(3, 3, 3), 0);
    EXPECT_FLOAT_EQ(Mathf::Clamp01(-2), 0);
    EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
    EXPECT_FLOAT_EQ(Mathf::Repeat(5.5f, 2), 1.5f);
    // Repeat always lands in the range from 0 up to the length, so -0.5 becomes 1.5; fmod would
    // keep the sign and give -0.5.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-0.5f, 2), 1.5f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(2.5f, 2), 1.5f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(4.5f, 2), 0.5f);
    // The difference is signed and takes the short way: from 350 to 10 is +20, not -340.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    // The result is not wrapped back: 350 + 20 * 0.5 = 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(Mathf::SmoothStep(0, 10, 2), 10);
    // Zero counts as positive, unlike the sign function of mathematics, which gives 0.
    EXPECT_FLOAT_EQ(Mathf::Sign(0), 1);
    EXPECT_FLOAT_EQ(Mathf::Sign(-0.1f), -1);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    EXPECT_FLOAT_EQ(Mathf::Deg2Rad * 180, Mathf::PI);
    EXPECT_EQ(Mathf::NextPowerOfTwo(33), 64);
    // 40 is 8 away from 32 and 24 away from 64.
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(40), 32);
}

TEST(Mathf, SmoothDampApproachesWithoutOvershoot) {
    float v = 0, x = 0;
    float prev = 0;
    // 120 steps of 1/60 s make 2 s, several times the smoothing time of 0.3 s. v has to live
    // outside the loop, as each step continues from the speed the last one left.
    for (int i = 0; i < 120; ++i) {
        x = Mathf::SmoothDamp(x, 10, v, 0.3f, Mathf::Infinity, 1.f / 60.f);
        EXPECT_GE(x, prev);
        EXPECT_LE(x, 10.f);
        prev = x;
    }
    EXPECT_NEAR(x, 10, 0.01f);
    // The speed limit holds.
    float v2 = 0;
    // At most 5 units per second for 0.1 s allows 0.5, however far the target is; the small extra
    // covers float rounding.
    const float y = Mathf::SmoothDamp(0, 100, v2, 0.1f, 5, 0.1f);
    EXPECT_LE(y, 0.5f + 1e-4f);
}

TEST(ColorHsv, RoundTripsAndKnownValues) {
    float h, s, v;
    Color::RGBToHSV(Color(1, 0, 0), h, s, v);
    EXPECT_FLOAT_EQ(h, 0);
    EXPECT_FLOAT_EQ(s, 1);
    EXPECT_FLOAT_EQ(v, 1);
    Color::RGBToHSV(Color(0, 0.5f, 0.5f), h, s, v);
    EXPECT_NEAR(h, 0.5f, 1e-6);
    EXPECT_NEAR(v, 0.5f, 1e-6);
    // The third sample is grey: its channels are equal, so it has no hue and a division by their
    // spread would be one by zero. It still has to come back unchanged.
    const Color samples[] = {
        {0.2f, 0.7f, 0.4f}, {0.9f, 0.1f, 0.6f}, {0.3f, 0.3f, 0.3f}, {0.05f, 0.2f, 0.95f}};
    for (const Color& c : samples) {
        Color::RGBToHSV(c, h, s, v);
        const Color back = Color::HSVToRGB(h, s, v);
        EXPECT_NEAR(back.r, c.r, 1e-5);
        EXPECT_NEAR(back.g, c.g, 1e-5);
        EXPECT_NEAR(back.b, c.b, 1e-5);
    }
    // Hue runs from 0 to 1 round the circle, so 1/6 is 60 degrees, where red and green are both
    // full.
    const Color y = Color::HSVToRGB(1.f / 6.f, 1, 1);
    EXPECT_NEAR(y.r, 1, 1e-5);
    EXPECT_NEAR(y.g, 1, 1e-5);
    EXPECT_NEAR(y.b, 0, 1e-5);
}

TEST(QuaternionMath, EulerRotatesAndSlerpInterpolates) {
    const Vector3 r = Quaternion::Euler(0, 0, 90) * Vector3{1, 0, 0};
    EXPECT_NEAR(r.x, 0, 1e-5);
    EXPECT_NEAR(r.y, 1, 1e-5);
    const Vector3 e = Quaternion::Euler(10, 20, 30).eulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
    // Angles are read back from 0 up to 360, so -90 returns as 270.
    EXPECT_NEAR(Quaternion::Euler(0, 0, -90).eulerAngles().z, 270, 1e-3);
    const Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 0, 90);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45, 1e-3);
    EXPECT_NEAR(Quaternion::Angle(b, Quaternion::Slerp(a, b, 2.f)), 0, 1e-3);  // t is clamped
    // The short way round.
    const Quaternion c = Quaternion::Euler(0, 0, 350);
    // From 10 to 350 the short way passes 0, which leaves the x axis where it was. The long way
    // would pass 180 and turn x to -1.
    const Vector3 half = Quaternion::Slerp(Quaternion::Euler(0, 0, 10), c, 0.5f) * Vector3{1, 0, 0};
    EXPECT_NEAR(half.x, 1, 1e-4);
    EXPECT_NEAR(half.y, 0, 1e-4);
}
