/*
 * Checks how ParseScript turns ads and store lines into commands, without running a game. Good
 * lines are parsed together and give one command each, in order; bad lines are parsed one at a
 * time, so that an error belongs to a known line.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/script/HostScript.h"

using namespace tolvanne::host;

TEST(AdsScriptTest, AdsAndStoreCommandsParseAndBadOnesAreRefused) {
    const auto ok = ParseScript(
        "ads fill rewarded off\nads close\nads fail no fill at all\nads rewarded energyRefill\n"
        "ads interstitial task\nads timed task\nads switch banner on\n"
        "store buy gems_small\nstore fail Payment declined\nstore restore\n"
        "dump ads\ndump store\ndump iap\n");
    ASSERT_TRUE(ok.errors.empty()) << ok.errors.front();
    ASSERT_EQ(ok.commands.size(), 13u);
    EXPECT_EQ(ok.commands[0].verb(), "ads");
    // For fill and switch the ad kind is the key, while a show request has its kind in text and
    // its placement in value.
    EXPECT_EQ(ok.commands[0].key, "rewarded");
    EXPECT_EQ(ok.commands[0].value, "off");
    // The value is the whole rest of the line, spaces included.
    EXPECT_EQ(ok.commands[2].value, "no fill at all");
    EXPECT_EQ(ok.commands[3].text, "rewarded");
    EXPECT_EQ(ok.commands[3].value, "energyRefill");
    EXPECT_EQ(ok.commands[6].key, "banner");
    EXPECT_EQ(ok.commands[7].verb(), "store");
    EXPECT_EQ(ok.commands[7].value, "gems_small");
    EXPECT_EQ(ok.commands[8].value, "Payment declined");
    EXPECT_EQ(ok.commands[10].verb(), "dump ads");
    EXPECT_EQ(ok.commands[11].verb(), "dump store");
    EXPECT_EQ(ok.commands[12].verb(), "dump iap");

    // Covers missing arguments, unknown words and surplus ones.
    for (const char* bad : {"ads", "ads fill video on", "ads fill rewarded maybe", "ads close now",
                            "ads rewarded", "ads switch rewarded on", "ads skip", "store", "store buy",
                            "store fail", "store approve now", "store refund x"}) {
        const auto parsed = ParseScript(std::string(bad) + "\n");
        EXPECT_EQ(parsed.errors.size(), 1u) << bad;
        EXPECT_TRUE(parsed.commands.empty()) << bad;
    }
}
