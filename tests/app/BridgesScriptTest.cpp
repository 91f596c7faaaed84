/*
 * Feeds script text to ParseScript and checks the two lists it returns, commands and errors,
 * without running a command. The first test puts well-formed platform lines and dumps into one
 * script and reads the fields they fill: verb, args, text, value or number. The second parses
 * malformed lines one at a time, so each must account for its own single error and leave no
 * command behind.
 */
#include <gtest/gtest.h>

#include "app/script/HostScript.h"

using tolvanne::host::ParseScript;

TEST(BridgesScript, ReadsThePlatformCommandsAndDumps) {
    const auto s = ParseScript(
        "analytics event level_up level=3 name=tolvanne\n"
        "analytics event-once first_open\n"
        "remote-config set CORE_CONFIG_DIFF {\"consent\": {\"advertisingIdentifierWaitSeconds\": 5}}\n"
        "remote-config fail 2\n"
        "remote-config hold\n"
        "remote-config break-read\n"
        "push message brevant.offer=gems a=b=c\n"
        "inapp trigger level_up\n"
        "game-services auto fail\n"
        "dump analytics\ndump remote-config\ndump push\ndump inapp\ndump crash\ndump game-services\n");
    ASSERT_TRUE(s.errors.empty()) << s.errors.front();
    // Nine platform lines plus six dumps. The assert stops the test on a shorter list, because the
    // checks below index up to 14.
    ASSERT_EQ(s.commands.size(), 15u);
    EXPECT_EQ(s.commands[0].verb(), "analytics");
    EXPECT_EQ(s.commands[0].args, (std::vector<std::string>{"level_up", "level=3", "name=tolvanne"}));
    EXPECT_EQ(s.commands[1].text, "event-once");
    // A value keeps its spaces: the rest of the line.
    EXPECT_EQ(s.commands[2].value, "{\"consent\": {\"advertisingIdentifierWaitSeconds\": 5}}");
    EXPECT_EQ(s.commands[3].number, 2);
    EXPECT_EQ(s.commands[6].verb(), "push");
    std::vector<std::pair<std::string, std::string>> pairs;
    // SplitPairs cuts at the first equals sign only, so "a=b=c" becomes key "a" with value "b=c".
    ASSERT_TRUE(tolvanne::host::SplitPairs(s.commands[6].args, pairs));
    EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"a", "b=c"}));
    EXPECT_EQ(s.commands[8].verb(), "game-services");
    const std::string_view dumps[] = {"dump analytics", "dump remote-config", "dump push",
                                      "dump inapp",     "dump crash",         "dump game-services"};
    // A dump's verb includes its target, so it is two words, while an analytics or push line has
    // only its first word as verb.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.commands[9 + i].verb(), dumps[i]);
}

TEST(BridgesScript, RejectsMalformedPlatformCommands) {
    // The cases cover missing arguments, surplus ones, a pair without "=" or with an empty key, a
    // negative or non-numeric count, and unknown words.
    for (const char* line : {"analytics",
                             "analytics event",
                             "analytics event e novalue",
                             "analytics event e =v",
                             "analytics event-once",
                             "analytics event-once a b",
                             "remote-config set KEY",
                             "remote-config fail",
                             "remote-config fail -1",
                             "remote-config fail x",
                             "remote-config hold 1",
                             "remote-config drop",
                             "push message",
                             "push message k",
                             "push token-fail now",
                             "inapp trigger",
                             "inapp message",
                             "game-services auto",
                             "game-services auto maybe",
                             "game-services approve now",
                             "dump firebase"}) {
        const auto s = ParseScript(std::string(line) + "\n");
        EXPECT_EQ(s.errors.size(), 1u) << line;
        EXPECT_TRUE(s.commands.empty()) << line;
    }
}
