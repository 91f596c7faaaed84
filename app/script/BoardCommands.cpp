/*
 * Lets a script act on the game's board, storage and wallet by calling the game's own controllers.
 * A line passes through two stages: a parser checks its shape and fills the command's text,
 * numbers and value, and a runner later checks what only the running game knows, such as whether a
 * cell exists. Board actions are plain functions that return an empty text or a problem;
 * OnTheBoard finds the board for them and AtCell looks up a single cell. Wallet and quest commands
 * go to their own controllers and need no board object. Numbers stay 64-bit until a range check
 * allows the cast to 32 bits.
 */
#include "app/script/BoardCommands.h"

#include <array>
#include <charconv>
#include <limits>

#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"
#include "board/economy/EconomyController.h"
#include "board/model/CurrencyType.h"
#include "board/model/GameplayController.h"
#include "board/model/GameplaySimulator.h"
#include "board/model/ItemRemovalSource.h"
#include "engine/core/GameObject.h"
#include "meta/MetaMapController.h"

namespace tolvanne::host {

namespace {

// The position in this list is the enum value that a name turns into, so the order must follow
// ItemRemovalSource: "Sell" is at index 5 and becomes value 5.
constexpr std::array<const char*, 9> kRemovalSources{"Merge", "Storage", "Consume", "Task", "LimitedSpawn",
                                                     "Sell",  "Bubble",  "Booster", "Debug"};

// Guards the casts below: without it a 64-bit script number could wrap to a different,
// valid-looking 32-bit one.
bool Int32(long long v) {
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// A removal source by name or number.
bool ParseRemovalSource(const std::string& text, ItemRemovalSource& out) {
    // Names are matched first, exactly and with case: "sell" is no name, and as it is no number
    // either, it is refused.
    for (std::size_t i = 0; i < kRemovalSources.size(); ++i)
        if (text == kRemovalSources[i]) {
            out = static_cast<ItemRemovalSource>(i);
            return true;
        }
    int number = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole word must be the number, so "5x" and an empty word are refused.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = static_cast<ItemRemovalSource>(number);
    return true;
}

}  // namespace

// Sits outside the unnamed namespace, unlike its neighbours, so that other source files can link
// to it. On failure out is left as it was.
bool ParseCurrency(const std::string& text, CurrencyType& out) {
    // Some currencies have two names: "BoardResource" and "Energy" both give Energy, "Diamonds"
    // and "Gems" both give Gems.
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
    // Text after the digits, or a number too large for int, is refused instead of being cut short.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = static_cast<CurrencyType>(number);
    return true;
}

namespace {

// Takes the wide type so that an error message shows the number the script gave, even one that
// does not fit 32 bits.
std::string CellName(long long x, long long y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

bool OnBoard(long long x, long long y) {
    // The range tests must come before the grid test: 4294967296 cast to 32 bits would become 0
    // and pass for a real column.
    return Int32(x) && Int32(y) &&
           GameplayController::IsOnGrid(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

std::string NotOnBoard(long long x, long long y) {
    return "the cell " + CellName(x, y) + " is not on the board";
}

// Call this only after OnBoard has accepted the cell, since neither the casts nor the index are
// checked here. The result refers to the live grid, not to a copy.
GridSlotData& Cell(GameplayController& board, long long x, long long y) {
    return board.grid[static_cast<std::size_t>(
        GameplayController::GetFlatID(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)))];
}

using BoardAction = std::string (*)(const ScriptCommand&, GameplayController&);

// The board's rules on the game scene's board; an empty text when done, else why not (a script
// error). Cells are checked against the board once the game runs.
template <BoardAction Act>
bool OnTheBoard(ScriptHost& host, const ScriptCommand& c) {
    // Looked up anew for each command, because the board may be missing when the game scene is not
    // loaded.
    GameplayController* board = GameplayController::instance();
    // The action's text goes to FrameUnless as it stands, so whatever non-empty text an action
    // returns becomes the command's error.
    return host.FrameUnless(c, board ? Act(c, *board) : "there is no board (the game scene is not loaded)");
}

// One cell's rule: the cell given by the first two numbers.
template <std::string (*Act)(const ScriptCommand&, GameplayController&, const GridSlotData&)>
std::string AtCell(const ScriptCommand& c, GameplayController& board) {
    // Needs at least two numbers, which the parser paired with it in the registration must supply;
    // further ones are left to the action, as ForceUnlock does with its price.
    const auto& n = c.numbers;
    if (!OnBoard(n[0], n[1])) return NotOnBoard(n[0], n[1]);
    // The slot is copied, so the action holds its own GridSlotData while the board changes the
    // grid underneath.
    const GridSlotData cell = Cell(board, n[0], n[1]);
    return Act(c, board, cell);
}

// The numbers are tree, level, column and row, so the cell is in the last two, unlike the
// single-cell commands. That is why this does not go through AtCell.
std::string Spawn(const ScriptCommand& c, GameplayController& board) {
    const auto& n = c.numbers;
    if (!OnBoard(n[2], n[3])) return NotOnBoard(n[2], n[3]);
    // The range tests run first, so the definition is looked up only with numbers that survive the
    // cast.
    if (!Int32(n[0]) || !Int32(n[1]) ||
        !board.IsValidItemDefinition(static_cast<std::int32_t>(n[0]), static_cast<std::int32_t>(n[1])))
        return "no item " + std::to_string(n[0]) + ":" + std::to_string(n[1]);
    // The two -1 values stand for no source cell. The text is "bubbled" only when ParseSpawn found
    // that word.
    board.SpawnItem(static_cast<std::int32_t>(n[0]), static_cast<std::int32_t>(n[1]), c.text == "bubbled",
                    static_cast<std::int32_t>(n[2]), static_cast<std::int32_t>(n[3]), false, -1, -1);
    return {};
}

std::string Remove(const ScriptCommand& c, GameplayController& board) {
    const auto& n = c.numbers;
    if (!OnBoard(n[0], n[1])) return NotOnBoard(n[0], n[1]);
    // The source word is turned into a value here and not in the parser, so a misspelt one is
    // reported when the command runs.
    ItemRemovalSource source{};
    if (!ParseRemovalSource(c.text, source)) return "unknown removal source '" + c.text + "'";
    board.RemoveItemFromBoard(Vector2i(static_cast<std::int32_t>(n[0]), static_cast<std::int32_t>(n[1])),
                              source);
    return {};
}

std::string Block(const ScriptCommand& c, GameplayController& board) {
    const auto& n = c.numbers;
    // The casts rely on ParseBlock having checked all four numbers. There is no cell check because
    // an area may reach past the board.
    board.AddBlockedArea({static_cast<std::int32_t>(n[0]), static_cast<std::int32_t>(n[1]),
                          static_cast<std::int32_t>(n[2]), static_cast<std::int32_t>(n[3])});
    return {};
}

std::string UnblockNext(const ScriptCommand&, GameplayController& board) {
    board.RemoveNextBlockedArea();
    return {};
}

std::string Undo(const ScriptCommand&, GameplayController& board) {
    // A refused undo (nothing sold, no free cell, too few coins) is the board's answer, not an error.
    board.TryToPerformUndoOnSoldItem();
    return {};
}

std::string StorageTake(const ScriptCommand& c, GameplayController& board) {
    if (!Int32(c.numbers[0])) return "the storage slot must be a 32-bit whole number";
    GridSlotData slot;
    const auto index = static_cast<std::int32_t>(c.numbers[0]);
    // A slot number outside the storage is no script error: a default slot goes to the board
    // instead, which decides what to do with it.
    if (index >= 0 && index < static_cast<std::int32_t>(board.additionalStorage.size()))
        slot = board.additionalStorage[static_cast<std::size_t>(index)];
    // Here x carries the storage index, not a column. With three slots, "storage-take 5" passes a
    // default slot with x 5 and y 0.
    slot.x = index;
    slot.y = 0;
    board.TryRemoveItemFromAddtionalStorage(slot);
    return {};
}

std::string StorageAddSlot(const ScriptCommand&, GameplayController& board) {
    board.AddAdditionalSlotToStorage();
    return {};
}

std::string Simulate(const ScriptCommand&, GameplayController& board) {
    // The simulator is a component on the board's own game object and may be absent, which is
    // reported as a problem.
    GameplaySimulator* simulator = board.gameObject()->GetComponent<GameplaySimulator>();
    if (!simulator) return "the board has no simulator";
    simulator->PlayAvailableMove(board.grid);
    return {};
}

// The two cells of a drop or a move, both on the board; their flat ids.
std::string TwoCells(const ScriptCommand& c, std::int32_t& from, std::int32_t& to) {
    // Both cells are checked before either id is written, so from and to are set together or not
    // at all. The first bad cell is the one reported.
    const auto& n = c.numbers;
    if (!OnBoard(n[0], n[1])) return NotOnBoard(n[0], n[1]);
    if (!OnBoard(n[2], n[3])) return NotOnBoard(n[2], n[3]);
    from = GameplayController::GetFlatID(static_cast<std::int32_t>(n[0]), static_cast<std::int32_t>(n[1]));
    to = GameplayController::GetFlatID(static_cast<std::int32_t>(n[2]), static_cast<std::int32_t>(n[3]));
    return {};
}

std::string Drop(const ScriptCommand& c, GameplayController& board) {
    std::int32_t from = 0, to = 0;
    if (std::string problem = TwoCells(c, from, to); !problem.empty()) return problem;
    // The target slot is passed first and the dragged one second, the reverse of the script's
    // order: "board-drop 1 2 3 4" passes cell (3, 4) and then cell (1, 2). Swapping them would
    // drop the wrong item.
    board.TryMergeOrSwap(board.grid[static_cast<std::size_t>(to)],
                         board.grid[static_cast<std::size_t>(from)]);
    return {};
}

std::string Move(const ScriptCommand& c, GameplayController& board) {
    std::int32_t from = 0, to = 0;
    if (std::string problem = TwoCells(c, from, to); !problem.empty()) return problem;
    // The view moves only onto an empty, unblocked cell.
    if (!board.IsSlotEmptyAndUnlocked(to))
        return "the cell " + CellName(c.numbers[2], c.numbers[3]) + " is not empty";
    // Takes flat ids in the script's order, source first, unlike the call in Drop.
    board.ReparentEntity(from, to);
    return {};
}

std::string Tap(const ScriptCommand&, GameplayController& board, const GridSlotData& cell) {
    // What the board makes of the tap is not looked at, so a tap with no effect still counts as
    // done; only a bad cell or a missing board is an error.
    board.TryPerformEntityAction(cell);
    return {};
}

std::string Unlock(const ScriptCommand&, GameplayController& board, const GridSlotData& cell) {
    board.StartChestUnlock(cell);
    return {};
}

std::string ForceUnlock(const ScriptCommand& c, GameplayController& board, const GridSlotData& cell) {
    // The third number is the price. AtCell has checked only the cell, so the price needs its own
    // range test before the cast.
    if (!Int32(c.numbers[2])) return "the price must be a 32-bit whole number";
    board.ForceUnlockChest(cell, static_cast<std::int32_t>(c.numbers[2]));
    return {};
}

std::string ForceRecharge(const ScriptCommand&, GameplayController& board, const GridSlotData& cell) {
    board.ForceRechargeSpawner(cell);
    return {};
}

std::string Pop(const ScriptCommand& c, GameplayController& board, const GridSlotData& cell) {
    // The flag is true for "ad" and false for "gems"; ParsePop lets no other word through.
    board.RemoveBubbleFromItem(cell, c.text == "ad");
    return {};
}

std::string Sell(const ScriptCommand&, GameplayController& board, const GridSlotData& cell) {
    // At the item's own price, as the item panel sells it.
    board.TrySellItem(cell, cell.Entity.SellPrice());
    return {};
}

std::string StoragePut(const ScriptCommand&, GameplayController& board, const GridSlotData& cell) {
    // Gives the board the chosen cell's slot, with real board coordinates, whereas StorageTake
    // passes a storage index in x.
    board.TryPutItemInAddtionalStorage(cell);
    return {};
}

// VERB followed by exactly `count` whole numbers.
template <std::size_t count>
bool Numbers(const ScriptLine& in, ScriptCommand& c) {
    // Word 0 is the command itself, so the numbers start at word 1. With a count of 0 this serves
    // commands that take no arguments.
    return in.ArgCount(count) && in.Integers(1, count, c.numbers);
}

bool ParseSpawn(const ScriptLine& in, ScriptCommand& c) {
    // A spawned item may come in a bubble.
    const bool bubbled = in.size() == 6 && in.word(5) == "bubbled";
    if (bubbled) c.text = in.word(5);
    // Only the four numbers are read here; "bubbled" was already put in the text.
    return in.ArgCount(bubbled ? 5 : 4) && in.Integers(1, 4, c.numbers);
}

// An area is four 32-bit numbers, as the board keeps it; any such area is bounded by the board.
bool ParseBlock(const ScriptLine& in, ScriptCommand& c) {
    if (!Numbers<4>(in, c)) return false;
    // Checked at this stage because Block casts without a test; the other board actions test their
    // numbers when they run.
    for (long long v : c.numbers)
        if (!Int32(v)) {
            in.Fail("the area's numbers must be 32-bit whole numbers");
            return false;
        }
    return true;
}

bool ParseRemove(const ScriptLine& in, ScriptCommand& c) {
    if (!in.ArgCount(3) || !in.Integers(1, 2, c.numbers)) return false;
    // Kept as written, for Remove to match against names and numbers.
    c.text = in.word(3);
    return true;
}

bool ParsePop(const ScriptLine& in, ScriptCommand& c) {
    if (!in.ArgCount(3) || !in.Integers(1, 2, c.numbers)) return false;
    c.text = in.word(3);
    // Any other word must fail here, since Pop treats whatever is not "ad" as gems.
    if (c.text != "gems" && c.text != "ad") {
        in.Fail("expected gems or ad");
        return false;
    }
    return true;
}

bool ParseWallet(const ScriptLine& in, ScriptCommand& c) {
    // Four words are the least, not the exact number, because the source may itself hold several
    // words.
    if (in.size() < 4) {
        in.Fail("expected a currency, an amount and a source");
        return false;
    }
    c.text = in.word(1);
    if (!in.Integers(2, 1, c.numbers)) return false;
    // The source is the rest of the line: "wallet-add Coins 50 daily gift" gives text "Coins",
    // number 50 and value "daily gift".
    c.value = in.Rest(3);
    return true;
}

template <bool add>
bool RunWallet(ScriptHost& host, const ScriptCommand& c) {
    // The currency name is resolved before any change, so an unknown one leaves the wallet alone.
    CurrencyType type{};
    if (!ParseCurrency(c.text, type)) return host.FrameUnless(c, "unknown currency '" + c.text + "'");
    // The amount stays 64-bit, so unlike the cell numbers it needs no range test.
    const std::int64_t amount = c.numbers[0];
    if (add)
        EconomyController::AddCurrency(type, amount, c.value, false);
    else
        EconomyController::SubtractCurrency(type, amount, c.value, false);
    return host.FrameUnless(c, {});
}

}  // namespace

// Each entry pairs a name and its help rows with a parser and a runner, and the two must agree:
// the runner reads the numbers and text by position without checking that they are there. A new
// command with AtCell, for example, needs a parser that yields at least two numbers.
void RegisterBoardCommands(ScriptRegistry& registry) {
    // Whole numbers here; whether a cell lies on the board is known once the game runs.
    registry.Add(
        {"board-spawn",
         {R"md(| `board-spawn TREE LEVEL X Y [bubbled]` | `GameplayController.SpawnItem`: a fresh item of that tree and level on the cell (column X, row Y), in a bubble with `bubbled` (its bubble timer starts), marked for item discovery, no source cell; one frame |)md"},
         ParseSpawn,
         OnTheBoard<Spawn>,
         nullptr});
    registry.Add(
        {"board-remove",
         {R"md(| `board-remove X Y SOURCE` | `RemoveItemFromBoard` of the cell; SOURCE is an `ItemRemovalSource` name (`Merge`, `Storage`, `Consume`, `Task`, `LimitedSpawn`, `Sell`, `Bubble`, `Booster`, `Debug`) or number; one frame |)md"},
         ParseRemove,
         OnTheBoard<Remove>,
         nullptr});
    registry.Add(
        {"board-block",
         {R"md(| `board-block X Y W H` | `AddBlockedArea` of that rectangle of cells (32-bit whole numbers; it may reach past the board: only its cells on the board are blocked and shown, with a warning); one frame |)md"},
         ParseBlock,
         OnTheBoard<Block>,
         nullptr});
    registry.Add(
        {"board-unblock-next",
         {R"md(| `board-unblock-next` | `RemoveNextBlockedArea`: the first blocked area in the list goes; one frame |)md"},
         Numbers<0>,
         OnTheBoard<UnblockNext>,
         nullptr});
    registry.Add(
        {"board-tap",
         {R"md(| `board-tap X Y` | `TryPerformEntityAction` of the cell: a spawner or chest pays energy and produces beside itself, a consumable pays and goes; one frame |)md"},
         Numbers<2>,
         OnTheBoard<AtCell<Tap>>,
         nullptr});
    registry.Add(
        {"board-drop",
         {R"md(| `board-drop X1 Y1 X2 Y2` | `TryMergeOrSwap`: the item of the first cell dropped on the second (boost, merge or swap; nothing when no rule fits); one frame |)md"},
         Numbers<4>,
         OnTheBoard<Drop>,
         nullptr});
    // Same parser as board-drop, but the runner adds the test for an empty target, which a drop
    // does not want because it may merge or swap.
    registry.Add(
        {"board-move",
         {R"md(| `board-move X1 Y1 X2 Y2` | `ReparentEntity`: the item of the first cell moves to the second, which must be empty and unblocked; one frame |)md"},
         Numbers<4>,
         OnTheBoard<Move>,
         nullptr});
    registry.Add(
        {"board-unlock",
         {R"md(| `board-unlock X Y` | `StartChestUnlock`: a locked chest starts its timed unlock (ignored while another chest unlocks); one frame |)md"},
         Numbers<2>,
         OnTheBoard<AtCell<Unlock>>,
         nullptr});
    // Three numbers: AtCell uses the first two as the cell and ForceUnlock reads the third.
    registry.Add(
        {"board-force-unlock",
         {R"md(| `board-force-unlock X Y PRICE` | `ForceUnlockChest` of the cell with that price (0: a free unlock, reported as instant; otherwise paid with skip); the payment is not taken; one frame |)md"},
         Numbers<3>,
         OnTheBoard<AtCell<ForceUnlock>>,
         nullptr});
    registry.Add(
        {"board-force-recharge",
         {R"md(| `board-force-recharge X Y` | `ForceRechargeSpawner`: a running full recharge ends at once with full charges; one frame |)md"},
         Numbers<2>,
         OnTheBoard<AtCell<ForceRecharge>>,
         nullptr});
    registry.Add(
        {"board-pop",
         {R"md(| `board-pop X Y gems\|ad` | `RemoveBubbleFromItem`, after an ad or for gems (not taken); one frame |)md"},
         ParsePop,
         OnTheBoard<AtCell<Pop>>,
         nullptr});
    // Selling, storage and the developer's merger; cells and slots are checked once the game runs.
    registry.Add(
        {"board-sell",
         {R"md(| `board-sell X Y` | `TrySellItem` of the cell at the item's `sellPrice`: the coins are paid and the sale can be undone (a spawner that is not a chest, and an empty cell, are refused); one frame |)md"},
         Numbers<2>,
         OnTheBoard<AtCell<Sell>>,
         nullptr});
    registry.Add(
        {"board-undo",
         {R"md(| `board-undo` | `TryToPerformUndoOnSoldItem`: the last sale's item comes back, fresh from its template, on the free cell nearest to its old one and its coins are taken back; refused with nothing sold, on a full board, and while the wallet holds fewer coins than the sale paid (the sale stays undoable); one frame |)md"},
         Numbers<0>,
         OnTheBoard<Undo>,
         nullptr});
    registry.Add(
        {"storage-put",
         {R"md(| `storage-put X Y` | `TryPutItemInAddtionalStorage` of the cell: the item takes the next storage slot (refused for spawners and chests and without a free place); one frame |)md"},
         Numbers<2>,
         OnTheBoard<AtCell<StoragePut>>,
         nullptr});
    // One number, a storage index and not a cell, so the runner goes without AtCell and its board
    // check.
    registry.Add(
        {"storage-take",
         {R"md(| `storage-take SLOT` | `TryRemoveItemFromAddtionalStorage` of storage slot SLOT (0 first): the item lands on the free cell nearest to the board's centre and the later slots move down (refused for an empty slot and on a full board); one frame |)md"},
         Numbers<1>,
         OnTheBoard<StorageTake>,
         nullptr});
    registry.Add(
        {"storage-add-slot",
         {R"md(| `storage-add-slot` | `AddAdditionalSlotToStorage`: one more free storage place, a cloud save follows (ignored once every slot is unlocked); one frame |)md"},
         Numbers<0>,
         OnTheBoard<StorageAddSlot>,
         nullptr});
    registry.Add(
        {"board-simulate",
         {R"md(| `board-simulate` | one move of the developer's `GameplaySimulator`: the first item met twice on the board (in cell order, mergeable, not at its tree's top level) is merged into its later cell; one frame |)md"},
         Numbers<0>,
         OnTheBoard<Simulate>,
         nullptr});
    registry.Add(
        {"meta-quests",
         {R"md(| `meta-quests N` | developer setting of the meta map's completed quests (bubbled copies and ads need a minimum): the per-map counters are filled in map order up to each map's quest count, the rest on the last map, so the total is N; levels, batches and chains stay, a cloud save follows; stops the script before the game scene; one frame |)md"},
         Numbers<1>,
         [](ScriptHost& host, const ScriptCommand& c) {
             // Tested before the cast, so an oversized count is reported instead of wrapping to
             // another number.
             if (!Int32(c.numbers[0]))
                 return host.FrameUnless(c, "the quest count must be a 32-bit whole number");
             // A false result is taken to mean that no meta map with quests is loaded, and it is
             // reported as such.
             if (!MetaMapController::SetTotalCompletedQuests(static_cast<std::int32_t>(c.numbers[0])))
                 return host.FrameUnless(c,
                                         "there is no meta map with quests (the game scene is not loaded)");
             return host.FrameUnless(c, {});
         },
         nullptr});
    // Adding and subtracting share the parser and one runner template, whose bool picks the
    // controller call, so a change to their checks applies to both.
    registry.Add(
        {"wallet-add",
         {R"md(| `wallet-add TYPE AMOUNT SOURCE` | `EconomyController.AddCurrency` (not a purchase); TYPE is a `CurrencyType` name (`Energy`, `Coins`, `Gems`, `Piggy`, `PetTicket`, `None` and the second names) or number, SOURCE the rest of the line; one frame |)md"},
         ParseWallet,
         RunWallet<true>,
         nullptr});
    registry.Add(
        {"wallet-subtract",
         {R"md(| `wallet-subtract TYPE AMOUNT SOURCE` | `SubtractCurrency` likewise; one frame |)md"},
         ParseWallet,
         RunWallet<false>,
         nullptr});
    registry.Add({"wallet-infinity",
                  {R"md(| `wallet-infinity SECONDS` | `AddInfinityEnergy`; one frame |)md"},
                  Numbers<1>,
                  [](ScriptHost& host, const ScriptCommand& c) {
                      EconomyController::AddInfinityEnergy(c.numbers[0]);
                      // The empty text means no problem, so this command has no error of its own
                      // once its number has parsed.
                      return host.FrameUnless(c, {});
                  },
                  nullptr});
}

}  // namespace tolvanne::host
