/*
 * Runs ParseScript on script text alone, with no game started: accepted lines must give one
 * command each, in order, with the expected verb, text and value.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/script/HostScript.h"

using namespace tolvanne::host;

TEST(TutorialScriptTest, TheDeveloperToolsAndTheDumpsParseAndBadLinesAreRefused) {
    const auto ok = ParseScript(
        "tutorial end\ntutorial debug-step\ntutorial debug-step Step02_FirstConsume\n"
        "dump tutorial\ndump attribution\n");
    ASSERT_TRUE(ok.errors.empty());
    ASSERT_EQ(ok.commands.size(), 5u);
    EXPECT_EQ(ok.commands[0].verb(), "tutorial");
    EXPECT_EQ(ok.commands[0].text, "end");
    EXPECT_EQ(ok.commands[1].text, "debug-step");
    EXPECT_EQ(ok.commands[1].value, "");
    EXPECT_EQ(ok.commands[2].value, "Step02_FirstConsume");
    EXPECT_EQ(ok.commands[3].verb(), "dump tutorial");
    EXPECT_EQ(ok.commands[4].verb(), "dump attribution");

    // Each bad line is parsed as a script of its own, so the one expected error belongs to it and
    // no earlier line can supply a command.
    for (const char* bad : {"tutorial", "tutorial start", "tutorial end now", "tutorial debug-step A B"}) {
        const auto parsed = ParseScript(std::string(bad) + "\n");
        EXPECT_EQ(parsed.errors.size(), 1u) << bad;
        EXPECT_TRUE(parsed.commands.empty()) << bad;
    }
}
