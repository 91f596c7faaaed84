/*
 * Feeds ParseScript short scripts and checks the command list and error list it returns:
 * well-formed lines become one command apiece in script order, and a malformed line leaves one
 * error and no command.
 */
#include <gtest/gtest.h>

#include "app/script/HostScript.h"

using tolvanne::host::ParseScript;

TEST(ConsentScript, ReadsThePopupDeviceAndDumpCommands) {
    const auto s = ParseScript(
        "privacy-popup accept\n"
        "privacy-popup back\n"
        "device ad-tracking limited\n"
        "device ad-id hold\n"
        "device ad-id-error  service not available \n"
        "device ad-id-error none\n"
        "dump consent\n"
        "dump native\n");
    ASSERT_TRUE(s.errors.empty()) << s.errors.front();
    ASSERT_EQ(s.commands.size(), 8u);
    EXPECT_EQ(s.commands[0].verb(), "privacy-popup");
    EXPECT_EQ(s.commands[1].text, "back");
    EXPECT_EQ(s.commands[2].verb(), "device");
    EXPECT_EQ(s.commands[2].text, "ad-tracking");
    EXPECT_EQ(s.commands[2].value, "limited");
    EXPECT_EQ(s.commands[3].value, "hold");
    // The value runs to the end of the line with outer blanks trimmed and inner ones kept, so an
    // error text may be several words.
    EXPECT_EQ(s.commands[4].value, "service not available");
    EXPECT_EQ(s.commands[5].value, "none");
    EXPECT_EQ(s.commands[6].verb(), "dump consent");
    EXPECT_EQ(s.commands[7].verb(), "dump native");
}

TEST(ConsentScript, RejectsUnknownPopupActionsAndDeviceSettings) {
    for (const char* line :
         {"privacy-popup", "privacy-popup close", "device ad-tracking maybe", "device ad-id",
          "device ad-id pause", "device volume 3", "device ad-tracking limited now"}) {
        // A fresh parse per line keeps one line's error from hiding another's.
        const auto s = ParseScript(std::string(line) + "\n");
        EXPECT_EQ(s.errors.size(), 1u) << line;
        EXPECT_TRUE(s.commands.empty()) << line;
    }
}
