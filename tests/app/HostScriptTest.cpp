/*
 * Checks the script parser without starting a game: text goes into ParseScript, and the tests look
 * at the two lists that come back, the commands and the errors. An accepted line adds a command,
 * while a refused one adds a message and no command; the numbered-line test also checks where the
 * message points. The tests move from the plain form of the commands to the limits of their
 * numbers, mostly with values on both sides of a limit. The last one also calls TypedValue
 * directly, because a date out of range is refused in a script line but stays a text there.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <variant>

#include "app/script/BridgesCommands.h"
#include "app/script/HostScript.h"

using tolvanne::host::ParseScript;

TEST(HostScript, ReadsEveryCommand) {
    // The comment, the blank line and the carriage return after "20" are part of the test: 16
    // lines must give 14 commands and no error.
    const auto s = ParseScript(
        "# comment\n"
        "wait 1.5\n"
        "frames 3\n"
        "key Semicolon\n"
        "\n"
        "pointer-down 10 20\r\n"
        "pointer-move 11 21\n"
        "pointer-up 12 22\n"
        "tap 5 6\n"
        "drag 1 2 3 4\n"
        "background 3600\n"
        "set-clock 1767225600\n"
        "dump prefs\n"
        "dump scene\n"
        "screenshot out.png\n"
        "quit\n");
    // The message is built only when the assertion fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(s.errors.empty()) << s.errors.front();
    // For a dump the verb includes its kind, so "dump prefs" and "dump scene" are two verbs.
    const std::vector<std::string_view> verbs{
        "wait", "frames",     "key",       "pointer-down", "pointer-move", "pointer-up", "tap",
        "drag", "background", "set-clock", "dump prefs",   "dump scene",   "screenshot", "quit"};
    ASSERT_EQ(s.commands.size(), verbs.size());
    for (size_t i = 0; i < verbs.size(); ++i) EXPECT_EQ(s.commands[i].verb(), verbs[i]) << i;
    // Which field holds the argument depends on the command: seconds for a duration, number for a
    // count or a clock time, text for a key or file name, and coordinates for the pointer. For
    // "drag 1 2 3 4" the end point is x2 = 3, y2 = 4.
    EXPECT_DOUBLE_EQ(s.commands[0].seconds, 1.5);
    EXPECT_EQ(s.commands[1].number, 3);
    EXPECT_EQ(s.commands[2].text, "Semicolon");
    EXPECT_FLOAT_EQ(s.commands[3].y1, 20);
    EXPECT_FLOAT_EQ(s.commands[7].x2, 3);
    EXPECT_FLOAT_EQ(s.commands[7].y2, 4);
    EXPECT_EQ(s.commands[9].number, 1767225600);
    EXPECT_EQ(s.commands[12].text, "out.png");
    EXPECT_EQ(s.commands[3].line, 6);
}

TEST(HostScript, TakesClockValuesUpToTheEndsOfTheDateRange) {
    // The longest background time is the span between the two clock limits: 253402300799 +
    // 62135596800 = 315537897599.
    const auto s =
        ParseScript("set-clock -62135596800\nset-clock 253402300799\nbackground 315537897599\nwait 0\n");
    ASSERT_TRUE(s.errors.empty()) << s.errors.front();
    ASSERT_EQ(s.commands.size(), 4u);
    EXPECT_EQ(s.commands[0].number, -62135596800);
    EXPECT_EQ(s.commands[1].number, 253402300799);
    EXPECT_DOUBLE_EQ(s.commands[2].seconds, 315537897599.0);
}

TEST(HostScript, ReportsBadLinesWithTheirNumber) {
    struct Case {
        const char* line;
        const char* why;
    };
    // The set-clock values 253402300800 and -62135596801 are one second past the accepted ends.
    // 9223372036854775807 still fits 64 bits and must fail on the date range, while the value of
    // twenty nines does not fit at all.
    const Case cases[] = {
        {"jump 3", "unknown command"},
        {"wait", "expected 1 argument"},
        {"wait -1", "not a duration"},
        {"wait abc", "not a duration"},
        {"frames 1.5", "not a frame count"},
        {"key Nope", "unknown key"},
        {"tap 1", "expected 2 argument"},
        {"drag 1 2 3 x", "not a number"},
        {"dump memory", "unknown dump"},
        {"quit now", "expected 0 argument"},
        {"set-clock soon", "not a unix time"},
        // Beyond what the clock and the dates hold.
        {"wait 1e300", "not a duration"},
        {"wait inf", "not a duration"},
        {"wait nan", "not a duration"},
        {"background 1e17", "not a duration"},
        {"set-clock 9223372036854775807", "not a unix time"},
        {"set-clock 253402300800", "not a unix time"},
        {"set-clock -62135596801", "not a unix time"},
        {"set-clock 99999999999999999999", "not a unix time"},
    };
    for (const auto& c : cases) {
        const auto s = ParseScript(std::string("frames 1\n") + c.line + "\n");
        ASSERT_EQ(s.errors.size(), 1u) << c.line;
        EXPECT_NE(s.errors[0].find("line 2: "), std::string::npos) << s.errors[0];
        // The reason is looked for as a part of the message, so "expected 2 argument" also matches
        // a plural.
        EXPECT_NE(s.errors[0].find(c.why), std::string::npos) << s.errors[0];
        EXPECT_EQ(s.commands.size(), 1u) << c.line;
    }
}

// Numbers that made a command run for minutes or overflow are refused with their reason; the
// largest of each range still parses.
TEST(HostScript, AreasItemCountsAndDatesBeyondTheirRangeAreRefused) {
    struct Case {
        const char* line;
        const char* error;  // empty: the line parses
    };
    // The date limit is the number of whole seconds that a signed 64-bit count of nanoseconds can
    // hold: 9223372036854775807 / 1000000000 gives 9223372036. "@12x" is no whole number after the
    // sign and still parses. The limit of 1000 applies to item rewards, not to the currency
    // amount.
    const Case cases[] = {
        {"board-block 0 0 2147483647 2147483647", ""},
        {"board-block -2147483648 -2147483648 2147483647 1", ""},
        {"board-block 0 0 2147483648 1", "the area's numbers must be 32-bit whole numbers"},
        {"board-block -2147483649 0 1 1", "the area's numbers must be 32-bit whole numbers"},
        {"reward item 1 0 1000 script", ""},
        {"reward item 1 0 1001 script", "an item reward holds at most 1000 items"},
        {"reward item 1 0 2147483647 script", "an item reward holds at most 1000 items"},
        {"reward currency Coins 2147483647 script", ""},
        {"analytics event e t=@9223372036 n=@-9223372036 x=@12x", ""},
        {"analytics event e t=@9223372037",
         "the date @9223372037 is out of range (@-9223372036 to @9223372036)"},
        {"analytics custom e a=1 t=@-9223372037", "the date @-9223372037 is out of range"},
        {"analytics event e t=@99999999999999999999", "the date @99999999999999999999 is out of range"},
    };
    for (const Case& c : cases) {
        const auto s = ParseScript(std::string(c.line) + "\n");
        if (*c.error == '\0') {
            EXPECT_TRUE(s.errors.empty()) << c.line << ": " << s.errors.front();
            EXPECT_EQ(s.commands.size(), 1u) << c.line;
        } else {
            ASSERT_EQ(s.errors.size(), 1u) << c.line;
            EXPECT_NE(s.errors[0].find(c.error), std::string::npos) << s.errors[0];
            EXPECT_TRUE(s.commands.empty()) << c.line;
        }
    }
    // The ends of the date range convert exactly; past them a value stays a text.
    using Date = std::chrono::system_clock::time_point;
    // The variant's type is asserted first, because std::get throws when another alternative is
    // held.
    const auto last = tolvanne::host::TypedValue("@9223372036");
    ASSERT_TRUE(std::holds_alternative<Date>(last));
    EXPECT_EQ(
        std::chrono::duration_cast<std::chrono::seconds>(std::get<Date>(last).time_since_epoch()).count(),
        9223372036);
    const auto first = tolvanne::host::TypedValue("@-9223372036");
    ASSERT_TRUE(std::holds_alternative<Date>(first));
    EXPECT_EQ(
        std::chrono::duration_cast<std::chrono::seconds>(std::get<Date>(first).time_since_epoch()).count(),
        -9223372036);
    // One second past the end, the value comes back as written, with its @ sign.
    EXPECT_EQ(tolvanne::host::TypedValue("@9223372037"),
              Palvorn::Firebase::EventParameterValue(std::string("@9223372037")));
}
