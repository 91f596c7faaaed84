#pragma once
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/CultureInfo.h"

namespace engine {

// A signed duration in ticks of 100 ns, as the runtime keeps it. Results beyond the range
// saturate at MinValue()/MaxValue() instead of failing.
class TimeSpan {
public:
    static constexpr std::int64_t kTicksPerMillisecond = 10'000;
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksPerMinute = 600'000'000;
    static constexpr std::int64_t kTicksPerHour = 36'000'000'000;
    static constexpr std::int64_t kTicksPerDay = 864'000'000'000;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    TimeSpan(int hours, int minutes, int seconds);
    TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0);

    static constexpr TimeSpan Zero() { return TimeSpan(0); }
    static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
    static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }

    static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }
    // Rounded to whole milliseconds (half away from zero) as the runtime does; NaN gives zero.
    static TimeSpan FromDays(double days);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMilliseconds(double milliseconds);

    constexpr std::int64_t ticks() const { return ticks_; }
    // Components keep the span's sign: -1:30 has hours() -1 and minutes() -30.
    int days() const { return static_cast<int>(ticks_ / kTicksPerDay); }
    int hours() const { return static_cast<int>(ticks_ / kTicksPerHour % 24); }
    int minutes() const { return static_cast<int>(ticks_ / kTicksPerMinute % 60); }
    int seconds() const { return static_cast<int>(ticks_ / kTicksPerSecond % 60); }
    int milliseconds() const { return static_cast<int>(ticks_ / kTicksPerMillisecond % 1000); }
    double totalDays() const { return static_cast<double>(ticks_) / kTicksPerDay; }
    double totalHours() const { return static_cast<double>(ticks_) / kTicksPerHour; }
    double totalMinutes() const { return static_cast<double>(ticks_) / kTicksPerMinute; }
    double totalSeconds() const { return static_cast<double>(ticks_) / kTicksPerSecond; }
    double totalMilliseconds() const { return static_cast<double>(ticks_) / kTicksPerMillisecond; }

    TimeSpan Duration() const;
    TimeSpan Negate() const;
    TimeSpan operator-() const { return Negate(); }
    TimeSpan operator+(TimeSpan other) const;
    TimeSpan operator-(TimeSpan other) const;
    TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }
    friend constexpr auto operator<=>(TimeSpan a, TimeSpan b) = default;

    // Formats: "c" (also "t", "T", and the default) [-][d.]hh:mm:ss[.fffffff]; "g"
    // [-][d:]h:mm:ss[.FFFFFFF]; "G" [-]d:hh:mm:ss.fffffff; or custom with d..dddddddd, h, hh,
    // m, mm, s, ss, f..fffffff, F..FFFFFFF, 'quoted' text and \-escaped characters ("hh\:mm",
    // "%d"); custom formats print no sign. False, `out` unchanged, for a bad format.
    bool AppendTo(std::string& out, std::string_view format = {},
                  const CultureInfo& culture = CultureInfo::Current()) const;
    // A bad format gives the "c" text.
    std::string ToString(std::string_view format = {},
                         const CultureInfo& culture = CultureInfo::Current()) const;

    // [ws][-]{ d | [d.]hh:mm[:ss[.fffffff]] | d:hh:mm:ss[.fffffff] }[ws]; hours 0-23, minutes and
    // seconds 0-59; the fraction may also use the culture's decimal separator.
    static std::optional<TimeSpan> TryParse(std::string_view text,
                                            const CultureInfo& culture = CultureInfo::Current());

private:
    std::int64_t ticks_ = 0;
};

}  // namespace engine
