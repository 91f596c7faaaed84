// The flying rewards end to end: a sale, its undo and a consumed item fly their coins and gems
// between the board's cells and the wallet's counters.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"

namespace {

// The screen centre of a cell, from the board view's dump.
std::vector<double> CellCentre(const nlohmann::json& boardView, int x, int y) {
    const auto& rect =
        boardView["cells"][static_cast<std::size_t>(x + y * boardView["width"].get<int>())]["rect"];
    return {rect[0].get<double>() + rect[2].get<double>() / 2,
            rect[1].get<double>() + rect[3].get<double>() / 2};
}

double Distance(const nlohmann::json& point, const std::vector<double>& to) {
    return std::hypot(point[0].get<double>() - to[0], point[1].get<double>() - to[1]);
}

}  // namespace

TEST(FlightsHeadlessDeathTest, SaleUndoAndConsumedItemFlyBetweenCellsAndCounters) {
    hosttest::DataDir dir;
    const auto dumps = hosttest::RunHeadlessGame(dir,
                                                 "frames 3\n"
                                                 "privacy-popup accept\n"
                                                 "wait 4\n" +
                                                     hosttest::EmptyStartingBoardScript() +
                                                     "board-spawn 1 3 3 4\n"
                                                     "board-spawn 10 1 2 2\n"
                                                     "frames 2\n"
                                                     "dump board-view\n"
                                                     "dump flights\n"
                                                     "board-sell 3 4\n"
                                                     "frames 12\n"
                                                     "dump flights\n"
                                                     "wait 3\n"
                                                     "dump flights\n"
                                                     "board-undo\n"
                                                     "frames 12\n"
                                                     "dump flights\n"
                                                     "wait 3\n"
                                                     "board-tap 2 2\n"
                                                     "frames 12\n"
                                                     "dump flights\n"
                                                     "wait 3\n"
                                                     "dump flights\n");
    ASSERT_EQ(dumps.size(), 7u);
    const auto& view = dumps[0]["boardView"];
    const auto saleCell = CellCentre(view, 3, 4);
    const auto gemCell = CellCentre(view, 2, 2);
    const auto flightsAt = [&](std::size_t i) { return dumps[i]["flights"]; };
    ASSERT_TRUE(flightsAt(1)["controller"].get<bool>());
    EXPECT_TRUE(flightsAt(1)["flights"].empty());
    const int idle = flightsAt(1)["poolIdle"];

    // The sale: 7 coins from the cell to the coin counter, which pulses.
    const auto sale = flightsAt(2);
    ASSERT_EQ(sale["flights"].size(), 1u);
    const auto& sold = sale["flights"][0];
    EXPECT_EQ(sold["kind"], "ItemSold");
    EXPECT_EQ(sold["currency"], "Coins");
    EXPECT_EQ(sold["from"], "cell 3,4");
    EXPECT_LT(Distance(sold["fromPosition"], saleCell), 1);
    EXPECT_EQ(sold["to"], "CoinsCounter");
    EXPECT_EQ(sold["particles"], 7);
    EXPECT_GE(sold["launched"].get<int>(), 1);
    ASSERT_FALSE(sold["inAir"].empty());
    EXPECT_EQ(sale["byKind"]["ItemSold"]["flights"], 1);
    EXPECT_EQ(sale["pulse"]["counter"], "CoinsCounter");
    const auto coinCounter = std::vector<double>{sold["toPosition"][0], sold["toPosition"][1]};
    // Three seconds later every coin has landed and gone back to the pool; the counter has settled.
    EXPECT_TRUE(flightsAt(3)["flights"].empty());
    EXPECT_EQ(flightsAt(3)["pulse"], nullptr);
    EXPECT_GE(flightsAt(3)["poolIdle"].get<int>(), idle);

    // The undo: the coins fly back from the counter to the cell the item returns to.
    const auto undo = flightsAt(4)["flights"];
    ASSERT_EQ(undo.size(), 1u);
    EXPECT_EQ(undo[0]["kind"], "ItemSoldUndo");
    EXPECT_EQ(undo[0]["from"], "CoinsCounter");
    EXPECT_LT(Distance(undo[0]["fromPosition"], coinCounter), 1);
    EXPECT_EQ(undo[0]["to"], "cell 3,4");
    EXPECT_LT(Distance(undo[0]["toPosition"], saleCell), 1);
    EXPECT_EQ(undo[0]["particles"], 7);
    EXPECT_EQ(flightsAt(4)["pulse"]["counter"], "CoinsCounter");

    // The consumed gem item: 3 gems from its cell to the gem counter.
    const auto consumed = flightsAt(5)["flights"];
    ASSERT_EQ(consumed.size(), 1u);
    EXPECT_EQ(consumed[0]["kind"], "ItemConsumed");
    EXPECT_EQ(consumed[0]["currency"], "Gems");
    EXPECT_EQ(consumed[0]["from"], "cell 2,2");
    EXPECT_LT(Distance(consumed[0]["fromPosition"], gemCell), 1);
    EXPECT_EQ(consumed[0]["to"], "GemsCounter");
    EXPECT_EQ(consumed[0]["particles"], 3);
    EXPECT_EQ(flightsAt(5)["pulse"]["counter"], "GemsCounter");
    EXPECT_TRUE(flightsAt(6)["flights"].empty());
    EXPECT_EQ(flightsAt(6)["feverTokens"], 0);
}
