/*
 * Implements a calendar date and time as one count of ticks since 1 January of year 1, plus a kind
 * that says whether it is UTC, local or unspecified. DateToTicks and DatePart convert between
 * ticks and calendar fields, and the constructors, getters, arithmetic and formatting rest on
 * them. Local time comes from a replaceable provider of zone offsets, shared by the whole process.
 * AppendTo picks a pattern and AppendCustom writes it token by token, while TryParse tries the ISO
 * form first and the culture's date order second.
 */
#include "engine/text/DateTime.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/text/CharClass.h"
#include "engine/text/FormatLiteral.h"

namespace engine {
namespace {

using text::IsDigit;
using text::IsWhite;

// Entry m is the number of days before month m + 1. So days[month - 1] is where a month starts,
// and days[month] minus it is the month's length. The thirteenth entry ends the month search in
// DatePart.
constexpr int kDaysTo365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysTo366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
constexpr std::int64_t kTicksPerDay = TimeSpan::kTicksPerDay;
constexpr std::int64_t kTicksPerSecond = TimeSpan::kTicksPerSecond;
constexpr std::int64_t kTicksPerMillisecond = TimeSpan::kTicksPerMillisecond;

bool Leap(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// Needs a month from 1 to 12, as it indexes the table without a check; callers validate or compute
// it first.
std::int64_t DateToTicks(int year, int month, int day) {
    const int* days = Leap(year) ? kDaysTo366 : kDaysTo365;
    const std::int64_t y = year - 1;
    // Counts the full years before this one with their leap days, then the days within the year.
    // For 1 March 2000: 1999 * 365 + 499 - 19 + 4 + 60 + 1 - 1 = 730179.
    const std::int64_t n = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
    return n * kTicksPerDay;
}

struct Ymd {
    int year, month, day, dayOfYear;
};

// Inverse of DateToTicks: peels off cycles of 400, 100, 4 and 1 years. Day 730179 gives 4, 3, 24
// and 3 with 60 days left, so the year is 1600 + 300 + 96 + 3 + 1 = 2000 and the date 1 March.
Ymd DatePart(std::int64_t ticks) {
    int n = static_cast<int>(ticks / kTicksPerDay);
    const int y400 = n / 146097;
    n -= y400 * 146097;
    int y100 = n / 36524;
    // The fourth century of a cycle has one day more than 36524, so its last day would divide to 4
    // and land in the next cycle.
    if (y100 == 4) y100 = 3;
    n -= y100 * 36524;
    const int y4 = n / 1461;
    n -= y4 * 1461;
    int y1 = n / 365;
    // Same for 31 December of a leap year: day 1460 of the four years divides to 4 but belongs to
    // the fourth year.
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    const int year = y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1;
    const int* days = Leap(year) ? kDaysTo366 : kDaysTo365;
    // No month is longer than 32 days, so n / 32 never guesses a month too late and the loop only
    // has to step forward. For n = 59 in a common year it starts at month 2 and moves to 3.
    int m = (n >> 5) + 1;
    while (n >= days[m]) ++m;
    return {year, m, n - days[m - 1] + 1, n + 1};
}

DateTime::LocalOffsetProvider& OffsetProvider() {
    static DateTime::LocalOffsetProvider provider;
    return provider;
}

int OffsetAtUtc(std::int64_t utcTicks) {
    const auto& provider = OffsetProvider();
    // Without a provider, local time equals UTC.
    if (!provider) return 0;
    return provider((utcTicks - DateTime::kUnixEpochTicks) / kTicksPerSecond);
}

// Offset of the zone at a local wall-clock time (the offset in force at the instant it names).
int OffsetAtLocal(std::int64_t localTicks) {
    // The provider answers only for UTC instants, so the local time is first taken as if it were
    // UTC, and the guess is used to ask again. Where the offset goes from +1 to +2 hours at 01:00
    // UTC, local 01:30 first reads +2, then asks at 23:30 UTC and gets the right +1.
    const int first = OffsetAtUtc(localTicks);
    const int second = OffsetAtUtc(localTicks - first * kTicksPerSecond);
    return second;
}

// Rounds to whole milliseconds, halves away from zero: adding 1.0004 seconds adds 1000 ms.
// AddTicks is the way to add anything finer.
DateTime AddRoundedMilliseconds(const DateTime& t, double value, double millisecondsPerUnit) {
    // NaN would pass both limit checks below and reach the cast to an integer, which is undefined
    // for it.
    if (std::isnan(value)) return t;
    const double millis = value * millisecondsPerUnit + (value >= 0 ? 0.5 : -0.5);
    // Checked while still a double, because casting a value outside the integer's range is
    // undefined. Infinities are caught here as well.
    constexpr double kLimit = static_cast<double>(DateTime::kMaxTicks / kTicksPerMillisecond) + 1;
    if (millis >= kLimit) return DateTime::MaxValue().SpecifyKind(t.kind());
    if (millis <= -kLimit) return DateTime::MinValue().SpecifyKind(t.kind());
    return t.AddTicks(static_cast<std::int64_t>(millis) * kTicksPerMillisecond);
}

// The width is a minimum, so a longer number is written in full. Values must not be negative, or
// the zeros would come before the sign.
void AppendPadded(std::string& out, std::int64_t value, int width) {
    char buf[24];
    const char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    for (int n = static_cast<int>(end - buf); n < width; ++n) out += '0';
    out.append(buf, static_cast<std::size_t>(end - buf));
}

int TokenLength(std::string_view f, std::size_t pos) {
    std::size_t end = pos + 1;
    while (end < f.size() && f[end] == f[pos]) ++end;
    return static_cast<int>(end - pos);
}

std::string_view FirstCodePoint(std::string_view s) {
    if (s.empty()) return s;
    // Continuation bytes have the form 10xxxxxx and belong to the character before them. A Korean
    // designator is thus cut after its first syllable's three bytes, not inside it.
    std::size_t n = 1;
    while (n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) ++n;
    return s.substr(0, n);
}

// For two hours ahead, length 1 writes "+2", 2 writes "+02" and 3 or more "+02:00". The sign is
// taken off first, so -12600 seconds gives "-03:30".
void AppendOffset(std::string& out, int offsetSeconds, int length) {
    out += offsetSeconds < 0 ? '-' : '+';
    const int magnitude = offsetSeconds < 0 ? -offsetSeconds : offsetSeconds;
    const int hours = magnitude / 3600;
    AppendPadded(out, hours, length >= 2 ? 2 : 1);
    if (length >= 3) {
        out += ':';
        AppendPadded(out, magnitude / 60 % 60, 2);
    }
}

int OffsetOf(const DateTime& t) {
    // An unspecified time is treated as local here.
    return t.kind() == DateTimeKind::Utc ? 0 : OffsetAtLocal(t.ticks());
}

// "f" and "F": the first `length` digits of the second's fraction; "F" drops trailing zeros, and
// with nothing left also a point written just before (at or after `start`).
void AppendFraction(std::string& out, const DateTime& t, int length, bool trimZeros, std::size_t start) {
    std::int64_t fraction = t.ticks() % kTicksPerSecond;
    // Digits are cut off, not rounded: 1234567 with length 3 becomes 123.
    for (int k = length; k < 7; ++k) fraction /= 10;
    int digits = length;
    if (trimZeros) {
        while (digits > 0 && fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        if (digits == 0) {
            // The check against start keeps a point that the caller's string already ended with.
            if (out.size() > start && out.back() == '.') out.pop_back();
            return;
        }
    }
    // Padding restores the leading zeros lost in the number, so five thousandths print as "005".
    AppendPadded(out, fraction, digits);
}

// "d" and "dd": the day of the month; "ddd" and longer: the day's abbreviated or full name.
void AppendDay(std::string& out, const DateTime& t, const Ymd& date, int length,
               const DateTimeFormatInfo& dfi) {
    if (length <= 2) {
        AppendPadded(out, date.day, length);
        return;
    }
    const auto dow = static_cast<std::size_t>(t.dayOfWeek());
    out += length == 3 ? dfi.abbreviatedDayNames[dow] : dfi.dayNames[dow];
}

// "M" and "MM": the month's number; "MMM" and longer: its abbreviated or full name.
void AppendMonth(std::string& out, const Ymd& date, int length, const DateTimeFormatInfo& dfi) {
    if (length <= 2) {
        AppendPadded(out, date.month, length);
        return;
    }
    const auto m = static_cast<std::size_t>(date.month - 1);
    out += length == 3 ? dfi.abbreviatedMonthNames[m] : dfi.monthNames[m];
}

// Writes straight into out and may return false with part of the text already there; AppendTo
// removes it. Each case sets length to the pattern characters it used, and the end of the loop
// skips that many.
bool AppendCustom(std::string& out, const DateTime& t, std::string_view f, const DateTimeFormatInfo& dfi) {
    const std::size_t start = out.size();
    const Ymd date = DatePart(t.ticks());
    std::size_t i = 0;
    while (i < f.size()) {
        const char ch = f[i];
        int length = 1;
        switch (ch) {
            case 'g':
                length = TokenLength(f, i);
                out += "A.D.";
                break;
            case 'h': {
                length = TokenLength(f, i);
                // Hours 0 and 12 both show as 12 on the twelve-hour clock.
                const int h12 = t.hour() % 12;
                AppendPadded(out, h12 == 0 ? 12 : h12, length >= 2 ? 2 : 1);
                break;
            }
            case 'H':
                length = TokenLength(f, i);
                AppendPadded(out, t.hour(), length >= 2 ? 2 : 1);
                break;
            case 'm':
                length = TokenLength(f, i);
                AppendPadded(out, t.minute(), length >= 2 ? 2 : 1);
                break;
            case 's':
                length = TokenLength(f, i);
                AppendPadded(out, t.second(), length >= 2 ? 2 : 1);
                break;
            case 'f':
            case 'F':
                length = TokenLength(f, i);
                // Ticks hold seven decimal places, so a longer run cannot be filled and the format
                // is refused.
                if (length > 7) return false;
                AppendFraction(out, t, length, ch == 'F', start);
                break;
            case 't': {
                length = TokenLength(f, i);
                const std::string_view designator = t.hour() < 12 ? dfi.amDesignator : dfi.pmDesignator;
                out += length == 1 ? FirstCodePoint(designator) : designator;
                break;
            }
            case 'd':
                length = TokenLength(f, i);
                AppendDay(out, t, date, length, dfi);
                break;
            case 'M':
                length = TokenLength(f, i);
                AppendMonth(out, date, length, dfi);
                break;
            case 'y':
                length = TokenLength(f, i);
                // One or two letters give the year within the century: 2005 is "5" with "y" and
                // "05" with "yy". Longer runs give the full year, padded to the run's length.
                AppendPadded(out, length <= 2 ? date.year % 100 : date.year, length);
                break;
            case 'z':
                length = TokenLength(f, i);
                AppendOffset(out, OffsetOf(t), length);
                break;
            case 'K':
                // An unspecified time writes nothing, so reading the text back does not invent a
                // zone.
                if (t.kind() == DateTimeKind::Utc)
                    out += 'Z';
                else if (t.kind() == DateTimeKind::Local)
                    AppendOffset(out, OffsetOf(t), 3);
                break;
            case ':':
                out += dfi.timeSeparator;
                break;
            case '/':
                out += dfi.dateSeparator;
                break;
            case '\'':
            case '"':
            case '%':
            case '\\': {
                const text::FormatLiteral literal = text::FormatLiteral::Read(f, i, true, out);
                if (literal.kind == text::FormatLiteral::Kind::Invalid) return false;
                // Here the literal stands for a piece of pattern, which is formatted by the same
                // function and not copied.
                if (literal.kind == text::FormatLiteral::Kind::Single &&
                    !AppendCustom(out, t, literal.single, dfi))
                    return false;
                length = static_cast<int>(literal.length);
                break;
            }
            default:
                // Bytes that mean nothing in a pattern are copied one at a time, which carries
                // UTF-8 text through whole.
                out += ch;
                break;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// Reads 1..maxDigits digits.
bool ReadNumber(std::string_view s, std::size_t& i, int minDigits, int maxDigits, int& value,
                int* digits = nullptr) {
    const std::size_t begin = i;
    value = 0;
    while (i < s.size() && IsDigit(s[i]) && static_cast<int>(i - begin) < maxDigits)
        value = value * 10 + (s[i++] - '0');
    const int n = static_cast<int>(i - begin);
    if (digits) *digits = n;
    // A further digit after the last allowed one is a failure, so "123" is not read as a day 12
    // followed by a stray 3. The position has moved even when this returns false.
    return n >= minDigits && !(i < s.size() && IsDigit(s[i]));
}

bool Consume(std::string_view s, std::size_t& i, std::string_view token) {
    // An empty token counts as no match, otherwise a culture with an empty separator would accept
    // digits run together.
    if (token.empty() || s.substr(i, token.size()) != token) return false;
    i += token.size();
    return true;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool ConsumeIgnoreCase(std::string_view s, std::size_t& i, std::string_view token) {
    // Needs i to be at most the size of s, as the subtraction is unsigned.
    if (token.empty() || s.size() - i < token.size()) return false;
    for (std::size_t k = 0; k < token.size(); ++k)
        if (Lower(s[i + k]) != Lower(token[k])) return false;
    i += token.size();
    return true;
}

struct Clock {
    int hour = 0, minute = 0, second = 0;
    // In ticks, less than one second.
    std::int64_t fraction = 0;
};

// H:mm[:ss[.fffffff]] with the fraction truncated past seven digits.
bool ReadTime(std::string_view s, std::size_t& i, Clock& c) {
    if (!ReadNumber(s, i, 1, 2, c.hour) || !Consume(s, i, ":") || !ReadNumber(s, i, 2, 2, c.minute))
        return false;
    if (Consume(s, i, ":")) {
        if (!ReadNumber(s, i, 2, 2, c.second)) return false;
        // The point is taken only when a digit follows. Otherwise it stays unread, and the
        // caller's check for the end of the text rejects it.
        if (i < s.size() && (s[i] == '.' || s[i] == ',') && i + 1 < s.size() && IsDigit(s[i + 1])) {
            ++i;
            // Each digit is worth a tenth of the one before: ".25" adds 2000000 + 500000 ticks.
            // From the eighth digit on the scale is 0 and nothing is added.
            std::int64_t scale = kTicksPerSecond / 10;
            for (; i < s.size() && IsDigit(s[i]); ++i, scale /= 10) c.fraction += (s[i] - '0') * scale;
        }
    }
    // 24:00 and a leap second written as 60 are refused.
    return c.hour <= 23 && c.minute <= 59 && c.second <= 59;
}

std::optional<DateTime> Make(int year, int month, int day, const Clock& c, DateTimeKind kind) {
    // Must come before the constructor, which does not report bad fields.
    if (!DateTime::IsValid(year, month, day, c.hour, c.minute, c.second)) return std::nullopt;
    return DateTime(DateTime(year, month, day, c.hour, c.minute, c.second).ticks() + c.fraction, kind);
}

std::optional<DateTime> ParseIso(std::string_view s) {
    std::size_t i = 0;
    int year = 0, month = 0, day = 0;
    if (!ReadNumber(s, i, 4, 4, year) || !Consume(s, i, "-") || !ReadNumber(s, i, 1, 2, month) ||
        !Consume(s, i, "-") || !ReadNumber(s, i, 1, 2, day))
        return std::nullopt;
    Clock c;
    if (i < s.size() && (s[i] == 'T' || s[i] == ' ')) {
        ++i;
        if (!ReadTime(s, i, c)) return std::nullopt;
    }
    DateTimeKind kind = DateTimeKind::Unspecified;
    int offset = 0;
    bool hasOffset = false;
    if (Consume(s, i, "Z")) {
        // A time with Z stays in UTC, while one with a numeric offset is converted to local time
        // below.
        kind = DateTimeKind::Utc;
    } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        const int sign = s[i++] == '-' ? -1 : 1;
        int hours = 0, minutes = 0;
        if (!ReadNumber(s, i, 2, 2, hours)) return std::nullopt;
        Consume(s, i, ":");
        if (i < s.size() && !ReadNumber(s, i, 2, 2, minutes)) return std::nullopt;
        if (hours > 14 || minutes > 59) return std::nullopt;
        // Seconds ahead of UTC, to be subtracted: 12:00+02:00 is 10:00 UTC, which is then turned
        // into local time.
        offset = sign * (hours * 3600 + minutes * 60);
        hasOffset = true;
    }
    // The whole text must be used up, so a valid date followed by anything else is refused.
    if (i != s.size()) return std::nullopt;
    auto value = Make(year, month, day, c, kind);
    if (value && hasOffset)
        value = DateTime(value->ticks() - offset * kTicksPerSecond, DateTimeKind::Utc).ToLocalTime();
    return value;
}

// The order of day, month and year in a date pattern: "dd.MM.yyyy" gives "dmy".
std::string_view FieldOrder(std::string_view pattern) {
    const auto d = pattern.find('d');
    const auto m = pattern.find('M');
    const auto y = pattern.find('y');
    // Only the first place of each letter counts. An order that is neither of these two is read as
    // month, day, year.
    if (y < m && m < d) return "ymd";
    if (d < m && m < y) return "dmy";
    return "mdy";
}

bool IsDateSeparator(std::string_view s, std::size_t& i, std::string_view cultureSeparator) {
    if (Consume(s, i, cultureSeparator)) return true;
    // These three are accepted under every culture, and the two separators of a date need not be
    // the same.
    if (i < s.size() && (s[i] == '/' || s[i] == '-' || s[i] == '.')) {
        ++i;
        return true;
    }
    return false;
}

std::optional<DateTime> ParseCultureDate(std::string_view s, const DateTimeFormatInfo& dfi) {
    std::size_t i = 0;
    int fields[3] = {};
    int digits[3] = {};
    for (int k = 0; k < 3; ++k) {
        if (k > 0 && !IsDateSeparator(s, i, dfi.dateSeparator)) return std::nullopt;
        if (!ReadNumber(s, i, 1, 4, fields[k], &digits[k])) return std::nullopt;
    }
    // Four leading digits can only be a year, so "2024/3/5" is read year first even under a
    // day-first culture.
    const std::string_view order =
        digits[0] == 4 ? std::string_view("ymd") : FieldOrder(dfi.shortDatePattern);
    int year = 0, month = 0, day = 0, yearDigits = 0;
    for (int k = 0; k < 3; ++k) {
        if (order[static_cast<std::size_t>(k)] == 'y') {
            year = fields[k];
            yearDigits = digits[k];
        } else if (order[static_cast<std::size_t>(k)] == 'm') {
            month = fields[k];
        } else {
            day = fields[k];
        }
    }
    // Short years fall between 1930 and 2029: 29 becomes 2029 and 30 becomes 1930. Three or four
    // digits are taken as written.
    if (yearDigits <= 2) year += year <= 29 ? 2000 : 1900;
    Clock c;
    const std::size_t dateEnd = i;
    while (i < s.size() && IsWhite(s[i])) ++i;
    // A time must be set off from the date by white space; without it the end check below fails.
    if (i > dateEnd && i < s.size()) {
        if (!ReadTime(s, i, c)) return std::nullopt;
        // A second position looks ahead, and i follows only when a designator is found.
        std::size_t k = i;
        while (k < s.size() && IsWhite(s[k])) ++k;
        const bool am = ConsumeIgnoreCase(s, k, dfi.amDesignator) || ConsumeIgnoreCase(s, k, "AM");
        const bool pm = !am && (ConsumeIgnoreCase(s, k, dfi.pmDesignator) || ConsumeIgnoreCase(s, k, "PM"));
        if (am || pm) {
            if (c.hour < 1 || c.hour > 12) return std::nullopt;
            // Hour 12 counts as 0 before the half day is added: 12 AM is 0, 12 PM is 12 and 3 PM
            // is 15.
            c.hour = c.hour % 12 + (pm ? 12 : 0);
            i = k;
        }
    }
    if (i != s.size()) return std::nullopt;
    return Make(year, month, day, c, DateTimeKind::Unspecified);
}

}  // namespace

DateTime::DateTime(int year, int month, int day, DateTimeKind kind)
    : DateTime(year, month, day, 0, 0, 0, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
    // Invalid fields leave the ticks at their initial value but keep the kind. Nothing is
    // reported, so callers with doubtful input ask IsValid first.
    if (!IsValid(year, month, day, hour, minute, second, millisecond)) return;
    ticks_ = DateToTicks(year, month, day) + hour * TimeSpan::kTicksPerHour +
             minute * TimeSpan::kTicksPerMinute + second * kTicksPerSecond +
             millisecond * kTicksPerMillisecond;
}

bool DateTime::IsLeapYear(int year) {
    return Leap(year);
}

int DateTime::DaysInMonth(int year, int month) {
    // Returning 0 for a bad year or month lets IsValid reject both with its test for days above 0.
    if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
    const int* days = Leap(year) ? kDaysTo366 : kDaysTo365;
    return days[month] - days[month - 1];
}

bool DateTime::IsValid(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    const int days = DaysInMonth(year, month);
    return days > 0 && day >= 1 && day <= days && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
           second >= 0 && second < 60 && millisecond >= 0 && millisecond < 1000;
}

// Limits the input before multiplying, since a large count of seconds would overflow the tick
// arithmetic.
DateTime DateTime::FromUnixTimeSeconds(std::int64_t seconds) {
    constexpr std::int64_t kMinSeconds = -kUnixEpochTicks / kTicksPerSecond;
    constexpr std::int64_t kMaxSeconds = (kMaxTicks - kUnixEpochTicks) / kTicksPerSecond;
    if (seconds < kMinSeconds) return DateTime(0, DateTimeKind::Utc);
    if (seconds > kMaxSeconds) return DateTime(kMaxTicks, DateTimeKind::Utc);
    return DateTime(kUnixEpochTicks + seconds * kTicksPerSecond, DateTimeKind::Utc);
}

DateTime DateTime::FromUnixTimeMilliseconds(std::int64_t milliseconds) {
    constexpr std::int64_t kMinMs = -kUnixEpochTicks / kTicksPerMillisecond;
    constexpr std::int64_t kMaxMs = (kMaxTicks - kUnixEpochTicks) / kTicksPerMillisecond;
    if (milliseconds < kMinMs) return DateTime(0, DateTimeKind::Utc);
    if (milliseconds > kMaxMs) return DateTime(kMaxTicks, DateTimeKind::Utc);
    return DateTime(kUnixEpochTicks + milliseconds * kTicksPerMillisecond, DateTimeKind::Utc);
}

std::int64_t DateTime::ToUnixTimeSeconds() const {
    // An unspecified time is taken as UTC here, unlike in ToUniversalTime, which takes it as
    // local.
    const std::int64_t utc = kind_ == DateTimeKind::Local ? ToUniversalTime().ticks_ : ticks_;
    const std::int64_t t = utc - kUnixEpochTicks;
    // Rounds down, not toward zero, so half a second before 1970 gives -1 and not 0.
    return t >= 0 ? t / kTicksPerSecond : -((-t + kTicksPerSecond - 1) / kTicksPerSecond);
}

std::int64_t DateTime::ToUnixTimeMilliseconds() const {
    const std::int64_t utc = kind_ == DateTimeKind::Local ? ToUniversalTime().ticks_ : ticks_;
    const std::int64_t t = utc - kUnixEpochTicks;
    // The same rounding down, to whole milliseconds.
    return t >= 0 ? t / kTicksPerMillisecond : -((-t + kTicksPerMillisecond - 1) / kTicksPerMillisecond);
}

int DateTime::year() const {
    // The getters decompose the ticks anew on each call; code here that needs several fields calls
    // DatePart once.
    return DatePart(ticks_).year;
}
int DateTime::month() const {
    return DatePart(ticks_).month;
}
int DateTime::day() const {
    return DatePart(ticks_).day;
}
int DateTime::dayOfYear() const {
    return DatePart(ticks_).dayOfYear;
}
DayOfWeek DateTime::dayOfWeek() const {
    // Day 0, 1 January of year 1, was a Monday, hence the + 1 with Sunday as 0. 1 January 2000 is
    // day 730119, and 730120 % 7 is 6, a Saturday.
    return static_cast<DayOfWeek>((ticks_ / kTicksPerDay + 1) % 7);
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    std::int64_t r = 0;
    // On overflow r holds a wrapped value, so it is replaced by the end of the range the addition
    // was heading for.
    if (__builtin_add_overflow(ticks_, ticks, &r)) r = ticks > 0 ? kMaxTicks : 0;
    return DateTime(r, kind_);
}

DateTime DateTime::AddMilliseconds(double milliseconds) const {
    return AddRoundedMilliseconds(*this, milliseconds, 1);
}
DateTime DateTime::AddSeconds(double seconds) const {
    return AddRoundedMilliseconds(*this, seconds, 1000);
}
DateTime DateTime::AddMinutes(double minutes) const {
    return AddRoundedMilliseconds(*this, minutes, 60'000);
}
DateTime DateTime::AddHours(double hours) const {
    return AddRoundedMilliseconds(*this, hours, 3'600'000);
}
DateTime DateTime::AddDays(double days) const {
    return AddRoundedMilliseconds(*this, days, 86'400'000);
}

DateTime DateTime::AddMonths(int months) const {
    const Ymd d = DatePart(ticks_);
    // Counts months from year 0 in 64 bits, so no int argument can overflow it. Below 12 is year
    // 0, and 120000 is the first month of year 10000.
    const std::int64_t index = static_cast<std::int64_t>(d.year) * 12 + (d.month - 1) + months;
    if (index < 12) return MinValue().SpecifyKind(kind_);
    if (index >= 10000 * 12) return MaxValue().SpecifyKind(kind_);
    const int year = static_cast<int>(index / 12);
    const int month = static_cast<int>(index % 12) + 1;
    const int days = DaysInMonth(year, month);
    // The day is limited to the new month's length and the time of day is kept. 31 January 2024
    // plus one month is 29 February.
    return DateTime(DateToTicks(year, month, d.day > days ? days : d.day) + ticks_ % kTicksPerDay, kind_);
}

DateTime DateTime::AddYears(int years) const {
    // Larger steps leave the calendar anyway, and stopping here keeps years * 12 within an int.
    if (years > 10000) return MaxValue().SpecifyKind(kind_);
    if (years < -10000) return MinValue().SpecifyKind(kind_);
    return AddMonths(years * 12);
}

void DateTime::SetLocalOffsetProvider(LocalOffsetProvider provider) {
    OffsetProvider() = std::move(provider);
}

DateTime DateTime::ToLocalTime() const {
    // Otherwise the ticks are read as UTC, even for an unspecified kind. ToUniversalTime reads an
    // unspecified time as local, so the kind should be set before converting.
    if (kind_ == DateTimeKind::Local) return *this;
    return DateTime(ticks_, DateTimeKind::Unspecified)
        .AddTicks(OffsetAtUtc(ticks_) * kTicksPerSecond)
        .SpecifyKind(DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
    if (kind_ == DateTimeKind::Utc) return *this;
    // The offset is looked up by wall-clock time, as the UTC instant is not known yet.
    return AddTicks(-static_cast<std::int64_t>(OffsetAtLocal(ticks_)) * kTicksPerSecond)
        .SpecifyKind(DateTimeKind::Utc);
}

TimeSpan DateTime::UtcOffset() const {
    return TimeSpan(static_cast<std::int64_t>(OffsetOf(*this)) * kTicksPerSecond);
}

bool DateTime::AppendTo(std::string& out, std::string_view format, const CultureInfo& culture) const {
    const DateTimeFormatInfo& dfi = culture.dateTimeFormat();
    const DateTimeFormatInfo& invariant = CultureInfo::Invariant().dateTimeFormat();
    // Remembered so that a failed format leaves the caller's string as it was.
    const std::size_t size = out.size();
    const auto one = [&](std::string_view pattern, const DateTimeFormatInfo& info, const DateTime& t) {
        return AppendCustom(out, t, pattern, info);
    };
    const auto two = [&](std::string_view first, std::string_view second, const DateTime& t) {
        if (!AppendCustom(out, t, first, dfi)) return false;
        out += ' ';
        return AppendCustom(out, t, second, dfi);
    };
    bool ok = false;
    // One character is a standard format and anything longer a custom pattern, so "d" gives the
    // short date while "dd" gives the day's number.
    if (format.size() > 1) {
        ok = AppendCustom(out, *this, format, dfi);
    } else {
        switch (format.empty() ? 'G' : format[0]) {
            case 'd':
                ok = one(dfi.shortDatePattern, dfi, *this);
                break;
            case 'D':
                ok = one(dfi.longDatePattern, dfi, *this);
                break;
            case 'f':
                ok = two(dfi.longDatePattern, dfi.shortTimePattern, *this);
                break;
            case 'F':
                ok = two(dfi.longDatePattern, dfi.longTimePattern, *this);
                break;
            case 'g':
                ok = two(dfi.shortDatePattern, dfi.shortTimePattern, *this);
                break;
            case 'G':
                ok = two(dfi.shortDatePattern, dfi.longTimePattern, *this);
                break;
            case 'm':
            case 'M':
                ok = one(dfi.monthDayPattern, dfi, *this);
                break;
            case 'o':
            case 'O':
                // The quotes keep ':' from turning into a culture's separator, and the invariant
                // names and separators make this form the same everywhere.
                ok = one("yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK", invariant, *this);
                break;
            case 'r':
            case 'R':
                // GMT is literal text. The time is written as it stands, so a caller passes one
                // already in UTC.
                ok = one("ddd, dd MMM yyyy HH':'mm':'ss 'GMT'", invariant, *this);
                break;
            case 's':
                ok = one("yyyy'-'MM'-'dd'T'HH':'mm':'ss", invariant, *this);
                break;
            case 't':
                ok = one(dfi.shortTimePattern, dfi, *this);
                break;
            case 'T':
                ok = one(dfi.longTimePattern, dfi, *this);
                break;
            case 'u':
                ok = one("yyyy'-'MM'-'dd HH':'mm':'ss'Z'", invariant, *this);
                break;
            case 'U':
                // Of the standard formats this one alone converts to UTC before writing.
                ok = two(dfi.longDatePattern, dfi.longTimePattern, ToUniversalTime());
                break;
            case 'y':
            case 'Y':
                ok = one(dfi.yearMonthPattern, dfi, *this);
                break;
            default:
                ok = false;
                break;
        }
    }
    if (!ok) out.resize(size);
    return ok;
}

std::string DateTime::ToString(std::string_view format, const CultureInfo& culture) const {
    std::string out;
    // An unusable format falls back to the general one. AppendTo has already removed its partial
    // output, so nothing of the failed attempt remains.
    if (!AppendTo(out, format, culture)) AppendTo(out, {}, culture);
    return out;
}

std::optional<DateTime> DateTime::TryParse(std::string_view text, const CultureInfo& culture) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    // Tried first so that "2024-03-05" means 5 March under every culture.
    if (auto iso = ParseIso(text)) return iso;
    return ParseCultureDate(text, culture.dateTimeFormat());
}

}  // namespace engine
