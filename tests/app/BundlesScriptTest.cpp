// Script lines of the content bundles: the dump and the content server's hide switch.
#include <gtest/gtest.h>

#include "app/script/HostScript.h"

using tolvanne::host::ParseScript;

TEST(BundlesScript, DumpAndHideLinesAndTheirMistakes) {
    const auto ok = ParseScript("dump bundles\ncontent hide map-harbour\ncontent hide none\n");
    ASSERT_TRUE(ok.errors.empty());
    ASSERT_EQ(ok.commands.size(), 3u);
    EXPECT_EQ(ok.commands[0].verb(), "dump bundles");
    EXPECT_EQ(ok.commands[1].verb(), "content");
    EXPECT_EQ(ok.commands[1].value, "map-harbour");
    // The word none arrives as an empty value, while a bundle name is kept as written.
    EXPECT_EQ(ok.commands[2].value, "");
    // These lines carry no newline, so the parser must also take a last line that ends with the
    // text.
    for (const char* bad : {"content", "content hide", "content show x", "content hide a b"}) {
        const auto parsed = ParseScript(bad);
        // Asserted because the next check reads errors[0].
        ASSERT_EQ(parsed.errors.size(), 1u) << bad;
        EXPECT_NE(parsed.errors[0].find("expected content hide NAME|none"), std::string::npos) << bad;
    }
}
