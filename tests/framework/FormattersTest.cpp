/*
 * Fixes the exact texts for short currency amounts and for durations. Currency output depends on
 * the current culture, so those tests hold a CultureScope for their whole body.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/text/CultureInfo.h"
#include "framework/utilities/formatting/CurrencyFormatter.h"
#include "framework/utilities/formatting/TimeFormatter.h"

using namespace tolvanne;

namespace {

// Sets a culture for the length of a test.
struct CultureScope {
    // Initialised before the constructor body runs, so it refers to the culture that was active
    // before the change. The destructor puts that one back even when an assertion leaves the test
    // early.
    const engine::CultureInfo& saved = engine::CultureInfo::Current();
    explicit CultureScope(const char* name) { EXPECT_TRUE(engine::CultureInfo::SetCurrent(name)); }
    ~CultureScope() { engine::CultureInfo::SetCurrent(saved); }
};

TEST(CurrencyFormatter, ShortAmounts) {
    CultureScope culture("");
    struct Case {
        std::int32_t amount;
        const char* text;
    };
    // At most seven significant digits are kept: 12345678 is 12.345678 million and reads
    // 12.34568M. Negative amounts change unit at smaller magnitudes, as -100 already reads in
    // thousands while -99 stays plain.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1K"},
        {1500, "1.5K"},
        {12345, "12.345K"},
        {999999, "999.999K"},
        {1000000, "1M"},
        {100000, "100K"},
        {12345678, "12.34568M"},
        {-100, "-0.1K"},
        {-99, "-99"},
        {-999999, "-0.999999M"},
        {2147483647, "2147.484M"},
    };
    for (const auto& c : cases) EXPECT_EQ(CurrencyFormatter::Format(c.amount), c.text) << c.amount;
    EXPECT_EQ(CurrencyFormatter::FormatToThousands(12999), "12K");
    // Whole units are cut toward zero: -1500 gives -1K, where rounding down would give -2K.
    EXPECT_EQ(CurrencyFormatter::FormatToThousands(-1500), "-1K");
    EXPECT_EQ(CurrencyFormatter::FormatToMillions(12999999), "12M");
}

TEST(CurrencyFormatter, UsesThePlayersDecimalSeparator) {
    CultureScope culture("de-DE");
    EXPECT_EQ(CurrencyFormatter::Format(1500), "1,5K");
    EXPECT_EQ(CurrencyFormatter::Format(12345678), "12,34568M");
    EXPECT_EQ(CurrencyFormatter::Format(1000), "1K");
}

TEST(TimeFormatter, DurationTexts) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Whole days are dropped: 86400 + 3661 seconds leaves 1h 1m. From one hour on seconds
    // disappear and the text ends in a space. Zero, negative and non-finite durations add nothing.
    const Case cases[] = {
        {0, ""},           {45, "45s"},      {45.9, "45s"},    {65, "1m 05s"}, {600, "10m 00s"},
        {3599, "59m 59s"}, {3600, "1h 0m "}, {7325, "2h 2m "}, {86400, ""},    {86400 + 3661, "1h 1m "},
        {86400 + 5, "5s"}, {-1, ""},         {-3600, ""},      {0.5, ""},      {NAN, ""},
        {INFINITY, ""},
    };
    for (const auto& c : cases) {
        // The leading mark shows that the formatter appends and never clears what the caller
        // already wrote.
        std::string text = "<";
        TimeFormatter::AppendFormattedTime(c.seconds, text);
        EXPECT_EQ(text, std::string("<") + c.text) << c.seconds;
    }
}

}  // namespace
