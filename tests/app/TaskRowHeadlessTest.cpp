// The orders row end to end: the new player's first order made ready by merges shows its card ready
// and first; a tap on its collect button (after a restart, which keeps the portrait) flies the items
// into the card and the coins to the coin counter, which swells and settles, takes the items off the
// board, pays and reports the order, hides the card and refills the row; the next order's portrait
// survives another restart. Screenshots of the ready card and of the collect in flight.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"

namespace {

using hosttest::DataDir;
using hosttest::DumpsOf;

constexpr const char* kPrelude = "frames 3\nprivacy-popup accept\nwait 4\n";

std::string TapCentre(const nlohmann::json& rect) {
    const double x = rect[0].get<double>() + rect[2].get<double>() / 2;
    const double y = rect[1].get<double>() + rect[3].get<double>() / 2;
    return "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

}  // namespace

TEST(TaskRowHeadlessDeathTest, ReadyOrderCollectedByItsButtonAcrossRestarts) {
    DataDir dir("tolvanne-row");
    const auto ready = (dir.path / "ready.png").string();
    const auto flying = (dir.path / "flying.png").string();
    // The new board: 1:0 at (2, 3) and (3, 3), 1:1 at (3, 5); the first order wants a 1:2.
    const auto first = hosttest::RunHeadlessGame(dir, std::string(kPrelude) +
                                                          "analytics switches\n"
                                                          "dump orders\n"
                                                          "board-drop 2 3 3 3\n"
                                                          "board-drop 3 3 3 5\n"
                                                          "wait 1\n"
                                                          "dump orders\n"
                                                          "screenshot " +
                                                          ready + "\n");
    const auto before = DumpsOf(first, "orders");
    ASSERT_EQ(before.size(), 2u);
    const auto& fresh = before[0]["row"];
    ASSERT_EQ(fresh["cards"].size(), 1u);
    EXPECT_FALSE(fresh["cards"][0]["ready"].get<bool>());
    EXPECT_EQ(fresh["cards"][0]["collectRect"], nullptr);
    const auto& card = before[1]["row"]["cards"][0];
    const int id = before[1]["slots"][0]["ID"];
    EXPECT_EQ(card["ID"], id);
    EXPECT_TRUE(card["ready"].get<bool>());
    EXPECT_EQ(card["childIndex"], 3);  // first after the fixed children
    EXPECT_FALSE(card["nextMap"].get<bool>());
    ASSERT_TRUE(card["collectRect"].is_array());
    const int portrait = card["portrait"];
    EXPECT_GE(portrait, 0);
    EXPECT_EQ(before[1]["row"]["portraits"],
              nlohmann::json::parse(R"([{"ID":)" + std::to_string(id) + R"(,"character":)" +
                                    std::to_string(portrait) + "}]"));
    EXPECT_TRUE(std::filesystem::file_size(ready) > 0);

    // Restarted: the same order with the same portrait, still ready; its button is tapped.
    const auto second = hosttest::RunHeadlessGame(dir, std::string(kPrelude) +
                                                           "analytics switches\n"
                                                           "dump orders\n"
                                                           "dump wallet\n" +
                                                           TapCentre(card["collectRect"]) +
                                                           "frames 8\n"
                                                           "dump flights\n"
                                                           "dump orders\n"
                                                           "dump board\n"
                                                           "screenshot " +
                                                           flying +
                                                           "\n"
                                                           "frames 20\n"
                                                           "dump flights\n"
                                                           "wait 4\n"
                                                           "dump flights\n"
                                                           "dump orders\n"
                                                           "dump wallet\n");
    const auto orders = DumpsOf(second, "orders");
    const auto flights = DumpsOf(second, "flights");
    const auto wallets = DumpsOf(second, "wallet");
    ASSERT_EQ(orders.size(), 3u);
    ASSERT_EQ(flights.size(), 3u);
    ASSERT_EQ(wallets.size(), 2u);
    const auto& restarted = orders[0]["row"]["cards"][0];
    EXPECT_EQ(restarted["ID"], id);
    EXPECT_EQ(restarted["portrait"], portrait);
    EXPECT_TRUE(restarted["ready"].get<bool>());
    EXPECT_EQ(restarted["collectRect"], card["collectRect"]);

    // In flight: the card collects out of the list, the items fly, the coins go to the coin counter.
    const auto& during = orders[1];
    EXPECT_EQ(during["row"]["cards"][0], nullptr);
    ASSERT_EQ(during["row"]["collecting"].size(), 1u);
    EXPECT_EQ(during["row"]["collecting"][0]["ID"], id);
    EXPECT_TRUE(during["slots"][0]["paid"].get<bool>());
    EXPECT_GE(during["row"]["itemsInAir"].get<int>(), 1);
    const auto& coins = flights[0];
    ASSERT_EQ(coins["byKind"]["Task"]["flights"], 1);
    EXPECT_EQ(coins["flights"][0]["to"], "CoinsCounter");
    EXPECT_EQ(DumpsOf(second, "board")[0]["cells"][3 + 5 * 7]["itemId"], 0);  // the 1:2 left at once
    EXPECT_TRUE(std::filesystem::file_size(flying) > 0);
    // The coin counter swells as the coins land, and settles.
    ASSERT_TRUE(flights[1]["pulse"].is_object());
    EXPECT_EQ(flights[1]["pulse"]["counter"], "CoinsCounter");
    EXPECT_TRUE(flights[2]["flights"].empty());
    EXPECT_EQ(flights[2]["pulse"], nullptr);

    // Done: paid, the slot refilled with the batch's next order, its card bound and the old
    // portrait entry gone.
    const auto& after = orders[2];
    EXPECT_TRUE(after["row"]["collecting"].empty());
    ASSERT_EQ(after["row"]["cards"].size(), 1u);
    const int next = after["slots"][0]["ID"];
    EXPECT_NE(next, id);
    EXPECT_EQ(after["row"]["cards"][0]["ID"], next);
    ASSERT_EQ(after["row"]["portraits"].size(), 1u);
    EXPECT_EQ(after["row"]["portraits"][0]["ID"], next);
    const int nextPortrait = after["row"]["cards"][0]["portrait"];
    EXPECT_EQ(wallets[1]["coins"].get<long long>(), wallets[0]["coins"].get<long long>() + 15);
    int completedEvents = 0;
    for (const auto& line : hosttest::AnalyticsLinesOf(dir))
        if (line.value("channel", "") == "custom" && line.value("name", "") == "task_completed")
            ++completedEvents;
    EXPECT_EQ(completedEvents, 1);

    // The next order keeps its portrait after another restart.
    const auto third = hosttest::RunHeadlessGame(dir, std::string(kPrelude) + "dump orders\n");
    const auto last = DumpsOf(third, "orders");
    ASSERT_EQ(last.size(), 1u);
    EXPECT_EQ(last[0]["row"]["cards"][0]["ID"], next);
    EXPECT_EQ(last[0]["row"]["cards"][0]["portrait"], nextPortrait);
}
