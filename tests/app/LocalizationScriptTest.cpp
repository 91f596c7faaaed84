// The localization script commands as the parser reads them.
#include <gtest/gtest.h>

#include "app/script/HostScript.h"

using namespace tolvanne::host;

// Passes script text straight to ParseScript and checks the resulting commands and errors, without
// running a game. An accepted line becomes one command, in script order; a refused line leaves one
// error and no command.
TEST(LocalizationScriptTest, ReadsLanguageSwitchesAndLabelDumps) {
    const auto script = ParseScript(
        "localization set Arabic\n"
        "dump localization\n"
        "dump label pp_popup_title 400 100\n"
        "dump label \"Hello  big world\" 200.5 80 wrap maxLines 2 case TitleCase\n");
    ASSERT_TRUE(script.errors.empty()) << script.errors.front();
    ASSERT_EQ(script.commands.size(), 4u);
    EXPECT_EQ(script.commands[0].verb(), "localization");
    EXPECT_EQ(script.commands[0].text, "Arabic");
    EXPECT_EQ(script.commands[1].verb(), "dump localization");
    const auto& key = script.commands[2];
    EXPECT_EQ(key.verb(), "dump label");
    // Without quotes the argument is a localization key; quotes set rawText.
    EXPECT_FALSE(key.rawText);
    EXPECT_EQ(key.text, "pp_popup_title");
    EXPECT_FLOAT_EQ(key.x1, 400);
    EXPECT_FLOAT_EQ(key.y1, 100);
    EXPECT_FALSE(key.wrap);
    const auto& raw = script.commands[3];
    EXPECT_TRUE(raw.rawText);
    // The double space survives, so quoted text is not split and rejoined on blanks.
    EXPECT_EQ(raw.text, "Hello  big world");
    EXPECT_FLOAT_EQ(raw.x1, 200.5f);
    EXPECT_TRUE(raw.wrap);
    // The maxLines count is kept in number, the case name in value.
    EXPECT_EQ(raw.number, 2);
    EXPECT_EQ(raw.value, "TitleCase");
}

TEST(LocalizationScriptTest, RefusesMalformedLines) {
    // Covers missing arguments, an unclosed quote, a negative size, an unknown case name, an
    // option without its value and an unknown option.
    for (const char* line :
         {"localization Arabic", "localization set", "dump label", "dump label key 10",
          "dump label \"open 10 10", "dump label key -1 10", "dump label key 10 10 case Shout",
          "dump label key 10 10 maxLines", "dump label key 10 10 bold"}) {
        const auto script = ParseScript(line);
        EXPECT_EQ(script.errors.size(), 1u) << line;
        EXPECT_TRUE(script.commands.empty()) << line;
    }
}
