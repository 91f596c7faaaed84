/*
 * Checks what ParseScript returns: commands in script order for well-formed lines, and one error
 * with no command for a malformed one.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/script/HostScript.h"

using namespace tolvanne::host;

TEST(EngagementScriptTest, NotificationsPopupsAndTheirDumpsParseAndBadLinesAreRefused) {
    const auto ok = ParseScript(
        "notifications unavailable on\nnotifications unavailable off\npopups post-level-up\n"
        "dump playdays\ndump notifications\ndump rating\ndump popups\ndump floating-texts\n");
    ASSERT_TRUE(ok.errors.empty());
    // Asserted rather than expected, since the checks below index up to commands[7].
    ASSERT_EQ(ok.commands.size(), 8u);
    EXPECT_EQ(ok.commands[0].verb(), "notifications");
    EXPECT_EQ(ok.commands[0].value, "on");
    EXPECT_EQ(ok.commands[1].value, "off");
    EXPECT_EQ(ok.commands[2].verb(), "popups");
    // A dump's verb includes its target, whereas "notifications unavailable on" has only its first
    // word as verb and its last as value.
    EXPECT_EQ(ok.commands[3].verb(), "dump playdays");
    EXPECT_EQ(ok.commands[4].verb(), "dump notifications");
    EXPECT_EQ(ok.commands[5].verb(), "dump rating");
    EXPECT_EQ(ok.commands[6].verb(), "dump popups");
    EXPECT_EQ(ok.commands[7].verb(), "dump floating-texts");

    for (const char* bad : {"notifications unavailable", "notifications unavailable yes", "notifications off",
                            "popups", "popups open", "popups launch", "popups post-level-up now"}) {
        // Each bad line is parsed alone, so the single error can only be its own.
        const auto parsed = ParseScript(std::string(bad) + "\n");
        EXPECT_EQ(parsed.errors.size(), 1u) << bad;
        EXPECT_TRUE(parsed.commands.empty()) << bad;
    }
}
