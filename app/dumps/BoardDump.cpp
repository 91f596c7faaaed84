/*
 * Turns the board model and the currency balances into JSON by reading the live objects. DumpBoard
 * walks the grid and writes each cell through Cell, then adds charges and timers through AddRules
 * where the cell holds an item; storage slots go through Cell alone. The timers sit in separate
 * maps on the board, keyed by item ID, and TimerLeft joins them to the item. DumpWallet uses
 * static calls and works without a board.
 */
#include "app/dumps/BoardDump.h"

#include <nlohmann/json.hpp>

#include "board/economy/BubbleController.h"
#include "board/economy/EconomyController.h"
#include "board/model/GameplayController.h"
#include "framework/time/Timer.h"

namespace tolvanne::host {

namespace {

// The switch has no default label, so compilers that check enum switches can point out a new state
// that has no name here. A value outside the three cases falls through to "Unknown".
const char* SlotStateName(SlotState state) {
    switch (state) {
        case SlotState::Unlocked:
            return "Unlocked";
        case SlotState::Immovable:
            return "Immovable";
        case SlotState::Hidden:
            return "Hidden";
    }
    return "Unknown";
}

// Lists the names of the flags that are set, in the order of the table, so a plain item gives a
// short or empty array instead of twelve booleans.
nlohmann::json ItemFlags(const Entity& item) {
    nlohmann::json flags = nlohmann::json::array();
    const std::pair<bool, const char*> all[] = {
        {item.Initialized, "initialized"},   {item.IsMergeable, "mergeable"},
        {item.IsConsumable, "consumable"},   {item.IsSpawner, "spawner"},
        {item.LimitedSpawn, "limitedSpawn"}, {item.IsChest(), "chest"},
        {item.IsBasket(), "basket"},         {item.IsCrate(), "crate"},
        {item.IsLocked, "locked"},           {item.IsUnlocking, "unlocking"},
        {item.IsRecharging, "recharging"},   {item.IsInBubble, "inBubble"}};
    for (const auto& [set, name] : all)
        if (set) flags.push_back(name);
    return flags;
}

// A negative index means the cell has no place in the grid. Storage slots pass -1 and come out
// without an "index" key.
nlohmann::json Cell(const GridSlotData& cell, int index) {
    nlohmann::json j{{"x", cell.x},
                     {"y", cell.y},
                     {"blocked", cell.Blocked},
                     {"slotState", SlotStateName(cell.SlotState)},
                     {"reserved", cell.ReservedForTask},
                     {"itemId", cell.Entity.ID},
                     {"tree", cell.Entity.TreeID},
                     {"level", cell.Entity.NodeID},
                     {"flags", ItemFlags(cell.Entity)}};
    if (index >= 0) j["index"] = index;
    return j;
}

// Seconds left of the item's timer in one of the board's timer maps; null without one.
nlohmann::json TimerLeft(const std::unordered_map<std::int32_t, std::shared_ptr<Timer>>& timers,
                         std::int32_t id) {
    // An entry that holds a null timer counts as no timer, which keeps the call below from
    // dereferencing it.
    const auto found = timers.find(id);
    if (found == timers.end() || !found->second) return nullptr;
    return found->second->RemainingTime();
}

// The four timer maps are asked with the same item ID. An item with ID 7 that is found just in
// spawnerCooldownTimers gets a number for "cooldownLeft" and null for the other three.
void AddRules(nlohmann::json& j, const GridSlotData& cell, const GameplayController& board) {
    const std::int32_t id = cell.Entity.ID;
    j["charges"] = cell.Entity.AvailableItemsToSpawn;
    j["uses"] = cell.Entity.LimitedSpawnUses;
    j["cooldownLeft"] = TimerLeft(board.spawnerCooldownTimers, id);
    j["rechargeLeft"] = TimerLeft(board.rechargingSpawnersTimers, id);
    j["unlockLeft"] = TimerLeft(board.unlockingChestsTimers, id);
    j["bubbleLeft"] = TimerLeft(board.bubbleTimers, id);
}

}  // namespace

nlohmann::json DumpBoard() {
    const GameplayController* board = GameplayController::instance();
    if (!board) return nullptr;
    nlohmann::json cells = nlohmann::json::array();
    for (std::size_t i = 0; i < board->grid.size(); ++i) {
        nlohmann::json cell = Cell(board->grid[i], static_cast<int>(i));
        // An empty cell keeps the basic keys but gets no charges or timers, so a reader must
        // expect those keys to be absent.
        if (!board->grid[i].IsEmpty()) AddRules(cell, board->grid[i], *board);
        cells.push_back(std::move(cell));
    }
    // Stays null when there is no bubble controller.
    nlohmann::json bubbles = nullptr;
    if (const BubbleController* quota = BubbleController::Instance())
        bubbles = {{"leftPerTree", quota->BubblesLeft()}, {"stamp", quota->LastActivityTimestamp()}};
    // The duration is read up front but goes into the output just when infinity energy is running;
    // otherwise "infinityLeft" is null, whatever this value is.
    const std::int64_t infinityLeft = EconomyController::GetInfinityEnergyDurationIsSeconds();
    nlohmann::json areas = nlohmann::json::array();
    for (const BoardRect& area : board->blockedAreas)
        areas.push_back({{"x", area.x}, {"y", area.y}, {"width", area.width}, {"height", area.height}});
    nlohmann::json slots = nlohmann::json::array();
    for (const GridSlotData& slot : board->additionalStorage) slots.push_back(Cell(slot, -1));
    // The JSON library turns this brace list into an object because each element is a pair that
    // starts with a string. One element of another shape would turn the whole result into an
    // array.
    return {
        {"width", GameplayController::gridWidth()},
        {"height", GameplayController::gridHeight()},
        {"emptyCells", board->GetEmptySlotCount()},
        {"cells", cells},
        {"blockedAreas", areas},
        {"storage",
         {{"slots", slots},
          {"freePlaces", board->additionalStorageAvailableCapacity},
          {"itemsInStorage", board->itemsInAdditionalStorage}}},
        {"energyPeriodStart", board->energyRechargeCounterStartTimestamp},
        {"energyPeriodLeft",
         board->energyRechargeTimer ? nlohmann::json(board->energyRechargeTimer->RemainingTime()) : nullptr},
        {"infinityLeft", EconomyController::IsInfinityEnergy() ? nlohmann::json(infinityLeft) : nullptr},
        {"undoableSales", board->soldItemStack.size()},
        {"totalSpawnCount", board->totalSpawnCount},
        {"forcedTree", board->forcedTreeIDToSpawn},
        {"freeChestTokens", board->freeChestSpeedUpTokenCount},
        {"freeSpawnerTokens", board->freeSpawnerRechargeSpeedUpTokenCount},
        {"bubbleAllowance", bubbles}};
}

nlohmann::json DumpWallet() {
    using E = EconomyController;
    // The stored infinity-energy time and the running flag are separate calls, so both are given
    // and can be compared.
    return {{"energy", E::GetCurrencyAmount(CurrencyType::Energy)},
            {"coins", E::GetCurrencyAmount(CurrencyType::Coins)},
            {"gems", E::GetCurrencyAmount(CurrencyType::Gems)},
            {"piggy", E::GetCurrencyAmount(CurrencyType::Piggy)},
            {"petTickets", E::GetCurrencyAmount(CurrencyType::PetTicket)},
            {"infinityEnergyTime", E::infinityEnergyTime()},
            {"infinityEnergyRunning", E::IsInfinityEnergy()}};
}

}  // namespace tolvanne::host
