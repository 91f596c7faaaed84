#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/utilities/TimeFormatter.h"

using namespace tolvanne;

namespace {

TEST(TimeFormatter, DurationTexts) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, ""},
        {45, "45s"},
        {45.9, "45s"},
        {65, "1m 05s"},
        {600, "10m 00s"},
        {3599, "59m 59s"},
        {3600, "1h 0m "},
        {7325, "2h 2m "},
        {86400, ""},
        {86400 + 3661, "1h 1m "},
        {86400 + 5, "5s"},
        {-1, ""},
        {-3600, ""},
        {0.5, ""},
        {NAN, ""},
        {INFINITY, ""},
    };
    for (const auto& c : cases) {
        std::string text = "<";
        TimeFormatter::AppendFormattedTime(c.seconds, text);
        EXPECT_EQ(text, std::string("<") + c.text) << c.seconds;
    }
}

}  // namespace
