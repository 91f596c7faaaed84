// The building quests in the running game: the first batch's bubble waits for the first order,
// shows on Home with its affordable look, and `quest confirm` pays once.
#include <gtest/gtest.h>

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

}  // namespace
