#include <gtest/gtest.h>

#include "app/script/HostScript.h"

using tolvanne::host::ParseScript;

TEST(HostScript, ReadsEveryCommand) {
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
    ASSERT_TRUE(s.errors.empty()) << s.errors.front();
    const std::vector<std::string_view> verbs{
        "wait", "frames",     "key",       "pointer-down", "pointer-move", "pointer-up", "tap",
        "drag", "background", "set-clock", "dump prefs",   "dump scene",   "screenshot", "quit"};
    ASSERT_EQ(s.commands.size(), verbs.size());
    for (size_t i = 0; i < verbs.size(); ++i) EXPECT_EQ(s.commands[i].verb(), verbs[i]) << i;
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
        EXPECT_NE(s.errors[0].find(c.why), std::string::npos) << s.errors[0];
        EXPECT_EQ(s.commands.size(), 1u) << c.line;
    }
}
