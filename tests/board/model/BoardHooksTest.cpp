// What reaches the board from outside: the proxy, the tutorial's registrations and procedures,
// the developer keys, the debug level change and the automatic merger.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/BoardModelFixture.h"
#include "board/model/GameplayControllerProxy.h"
#include "board/model/GameplaySimulator.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputHook.h"

using namespace tolvanne;

namespace {

// Adds keyboard input and a proxy to the shared board fixture. The tests drive the board through
// these or by raising its events directly, then compare cells, counters and log text.
class BoardHooksTest : public boardtest::BoardModelFixture {
protected:
    BoardHooksTest() {
        engine::InstallInput(e);
        // The proxy sits on its own game object, so a test can destroy the board's object and
        // still call the proxy.
        proxy = engine::GameObject::Create("Proxy")->AddComponent<GameplayControllerProxy>();
    }

    // The listener holds a reference to calls, so that integer must outlive its use. Keep the
    // returned pointer when the listener has to be deregistered by identity, since a second call
    // makes a different one.
    ITutorialTrigger::Listener Counter(int& calls) {
        return std::make_shared<const std::function<void()>>([&calls] { ++calls; });
    }
    // Runs a frame with the key down and another after its release, so successive presses stay
    // separate.
    void Press(engine::KeyCode key) {
        engine::Input::FeedKeyDown(key);
        e.RunFrame(0.25);
        engine::Input::FeedKeyUp(key);
        e.RunFrame(0.25);
    }
    // Builds a cell that is not on the board, for passing to events whose listeners look at the
    // item in it.
    GridSlotData Holding(std::int32_t tree, std::int32_t level) const {
        GridSlotData cell;
        cell.Entity = Entity::FromTemplate(boardtest::Item(tree, level));
        return cell;
    }

    GameplayControllerProxy* proxy = nullptr;
};

TEST_F(BoardHooksTest, TheProxyForwardsToTheBoard) {
    // Comparing addresses proves that the proxy hands out the board's own grid and not a copy.
    EXPECT_EQ(&proxy->grid(), &board->grid);
    // Cells are numbered row by row on a board 7 wide: 2 * 7 + 3 = 17.
    EXPECT_EQ(proxy->GetFlatID(3, 2), 17);

    // Records events as text in order of arrival, such as "removed 2,2 3": the kind, the cell and
    // the numeric source.
    std::vector<std::string> seen;
    const auto removed =
        proxy->AddOnItemRemovedFromBoard([&](GameplayController::Slot s, ItemRemovalSource source) {
            seen.push_back("removed " + std::to_string(s.x) + "," + std::to_string(s.y) + " " +
                           std::to_string(static_cast<int>(source)));
        });
    const auto spawned = proxy->AddOnItemSpawnedFromSpawner(
        [&](GameplayController::Slot, GameplayController::Slot to, SpawnSource source) {
            seen.push_back("spawned " + std::to_string(to.x) + "," + std::to_string(to.y) + " " +
                           std::to_string(static_cast<int>(source)));
        });
    Put(1, 0, 0, 0);
    Put(1, 0, 2, 2);
    proxy->SpawnItem({2, 1});  // lands nearest to (0, 0)
    // Cells 1 and 7 are (1, 0) and (0, 1), both one step from (0, 0). Joining their texts accepts
    // either one, but fails if both are filled.
    EXPECT_EQ(Items()[1] + Items()[7], "2:1");
    proxy->RemoveItemFromBoard({2, 2}, ItemRemovalSource::Merge);  // announced as an order's
    proxy->RemoveItemFromBoard({9, 0}, ItemRemovalSource::Debug);  // off the board: nothing
    EXPECT_TRUE(At(2, 2).IsEmpty());
    // One spawn and one removal: the call for column 9 has added nothing. The size is asserted
    // because the entries are indexed next.
    ASSERT_EQ(seen.size(), 2u);
    // Just the ending is compared, since the target cell may be either neighbour.
    EXPECT_EQ(seen[0].substr(seen[0].size() - 2), " 1");  // source Inventory
    // The source arrives as 3 although the call passed Merge.
    EXPECT_EQ(seen[1], "removed 2,2 3");

    // From here on the text list must not grow, which the last check of this test confirms.
    proxy->RemoveOnItemRemovedFromBoard(removed);
    proxy->RemoveOnItemSpawnedFromSpawner(spawned);
    int sold = 0;
    const auto saleToken =
        proxy->AddOnItemSold([&](GameplayController::Slot, CurrencyType, std::int32_t) { ++sold; });
    int merged = 0;
    const auto mergeToken = proxy->AddOnItemsMerged([&](auto&&...) { ++merged; });
    // The sale goes through the board's real selling path, while the merge event is simply raised.
    // Each must reach its listener once.
    board->TrySellItem(At(0, 0), 1);
    board->onItemsMerged.Invoke(GridSlotData{}, GridSlotData{}, false, false);
    proxy->RemoveOnItemSold(saleToken);
    proxy->RemoveOnItemsMergedListener(mergeToken);
    // Both events are raised again after the listeners have left, so the counts must stay at 1.
    board->onItemSold.Invoke(GridSlotData{}, CurrencyType::Coins, 1);
    board->onItemsMerged.Invoke(GridSlotData{}, GridSlotData{}, false, false);
    EXPECT_EQ(sold, 1);
    EXPECT_EQ(merged, 1);
    EXPECT_TRUE(seen.size() == 2u);
}

TEST_F(BoardHooksTest, WithoutABoardTheProxyDoesNothing) {
    engine::Object::Destroy(board->gameObject());
    // The frame lets the destruction take effect before the instance is checked.
    e.RunFrame(0.25);
    ASSERT_EQ(GameplayController::instance(), nullptr);
    proxy->SpawnItem({1, 0});
    EXPECT_TRUE(proxy->grid().empty());
    // With no board to join, the returned token must test as false, so callers can tell that
    // nothing was registered.
    EXPECT_FALSE(proxy->AddOnItemSold([](GameplayController::Slot, CurrencyType, std::int32_t) {}));
    EXPECT_FALSE(proxy->AddOnItemsMerged([](auto&&...) {}));
    // A token that no board gave out must be accepted quietly.
    proxy->RemoveOnSlotDataUpdated(engine::ListenerToken{7});
}

TEST_F(BoardHooksTest, EveryTutorialRegistrationCallsBackOnItsEvent) {
    const GridSlotData any;
    // One row per registration name. A null ignored means the row has no event to try that should
    // be filtered out.
    struct Case {
        const char* name;
        std::function<void(GameplayController&)> fires;    // the callback runs
        std::function<void(GameplayController&)> ignored;  // raised, but the condition fails
    };
    // The items differ by tree: 9 holds energy, 12 is a chest tree, and 1 is ordinary produce used
    // as the counterexample.
    const GridSlotData energy = Holding(9, 0), chest = Holding(12, 0), other = Holding(1, 0);
    // In the OnBoardResourceConsumed row both events carry Energy and an amount of 5, so the
    // currency cannot be what separates them; the consumed item does.
    const std::vector<Case> cases = {
        {"OnItemsMerged", [&](auto& b) { b.onItemsMerged.Invoke(any, any, false, false); }, nullptr},
        {"OnItemSpawnedFromSpawner",
         [&](auto& b) { b.onItemSpawnedFromSpawner.Invoke(any, any, SpawnSource::Slot); }, nullptr},
        {"OnItemConsumed", [&](auto& b) { b.onItemConsumed.Invoke(other, 1, 0, CurrencyType::Energy, 1); },
         nullptr},
        {"OnBoardResourceConsumed",
         [&](auto& b) { b.onItemConsumed.Invoke(energy, 9, 0, CurrencyType::Energy, 5); },
         [&](auto& b) { b.onItemConsumed.Invoke(other, 1, 0, CurrencyType::Energy, 5); }},
        {"OnChestClicked", [&](auto& b) { b.onSlotClicked.Invoke(chest); },
         [&](auto& b) { b.onSlotClicked.Invoke(other); }},
        {"OnItemSpawnedFromChest",
         [&](auto& b) { b.onItemSpawnedFromSpawner.Invoke(chest, any, SpawnSource::Slot); }, nullptr},
        {"OnSpawnerStartedRecharging", [&](auto& b) { b.onSpawnerStartedRecharging.Invoke(any); }, nullptr},
        {"OnSpawnerRechargeSpedUp", [&](auto& b) { b.onSpawnerRechargeSpedUp.Invoke(); }, nullptr},
        {"OnChestUnlockSpedUp", [&](auto& b) { b.onChestSpedUp.Invoke(); }, nullptr},
        {"OnOutOfBoardResource", [&](auto& b) { b.onOutOfBoardResource.Invoke(); }, nullptr},
        {"OnOutOfBoardResourceDG", [&](auto& b) { b.onOutOfBoardResourceDG.Invoke(); }, nullptr},
    };
    ITutorialTrigger::Procedures registrations, deregistrations;
    board->GetEventRegistrationProcedures(registrations);
    board->GetEventDeregistrationProcedures(deregistrations);
    // Equal sizes, together with the lookup of each name below, mean that the table and the board
    // must offer the same names. A new registration therefore needs a new row here.
    EXPECT_EQ(registrations.size(), cases.size());
    EXPECT_EQ(deregistrations.size(), cases.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        const auto callback = Counter(calls);
        ASSERT_EQ(registrations.count(c.name), 1u);
        registrations.at(c.name)(callback);
        if (c.ignored) c.ignored(*board);
        // Covers two things: registering does not call back by itself, and the event that fails
        // the condition is filtered out.
        EXPECT_EQ(calls, 0);
        c.fires(*board);
        EXPECT_EQ(calls, 1);
        // Deregistering passes the same pointer that was registered. Firing again must then leave
        // the count at 1.
        deregistrations.at(c.name)(callback);
        c.fires(*board);
        EXPECT_EQ(calls, 1);
    }
}

// Covers two ways of leaving an event: through the wrapper the board remembers, and through the
// callback's own pointer.
TEST_F(BoardHooksTest, ASlotRemembersOnlyItsLatestWrapper) {
    ITutorialTrigger::Procedures registrations, deregistrations;
    board->GetEventRegistrationProcedures(registrations);
    board->GetEventDeregistrationProcedures(deregistrations);
    int merged = 0, consumed = 0;
    // Both registrations go through a wrapper, and the second replaces the first in the board's
    // memory.
    registrations.at("OnItemsMerged")(Counter(merged));
    registrations.at("OnItemConsumed")(Counter(consumed));
    // The slot holds the consumed wrapper, which the merge event does not have: both stay joined.
    deregistrations.at("OnItemsMerged")(nullptr);
    board->onItemsMerged.Invoke(GridSlotData{}, GridSlotData{}, false, false);
    board->onItemConsumed.Invoke(GridSlotData{}, 1, 0, CurrencyType::Coins, 1);
    EXPECT_EQ(merged, 1);
    EXPECT_EQ(consumed, 1);
    // The remembered wrapper does belong to this event, so it leaves even though the callback
    // passed is null.
    deregistrations.at("OnItemConsumed")(nullptr);
    board->onItemConsumed.Invoke(GridSlotData{}, 1, 0, CurrencyType::Coins, 1);
    EXPECT_EQ(consumed, 1);

    // Callbacks joined directly leave by themselves.
    int first = 0, second = 0;
    // Two separate listeners on one event: removing the first must leave the second joined, which
    // shows that the pointer decides who leaves.
    const auto a = Counter(first), b = Counter(second);
    registrations.at("OnChestUnlockSpedUp")(a);
    registrations.at("OnChestUnlockSpedUp")(b);
    deregistrations.at("OnChestUnlockSpedUp")(a);
    board->onChestSpedUp.Invoke();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

// Runs the procedures from 2 down to 0, so the last check sees a change from 1 to 0 and cannot
// pass on a value that was there before.
TEST_F(BoardHooksTest, ForcedSpawnProcedures) {
    ITutorialClient::Procedures procedures;
    board->GetTutorialProcedures(procedures);
    EXPECT_EQ(procedures.size(), 3u);
    procedures.at("ForceTreeSpawn2")();
    EXPECT_EQ(board->forcedTreeIDToSpawn, 2);
    procedures.at("ForceTreeSpawn1")();
    EXPECT_EQ(board->forcedTreeIDToSpawn, 1);
    procedures.at("ForceTreeSpawn0")();
    EXPECT_EQ(board->forcedTreeIDToSpawn, 0);
}

TEST_F(BoardHooksTest, DeveloperKeys) {
    // Extends the spawner tree to level 3, which is the level expected on the board below.
    design->itemTrees[0].itemSettings.push_back(boardtest::Spawner(0, 2, {1}));
    design->itemTrees[0].itemSettings.push_back(boardtest::Spawner(0, 3, {1}));
    SetCoins(5);
    Put(1, 0, 0, 0);
    Press(engine::KeyCode::C);
    Press(engine::KeyCode::S);
    Press(engine::KeyCode::Z);
    Press(engine::KeyCode::X);  // not a board key
    // Collects the items regardless of cell. A multiset keeps duplicates, so an item placed twice
    // would fail the comparison.
    std::multiset<std::string> placed;
    for (const std::string& item : Items())
        if (!item.empty()) placed.insert(item);
    // Besides the item put there at the start, the keys have added a level 0 chest of tree 13 and
    // a spawner at level 3.
    EXPECT_EQ(placed, (std::multiset<std::string>{"1:0", "13:0", "0:3"}));
    // The chest must land beside (0, 0), in either of its two neighbours.
    EXPECT_TRUE(At(1, 0).Entity.TreeID == 13 || At(0, 1).Entity.TreeID == 13);
    // The keys add 100 coins in total: 5 + 100 = 105.
    EXPECT_EQ(Coins(), 105);
}

TEST_F(BoardHooksTest, DebugLevelChangeKeepsEverythingElse) {
    Put(1, 1, 2, 0);
    // A marker value that shows whether the level change keeps the entity's other data.
    At(2, 0).Entity.CooldownStartTimestamp = 99;
    const std::int32_t id = At(2, 0).Entity.ID;
    int updates = 0;
    // An update in column 2 adds 1 and one elsewhere adds 100, so a total of 3 means three
    // updates, none of them in another column.
    board->onSlotDataUpdated.Add([&](GameplayController::Slot s) { updates += s.x == 2 ? 1 : 100; });
    // The argument is a flat cell number: 2 is the cell at (2, 0).
    board->IncrementEntityNodeIDInSlot(2);
    EXPECT_EQ(At(2, 0).Entity.NodeID, 2);
    EXPECT_EQ(At(2, 0).Entity.ID, id);
    EXPECT_EQ(At(2, 0).Entity.CooldownStartTimestamp, 99);
    // The level has gone from 1 to 2, and two steps down bring it to 0, making three changes in
    // all.
    board->DecrementEntityNodeIDInSlot(2);
    board->DecrementEntityNodeIDInSlot(2);
    EXPECT_EQ(At(2, 0).Entity.NodeID, 0);
    EXPECT_EQ(updates, 3);
    board->DecrementEntityNodeIDInSlot(2);   // no level -1
    board->IncrementEntityNodeIDInSlot(5);   // an empty cell
    board->IncrementEntityNodeIDInSlot(63);  // off the board
    // The three refused calls must leave the level alone and announce no update.
    EXPECT_EQ(At(2, 0).Entity.NodeID, 0);
    EXPECT_EQ(updates, 3);
}

TEST_F(BoardHooksTest, TheSimulatorMergesTheFirstPairItFinds) {
    auto* simulator = board->gameObject()->AddComponent<GameplaySimulator>();
    simulator->controller = board;
    // Run empties the merge memory, which is static and so could still hold entries from earlier
    // use.
    simulator->Run();
    Put(1, 0, 0, 0);
    Put(2, 0, 1, 0);
    Put(1, 3, 2, 0);  // the tree's top level: never merged
    Put(1, 0, 3, 0);
    Put(2, 0, 4, 0);
    Put(1, 3, 5, 0);
    // A call performs one merge and returns whether it found one. The two 1:0 items in cells 0 and
    // 3 go first; the result stays in the later cell and the earlier one is emptied.
    EXPECT_TRUE(simulator->PlayAvailableMove(board->grid));
    EXPECT_TRUE(log.contains("Merging 1,0 with 0,0"));
    EXPECT_TRUE(log.contains("Post merge: 1,1"));
    EXPECT_EQ(Items()[0], "");
    EXPECT_EQ(Items()[3], "1:1");
    // The memory stays: the cell it remembers for 1:0 is empty now and is not merged from.
    EXPECT_TRUE(simulator->PlayAvailableMove(board->grid));
    EXPECT_EQ(Items()[1], "");
    EXPECT_EQ(Items()[4], "2:1");
    // What remains is 1:1, 2:1 and two 1:3 items. The first two have no partner and the pair is at
    // its top level, so there is no move.
    EXPECT_FALSE(simulator->PlayAvailableMove(board->grid));
    EXPECT_EQ(Items()[2], "1:3");
    EXPECT_EQ(Items()[5], "1:3");

    // The memory outlives the moves, and it takes another Run to clear it.
    EXPECT_FALSE(GameplaySimulator::availableForMerge().empty());
    simulator->Run();
    EXPECT_TRUE(GameplaySimulator::availableForMerge().empty());
}

}  // namespace
