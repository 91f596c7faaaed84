/*
 * Checks which field of a parsed command holds each part of a backend line: on or off in value,
 * the failure rate in seconds, whole numbers in number, and a config name in key with its JSON in
 * value. Nothing is run.
 */
#include <gtest/gtest.h>

#include "app/script/HostScript.h"

using tolvanne::host::ParseScript;

TEST(BackendScript, ReadsTheBackendSwitchesAndDump) {
    const auto s = ParseScript(
        "backend offline on\n"
        "backend fail 0.5\n"
        "backend fail 1 1000\n"
        "backend latency 250\n"
        "backend time-offset -3600\n"
        "backend remote-config DTDAnalyticsConfig {\"custom\": true, \"ads\": false}\n"
        "dump backend\n");
    ASSERT_TRUE(s.errors.empty()) << s.errors.front();
    ASSERT_EQ(s.commands.size(), 7u);
    EXPECT_EQ(s.commands[0].value, "on");
    // The rate shares the seconds field and must lie from 0 to 1: the test below has 2 and -0.1
    // refused.
    EXPECT_DOUBLE_EQ(s.commands[1].seconds, 0.5);
    EXPECT_EQ(s.commands[1].number, 1123);  // service unavailable unless named
    EXPECT_EQ(s.commands[2].number, 1000);
    EXPECT_EQ(s.commands[3].number, 250);
    EXPECT_EQ(s.commands[4].number, -3600);
    EXPECT_EQ(s.commands[5].key, "DTDAnalyticsConfig");
    EXPECT_EQ(s.commands[5].value, "{\"custom\": true, \"ads\": false}");
    EXPECT_EQ(s.commands[6].verb(), "dump backend");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.commands[i].verb(), "backend");
}

TEST(BackendScript, RefusesMalformedSwitches) {
    for (const char* line :
         {"backend", "backend offline", "backend offline maybe", "backend fail", "backend fail 2",
          "backend fail -0.1", "backend fail 0.5 x", "backend fail 0.5 1 2", "backend latency -1",
          "backend latency 1e9", "backend time-offset soon", "backend time-offset 99999999999",
          "backend remote-config KEY", "backend reboot now"}) {
        // Each line is parsed alone, so the single error is its own, and a refused line must leave
        // no half-read command behind.
        const auto s = ParseScript(std::string(line) + "\n");
        EXPECT_EQ(s.errors.size(), 1u) << line;
        EXPECT_TRUE(s.commands.empty()) << line;
    }
}
