#include "app/script/BoardCommands.h"

#include <array>
#include <charconv>
#include <limits>

#include "board/economy/EconomyController.h"
#include "board/model/CurrencyType.h"
#include "board/model/GameplayController.h"
#include "board/model/GameplaySimulator.h"
#include "board/model/ItemRemovalSource.h"
#include "engine/core/GameObject.h"
#include "meta/MetaMapController.h"

namespace tolvanne::host {

namespace {

constexpr std::array<const char*, 9> kRemovalSources{"Merge", "Storage", "Consume", "Task", "LimitedSpawn",
                                                     "Sell",  "Bubble",  "Booster", "Debug"};

bool Int32(long long v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// A removal source by name or number.
bool ParseRemovalSource(const std::string& text, ItemRemovalSource& out) {
    for (std::size_t i = 0; i < kRemovalSources.size(); ++i)
        if (text == kRemovalSources[i]) {
            out = static_cast<ItemRemovalSource>(i);
            return true;
        }
    int number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = static_cast<ItemRemovalSource>(number);
    return true;
}

}  // namespace

bool ParseCurrency(const std::string& text, CurrencyType& out) {
    static const std::array<std::pair<const char*, CurrencyType>, 9> names{
        {{"None", CurrencyType::None},
         {"Energy", CurrencyType::Energy},
         {"Coins", CurrencyType::Coins},
         {"Gems", CurrencyType::Gems},
         {"Piggy", CurrencyType::Piggy},
         {"PetTicket", CurrencyType::PetTicket},
         {"BoardResource", CurrencyType::Energy},
         {"MetaResource", CurrencyType::Coins},
         {"Diamonds", CurrencyType::Gems}}};
    for (const auto& [name, type] : names)
        if (text == name) {
            out = type;
            return true;
        }
    int number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = static_cast<CurrencyType>(number);
    return true;
}

namespace {

std::string CellName(long long x, long long y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string RunBoard(const ScriptCommand& c, GameplayController& board) {
    using K = ScriptCommand::Kind;
    const auto& n = c.numbers;
    const auto onBoard = [&](long long x, long long y) {
        return Int32(x) && Int32(y) &&
               GameplayController::IsOnGrid(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
    };
    switch (c.kind) {
        case K::BoardSpawn: {
            if (!onBoard(n[2], n[3])) return "the cell " + CellName(n[2], n[3]) + " is not on the board";
            if (!Int32(n[0]) || !Int32(n[1]) ||
                !board.IsValidItemDefinition(static_cast<std::int32_t>(n[0]),
                                             static_cast<std::int32_t>(n[1])))
                return "no item " + std::to_string(n[0]) + ":" + std::to_string(n[1]);
            board.SpawnItem(static_cast<std::int32_t>(n[0]), static_cast<std::int32_t>(n[1]),
                            c.text == "bubbled", static_cast<std::int32_t>(n[2]),
                            static_cast<std::int32_t>(n[3]), false, -1, -1);
            return {};
        }
        case K::BoardRemove: {
            if (!onBoard(n[0], n[1])) return "the cell " + CellName(n[0], n[1]) + " is not on the board";
            ItemRemovalSource source{};
            if (!ParseRemovalSource(c.text, source)) return "unknown removal source '" + c.text + "'";
            board.RemoveItemFromBoard(
                Vector2i(static_cast<std::int32_t>(n[0]), static_cast<std::int32_t>(n[1])), source);
            return {};
        }
        case K::BoardBlock: {
            for (long long v : n)
                if (!Int32(v)) return "the area's numbers must be 32-bit whole numbers";
            board.AddBlockedArea({static_cast<std::int32_t>(n[0]), static_cast<std::int32_t>(n[1]),
                                  static_cast<std::int32_t>(n[2]), static_cast<std::int32_t>(n[3])});
            return {};
        }
        case K::BoardUnblockNext:
            board.RemoveNextBlockedArea();
            return {};
        case K::BoardUndo:
            // A refused undo (nothing sold, no free cell, too few coins) is the board's answer, not an error.
            board.TryToPerformUndoOnSoldItem();
            return {};
        case K::StorageTake: {
            if (!Int32(n[0])) return "the storage slot must be a 32-bit whole number";
            GridSlotData slot;
            const auto index = static_cast<std::int32_t>(n[0]);
            if (index >= 0 && index < static_cast<std::int32_t>(board.additionalStorage.size()))
                slot = board.additionalStorage[static_cast<std::size_t>(index)];
            slot.x = index;
            slot.y = 0;
            board.TryRemoveItemFromAddtionalStorage(slot);
            return {};
        }
        case K::StorageAddSlot:
            board.AddAdditionalSlotToStorage();
            return {};
        case K::BoardSimulate: {
            GameplaySimulator* simulator = board.gameObject()->GetComponent<GameplaySimulator>();
            if (!simulator) return "the board has no simulator";
            simulator->PlayAvailableMove(board.grid);
            return {};
        }
        case K::BoardDrop:
        case K::BoardMove: {
            if (!onBoard(n[0], n[1])) return "the cell " + CellName(n[0], n[1]) + " is not on the board";
            if (!onBoard(n[2], n[3])) return "the cell " + CellName(n[2], n[3]) + " is not on the board";
            const auto from = GameplayController::GetFlatID(static_cast<std::int32_t>(n[0]),
                                                            static_cast<std::int32_t>(n[1]));
            const auto to = GameplayController::GetFlatID(static_cast<std::int32_t>(n[2]),
                                                          static_cast<std::int32_t>(n[3]));
            if (c.kind == K::BoardDrop) {
                board.TryMergeOrSwap(board.grid[static_cast<std::size_t>(to)],
                                     board.grid[static_cast<std::size_t>(from)]);
                return {};
            }
            // The view moves only onto an empty, unblocked cell.
            if (!board.IsSlotEmptyAndUnlocked(to))
                return "the cell " + CellName(n[2], n[3]) + " is not empty";
            board.ReparentEntity(from, to);
            return {};
        }
        default: {
            if (!onBoard(n[0], n[1])) return "the cell " + CellName(n[0], n[1]) + " is not on the board";
            const GridSlotData cell = board.grid[static_cast<std::size_t>(GameplayController::GetFlatID(
                static_cast<std::int32_t>(n[0]), static_cast<std::int32_t>(n[1])))];
            switch (c.kind) {
                case K::BoardTap:
                    board.TryPerformEntityAction(cell);
                    return {};
                case K::BoardUnlock:
                    board.StartChestUnlock(cell);
                    return {};
                case K::BoardForceUnlock:
                    if (!Int32(n[2])) return "the price must be a 32-bit whole number";
                    board.ForceUnlockChest(cell, static_cast<std::int32_t>(n[2]));
                    return {};
                case K::BoardForceRecharge:
                    board.ForceRechargeSpawner(cell);
                    return {};
                case K::BoardPop:
                    board.RemoveBubbleFromItem(cell, c.text == "ad");
                    return {};
                case K::BoardSell:
                    // At the item's own price, as the item panel sells it.
                    board.TrySellItem(cell, cell.Entity.SellPrice());
                    return {};
                case K::StoragePut:
                    board.TryPutItemInAddtionalStorage(cell);
                    return {};
                default:
                    break;
            }
        }
    }
    return "not a board command";
}

}  // namespace

std::string RunBoardCommand(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
        case K::BoardSpawn:
        case K::BoardRemove:
        case K::BoardBlock:
        case K::BoardUnblockNext:
        case K::BoardTap:
        case K::BoardDrop:
        case K::BoardMove:
        case K::BoardUnlock:
        case K::BoardForceUnlock:
        case K::BoardForceRecharge:
        case K::BoardPop:
        case K::BoardSell:
        case K::BoardUndo:
        case K::StoragePut:
        case K::StorageTake:
        case K::StorageAddSlot:
        case K::BoardSimulate: {
            GameplayController* board = GameplayController::instance();
            if (!board) return "there is no board (the game scene is not loaded)";
            return RunBoard(c, *board);
        }
        case K::WalletAdd:
        case K::WalletSubtract: {
            CurrencyType type{};
            if (!ParseCurrency(c.text, type)) return "unknown currency '" + c.text + "'";
            const std::int64_t amount = c.numbers[0];
            if (c.kind == K::WalletAdd)
                EconomyController::AddCurrency(type, amount, c.value, false);
            else
                EconomyController::SubtractCurrency(type, amount, c.value, false);
            return {};
        }
        case K::WalletInfinity:
            EconomyController::AddInfinityEnergy(c.numbers[0]);
            return {};
        case K::MetaQuests:
            if (!Int32(c.numbers[0])) return "the quest count must be a 32-bit whole number";
            MetaMapController::SetTotalCompletedQuests(static_cast<std::int32_t>(c.numbers[0]));
            return {};
        default:
            return "not a board or wallet command";
    }
}

}  // namespace tolvanne::host
