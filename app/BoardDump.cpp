/*
 * Reads the running board and the wallet into JSON. DumpBoard walks the grid and then the
 * additional storage, handing each slot to Cell, which adds the state name and the item flags from
 * the two helpers before it. DumpWallet asks EconomyController directly and needs no board.
 * Nothing is kept between calls, so a dump shows the moment it was taken.
 */
#include "app/BoardDump.h"

#include <nlohmann/json.hpp>

#include "board/economy/EconomyController.h"
#include "board/model/GameplayController.h"

namespace tolvanne::host {

namespace {

const char* SlotStateName(SlotState state) {
    switch (state) {
        case SlotState::Unlocked:
            return "Unlocked";
        case SlotState::Immovable:
            return "Immovable";
        case SlotState::Hidden:
            return "Hidden";
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators points here
    // when a state is added; a value outside the enum still gets a printable name.
    return "Unknown";
}

nlohmann::json ItemFlags(const Entity& item) {
    // Starts as an explicit array because a default json is null: an item with no flag set gives
    // [], not null.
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
    // A negative index means the slot has no grid position, and the key is left out. Storage slots
    // are passed -1 for this; grid cells get their place in the grid, counted from 0.
    if (index >= 0) j["index"] = index;
    return j;
}

}  // namespace

nlohmann::json DumpBoard() {
    const GameplayController* board = GameplayController::instance();
    // The nullptr becomes JSON null, which tells "no board running" apart from a board with empty
    // lists.
    if (!board) return nullptr;
    nlohmann::json cells = nlohmann::json::array();
    for (std::size_t i = 0; i < board->grid.size(); ++i)
        cells.push_back(Cell(board->grid[i], static_cast<int>(i)));
    nlohmann::json areas = nlohmann::json::array();
    for (const BoardRect& area : board->blockedAreas)
        areas.push_back({{"x", area.x}, {"y", area.y}, {"width", area.width}, {"height", area.height}});
    nlohmann::json slots = nlohmann::json::array();
    for (const GridSlotData& slot : board->additionalStorage) slots.push_back(Cell(slot, -1));
    return {{"width", GameplayController::gridWidth()},
            {"height", GameplayController::gridHeight()},
            {"emptyCells", board->GetEmptySlotCount()},
            {"cells", cells},
            {"blockedAreas", areas},
            {"storage",
             {{"slots", slots},
              {"freePlaces", board->additionalStorageAvailableCapacity},
              {"itemsInStorage", board->itemsInAdditionalStorage}}}};
}

nlohmann::json DumpWallet() {
    using E = EconomyController;
    return {{"energy", E::GetCurrencyAmount(CurrencyType::Energy)},
            {"coins", E::GetCurrencyAmount(CurrencyType::Coins)},
            {"gems", E::GetCurrencyAmount(CurrencyType::Gems)},
            {"piggy", E::GetCurrencyAmount(CurrencyType::Piggy)},
            {"petTickets", E::GetCurrencyAmount(CurrencyType::PetTicket)},
            {"infinityEnergyTime", E::infinityEnergyTime()},
            {"infinityEnergyRunning", E::IsInfinityEnergy()}};
}

}  // namespace tolvanne::host
