// The device clock at the ends of the date range: whatever it is set to or moved by, it stays
// within the instants the engine's dates hold, without overflowing.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

#include "engine/core/Clock.h"
#include "engine/text/DateTime.h"

using engine::Clock;

namespace {

// Pushes the clock to and past both ends of its range and reads back the instant it settles on.
// The manual clock runs through a table, each action on a fresh clock with the same start, and
// must match to the millisecond. The real clock is pushed around in one sequence, with a tolerance
// where time passes between setting and reading.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int64_t kStart = 1'768'478'400'000;  // 2026-01-15 12:00 UTC

TEST(ClockLimits, TheManualClockClampsSettingsAndMovesToTheDateRange) {
    struct Case {
        const char* what;
        std::function<void(Clock&)> act;
        std::int64_t millis;
    };
    // Finite values past an end land on that end, while infinite or NaN advances and NaN shifts
    // leave the clock at its start. A setting in seconds ends on a whole second, so the last case
    // gives the last second minus 1000 ms.
    const Case cases[] = {
        {"set far future seconds", [](Clock& c) { c.setUtcSeconds(kMax); }, Clock::kMaxUnixSeconds * 1000},
        {"set far past seconds", [](Clock& c) { c.setUtcSeconds(kMin); }, Clock::kMinUnixMillis},
        {"set far future millis", [](Clock& c) { c.setUtcMillis(kMax); }, Clock::kMaxUnixMillis},
        {"set far past millis", [](Clock& c) { c.setUtcMillis(kMin); }, Clock::kMinUnixMillis},
        {"set the last second", [](Clock& c) { c.setUtcSeconds(253'402'300'799); }, 253'402'300'799'000},
        {"advance past the end", [](Clock& c) { c.advance(1e17); }, Clock::kMaxUnixMillis},
        {"advance at the end",
         [](Clock& c) {
             c.setUtcMillis(Clock::kMaxUnixMillis);
             c.advance(10);
         },
         Clock::kMaxUnixMillis},
        {"advance forever", [](Clock& c) { c.advance(kInf); }, kStart},
        {"advance by NaN", [](Clock& c) { c.advance(kNaN); }, kStart},
        {"shift past the end", [](Clock& c) { c.shiftDeviceClock(1e300); }, Clock::kMaxUnixMillis},
        {"shift before the start", [](Clock& c) { c.shiftDeviceClock(-1e17); }, Clock::kMinUnixMillis},
        {"shift by NaN", [](Clock& c) { c.shiftDeviceClock(kNaN); }, kStart},
        {"shift back from the end",
         [](Clock& c) {
             c.setUtcSeconds(kMax);
             c.shiftDeviceClock(-1);
         },
         Clock::kMaxUnixSeconds * 1000 - 1000},
    };
    for (const Case& k : cases) {
        Clock c;
        c.setUtcMillis(kStart);
        k.act(c);
        EXPECT_EQ(c.utcNowMillis(), k.millis) << k.what;
    }
    // The clamped ends are the first and last instants the date type holds.
    EXPECT_EQ(engine::DateTime::FromUnixTimeMilliseconds(Clock::kMaxUnixMillis).ticks() + 9'999,
              engine::DateTime::MaxValue().ticks());
    EXPECT_EQ(engine::DateTime::FromUnixTimeMilliseconds(Clock::kMinUnixMillis).ticks(), 0);
}

TEST(ClockLimits, TheRealClockKeepsItsShiftWithinTheDateRange) {
    Clock c(Clock::Mode::Real);
    c.setUtcSeconds(kMax);
    // Two seconds of slack, because this clock keeps running after it is set.
    EXPECT_NEAR(static_cast<double>(c.utcNowSeconds()), static_cast<double>(Clock::kMaxUnixSeconds), 2.0);
    c.shiftDeviceClock(1e300);
    // Exact despite the running clock: far past the end, the reading is held at the limit.
    EXPECT_EQ(c.utcNowMillis(), Clock::kMaxUnixMillis);
    c.shiftDeviceClock(kNaN);
    EXPECT_EQ(c.utcNowMillis(), Clock::kMaxUnixMillis);
    c.setUtcMillis(kMin);
    // The same two seconds, here in milliseconds.
    EXPECT_NEAR(static_cast<double>(c.utcNowMillis()), static_cast<double>(Clock::kMinUnixMillis), 2000.0);
}

}  // namespace
