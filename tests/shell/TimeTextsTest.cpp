/*
 * Checks the texts made from a number of seconds, with one table of cases per group of formatters.
 * TimeHelper's long and short forms take a language name, while TimerFormater's three functions
 * differ in how many units they may show. The strings are compared exactly, including trailing
 * spaces.
 */
#include <gtest/gtest.h>

#include <string>

#include "shell/utilities/TimeHelper.h"
#include "shell/utilities/TimerFormater.h"

namespace {

using tolvanne::TimeHelper;
using tolvanne::TimerFormater;

constexpr int kDay = 86400;

// A text that ends in hours or minutes keeps a trailing space, and one that ends in seconds has
// none.
TEST(TimeTexts, FormattedTimeInBothLanguages) {
    struct Case {
        int seconds;
        // Decides what zero gives: an empty text when true, "1 sec" when false. For 59 seconds the
        // true flag changes nothing.
        bool couldBeEmpty;
        const char* english;
        const char* russian;
    };
    const Case cases[] = {
        {3725, false, "1 h 2 min ", "1 ч 2 мин "},  // seconds dropped once there are hours
        {125, false, "2 min 5 sec", "2 мин 5 сек"},
        {kDay + 1, false, "1 day 1 sec", "1 дни 1 сек"},
        {3 * kDay + 7200, false, "3 day 2 h ", "3 дни 2 ч "},
        {0, false, "1 sec", "1 сек"},
        {0, true, "", ""},
        {59, true, "59 sec", "59 сек"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeHelper::GetFormattedTime(c.seconds, c.couldBeEmpty, "English"), c.english) << c.seconds;
        EXPECT_EQ(TimeHelper::GetFormattedTime(c.seconds, c.couldBeEmpty, "Russian"), c.russian) << c.seconds;
        // Any language but exactly "Russian" takes the English units.
        EXPECT_EQ(TimeHelper::GetFormattedTime(c.seconds, c.couldBeEmpty, "russian"), c.english) << c.seconds;
    }
}

TEST(TimeTexts, ShortTimeInBothLanguages) {
    struct Case {
        int seconds;
        const char* english;
        const char* russian;
    };
    // A full day without hours still shows its minutes, even as 0m, while a full hour stands
    // alone. Zero reads as one second.
    const Case cases[] = {
        {kDay + 3600 + 61, "1d 1h ", "1д 1ч "},
        {kDay, "1d 0m ", "1д 0м "},
        {kDay + 120, "1d 2m ", "1д 2м "},
        {3661, "1h 1m ", "1ч 1м "},
        {3600, "1h ", "1ч "},
        {61, "1m 1s", "1м 1с"},
        {59, "59s", "59с"},
        {0, "1s", "1с"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeHelper::GetFormattedShortTime(c.seconds, "English"), c.english) << c.seconds;
        EXPECT_EQ(TimeHelper::GetFormattedShortTime(c.seconds, "Russian"), c.russian) << c.seconds;
    }
}

TEST(TimeTexts, TimerFormaterPositions) {
    struct Case {
        long long seconds;
        const char* one;
        const char* two;
        const char* three;
    };
    // Units after the largest are shown even when zero, up to the allowed number. 7199 is 3600 +
    // 59 * 60 + 59, hence 1h 59m 59s. Negative input counts as 0, and days are not folded into a
    // larger unit.
    const Case cases[] = {
        {kDay + 3600 + 61, "1d", "1d 1h", "1d 1h 1m"},
        {kDay, "1d", "1d 0h", "1d 0h 0m"},
        {7199, "1h", "1h 59m", "1h 59m 59s"},
        {3599, "59m", "59m 59s", "59m 59s"},
        {60, "1m", "1m 0s", "1m 0s"},
        {59, "59s", "59s", "59s"},
        {0, "0s", "0s", "0s"},
        {-5, "0s", "0s", "0s"},
        {400LL * kDay + 5, "400d", "400d 0h", "400d 0h 0m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimerFormater::GetTime1Pos(c.seconds), c.one) << c.seconds;
        EXPECT_EQ(TimerFormater::GetTime2Pos(c.seconds), c.two) << c.seconds;
        EXPECT_EQ(TimerFormater::GetTime3Pos(c.seconds), c.three) << c.seconds;
    }
}

}  // namespace
