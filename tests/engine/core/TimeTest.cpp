// Frame time, time scale, real time, and the device's UTC clock and time zone, all from one clock.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "engine/CoreTestSupport.h"

using namespace engine;
using coretest::CoreTest;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr std::int64_t kJan15 = 1768478400;  // 2026-01-15 12:00 UTC
constexpr std::int64_t kJul15 = 1784116800;  // 2026-07-15 12:00 UTC

class TimeTest : public CoreTest {};

TEST_F(TimeTest, FrameTimesAccumulateFromTheClock) {
    Frame(60);
    EXPECT_EQ(Time::frameCount(), 60);
    EXPECT_FLOAT_EQ(Time::deltaTime(), kFrame);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), kFrame);
    EXPECT_NEAR(Time::timeAsDouble(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::unscaledTime(), 1.f);
    EXPECT_NEAR(Time::realtimeSinceStartupAsDouble(), 1.0, 1e-9);
    EXPECT_FLOAT_EQ(Time::realtimeSinceStartup(), 1.f);
}

TEST_F(TimeTest, TimeScaleScalesOnlyGameTime) {
    struct Case {
        float set;
        float scale;  // as read back
    };
    for (const Case k : {Case{0.5f, 0.5f}, Case{2.f, 2.f}, Case{0.f, 0.f}, Case{-1.f, 0.f}, Case{1.f, 1.f}}) {
        Time::setTimeScale(k.set);
        EXPECT_EQ(Time::timeScale(), k.scale);
        const double game = Time::timeAsDouble();
        const double real = Time::realtimeSinceStartupAsDouble();
        const float unscaled = Time::unscaledTime();
        Frame(30);
        EXPECT_FLOAT_EQ(Time::deltaTime(), static_cast<float>(kFrame * k.scale)) << k.set;
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), static_cast<float>(kFrame));
        EXPECT_NEAR(Time::timeAsDouble() - game, 0.5 * k.scale, 1e-9) << k.set;
        EXPECT_NEAR(Time::realtimeSinceStartupAsDouble() - real, 0.5, 1e-9);
        EXPECT_NEAR(Time::unscaledTime() - unscaled, 0.5f, 1e-4f);
    }
}

TEST_F(TimeTest, LongFramesAreCappedInGameTimeOnly) {
    engine_.RunFrame(2.0);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.f / 3.f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 2.f);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartupAsDouble(), 2.0);
    engine_.RunFrame(-1);  // a clock step backwards is a zero-length frame
    EXPECT_EQ(Time::deltaTime(), 0.f);
    EXPECT_EQ(Time::frameCount(), 2);
}

TEST_F(TimeTest, DeviceClockAdvancesExactlyWithTheFrames) {
    Clock& c = engine_.clock();
    c.setUtcSeconds(kJan15);
    EXPECT_EQ(c.utcNowSeconds(), kJan15);
    Frame(60);
    EXPECT_EQ(c.utcNowMillis(), kJan15 * 1000 + 1000);
    Frame(600 * 60);  // ten minutes of 60 fps frames
    EXPECT_EQ(c.utcNowSeconds(), kJan15 + 601);
    EXPECT_NEAR(c.realtimeSinceStartup(), 601.0, 1e-6);
}

TEST_F(TimeTest, DeviceClockCanBeSetAndShiftedApartFromRealTime) {
    Clock& c = engine_.clock();
    c.setUtcMillis(kJan15 * 1000 + 250);
    EXPECT_EQ(c.utcNowSeconds(), kJan15);
    c.shiftDeviceClock(3600);
    EXPECT_EQ(c.utcNowMillis(), (kJan15 + 3600) * 1000 + 250);
    EXPECT_EQ(c.realtimeSinceStartup(), 0.0);
    c.shiftDeviceClock(-7200);  // the user set the date back
    EXPECT_EQ(c.utcNowSeconds(), kJan15 - 3600);
    c.setUtcMillis(-1500);  // whole seconds round towards the past
    EXPECT_EQ(c.utcNowSeconds(), -2);
    c.setUtcMillis(-1000);
    EXPECT_EQ(c.utcNowSeconds(), -1);
}

TEST_F(TimeTest, ZoneOffsetsFollowDaylightSavingFromTheTzDatabase) {
    struct Case {
        const char* zone;
        std::int64_t at;
        int offset;
    };
    const Case cases[] = {
        {"Europe/Berlin", kJan15, 3600},
        {"Europe/Berlin", kJul15, 7200},
        {"Europe/Berlin", 1774746000 - 1, 3600},  // just before the spring change, 2026-03-29 01:00 UTC
        {"Europe/Berlin", 1774746000, 7200},
        {"America/New_York", kJan15, -18000},
        {"America/New_York", kJul15, -14400},
        {"America/New_York", 1793512800 - 1, -14400},  // just before the autumn change
        {"America/New_York", 1793512800, -18000},
        {"Australia/Sydney", kJan15, 39600},
        {"Australia/Sydney", kJul15, 36000},
        {"Asia/Kolkata", kJul15, 19800},
        {"UTC", kJul15, 0},
    };
    Clock& c = engine_.clock();
    for (const Case& k : cases) {
        c.setTimeZone(k.zone);
        EXPECT_EQ(c.timeZone(), k.zone);
        EXPECT_EQ(c.utcOffsetSeconds(k.at), k.offset) << k.zone << " at " << k.at;
    }
}

TEST_F(TimeTest, ZoneOffsetNowFollowsTheDeviceClock) {
    Clock& c = engine_.clock();
    c.setTimeZone("Europe/Berlin");
    c.setUtcSeconds(kJan15);
    EXPECT_EQ(c.utcOffsetNow(), 3600);
    c.shiftDeviceClock(static_cast<double>(kJul15 - kJan15));
    EXPECT_EQ(c.utcOffsetNow(), 7200);
}

TEST_F(TimeTest, ExplicitZoneLeavesTheProcessZoneAlone) {
    const char* before = std::getenv("TZ");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    setenv("TZ", "Asia/Tokyo", 1);
    tzset();
    Clock& c = engine_.clock();
    c.setTimeZone("America/New_York");
    EXPECT_EQ(c.utcOffsetSeconds(kJan15), -18000);
    EXPECT_STREQ(std::getenv("TZ"), "Asia/Tokyo");
    c.setTimeZone("");  // the system's zone
    EXPECT_EQ(c.utcOffsetSeconds(kJan15), 9 * 3600);
    if (saved)
        setenv("TZ", saved->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// Two readings a frame apart fall into different seconds only at the frame that crosses one,
// whenever the run started: the hand-driven device clock starts on the system's whole second.
TEST(ManualClockTest, StartsOnTheWholeSecondOfTheSystemClock) {
    // Read as the clock reads it: time() runs on the coarse clock, a tick behind, so near a second's
    // turn the clock could read the next second while time() still read the last.
    const auto systemSeconds = [] {
        return static_cast<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
    };
    const std::int64_t before = systemSeconds();
    Clock c(Clock::Mode::Manual);
    const std::int64_t after = systemSeconds();
    EXPECT_EQ(c.utcNowMillis() % 1000, 0);
    EXPECT_GE(c.utcNowSeconds(), before);
    EXPECT_LE(c.utcNowSeconds(), after);
    const std::int64_t start = c.utcNowSeconds();
    for (int frame = 1; frame < 60; ++frame) {
        c.advance(kFrame);
        EXPECT_EQ(c.utcNowSeconds(), start) << "frame " << frame;
    }
    c.advance(kFrame);
    EXPECT_EQ(c.utcNowSeconds(), start + 1);
}

TEST(RealClockTest, RealModeReadsTheSteadyAndSystemClocks) {
    Clock c(Clock::Mode::Real);
    EXPECT_EQ(c.takeRealDelta(), 0.0);
    const double t0 = c.realtimeSinceStartup();
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    EXPECT_NEAR(static_cast<double>(c.utcNowSeconds()), static_cast<double>(now), 2.0);
    c.advance(100);  // manual moves do not apply
    EXPECT_LT(c.realtimeSinceStartup() - t0, 50.0);
    EXPECT_GE(c.takeRealDelta(), 0.0);
    c.setUtcSeconds(kJan15);
    EXPECT_NEAR(static_cast<double>(c.utcNowSeconds()), static_cast<double>(kJan15), 2.0);
    c.shiftDeviceClock(60);
    EXPECT_NEAR(static_cast<double>(c.utcNowSeconds()), static_cast<double>(kJan15 + 60), 2.0);
}

}  // namespace
