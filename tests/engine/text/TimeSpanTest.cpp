/*
 * Checks a time span held as a signed 64-bit tick count: construction, arithmetic, rounding from
 * fractional units, and text in both directions. The larger tests feed a table of rows through one
 * call and name a failing row by its index. Arithmetic beyond the range saturates, while malformed
 * or too large text is refused without a value. The last check ties both directions together by
 * parsing what the formatter wrote.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/TextTestSupport.h"
#include "engine/text/TimeSpan.h"

using engine::CultureInfo;
using engine::TimeSpan;
using texttest::Culture;

namespace {
constexpr std::int64_t kSecond = TimeSpan::kTicksPerSecond;
}  // namespace

TEST(TimeSpan, ConstructionComponentsAndArithmetic) {
    const TimeSpan t(1, 2, 3, 4, 5);
    EXPECT_EQ(t.days(), 1);
    EXPECT_EQ(t.hours(), 2);
    EXPECT_EQ(t.minutes(), 3);
    EXPECT_EQ(t.seconds(), 4);
    EXPECT_EQ(t.milliseconds(), 5);
    // Days fold into hours first: 26 hours, then 1563 minutes, then 93784 seconds, to which the 5
    // ms are added as ticks.
    EXPECT_EQ(t.ticks(), (((24 + 2) * 60 + 3) * 60 + 4) * kSecond + 5 * TimeSpan::kTicksPerMillisecond);
    EXPECT_DOUBLE_EQ(t.totalHours(), 26.0 + 3.0 / 60 + 4.005 / 3600);
    EXPECT_DOUBLE_EQ(TimeSpan(0, 0, 3).totalSeconds(), 3.0);
    EXPECT_DOUBLE_EQ(TimeSpan(0, 1, 30).totalMinutes(), 1.5);
    EXPECT_DOUBLE_EQ(TimeSpan(36, 0, 0).totalDays(), 1.5);
    EXPECT_DOUBLE_EQ(TimeSpan(0, 0, 2).totalMilliseconds(), 2000.0);

    const TimeSpan negative = -TimeSpan(0, 1, 30);
    // The sign goes to each component, so -90 seconds read as -1 minute and -30 seconds.
    EXPECT_EQ(negative.minutes(), -1);
    EXPECT_EQ(negative.seconds(), -30);
    EXPECT_EQ(negative.Duration(), TimeSpan(0, 1, 30));
    EXPECT_EQ(TimeSpan(0, 1, 0) + TimeSpan(0, 0, 30), TimeSpan(0, 1, 30));
    EXPECT_EQ(TimeSpan(0, 1, 0) - TimeSpan(0, 2, 0), -TimeSpan(0, 1, 0));
    EXPECT_LT(TimeSpan(0, 0, 59), TimeSpan(0, 1, 0));

    // Beyond the range: saturated, not wrapped.
    EXPECT_EQ(TimeSpan::MaxValue() + TimeSpan(1), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::MinValue() - TimeSpan(1), TimeSpan::MinValue());
    // The smallest count is one larger in magnitude than the largest, so its negation does not fit
    // and lands on the maximum.
    EXPECT_EQ(-TimeSpan::MinValue(), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan(std::numeric_limits<int>::max(), 0, 0, 0), TimeSpan::MaxValue());
}

TEST(TimeSpan, FromUnitsRoundsToMilliseconds) {
    struct Row {
        TimeSpan value;
        std::int64_t ticks;
    };
    // Halves round away from zero at the millisecond: 1.0005 s is 1000.5 ms and gives 1001,
    // -1.0005 s gives -1001, and 1.0004 s drops to 1000. NaN becomes zero, and values too large
    // for the tick count stop at its limits.
    const std::vector<Row> rows = {
        {TimeSpan::FromSeconds(1.0004), kSecond},
        {TimeSpan::FromSeconds(1.0005), kSecond + TimeSpan::kTicksPerMillisecond},
        {TimeSpan::FromSeconds(-1.0005), -(kSecond + TimeSpan::kTicksPerMillisecond)},
        {TimeSpan::FromMinutes(-1.5), -90 * kSecond},
        {TimeSpan::FromHours(0.5), 1800 * kSecond},
        {TimeSpan::FromDays(1), TimeSpan::kTicksPerDay},
        {TimeSpan::FromMilliseconds(2.5), 3 * TimeSpan::kTicksPerMillisecond},
        {TimeSpan::FromSeconds(std::numeric_limits<double>::quiet_NaN()), 0},
        {TimeSpan::FromDays(1e300), std::numeric_limits<std::int64_t>::max()},
        {TimeSpan::FromDays(-1e300), std::numeric_limits<std::int64_t>::min()},
    };
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].value.ticks(), rows[i].ticks) << "row " << i;
}

TEST(TimeSpan, Formats) {
    struct Row {
        TimeSpan value;
        const char* format;
        const char* culture;
        const char* expected;
    };
    const TimeSpan t(1, 2, 3, 4, 5);
    const TimeSpan clock(2, 5, 9);
    // An empty format prints as "c" does, with days and fraction left out when they are zero. "g"
    // shortens the fraction and uses the culture's separator; "G" keeps days and seven digits even
    // at zero. In custom forms "F" drops trailing zeros, so 0050 prints as 005 and a zero fraction
    // leaves just the dot.
    const std::vector<Row> rows = {
        {TimeSpan(), "", "", "00:00:00"},
        {clock, "", "", "02:05:09"},
        {clock, "c", "de-DE", "02:05:09"},
        {t, "c", "", "1.02:03:04.0050000"},
        {t, "t", "", "1.02:03:04.0050000"},
        {-TimeSpan(0, 1, 30), "c", "", "-00:01:30"},
        {TimeSpan(1), "c", "", "00:00:00.0000001"},
        {TimeSpan::MaxValue(), "c", "", "10675199.02:48:05.4775807"},
        {TimeSpan::MinValue(), "c", "", "-10675199.02:48:05.4775808"},
        {t, "g", "", "1:2:03:04.005"},
        {t, "g", "de-DE", "1:2:03:04,005"},
        {clock, "g", "", "2:05:09"},
        {-TimeSpan(0, 1, 30), "g", "", "-0:01:30"},
        {t, "G", "", "1:02:03:04.0050000"},
        {-TimeSpan(0, 1, 30), "G", "", "-0:00:01:30.0000000"},
        // custom forms of the time texts
        {clock, "hh\\:mm\\:ss", "", "02:05:09"},
        {clock, "mm\\:ss", "", "05:09"},
        {clock, "h\\h\\ m\\m", "", "2h 5m"},
        {clock, "'Time: 'mm':'ss", "", "Time: 05:09"},
        {TimeSpan(3, 4, 0, 0), "%d", "", "3"},
        {TimeSpan(3, 4, 0, 0), "d\\.hh", "", "3.04"},
        {TimeSpan(3, 4, 0, 0), "ddd", "", "003"},
        {t, "%h", "", "2"},
        {t, "ss\\.fff", "", "04.005"},
        {t, "ss\\.FFFF", "", "04.005"},
        {clock, "ss\\.FFF", "", "09."},
        {t, "fffffff", "", "0050000"},
        {-TimeSpan(0, 1, 30), "mm\\:ss", "", "01:30"},  // custom forms print no sign
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The leading mark shows that AppendTo adds to the text already there instead of replacing
        // it.
        std::string out = ">";
        EXPECT_TRUE(rows[i].value.AppendTo(out, rows[i].format, Culture(rows[i].culture))) << "row " << i;
        EXPECT_EQ(out, std::string(">") + rows[i].expected) << "row " << i << " '" << rows[i].format << "'";
    }
}

TEST(TimeSpan, BadFormatsAreRefused) {
    const TimeSpan t(1, 2, 3);
    // Literals such as the colon need a backslash or quotes, a lone "d" needs the "%" prefix, too
    // many repeats fail (three "h", eight "f"), and neither a quote nor a backslash may be left
    // open.
    for (const char* format :
         {"hh:mm", "hhh", "d", "x", "%", "%%", "ddddddddd", "ffffffff", "'abc", "mm\\"}) {
        std::string out = "kept";
        EXPECT_FALSE(t.AppendTo(out, format, CultureInfo::Invariant())) << format;
        // A refusal leaves no partial output, even when valid minutes come before the error.
        EXPECT_EQ(out, "kept") << format;
    }
    // ToString returns the text itself, so a refused format falls back to the standard form.
    EXPECT_EQ(t.ToString("hh:mm", CultureInfo::Invariant()), "01:02:03");
}

TEST(TimeSpan, Parse) {
    struct Row {
        const char* text;
        const char* culture;
        std::optional<TimeSpan> expected;
    };
    // A bare number counts days, while two parts are hours and minutes. Hours end at 23, minutes
    // and seconds at 59, and the fraction at seven digits, the last being one tick.
    // 10675199.23:00:00 respects those limits but exceeds the largest value, which ends at
    // 02:48:05 after that many days.
    const std::vector<Row> rows = {
        {"01:02:03", "", TimeSpan(1, 2, 3)},
        {"00:05", "", TimeSpan(0, 5, 0)},
        {"5", "", TimeSpan(5, 0, 0, 0)},
        {"1.02:03", "", TimeSpan(1, 2, 3, 0)},
        {"1.02:03:04.5", "", TimeSpan(1, 2, 3, 4, 500)},
        {"1:02:03:04", "", TimeSpan(1, 2, 3, 4)},
        {"00:00:00.0000001", "", TimeSpan(1)},
        {"-00:01:30", "", -TimeSpan(0, 1, 30)},
        {" 12:30:00 ", "", TimeSpan(12, 30, 0)},
        {"00:00:01,5", "de-DE", TimeSpan(0, 0, 0, 1, 500)},
        {"10675199.02:48:05.4775807", "", TimeSpan::MaxValue()},
        {"10675199.23:00:00", "", std::nullopt},
        {"24:00:00", "", std::nullopt},
        {"00:60:00", "", std::nullopt},
        {"00:00:60", "", std::nullopt},
        {"00:00:00.12345678", "", std::nullopt},
        {"1.2.3", "", std::nullopt},
        {"1:", "", std::nullopt},
        {"", "", std::nullopt},
        {"abc", "", std::nullopt},
        {"12:30x", "", std::nullopt},
    };
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(TimeSpan::TryParse(rows[i].text, Culture(rows[i].culture)), rows[i].expected)
            << "row " << i << " '" << rows[i].text << "'";
    // "c" reads back.
    for (const TimeSpan t :
         {TimeSpan(1, 2, 3, 4, 5), -TimeSpan(0, 1, 30), TimeSpan(1234567), TimeSpan::MinValue()})
        EXPECT_EQ(TimeSpan::TryParse(t.ToString("c", CultureInfo::Invariant()), CultureInfo::Invariant()), t);
}
