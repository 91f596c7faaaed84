/*
 * Feeds analytics lines to ParseScript and checks the parsed commands without running them. The
 * word after the verb lands in text, further words in args and the switches JSON in value, while
 * each malformed line gives exactly one error.
 */
#include <gtest/gtest.h>

#include "app/script/HostScript.h"

using tolvanne::host::ParseScript;

TEST(AnalyticsScript, ReadsTreesCustomEventsAndSwitches) {
    const auto s = ParseScript(
        "analytics tree task order_id=7 + gameplay_merge item_id=a + 19\n"
        "analytics custom login device=pc n=5\n"
        "analytics custom play_click\n"
        "analytics switches\n"
        "analytics switches {\"custom\": false, \"ads\": true}\n");
    ASSERT_TRUE(s.errors.empty()) << s.errors.front();
    ASSERT_EQ(s.commands.size(), 5u);
    EXPECT_EQ(s.commands[0].verb(), "analytics");
    EXPECT_EQ(s.commands[0].text, "tree");
    // The seven are task, order_id=7, +, gameplay_merge, item_id=a, + and 19: a plus sign counts
    // as a word of its own.
    EXPECT_EQ(s.commands[0].args.size(), 7u);
    EXPECT_EQ(s.commands[1].args, (std::vector<std::string>{"login", "device=pc", "n=5"}));
    EXPECT_EQ(s.commands[3].value, "");
    EXPECT_EQ(s.commands[4].value, "{\"custom\": false, \"ads\": true}");  // spaces kept
}

TEST(AnalyticsScript, RejectsMalformedTreesAndCustomEvents) {
    for (const char* line :
         {"analytics tree", "analytics tree order_id=7", "analytics tree task +",
          "analytics tree task + + merge", "analytics tree task novalue", "analytics tree task =x",
          "analytics custom", "analytics custom login novalue"}) {
        const auto s = ParseScript(line);
        EXPECT_EQ(s.errors.size(), 1u) << line;
    }
}
