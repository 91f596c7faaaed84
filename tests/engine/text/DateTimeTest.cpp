/*
 * Covers DateTime from its calendar fields through arithmetic, Unix time and zones to formatting
 * and parsing. Most checks start from one sample moment, so a value can be followed from ticks to
 * text and back. The local offset comes from a process-wide provider, which ZoneGuard replaces for
 * the length of a scope; outside such a scope the tests count on UTC. Comparison looks at the
 * ticks and not at the kind, which is why kinds are checked separately.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/text/DateTime.h"
#include "engine/text/TextTestSupport.h"

using engine::CultureInfo;
using engine::DateTime;
using engine::DateTimeKind;
using engine::DayOfWeek;
using engine::TimeSpan;
using texttest::Culture;

namespace {

// The afternoon hour tells 12-hour from 24-hour output, the single-digit minute and second show
// zero padding, and day 27 cannot be mistaken for a month.
const DateTime kSample(2026, 12, 27, 13, 5, 9);  // a Sunday, day 361
// Unix seconds of kSample when it is read as UTC.
constexpr std::int64_t kSampleUnix = 1798376709;

// Restores the UTC zone after a test that sets one.
struct ZoneGuard {
    // The provider ignores the moment it is asked about, so the offset is the same all year, with
    // no daylight saving.
    explicit ZoneGuard(int offsetSeconds) {
        DateTime::SetLocalOffsetProvider([offsetSeconds](std::int64_t) { return offsetSeconds; });
    }
    // Runs however the scope is left, so the offset cannot leak into later tests.
    ~ZoneGuard() { DateTime::SetLocalOffsetProvider(nullptr); }
};

}  // namespace

TEST(DateTime, ComponentsAndCalendar) {
    EXPECT_EQ(kSample.year(), 2026);
    EXPECT_EQ(kSample.month(), 12);
    EXPECT_EQ(kSample.day(), 27);
    EXPECT_EQ(kSample.hour(), 13);
    EXPECT_EQ(kSample.minute(), 5);
    EXPECT_EQ(kSample.second(), 9);
    EXPECT_EQ(kSample.dayOfWeek(), DayOfWeek::Sunday);
    // 27 December is four days before the end of a 365-day year: 365 - 4 = 361.
    EXPECT_EQ(kSample.dayOfYear(), 361);
    EXPECT_EQ(kSample.date(), DateTime(2026, 12, 27));
    EXPECT_EQ(kSample.timeOfDay(), TimeSpan(13, 5, 9));
    EXPECT_EQ(DateTime(2024, 12, 31).dayOfYear(), 366);
    EXPECT_EQ(DateTime(1, 1, 1).ticks(), 0);
    EXPECT_EQ(DateTime(1, 1, 1).dayOfWeek(), DayOfWeek::Monday);
    // A tick is 100 ns, so a millisecond has 10,000 of them; .999 is the first tick of the last
    // millisecond and 9,999 more follow it.
    EXPECT_EQ(DateTime(9999, 12, 31, 23, 59, 59, 999).ticks(), DateTime::kMaxTicks - 9999);
    EXPECT_EQ(DateTime(2000, 2, 29).day(), 29);
    EXPECT_EQ(DateTime(2026, 3, 1, 0, 0, 0, 250).millisecond(), 250);

    EXPECT_TRUE(DateTime::IsLeapYear(2000));
    // Divisible by 100 but not by 400, so not a leap year, unlike 2000.
    EXPECT_FALSE(DateTime::IsLeapYear(1900));
    EXPECT_TRUE(DateTime::IsLeapYear(2024));
    EXPECT_EQ(DateTime::DaysInMonth(2025, 2), 28);
    EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
    // A month out of range gives 0 days instead of an error.
    EXPECT_EQ(DateTime::DaysInMonth(2024, 13), 0);
    // Invalid components give the minimum date.
    for (const DateTime bad : {DateTime(2025, 2, 29), DateTime(2026, 13, 1), DateTime(0, 1, 1),
                               DateTime(2026, 1, 1, 24, 0, 0), DateTime(2026, 1, 1, 0, 60, 0)})
        EXPECT_EQ(bad, DateTime::MinValue());
}

TEST(DateTime, UnixTimeArithmeticAndKinds) {
    const DateTime utc = DateTime::FromUnixTimeSeconds(kSampleUnix);
    EXPECT_EQ(utc.kind(), DateTimeKind::Utc);
    // Equal although the kinds differ: one is Utc, the other unspecified.
    EXPECT_EQ(utc, kSample);
    EXPECT_EQ(utc.ToUnixTimeSeconds(), kSampleUnix);
    EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(kSampleUnix * 1000 + 250).millisecond(), 250);
    EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(kSampleUnix * 1000 + 250).ToUnixTimeMilliseconds(),
              kSampleUnix * 1000 + 250);
    EXPECT_EQ(DateTime::FromUnixTimeSeconds(0), DateTime::UnixEpoch());
    // Truncation toward zero would give 0 here and move the moment into 1970.
    EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(-1).ToUnixTimeSeconds(), -1);  // rounded down
    EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(-1).year(), 1969);
    // About 31,700 years before 1970, far below year 1, so the result stops at the minimum.
    EXPECT_EQ(DateTime::FromUnixTimeSeconds(-1'000'000'000'000), DateTime::MinValue());

    EXPECT_EQ(kSample.AddDays(5), DateTime(2027, 1, 1, 13, 5, 9));
    EXPECT_EQ(kSample.AddDays(-0.5), DateTime(2026, 12, 27, 1, 5, 9));
    EXPECT_EQ(kSample.AddHours(11), DateTime(2026, 12, 28, 0, 5, 9));
    // Fractions of a second are rounded to whole milliseconds: 0.4 ms vanishes here, and 0.5 ms
    // becomes 1 ms in the next line.
    EXPECT_EQ(kSample.AddSeconds(0.0004), kSample);
    EXPECT_EQ(kSample.AddSeconds(0.0005), DateTime(2026, 12, 27, 13, 5, 9, 1));
    // There is no 31 February, so the day drops to the last one of the month: 29 in 2024, 28 in
    // 2025.
    EXPECT_EQ(DateTime(2024, 1, 31).AddMonths(1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(2025, 1, 31).AddMonths(1), DateTime(2025, 2, 28));
    // Fifteen months back from March 2025 crosses two year ends and lands in December 2023.
    EXPECT_EQ(DateTime(2025, 3, 15).AddMonths(-15), DateTime(2023, 12, 15));
    EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
    EXPECT_EQ(kSample - DateTime(2026, 12, 26), TimeSpan(1, 13, 5, 9));
    EXPECT_EQ(kSample + TimeSpan(0, 0, 51), DateTime(2026, 12, 27, 13, 6, 0));
    // Arithmetic keeps the kind of the value it starts from.
    EXPECT_EQ(kSample.SpecifyKind(DateTimeKind::Local).AddDays(1).kind(), DateTimeKind::Local);
    // Saturated at the ends of the calendar.
    EXPECT_EQ(DateTime::MaxValue().AddDays(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddTicks(-1), DateTime::MinValue());
    EXPECT_EQ(DateTime(9999, 12, 1).AddMonths(1), DateTime::MaxValue());
    EXPECT_EQ(DateTime::MinValue().AddYears(-1), DateTime::MinValue());
    // Far too large for a 64-bit tick count, so the limit has to be applied before any conversion
    // to an integer.
    EXPECT_EQ(kSample.AddDays(1e300), DateTime::MaxValue());

    // Set only now, so that the checks above run in UTC; from here local time is one hour ahead,
    // and 13:05:09 UTC reads as 14:05:09.
    const ZoneGuard zone(3600);
    const DateTime local = utc.ToLocalTime();
    EXPECT_EQ(local.kind(), DateTimeKind::Local);
    EXPECT_EQ(local.hour(), 14);
    EXPECT_EQ(local.ToUniversalTime(), utc);
    // A local value has its offset taken off first, so the Unix time is unchanged.
    EXPECT_EQ(local.ToUnixTimeSeconds(), kSampleUnix);
    EXPECT_EQ(local.UtcOffset(), TimeSpan(1, 0, 0));
}

TEST(DateTime, Formats) {
    struct Row {
        DateTime value;
        const char* format;
        const char* culture;
        const char* expected;
    };
    // 1,234,567 ticks are 0.1234567 s, which puts a different digit in each of the seven decimal
    // places.
    const DateTime fraction(kSample.ticks() + 1234567);
    const DateTime utc = kSample.SpecifyKind(DateTimeKind::Utc);
    // A single letter is a standard format, so a lone custom field needs a percent sign: "d" is
    // the short date, "%d" the day number. In custom formats "/" becomes the culture's date
    // separator, a dot for de-DE, while "s" ignores the culture. "FFF" drops trailing zeros and
    // the dot before them, so "ss.FFF" gives "09". Midnight is 12 in "h". "K" writes nothing for
    // an unspecified kind and "Z" for UTC.
    const std::vector<Row> rows = {
        {kSample, "s", "", "2026-12-27T13:05:09"},
        {kSample, "s", "de-DE", "2026-12-27T13:05:09"},
        {kSample, "", "", "12/27/2026 13:05:09"},
        {kSample, "G", "", "12/27/2026 13:05:09"},
        {kSample, "", "en-US", "12/27/2026 1:05:09 PM"},
        {kSample, "", "en-GB", "27/12/2026 13:05:09"},
        {kSample, "", "de-DE", "27.12.2026 13:05:09"},
        {kSample, "", "ja-JP", "2026/12/27 13:05:09"},
        {kSample, "", "ko-KR", "2026-12-27 \uC624\uD6C4 1:05:09"},
        {kSample, "d", "", "12/27/2026"},
        {kSample, "D", "", "Sunday, 27 December 2026"},
        {kSample, "t", "", "13:05"},
        {kSample, "T", "", "13:05:09"},
        {kSample, "f", "", "Sunday, 27 December 2026 13:05"},
        {kSample, "g", "en-US", "12/27/2026 1:05 PM"},
        {kSample, "M", "", "December 27"},
        {kSample, "Y", "", "2026 December"},
        {kSample, "u", "", "2026-12-27 13:05:09Z"},
        {kSample, "r", "", "Sun, 27 Dec 2026 13:05:09 GMT"},
        {kSample, "o", "", "2026-12-27T13:05:09.0000000"},
        {utc, "o", "", "2026-12-27T13:05:09.0000000Z"},
        {fraction, "o", "", "2026-12-27T13:05:09.1234567"},
        // custom
        {kSample, "yyyy-MM-dd", "", "2026-12-27"},
        {kSample, "HH:mm", "", "13:05"},
        {kSample, "dd.MM.yyyy", "", "27.12.2026"},
        {kSample, "MMM d", "", "Dec 27"},
        {kSample, "MMMM", "", "December"},
        {kSample, "ddd dddd", "", "Sun Sunday"},
        {kSample, "h:mm tt", "", "1:05 PM"},
        {kSample, "hh t", "", "01 P"},
        {DateTime(2026, 1, 2, 0, 7, 3), "h:m:s", "", "12:7:3"},
        {DateTime(2005, 3, 4), "y yy yyy yyyyy", "", "5 05 2005 02005"},
        {kSample, "%d", "", "27"},
        {kSample, "%M", "", "12"},
        {kSample, "'Day' d", "", "Day 27"},
        {kSample, "\\d d", "", "d 27"},
        {kSample, "\"at\" HH", "", "at 13"},
        {kSample, "dd/MM/yyyy", "", "27/12/2026"},
        {kSample, "dd/MM/yyyy", "de-DE", "27.12.2026"},
        {kSample, "gg yyyy", "", "A.D. 2026"},
        {fraction, "HH:mm:ss.fff", "", "13:05:09.123"},
        {fraction, "FFFFFFF", "", "1234567"},
        {kSample, "ss.FFF", "", "09"},
        {kSample, "yyyy-MM-ddTHH:mm:ssK", "", "2026-12-27T13:05:09"},
        {utc, "yyyy-MM-ddTHH:mm:ssK", "", "2026-12-27T13:05:09Z"},
        {utc, "zzz", "", "+00:00"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string out = ">";
        EXPECT_TRUE(rows[i].value.AppendTo(out, rows[i].format, Culture(rows[i].culture))) << "row " << i;
        EXPECT_EQ(out, std::string(">") + rows[i].expected) << "row " << i << " '" << rows[i].format << "'";
    }
}

TEST(DateTime, LocalZoneInFormats) {
    // Minus 5 hours 30 minutes; the half hour shows whether minutes are carried and share the
    // sign.
    const ZoneGuard zone(-5 * 3600 - 1800);
    // SpecifyKind only relabels the value: the clock still reads 13:05:09.
    const DateTime local = kSample.SpecifyKind(DateTimeKind::Local);
    EXPECT_EQ(local.ToString("o", CultureInfo::Invariant()), "2026-12-27T13:05:09.0000000-05:30");
    // "z" and "zz" show whole hours only; "zzz" adds the minutes.
    EXPECT_EQ(local.ToString("z zz zzz", CultureInfo::Invariant()), "-5 -05 -05:30");
    // "U" converts to UTC before writing: 13:05:09 plus 5:30 is 18:35:09.
    EXPECT_EQ(local.ToString("U", CultureInfo::Invariant()), "Sunday, 27 December 2026 18:35:09");
}

TEST(DateTime, BadFormatsAreRefused) {
    // The refused forms are more than seven fraction digits, an unclosed quote, a backslash or
    // percent sign with nothing usable after it, and single letters that name no standard format.
    for (const char* format : {"ffffffff", "FFFFFFFF", "'abc", "\\", "%", "%%", "Q", "x", "yyyy 'x"}) {
        std::string out = "kept";
        EXPECT_FALSE(kSample.AppendTo(out, format, CultureInfo::Invariant())) << format;
        EXPECT_EQ(out, "kept") << format;
    }
    // ToString has no way to report failure, so it falls back to the default format.
    EXPECT_EQ(kSample.ToString("Q", CultureInfo::Invariant()), "12/27/2026 13:05:09");
}

TEST(DateTime, Parse) {
    struct Row {
        const char* text;
        const char* culture;
        // Empty means that the text must be refused.
        std::optional<DateTime> expected;
        // Rows without a zone suffix leave this out and so expect an unspecified kind.
        DateTimeKind kind = DateTimeKind::Unspecified;
    };
    // ISO dates are read in any of the cultures tried here, with spaces around them allowed. Other
    // dates follow the culture's order, so "27/12/2026" works for en-GB but is refused by the
    // invariant culture, where 27 would be the month. Two-digit years go to the nearer century: 26
    // is 2026, 99 is 1999. "12:00 AM" is midnight, and hour 13 together with PM is refused.
    const std::vector<Row> rows = {
        {"2026-12-27T13:05:09", "", kSample},
        {" 2026-12-27T13:05:09 ", "de-DE", kSample},
        {"2026-12-27", "", DateTime(2026, 12, 27)},
        {"2026-12-27 13:05", "", DateTime(2026, 12, 27, 13, 5, 0)},
        {"2026-1-2T03:04:05", "", DateTime(2026, 1, 2, 3, 4, 5)},
        {"2026-12-27T13:05:09.1234567Z", "", DateTime(kSample.ticks() + 1234567), DateTimeKind::Utc},
        {"2026-12-27T13:05:09Z", "", kSample, DateTimeKind::Utc},
        {"2026-12-27T14:05:09+01:00", "", kSample, DateTimeKind::Local},  // zone UTC here
        {"12/27/2026 13:05:09", "", kSample},
        {"12/27/2026", "", DateTime(2026, 12, 27)},
        {"12/27/2026 1:05:09 PM", "en-US", kSample},
        {"12/27/2026 12:00 AM", "en-US", DateTime(2026, 12, 27)},
        {"27.12.2026 13:05:09", "de-DE", kSample},
        {"27/12/2026", "en-GB", DateTime(2026, 12, 27)},
        {"2026/12/27 13:05:09", "ja-JP", kSample},
        {"27.12.26", "de-DE", DateTime(2026, 12, 27)},
        {"1/2/99", "", DateTime(1999, 1, 2)},
        {"2026-13-01", "", std::nullopt},
        {"2026-02-30", "", std::nullopt},
        {"2026-12-27T25:00:00", "", std::nullopt},
        {"2026-12-27T13:05:09junk", "", std::nullopt},
        {"27/12/2026", "", std::nullopt},
        {"12/27/2026 13:05:09 PM", "en-US", std::nullopt},
        {"hello", "", std::nullopt},
        {"", "", std::nullopt},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto parsed = DateTime::TryParse(rows[i].text, Culture(rows[i].culture));
        EXPECT_EQ(parsed, rows[i].expected) << "row " << i << " '" << rows[i].text << "'";
        // Equality above ignores the kind, so it is compared here, and only when both sides hold a
        // value that can be read.
        if (parsed && rows[i].expected) {
            EXPECT_EQ(parsed->kind(), rows[i].kind) << "row " << i;
        }
    }
    // "s", "o" and the default text read back.
    const DateTime utc(kSample.ticks() + 1234567, DateTimeKind::Utc);
    // "o" writes seven decimals, one per tick digit, so nothing is lost on the way back; "s" stops
    // at whole seconds, which is enough for kSample.
    EXPECT_EQ(DateTime::TryParse(utc.ToString("o", CultureInfo::Invariant()), CultureInfo::Invariant()), utc);
    EXPECT_EQ(DateTime::TryParse(kSample.ToString("s", CultureInfo::Invariant()), CultureInfo::Invariant()),
              kSample);
    // The default text has no fraction or zone, so this round trip holds because kSample has
    // neither.
    for (const char* name : {"", "en-US", "de-DE", "fr-FR", "ja-JP", "ru-RU", "tr-TR"})
        EXPECT_EQ(DateTime::TryParse(kSample.ToString({}, Culture(name)), Culture(name)), kSample) << name;
}
