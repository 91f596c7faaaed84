// Selling with its undo, and moving items between the board and the storage slots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardModelFixture.h"
#include "framework/analytics/DTDAnalyticsConfig.h"

using namespace tolvanne;

namespace {

// Records what the board announces as one line of text per event, in a single list, so a test can
// compare the order across five different events as well as their contents.
class BoardTransfersTest : public boardtest::BoardModelFixture {
protected:
    BoardTransfersTest() {
        board->onItemSold.Add([this](GameplayController::Slot s, CurrencyType type, std::int32_t price) {
            events.push_back("sold " + Name(s) + " " + std::to_string(static_cast<int>(type)) + " " +
                             std::to_string(price));
        });
        board->onItemSellUndo.Add(
            [this](GameplayController::Slot s) { events.push_back("sellUndo " + Name(s)); });
        board->onItemSoldUndo.Add([this](GameplayController::Slot s, CurrencyType, std::int32_t price) {
            events.push_back("soldUndo " + Name(s) + " " + std::to_string(price));
        });
        board->onItemMovedToAdditionalStorage.Add(
            [this](GameplayController::Slot s) { events.push_back("toStorage " + Name(s)); });
        board->onItemRemovedFromAdditionalStorage.Add(
            [this](GameplayController::Slot s) { events.push_back("fromStorage " + Name(s)); });
    }
    // "tree:level@x,y"
    static std::string Name(const GridSlotData& s) {
        // Item 1:2 in column 3 of row 3 reads "1:2@3,3". In a storage slot x holds the position
        // and y is 0, so the same text serves both.
        return std::to_string(s.Entity.TreeID) + ":" + std::to_string(s.Entity.NodeID) + "@" +
               std::to_string(s.x) + "," + std::to_string(s.y);
    }
    bool Sell(std::int32_t x, std::int32_t y) {
        return board->TrySellItem(At(x, y), At(x, y).Entity.SellPrice());
    }
    bool Store(std::int32_t x, std::int32_t y) { return board->TryPutItemInAddtionalStorage(At(x, y)); }
    // The request carries the storage position in x. Working on a copy leaves the stored slot
    // untouched, so a refused call can be checked against unchanged storage.
    bool TakeOut(std::int32_t position) {
        GridSlotData slot = board->additionalStorage[static_cast<std::size_t>(position)];
        slot.x = position;
        return board->TryRemoveItemFromAddtionalStorage(slot);
    }
    std::string Stored(std::size_t position) const {
        const GridSlotData& slot = board->additionalStorage[position];
        return slot.IsEmpty() ? std::string() : Name(slot);
    }

    std::vector<std::string> events;
};

// Undo works as a stack. From 10 coins the sales bring 5 and 3, giving 18; the first undo takes
// back the 3 of the later sale, leaving 15, and the second takes back 5, leaving 10.
TEST_F(BoardTransfersTest, SalesAreUndoneLastFirstNearTheirOldCells) {
    Put(1, 2, 3, 3);  // sells for 5
    Put(1, 0, 5, 5);  // sells for 3
    SetCoins(10);
    ASSERT_TRUE(Sell(3, 3));
    ASSERT_TRUE(Sell(5, 5));
    EXPECT_EQ(Coins(), 18);
    EXPECT_EQ(board->soldItemStack.size(), 2u);
    EXPECT_TRUE(At(3, 3).IsEmpty());
    Put(2, 0, 5, 5);  // the second sale's cell is taken again: its item comes back beside it

    EXPECT_TRUE(board->TryToPerformUndoOnSoldItem());
    EXPECT_EQ(Coins(), 15);
    const std::vector<std::string> items = Items();
    // Counts matches among the four direct neighbours of (5,5). One match proves a single return
    // close by, without tying the test to the direction the search tries first.
    int beside = 0;
    for (const Vector2i cell : {Vector2i{4, 5}, Vector2i{6, 5}, Vector2i{5, 4}, Vector2i{5, 6}})
        beside += items[static_cast<std::size_t>(GameplayController::GetFlatID(cell.x, cell.y))] == "1:0";
    EXPECT_EQ(beside, 1);
    EXPECT_TRUE(board->TryToPerformUndoOnSoldItem());
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(Items()[GameplayController::GetFlatID(3, 3)], "1:2");
    EXPECT_FALSE(board->TryToPerformUndoOnSoldItem());  // nothing left to undo
    // The undo events keep the cell of the sale: 1:0 is reported at 5,5 although it landed beside
    // it. The sellUndo line comes before the soldUndo line with the price.
    EXPECT_EQ(events,
              (std::vector<std::string>{"sold 1:2@3,3 1 5", "sold 1:0@5,5 1 3", "sellUndo 1:0@5,5",
                                        "soldUndo 1:0@5,5 3", "sellUndo 1:2@3,3", "soldUndo 1:2@3,3 5"}));
}

// The price comes from the caller, so the chest brings exactly the 7 passed in. A refusal must
// leave coins, cell and sale stack alone: after four attempts there are 7 coins and one entry to
// undo.
TEST_F(BoardTransfersTest, WhatCanBeSold) {
    Put(4, 0, 0, 0);  // a chest
    Put(0, 0, 1, 0);  // a spawner that is not a chest
    SetCoins(0);
    EXPECT_TRUE(board->TrySellItem(At(0, 0), 7));
    EXPECT_EQ(Coins(), 7);
    EXPECT_FALSE(board->TrySellItem(At(1, 0), 7));
    EXPECT_TRUE(log.contains("Cannot sell item, check type of item."));
    EXPECT_EQ(Items()[1], "0:0");
    EXPECT_FALSE(board->TrySellItem(At(2, 0), 7));  // an empty cell
    GridSlotData off;
    off.x = 7;
    EXPECT_FALSE(board->TrySellItem(off, 7));
    EXPECT_EQ(Coins(), 7);
    EXPECT_EQ(board->soldItemStack.size(), 1u);
}

// An undo spawns the item anew from its tree and level instead of putting the sold entity back.
// What had happened to it is lost: the bubble is gone, the ID is new and the opened chest is
// locked again.
TEST_F(BoardTransfersTest, AnUndoneItemIsAFreshCopyOfItsTemplate) {
    Put(4, 0, 0, 0);
    At(0, 0).Entity.IsLocked = false;  // opened before the sale
    board->SpawnItem(1, 1, true, 2, 2, true, -1, -1);
    // Read before the sale, which empties the cell.
    const std::int32_t soldId = At(2, 2).Entity.ID;
    SetCoins(100);
    ASSERT_TRUE(board->TrySellItem(At(0, 0), 1));
    ASSERT_TRUE(board->TrySellItem(At(2, 2), 1));
    ASSERT_TRUE(board->TryToPerformUndoOnSoldItem());
    ASSERT_TRUE(board->TryToPerformUndoOnSoldItem());
    EXPECT_FALSE(At(2, 2).Entity.IsInBubble);
    EXPECT_NE(At(2, 2).Entity.ID, soldId);
    EXPECT_TRUE(At(0, 0).Entity.IsLocked);
}

// The board is filled after the sale, so the item has nowhere to return. The attempt still takes
// the entry off the stack, but the price of 6 is not charged.
TEST_F(BoardTransfersTest, UndoOnAFullBoardLosesTheSaleButKeepsTheCoins) {
    Put(1, 3, 0, 0);
    SetCoins(0);
    ASSERT_TRUE(Sell(0, 0));
    FillBoard(2, 0);
    EXPECT_FALSE(board->TryToPerformUndoOnSoldItem());
    EXPECT_EQ(Coins(), 6);
    EXPECT_TRUE(board->soldItemStack.empty());
}

// Unlike a full board, a lack of coins leaves the sale on the stack. With 6 earned and 4 spent, 2
// cannot cover the price; adding 4 makes exactly 6, which is enough and leaves 0.
TEST_F(BoardTransfersTest, UndoIsRefusedWhileTheCoinsAreSpent) {
    Put(1, 3, 0, 0);  // sells for 6
    SetCoins(0);
    ASSERT_TRUE(Sell(0, 0));
    EconomyController::SubtractCurrency(CurrencyType::Coins, 4, "shop", false);  // spent
    EXPECT_FALSE(board->TryToPerformUndoOnSoldItem());
    EXPECT_EQ(Coins(), 2);
    EXPECT_EQ(board->GetEmptySlotCount(), 63);
    EXPECT_EQ(board->soldItemStack.size(), 1u);  // still undoable
    EconomyController::AddCurrency(CurrencyType::Coins, 4, "reward", false);
    EXPECT_TRUE(board->TryToPerformUndoOnSoldItem());
    EXPECT_EQ(Coins(), 0);
    EXPECT_EQ(Items()[0], "1:3");
}

// Sales go on the stack as 1:0, then 1:1. Dropping the top one forgets 1:1, so the next undo
// reaches the older sale and cell 1 stays empty.
TEST_F(BoardTransfersTest, PopSoldItemStackDropsTheLastSaleOnly) {
    Put(1, 0, 0, 0);
    Put(1, 1, 1, 0);
    ASSERT_TRUE(Sell(0, 0));
    ASSERT_TRUE(Sell(1, 0));
    board->PopSoldItemStack();
    ASSERT_TRUE(board->TryToPerformUndoOnSoldItem());
    EXPECT_EQ(Items()[0], "1:0");
    EXPECT_EQ(Items()[1], "");
    board->PopSoldItemStack();  // empty: nothing happens
}

TEST_F(BoardTransfersTest, StorageRefusals) {
    Put(0, 0, 0, 0);  // spawner
    Put(4, 0, 1, 0);  // chest
    Put(1, 0, 2, 0);
    Put(1, 1, 3, 0);
    EXPECT_FALSE(Store(0, 0));
    EXPECT_FALSE(Store(1, 0));
    EXPECT_FALSE(Store(4, 0));  // empty
    // Checked after three refusals, so it also shows that they used up no place.
    ASSERT_EQ(board->additionalStorageAvailableCapacity, 1);
    EXPECT_TRUE(Store(2, 0));
    EXPECT_FALSE(Store(3, 0));  // no free place
    EXPECT_EQ(Items()[3], "1:1");
    EXPECT_EQ(board->itemsInAdditionalStorage, 1);
    // This counts free places, not the total, so storing an item lowers it as the stored count
    // rises.
    EXPECT_EQ(board->additionalStorageAvailableCapacity, 0);

    // Nothing stored past the stored items, nothing on a full board.
    GridSlotData beyond;
    beyond.x = 1;
    EXPECT_FALSE(board->TryRemoveItemFromAddtionalStorage(beyond));
    EXPECT_TRUE(log.contains("Couldn't remove item from storage!"));
    FillBoard(2, 0);
    EXPECT_FALSE(TakeOut(0));
    // The stored slot names position 0, not column 2 where the item lay on the board.
    EXPECT_EQ(Stored(0), "1:0@0,0");
    EXPECT_EQ(board->itemsInAdditionalStorage, 1);
}

// Storage keeps the entity itself, in contrast to the undo of a sale, so ID and cooldown must
// survive the round trip. Taking from the middle must also close the gap, since stored items fill
// the positions from 0 without holes.
TEST_F(BoardTransfersTest, StoringAndTakingOutKeepTheSlotsPacked) {
    analyticsConfig->configData.item_to_storage = true;
    boardtest::AnalyticsWatch analytics(e, analyticsConfig);
    // One place is open from the start; three more make 4, of which the three items leave 1.
    for (int i = 0; i < 3; ++i) board->AddAdditionalSlotToStorage();
    Put(1, 0, 0, 0);
    Put(1, 1, 1, 0);
    Put(2, 2, 2, 0);
    At(1, 0).Entity.CooldownStartTimestamp = 1234;
    const std::int32_t middleId = At(1, 0).Entity.ID;
    ClearSaveRequests();
    ASSERT_TRUE(Store(0, 0));
    EXPECT_TRUE(LocalSaveRequested());
    EXPECT_TRUE(CloudSaveRequested());
    ASSERT_TRUE(Store(1, 0));
    ASSERT_TRUE(Store(2, 0));
    EXPECT_EQ(board->GetEmptySlotCount(), 63);
    EXPECT_EQ(board->additionalStorageAvailableCapacity, 1);
    EXPECT_EQ(board->itemsInAdditionalStorage, 3);
    EXPECT_EQ(Entity::entityIDs().count(middleId), 0u);  // a stored item is not live
    EXPECT_EQ(board->additionalStorage[1].Entity.ID, middleId);

    // The centre cell is taken: the item lands on the nearest free cell around it.
    Put(2, 0, 3, 4);
    ClearSaveRequests();
    ASSERT_TRUE(TakeOut(1));
    const GridSlotData& out = At(3, 3);
    EXPECT_EQ(Name(out), "1:1@3,3");
    EXPECT_EQ(out.Entity.ID, middleId);
    EXPECT_EQ(out.Entity.CooldownStartTimestamp, 1234);
    EXPECT_EQ(Entity::entityIDs().count(middleId), 1u);
    EXPECT_TRUE(LocalSaveRequested());
    EXPECT_TRUE(CloudSaveRequested());
    EXPECT_EQ(Stored(0), "1:0@0,0");
    // 2:2 moved down from position 2 to 1 and its x was rewritten to match; the freed last slot
    // has its own position in x.
    EXPECT_EQ(Stored(1), "2:2@1,0");
    EXPECT_EQ(Stored(2), "");
    EXPECT_EQ(board->additionalStorage[2].x, 2);
    EXPECT_EQ(board->itemsInAdditionalStorage, 2);
    EXPECT_EQ(board->additionalStorageAvailableCapacity, 2);

    board->RemoveItemFromBoard({3, 4}, ItemRemovalSource::Debug);
    ASSERT_TRUE(TakeOut(0));
    EXPECT_EQ(Items()[GameplayController::GetFlatID(3, 4)], "1:0");  // the free centre
    // toStorage names the board cell an item left, fromStorage the storage position: the last item
    // is reported at 0,0 though it landed on (3,4).
    EXPECT_EQ(events, (std::vector<std::string>{"toStorage 1:0@0,0", "toStorage 1:1@1,0", "toStorage 2:2@2,0",
                                                "fromStorage 1:1@1,0", "fromStorage 1:0@0,0"}));

    std::vector<std::string> sent;
    // The second parameter holds the item as tree:level. Three reports for three stores also show
    // that taking out sends none under this name.
    for (const auto& report : analytics.Of("event"))
        if (report.name == "item_to_storage")
            sent.push_back(std::get<std::string>(report.parameters.at(1).second));
    EXPECT_EQ(sent, (std::vector<std::string>{"1:0", "1:1", "2:2"}));
}

// Extensions open slots that already exist, and there are 6: eleven calls on a start of 1 stop
// there. With nothing stored, the available capacity equals the number of open places.
TEST_F(BoardTransfersTest, StorageExtensionsStopAtTheNumberOfSlots) {
    ClearSaveRequests();
    board->AddAdditionalSlotToStorage();
    EXPECT_EQ(board->additionalStorageAvailableCapacity, 2);
    EXPECT_TRUE(CloudSaveRequested());
    for (int i = 0; i < 10; ++i) board->AddAdditionalSlotToStorage();
    EXPECT_EQ(board->additionalStorageAvailableCapacity, 6);
}

}  // namespace
