#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace engine {

// The one clock behind frame time, real time and the device's UTC clock and time zone.
// Manual mode (tests, headless): nothing moves until advanced by hand.
// Real mode (desktop): real time comes from the steady clock, UTC and zone from the system.
class Clock {
public:
    enum class Mode { Manual, Real };
    explicit Clock(Mode mode = Mode::Manual);

    // The device clock stays within the instants the engine's dates hold (0001-01-01 00:00:00 to
    // 9999-12-31 23:59:59.999 UTC): settings and shifts beyond are clamped, and an advance or shift
    // longer than that span, or not finite, is clamped or ignored.
    static constexpr std::int64_t kMinUnixSeconds = -62'135'596'800;
    static constexpr std::int64_t kMaxUnixSeconds = 253'402'300'799;
    static constexpr std::int64_t kMinUnixMillis = kMinUnixSeconds * 1000;
    static constexpr std::int64_t kMaxUnixMillis = kMaxUnixSeconds * 1000 + 999;
    static constexpr double kMaxSpanSeconds = static_cast<double>(kMaxUnixSeconds - kMinUnixSeconds);

    Mode mode() const { return mode_; }

    // Seconds since the clock was made (start-up).
    double realtimeSinceStartup() const;
    // The device's UTC clock.
    std::int64_t utcNowMillis() const;
    std::int64_t utcNowSeconds() const {
        const std::int64_t m = utcNowMillis();
        return m >= 0 ? m / 1000 : -((-m + 999) / 1000);
    }

    // Manual mode: moves real time and the device clock forward.
    void advance(double seconds);
    // Manual mode: sets the device clock (real time since start-up is unaffected).
    void setUtcSeconds(std::int64_t unixSeconds);
    void setUtcMillis(std::int64_t unixMillis);
    // Moves only the device clock (the user changed the date, or time passed without frames).
    void shiftDeviceClock(double seconds);

    // IANA zone name ("Europe/Berlin"); empty means the system's zone.
    const std::string& timeZone() const { return zone_; }
    void setTimeZone(std::string zone) { zone_ = std::move(zone); }
    // Offset of the zone from UTC at the given instant, daylight saving included.
    int utcOffsetSeconds(std::int64_t unixSeconds) const;
    int utcOffsetNow() const { return utcOffsetSeconds(utcNowSeconds()); }

    // Real mode: seconds since the last call (the first call answers 0).
    double takeRealDelta();

private:
    Mode mode_;
    double manualRealtime_ = 0;
    std::int64_t manualUtcMillis_ = 0;
    double manualUtcCarry_ = 0;  // what rounding manual advances to milliseconds left over
    double deviceShift_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDelta_;
    bool deltaStarted_ = false;
    std::string zone_;
};

}  // namespace engine
