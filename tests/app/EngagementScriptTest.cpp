#include <gtest/gtest.h>

#include <string>

#include "app/script/HostScript.h"

using namespace tolvanne::host;

TEST(EngagementScriptTest, NotificationsPopupsAndTheirDumpsParseAndBadLinesAreRefused) {
    const auto ok = ParseScript(
        "notifications unavailable on\nnotifications unavailable off\npopups post-level-up\n"
        "dump playdays\ndump notifications\ndump rating\ndump popups\ndump floating-texts\n");
    ASSERT_TRUE(ok.errors.empty());
    using K = ScriptCommand::Kind;
    ASSERT_EQ(ok.commands.size(), 8u);
    EXPECT_EQ(ok.commands[0].kind, K::Notifications);
    EXPECT_EQ(ok.commands[0].value, "on");
    EXPECT_EQ(ok.commands[1].value, "off");
    EXPECT_EQ(ok.commands[2].kind, K::Popups);
    EXPECT_EQ(ok.commands[3].kind, K::DumpPlayDays);
    EXPECT_EQ(ok.commands[4].kind, K::DumpNotifications);
    EXPECT_EQ(ok.commands[5].kind, K::DumpRating);
    EXPECT_EQ(ok.commands[6].kind, K::DumpPopups);
    EXPECT_EQ(ok.commands[7].kind, K::DumpFloatingTexts);

    for (const char* bad : {"notifications unavailable", "notifications unavailable yes", "notifications off",
                            "popups", "popups open", "popups launch", "popups post-level-up now"}) {
        const auto parsed = ParseScript(std::string(bad) + "\n");
        EXPECT_EQ(parsed.errors.size(), 1u) << bad;
        EXPECT_TRUE(parsed.commands.empty()) << bad;
    }
}
