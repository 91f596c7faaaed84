/*
 * Feeds script text to ParseScript and checks the resulting commands and errors, first for seven
 * good lines together, then for each bad line alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/script/HostScript.h"

using namespace tolvanne::host;

TEST(PresentationScriptTest, SoundHapticsAndTheirDumpsParseAndBadValuesAreRefused) {
    const auto ok = ParseScript(
        "sound volume Music 0.5\nsound volume MergeEffect 0\nhaptics mute off\n"
        "dump audio\ndump haptics\ndump animations\ndump back-stack\n");
    ASSERT_TRUE(ok.errors.empty());
    // Fatal, since the indexing below would run past the end of a shorter list.
    ASSERT_EQ(ok.commands.size(), 7u);
    EXPECT_EQ(ok.commands[0].verb(), "sound");
    EXPECT_EQ(ok.commands[0].text, "Music");
    EXPECT_DOUBLE_EQ(ok.commands[0].seconds, 0.5);
    EXPECT_EQ(ok.commands[2].verb(), "haptics");
    EXPECT_EQ(ok.commands[2].value, "off");
    // A dump's verb includes its target, whereas a sound line's verb is its first word alone.
    EXPECT_EQ(ok.commands[3].verb(), "dump audio");
    EXPECT_EQ(ok.commands[4].verb(), "dump haptics");
    EXPECT_EQ(ok.commands[5].verb(), "dump animations");
    EXPECT_EQ(ok.commands[6].verb(), "dump back-stack");

    // Volumes 1.5 and -0.1 fall outside 0 to 1; nan compares false against both bounds, so it
    // needs its own case.
    for (const char* bad :
         {"sound volume Loud 0.5", "sound volume Music 1.5", "sound volume Music -0.1",
          "sound volume Music nan", "sound Music 0.5", "haptics mute maybe", "haptics on"}) {
        const auto parsed = ParseScript(std::string(bad) + "\n");
        EXPECT_EQ(parsed.errors.size(), 1u) << bad;
        EXPECT_TRUE(parsed.commands.empty()) << bad;
    }
}
