// The building quests in the running game: the first batch's bubble waits for the first order,
// shows on Home with its affordable look, and `quest confirm` pays once.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"

namespace {

using hosttest::DataDir;
using hosttest::DumpsOf;
using hosttest::RunHeadlessGame;

TEST(QuestsHeadlessDeathTest, TheFirstQuestShowsAfterTheFirstOrderAndIsPaidOnce) {
    DataDir dir("tolvanne-quests-first");
    const auto lines = RunHeadlessGame(dir,
                                       "frames 3\nprivacy-popup accept\nwait 4\n"
                                       "dump quests\n"
                                       "orders skip-all 1\nwait 3\n"
                                       "canvas request\nwait 3\n"
                                       "dump quests\n"
                                       "dump wallet\n"
                                       "quest confirm 0 0\nwait 0.5\n"
                                       "dump quests\n"
                                       "dump wallet\n"
                                       "quest confirm 0 0\n"
                                       "dump wallet\n"
                                       "quest respawn\n"
                                       "dump quests\n"
                                       "wait 1\n"
                                       "dump quests\n");
    const auto quests = DumpsOf(lines, "quests");
    const auto wallets = DumpsOf(lines, "wallet");
    ASSERT_EQ(quests.size(), 5u);
    ASSERT_EQ(wallets.size(), 3u);
    // Before the first order the bubble is there but hidden.
    ASSERT_EQ(quests[0]["bubbles"].size(), 1u);
    EXPECT_FALSE(quests[0]["bubbles"][0]["shown"].get<bool>());
    // On Home it shows minimised over building 0 of map 0 with its price.
    const auto& shown = quests[1];
    ASSERT_EQ(shown["bubbles"].size(), 1u);
    const auto& bubble = shown["bubbles"][0];
    EXPECT_TRUE(bubble["shown"].get<bool>());
    EXPECT_FALSE(bubble["maximized"].get<bool>());
    EXPECT_EQ(bubble["kind"], "quest");
    EXPECT_EQ(bubble["map"], 0);
    EXPECT_EQ(bubble["building"], 0);
    const double price = shown["quests"][0]["price"].get<double>();
    EXPECT_EQ(bubble["label"], std::to_string(static_cast<int>(price)));
    const auto coins = wallets[0]["coins"].get<double>();
    EXPECT_EQ(bubble["affordable"].get<bool>(), coins >= price);
    EXPECT_EQ(bubble["bouncing"].get<bool>(), coins >= price);
    for (int axis = 0; axis < 2; ++axis) {  // on the screen
        const double edge = bubble["rect"][axis].get<double>();
        EXPECT_GE(edge, 0);
        EXPECT_LE(edge + bubble["rect"][axis + 2].get<double>(), axis == 0 ? 1080 : 1920);
    }
    ASSERT_GE(coins, price);
    // Paid: the coins go, the bubble goes, the count rises; a second confirm changes nothing.
    EXPECT_EQ(wallets[1]["coins"].get<double>(), coins - price);
    EXPECT_TRUE(quests[2]["bubbles"].empty());
    EXPECT_EQ(quests[2]["QuestCompletedCount"], 1);
    EXPECT_EQ(wallets[2]["coins"], wallets[1]["coins"]);
    // A new batch sets up the next quest, whose bubble comes after the delay.
    EXPECT_EQ(quests[3]["pending"].get<int>(), static_cast<int>(quests[3]["quests"].size()));
    EXPECT_TRUE(quests[3]["bubbles"].empty());
    EXPECT_EQ(quests[4]["pending"], 0);
    EXPECT_EQ(quests[4]["bubbles"].size(), quests[4]["quests"].size());
}

// The toggle switches the bubble's two looks through their pop animations: quest mode shows the
// large cloud only, home mode the small one.
TEST(QuestsHeadlessDeathTest, TheToggleSwitchesTheBubblesLookThroughItsAnimation) {
    DataDir dir("tolvanne-quests-states");
    const std::string toggle = "tap 121 351\nwait 1\ndump scene\n";
    const auto lines = RunHeadlessGame(dir,
                                       "frames 3\nprivacy-popup accept\nwait 4\n"
                                       "orders skip-all 1\nwait 3\n"
                                       "canvas press to-meta\nwait 3\ndump scene\n" +
                                           toggle + toggle);
    const auto scenes = DumpsOf(lines, "scenes");
    ASSERT_EQ(scenes.size(), 3u);
    // Per dump: whether the first bubble's large and small clouds show.
    std::vector<std::pair<bool, bool>> looks;
    for (const auto& dump : scenes) {
        bool large = false, small = false, found = false;
        for (const auto& scene : dump)
            for (const auto& o : scene["objects"]) {
                const std::string path = o.value("path", "");
                if (path.find("QuestBubbles/QuestView") == std::string::npos) continue;
                if (o["name"] == "Maximized") large = o["activeInHierarchy"].get<bool>(), found = true;
                if (o["name"] == "Minimized") small = o["activeInHierarchy"].get<bool>();
            }
        ASSERT_TRUE(found);
        looks.emplace_back(large, small);
    }
    EXPECT_EQ(looks[0], std::make_pair(false, true));  // home mode
    EXPECT_EQ(looks[1], std::make_pair(true, false));  // quest mode
    EXPECT_EQ(looks[2], std::make_pair(false, true));  // home mode again
}

// The bubbles stay on their buildings as the camera moves: after a restart (the first building's
// quests done by script, so the tutorial camera is gone) `meta center 1` moves every bubble on
// screen by the camera's move.
TEST(QuestsHeadlessDeathTest, BubblesFollowTheCameraToAnotherMap) {
    DataDir dir("tolvanne-quests-camera");
    RunHeadlessGame(dir,
                    "frames 3\nprivacy-popup accept\nwait 4\norders skip-all 1\nwait 3\n"
                    "meta increment 0 0 5\nwait 2\n");
    const auto lines = RunHeadlessGame(dir,
                                       "wait 6\ncanvas press to-meta\nwait 3\ndump quests\ndump meta\n"
                                       "meta center 1\nwait 2\ndump quests\ndump meta\n");
    const auto quests = DumpsOf(lines, "quests");
    const auto meta = DumpsOf(lines, "meta");
    ASSERT_EQ(quests.size(), 2u);
    ASSERT_EQ(meta.size(), 2u);
    const auto& before = meta[0]["view"]["camera"];
    const auto& after = meta[1]["view"]["camera"];
    ASSERT_EQ(before["size"], after["size"]);
    const double pixelsPerUnit = 1920.0 / (2 * before["size"].get<double>());
    const double moved =
        (after["position"][1].get<double>() - before["position"][1].get<double>()) * pixelsPerUnit;
    ASSERT_GT(std::abs(moved), 1000.0) << "the camera went to the next map";
    ASSERT_EQ(quests[0]["bubbles"].size(), quests[1]["bubbles"].size());
    // Bubbles clear of the screen's edges (the edges hold the others in); a bubble may be anywhere
    // in its bounce, which spans 18 px.
    int checked = 0;
    for (std::size_t i = 0; i < quests[0]["bubbles"].size(); ++i) {
        const auto& a = quests[0]["bubbles"][i];
        const auto& b = quests[1]["bubbles"][i];
        ASSERT_EQ(a["building"], b["building"]);
        if (a["rect"][1].get<double>() < 100 || a["rect"][1].get<double>() > 1800) continue;
        EXPECT_NEAR(b["rect"][1].get<double>() - a["rect"][1].get<double>(), -moved, 20.0) << a;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
