// Selling with its undo, and moving items between the board and the storage slots.
#include <string>

#include "board/economy/EconomyController.h"
#include "board/model/GameplayController.h"
#include "engine/diag/Debug.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"

namespace tolvanne {

// Takes the item off the board, records the sale for TryToPerformUndoOnSoldItem and pays the price
// in coins. Every refusal comes before the first change, so false means that board, wallet and
// undo stack are as they were.
bool GameplayController::TrySellItem(Slot gridSlotData, std::int32_t priceOfItem) {
    if (!IsOnGrid(gridSlotData.x, gridSlotData.y)) return false;
    const std::int32_t index = GetFlatID(gridSlotData.x, gridSlotData.y);
    // A copy made before the removal, because the undo record and the sale event need the item as
    // it was.
    const GridSlotData before = Cell(index);
    if (before.IsEmpty()) return false;
    // Spawners cannot be sold, with chests as the one exception.
    if (before.Entity.IsSpawner && !before.Entity.IsChest()) {
        engine::Debug::LogError("Cannot sell item, check type of item.");
        return false;
    }
    RemoveItemFromBoard(index, ItemRemovalSource::Sell);
    soldItemStack.push_back(ItemTransaction{before, priceOfItem});
    EconomyController::AddCurrency(CurrencyType::Coins, priceOfItem, "sell_item", false);
    onItemSold.Invoke(before, CurrencyType::Coins, priceOfItem);
    onSlotDataUpdated.Invoke(before);
    return true;
}

// Works backwards through the sales: after selling A and then B, the first call concerns B.
bool GameplayController::TryToPerformUndoOnSoldItem() {
    if (soldItemStack.empty()) return false;
    const ItemTransaction& last = soldItemStack.back();
    // The wallet would clamp at 0 and let the player keep both the item and what the coins bought.
    const std::int64_t coins = EconomyController::GetCurrencyAmount(CurrencyType::Coins);
    // Checked before the record is popped, so a refused undo can be tried again. With a sale of 30
    // coins, a wallet of 20 is refused and one of exactly 30 passes.
    if (coins < last.currencyVolume) {
        engine::Debug::LogWarning("[Gameplay] The sale cannot be undone: it needs " +
                                  std::to_string(last.currencyVolume) + " coins back and the wallet holds " +
                                  std::to_string(coins));
        return false;
    }
    // A copy, since pop_back destroys the element that last refers to.
    const ItemTransaction sale = last;
    soldItemStack.pop_back();
    const Entity& item = sale.itemDefinition.Entity;
    if (!TrySpawnItem(item.TreeID, item.NodeID, sale.itemDefinition.x, sale.itemDefinition.y,
                      SpawnSource::Undo, 0))
        return false;
    // Coins are taken only once the item is back on the board, so a failed spawn costs the player
    // nothing.
    EconomyController::SubtractCurrency(CurrencyType::Coins, sale.currencyVolume, "undo_sell_item", false);
    onItemSellUndo.Invoke(sale.itemDefinition);
    onItemSoldUndo.Invoke(sale.itemDefinition, CurrencyType::Coins, sale.currencyVolume);
    return true;
}

// Gives up the undo of the latest sale without touching coins or board. The test is needed because
// pop_back on an empty vector is undefined.
void GameplayController::PopSoldItemStack() {
    if (!soldItemStack.empty()) soldItemStack.pop_back();
}

// Moves a board item to the first free storage slot. All refusals come before any change, so false
// leaves the item on the board.
bool GameplayController::TryPutItemInAddtionalStorage(Slot gridSlotData) {
    if (!IsOnGrid(gridSlotData.x, gridSlotData.y)) return false;
    const std::int32_t index = GetFlatID(gridSlotData.x, gridSlotData.y);
    const GridSlotData cell = Cell(index);
    // The capacity counts unlocked slots that are still free. Unlike selling, this makes no
    // exception for chests.
    if (cell.IsEmpty() || cell.Entity.IsSpawner || additionalStorageAvailableCapacity <= 0) return false;
    // Stored items are packed from index 0, so their count is also the next free index: with two
    // stored, the new one goes to slot 2.
    const std::int32_t position = itemsInAdditionalStorage;
    if (position < 0 || position >= static_cast<std::int32_t>(additionalStorage.size())) {
        engine::Debug::LogError("[Gameplay] The storage's " + std::to_string(additionalStorage.size()) +
                                " slots are full; the item stays on the board");
        return false;
    }
    if (analyticsConfig && analyticsConfig->Data().item_to_storage)
        DTDSendAnalytics::SendAnalytics(
            EventTable::item_to_storage,
            {{"move_in", true},
             {"item_id", std::to_string(cell.Entity.TreeID) + ":" + std::to_string(cell.Entity.NodeID)}});
    // Raised before the removal, so listeners run while the item is still on the board.
    onItemMovedToAdditionalStorage.Invoke(cell);
    RemoveItemFromBoard(index, ItemRemovalSource::Storage);
    GridSlotData& stored = additionalStorage[static_cast<std::size_t>(position)];
    stored = cell;
    // In storage, x holds the slot position instead of a board column;
    // TryRemoveItemFromAddtionalStorage reads it that way.
    stored.x = position;
    stored.y = 0;
    // The two counters change in opposite directions, so their sum stays the number of unlocked
    // slots, which AddAdditionalSlotToStorage relies on.
    --additionalStorageAvailableCapacity;
    ++itemsInAdditionalStorage;
    RequestLocalSave();
    RequestCloudSave();
    return true;
}

// Spawns the stored item on the board, restores its progress and closes the gap in storage. If the
// spawn fails, storage is left as it was.
bool GameplayController::TryRemoveItemFromAddtionalStorage(Slot gridSlotData) {
    if (itemsInAdditionalStorage <= 0) return false;
    const std::int32_t position = gridSlotData.x;
    // Positions past the stored items hold nothing to take out.
    if (position < 0 || position >= itemsInAdditionalStorage ||
        position >= static_cast<std::int32_t>(additionalStorage.size())) {
        engine::Debug::LogError("Couldn't remove item from storage!");
        return false;
    }
    const GridSlotData stored = additionalStorage[static_cast<std::size_t>(position)];
    GridSlotData placed;
    // The middle of the board is only the requested cell, (3, 4) on a 7 by 9 grid; placed reports
    // the one actually used. Passing the stored id lets the item keep its identity.
    if (!TrySpawnItem(stored.Entity.TreeID, stored.Entity.NodeID, gridWidth_ / 2, gridHeight_ / 2, placed,
                      SpawnSource::Storage, stored.Entity.ID))
        return false;
    const std::int32_t boardIndex = GetFlatID(placed.x, placed.y);
    Entity& item = Cell(boardIndex).Entity;
    // The spawn was given only tree, level and id, so uses, timers and lock state have to be
    // carried over by hand.
    item.LimitedSpawnUses = stored.Entity.LimitedSpawnUses;
    item.AvailableItemsToSpawn = stored.Entity.AvailableItemsToSpawn;
    item.CooldownStartTimestamp = stored.Entity.CooldownStartTimestamp;
    item.RecharcheStartTimestamp = stored.Entity.RecharcheStartTimestamp;
    item.UnlockstartTimestamp = stored.Entity.UnlockstartTimestamp;
    item.IsLocked = stored.Entity.IsLocked;
    item.IsUnlocking = stored.Entity.IsUnlocking;
    onItemRemovedFromAdditionalStorage.Invoke(stored);
    // The stored id now belongs to the board item, so it stays among the live ids.
    const auto last = static_cast<std::int32_t>(additionalStorage.size()) - 1;
    // Closes the gap to keep the items packed: taking slot 0 from A, B, C leaves B in 0 and C in
    // 1. Each copy brings its old x along, so the position is written again.
    for (std::int32_t i = position; i < last; ++i) {
        GridSlotData& slot = additionalStorage[static_cast<std::size_t>(i)];
        slot = additionalStorage[static_cast<std::size_t>(i + 1)];
        slot.x = i;
        slot.y = 0;
    }
    // The shift leaves the last slot's old content in place, so without this a full storage would
    // hold its last item twice.
    additionalStorage[static_cast<std::size_t>(last)] =
        GridSlotData(last, 0, SlotState::Unlocked, false, Entity{});
    ++additionalStorageAvailableCapacity;
    --itemsInAdditionalStorage;
    const GridSlotData boardCell = Cell(boardIndex);
    onSlotDataUpdated.Invoke(boardCell);
    RequestLocalSave();
    RequestCloudSave();
    return true;
}

// Unlocks one more slot, up to the size of the storage vector. With five slots, 1 free and 3
// stored becomes 2 free, while 2 free and 3 stored is refused.
void GameplayController::AddAdditionalSlotToStorage() {
    if (additionalStorageAvailableCapacity + itemsInAdditionalStorage >=
        static_cast<std::int32_t>(additionalStorage.size())) {
        engine::Debug::LogWarning("[Gameplay] Every one of the storage's " +
                                  std::to_string(additionalStorage.size()) + " slots is unlocked already");
        return;
    }
    ++additionalStorageAvailableCapacity;
    RequestCloudSave();
}

}  // namespace tolvanne
