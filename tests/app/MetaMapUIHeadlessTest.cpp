// The Home screen's layout switch in the running game: the toggle button and the back key switch
// between home and quest mode, the switch stands on the back stack only in quest mode, and the
// badge dump answers before and after.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "HeadlessRunSupport.h"

namespace {

using hosttest::DataDir;
using hosttest::DumpsOf;
using hosttest::RunHeadlessGame;

const std::string kOnHome = "frames 3\nprivacy-popup accept\nwait 4\ncanvas press to-meta\nwait 1.5\n";
// The toggle's centre: left of the play button, above the tab bar.
const std::string kToggle = "tap 121 351\nwait 1\n";

TEST(MetaMapUIHeadlessDeathTest, TheToggleAndTheBackKeySwitchModesAndTheBackStackFollows) {
    DataDir dir("tolvanne-meta-ui");
    const auto lines = RunHeadlessGame(
        dir, "dump badges\n" + kOnHome + "dump back-stack\ndump tutorial\n" + kToggle +
                 "dump back-stack\nkey Escape\nwait 1\ndump back-stack\n" + kToggle + kToggle +
                 "dump back-stack\ndump badges\n" + kToggle + "dump back-stack\ndump badges\n" +
                 "meta scroll-next\nwait 2\ndump back-stack\n");
    const auto stacks = DumpsOf(lines, "backStack");
    ASSERT_EQ(stacks.size(), 6u);
    const nlohmann::json none = nlohmann::json::array();
    const nlohmann::json onlyTheSwitch = {"MetaMapUIController"};
    EXPECT_EQ(stacks[0]["commands"], none);
    EXPECT_EQ(stacks[1]["commands"], onlyTheSwitch);  // quest mode
    EXPECT_EQ(stacks[2]["commands"], none);           // the back key: home mode
    EXPECT_EQ(stacks[3]["commands"], none);           // there and back by the toggle
    EXPECT_EQ(stacks[4]["commands"], onlyTheSwitch);
    EXPECT_EQ(stacks[5]["commands"], none);  // the scroll to the next map leaves quest mode
    const auto tutorial = DumpsOf(lines, "tutorial");
    ASSERT_EQ(tutorial.size(), 1u);
    const auto& procedures = tutorial[0]["procedures"]["16"];
    EXPECT_NE(std::find(procedures.begin(), procedures.end(), "HideMetaUI"), procedures.end());
    EXPECT_NE(std::find(procedures.begin(), procedures.end(), "ShowMetaUI"), procedures.end());
    const auto badges = DumpsOf(lines, "badges");
    ASSERT_EQ(badges.size(), 3u);
    for (const auto& b : badges) {
        EXPECT_TRUE(b["indicators"].is_array());
        EXPECT_TRUE(b["piggyBank"].contains("hides"));
        EXPECT_TRUE(b["luckyWheel"].contains("shows"));
    }
    // Quest mode takes the home screen's badges away; home mode gives them back. The quest badge
    // sits on the toggle.
    EXPECT_EQ(badges[1]["piggyBank"]["hidden"], false);
    EXPECT_EQ(badges[1]["luckyWheel"]["hidden"], false);
    EXPECT_EQ(badges[2]["piggyBank"]["hidden"], true);
    EXPECT_EQ(badges[2]["luckyWheel"]["hidden"], true);
    EXPECT_GT(badges[2]["piggyBank"]["hides"].get<int>(), 0);
    ASSERT_FALSE(badges[2]["indicators"].empty());
    EXPECT_EQ(badges[2]["indicators"][0]["type"], "QuestWarningIndicator");
}

}  // namespace
