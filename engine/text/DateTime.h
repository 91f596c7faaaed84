#pragma once
#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/CultureInfo.h"
#include "engine/text/TimeSpan.h"

namespace engine {

enum class DateTimeKind : std::uint8_t { Unspecified, Utc, Local };
enum class DayOfWeek : std::uint8_t { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A Gregorian date and time of day in ticks of 100 ns since 0001-01-01 00:00:00, with a kind,
// as the runtime keeps it. Values stay within 0001-01-01 .. 9999-12-31 23:59:59.9999999:
// arithmetic beyond saturates at MinValue()/MaxValue(), invalid components give MinValue().
// Comparison looks at the ticks only, not at the kind (as the runtime's does).
class DateTime {
public:
    static constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;
    static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;
    constexpr explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
        : ticks_(ticks < 0 ? 0 : (ticks > kMaxTicks ? kMaxTicks : ticks)), kind_(kind) {}
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
             DateTimeKind kind = DateTimeKind::Unspecified);

    static bool IsValid(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                        int millisecond = 0);
    static bool IsLeapYear(int year);
    // 0 for a month or year outside the calendar.
    static int DaysInMonth(int year, int month);

    static constexpr DateTime MinValue() { return DateTime(0); }
    static constexpr DateTime MaxValue() { return DateTime(kMaxTicks); }
    static constexpr DateTime UnixEpoch() { return DateTime(kUnixEpochTicks, DateTimeKind::Utc); }
    // UTC instants from unix time.
    static DateTime FromUnixTimeSeconds(std::int64_t seconds);
    static DateTime FromUnixTimeMilliseconds(std::int64_t milliseconds);
    // Unix time of the instant, rounded down; a Local value is converted to UTC first.
    std::int64_t ToUnixTimeSeconds() const;
    std::int64_t ToUnixTimeMilliseconds() const;

    constexpr std::int64_t ticks() const { return ticks_; }
    constexpr DateTimeKind kind() const { return kind_; }
    int year() const;
    int month() const;
    int day() const;
    int hour() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerHour % 24); }
    int minute() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerMinute % 60); }
    int second() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerSecond % 60); }
    int millisecond() const { return static_cast<int>(ticks_ / TimeSpan::kTicksPerMillisecond % 1000); }
    DayOfWeek dayOfWeek() const;
    int dayOfYear() const;
    DateTime date() const { return DateTime(ticks_ - ticks_ % TimeSpan::kTicksPerDay, kind_); }
    TimeSpan timeOfDay() const { return TimeSpan(ticks_ % TimeSpan::kTicksPerDay); }
    DateTime SpecifyKind(DateTimeKind kind) const { return DateTime(ticks_, kind); }

    DateTime AddTicks(std::int64_t ticks) const;
    DateTime Add(TimeSpan span) const { return AddTicks(span.ticks()); }
    // Fractions are rounded to whole milliseconds (half away from zero) as the runtime does.
    DateTime AddMilliseconds(double milliseconds) const;
    DateTime AddSeconds(double seconds) const;
    DateTime AddMinutes(double minutes) const;
    DateTime AddHours(double hours) const;
    DateTime AddDays(double days) const;
    // The day is cut to the length of the resulting month (Jan 31 + 1 month = Feb 28/29).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return AddTicks(-span.ticks()); }
    TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
    friend constexpr std::strong_ordering operator<=>(DateTime a, DateTime b) {
        return a.ticks_ <=> b.ticks_;
    }
    friend constexpr bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }

    // The local zone as a function of the UTC instant (unix seconds) to its offset in seconds;
    // UTC until the platform layer sets one. Set at start-up, read from the main thread.
    using LocalOffsetProvider = std::function<int(std::int64_t utcUnixSeconds)>;
    static void SetLocalOffsetProvider(LocalOffsetProvider provider);
    // An Unspecified value counts as UTC for ToLocalTime and as local for ToUniversalTime.
    DateTime ToLocalTime() const;
    DateTime ToUniversalTime() const;
    // The local zone's offset at this value (zero for Utc).
    TimeSpan UtcOffset() const;

    // Standard formats: d D f F g G m/M o/O r/R s t T u U y/Y with the culture's patterns ("s",
    // "o", "r", "u" always invariant); empty is "G". Custom: d..dddd, M..MMMM, y..yyyyy, h hh H
    // HH m mm s ss, f..fffffff, F..FFFFFFF, t tt, z zz zzz, K, g, ':' and '/' (the culture's
    // separators), 'quoted' text, \-escapes, "%d" for one specifier alone. Month and day names
    // are the invariant English ones. False, `out` unchanged, for a bad format.
    bool AppendTo(std::string& out, std::string_view format = {},
                  const CultureInfo& culture = CultureInfo::Current()) const;
    // A bad format gives the "G" text.
    std::string ToString(std::string_view format = {},
                         const CultureInfo& culture = CultureInfo::Current()) const;

    // ISO forms yyyy-MM-dd[(T| )HH:mm[:ss[.fffffff]]][Z|+hh:mm] ("s" and "o" read back;
    // Z gives a Utc value, an offset the Local time of that instant, none Unspecified), and the
    // culture's numeric date (its day/month/year order, two-digit years up to 29 meaning
    // 20xx) with an optional time H:mm[:ss[.fffffff]] and AM/PM designator.
    static std::optional<DateTime> TryParse(std::string_view text,
                                            const CultureInfo& culture = CultureInfo::Current());

private:
    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace engine
