/*
 * Checks the board model on a 7 by 9 grid: how cells are indexed, searched, filled, cleared and
 * blocked, and which events, save requests and analytics reports go with those changes. The tests
 * drive a board through its calls and read the results from its grid, from listeners they attach
 * and from the captured log. The static calls reach whichever board was created last, so listeners
 * added through them belong to that board; one test replaces the board to pin this down.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "board/BoardFixture.h"

using namespace tolvanne;

namespace {

class GameplayControllerTest : public boardtest::BoardFixture {
protected:
    GameplayControllerTest() {
        // The wallet comes before the board, which listens to its currency events.
        MakeWallet();
        board = MakeBoard();
    }
    // Walks the cells row by row. The sixth argument keeps these spawns quiet, with no collection
    // event and no discovery reward, and the final -1, -1 means that no cell is the source.
    void Fill(std::int32_t tree, std::int32_t level) {
        for (std::int32_t y = 0; y < 9; ++y)
            for (std::int32_t x = 0; x < 7; ++x) board->SpawnItem(tree, level, false, x, y, true, -1, -1);
    }
    GameplayController* board = nullptr;
};

TEST_F(GameplayControllerTest, CreationBuildsTheGridAndStorage) {
    EXPECT_EQ(GameplayController::instance(), board);
    EXPECT_EQ(GameplayController::gridWidth(), 7);
    EXPECT_EQ(GameplayController::gridHeight(), 9);
    ASSERT_EQ(board->grid.size(), 63u);
    for (std::size_t i = 0; i < board->grid.size(); ++i) {
        const GridSlotData& cell = board->grid[i];
        // Cells lie row by row, index = y * 7 + x, and the conversion must hold in both
        // directions: index 32 is 4 * 7 + 4, hence cell (4,4).
        EXPECT_EQ(GameplayController::GetFlatID(cell.x, cell.y), static_cast<std::int32_t>(i));
        EXPECT_EQ(GameplayController::Get2DCoordinate(static_cast<std::int32_t>(i)), cell.Coordinates());
        EXPECT_TRUE(cell.IsEmpty());
    }
    EXPECT_EQ(board->grid[32].Coordinates(), Vector2i(4, 4));
    EXPECT_EQ(board->additionalStorage.size(), 6u);
    EXPECT_EQ(board->additionalStorageAvailableCapacity, 1);
    EXPECT_EQ(board->GetEmptySlotCount(), 63);
    // Addresses are compared because the static accessor must give the live grid and not a copy.
    EXPECT_EQ(&GameplayController::Grid(), &board->grid);
}

TEST_F(GameplayControllerTest, ItemDefinitionsInsideTheTrees) {
    struct Case {
        int tree, level;
        bool valid;
    };
    // Tree 0 has two levels and tree 1 has four, so 0:2 and 1:4 lie one past the end, as does tree
    // 4. The largest int catches a bounds check that adds to the index and overflows.
    for (const Case& c : {Case{0, 0, true}, Case{0, 1, true}, Case{0, 2, false}, Case{1, 3, true},
                          Case{1, 4, false}, Case{3, 0, true}, Case{4, 0, false}, Case{-1, 0, false},
                          Case{1, -1, false}, Case{std::numeric_limits<int>::max(), 0, false}}) {
        EXPECT_EQ(board->IsValidItemDefinition(c.tree, c.level), c.valid) << c.tree << ":" << c.level;
        EXPECT_EQ(board->IsValidItemDefinition(Vector2i(c.tree, c.level)), c.valid);
    }
}

TEST_F(GameplayControllerTest, EmptyCellsAndTheNearestOne) {
    GridSlotData found;
    ASSERT_TRUE(board->GetNearestEmptySlot(3, 3, found));
    EXPECT_EQ(found.Coordinates(), Vector2i(3, 3));  // the start cell itself

    Fill(1, 0);
    EXPECT_EQ(board->GetEmptySlotCount(), 0);
    EXPECT_FALSE(board->GetNearestEmptySlot(0, 0, found));
    // Two neighbouring cells in the far corner are freed and the nearer one is then blocked. The
    // search from (0,0) has to cross the whole board and pass (5,8) by to reach (6,8).
    board->RemoveItemFromBoard(Vector2i(6, 8), ItemRemovalSource::Debug);
    board->RemoveItemFromBoard(Vector2i(5, 8), ItemRemovalSource::Debug);
    board->AddBlockedArea({5, 8, 1, 1});  // an empty cell under a blocked area is never chosen
    EXPECT_EQ(board->GetEmptySlotCount(), 1);
    EXPECT_FALSE(board->CheckSlotEmpty(5, 8));
    EXPECT_TRUE(board->CheckSlotEmpty(6, 8));
    ASSERT_TRUE(board->GetNearestEmptySlot(0, 0, found));
    EXPECT_EQ(found.Coordinates(), Vector2i(6, 8));
}

TEST_F(GameplayControllerTest, SpawningRaisesItsEventsAndAsksForASave) {
    std::vector<std::string> events;
    board->onItemSpawned.Add([&](const GridSlotData& slot, const GridSlotData& source) {
        events.push_back("spawned " + slot.Coordinates().ToString() + " " +
                         std::to_string(slot.Entity.TreeID) + ":" + std::to_string(slot.Entity.NodeID) +
                         " from " + source.Coordinates().ToString() +
                         (source.IsEmpty() ? " empty" : " item"));
        EXPECT_TRUE(LocalSaveRequested());  // the request comes before the event
    });
    board->onRewardInCollection.Add([&] { events.push_back("collection"); });
    // The first spawn has no source, which its event shows as an empty slot at (0,0); the second
    // names cell (2,2) and gets the item there. The third sets the sixth argument, so it raises
    // neither the collection event nor a discovery reward, yet still reports the spawn.
    board->SpawnItem(0, 1, false, 2, 2, false, -1, -1);
    board->SpawnItem(1, 3, true, 3, 2, false, 2, 2);
    board->SpawnItem(2, 0, false, 0, 0, true, -1, -1);
    EXPECT_EQ(events, (std::vector<std::string>{"collection", "spawned (2, 2) 0:1 from (0, 0) empty",
                                                "collection", "spawned (3, 2) 1:3 from (2, 2) item",
                                                "spawned (0, 0) 2:0 from (0, 0) empty"}));
    EXPECT_EQ(discovery->calls, (std::vector<std::string>{"reward 0:1", "reward 1:3"}));

    const Entity& spawner = board->grid[GameplayController::GetFlatID(2, 2)].Entity;
    EXPECT_GT(spawner.ID, 0);
    EXPECT_TRUE(spawner.Initialized);
    EXPECT_TRUE(spawner.IsSpawner);
    EXPECT_EQ(spawner.spawnerTreeChances.size(), 2u);  // the whole template
    EXPECT_TRUE(Entity::entityIDs().contains(spawner.ID));
    const Entity& bubbled = board->grid[GameplayController::GetFlatID(3, 2)].Entity;
    EXPECT_TRUE(bubbled.IsInBubble);
    // The bubble's start is stamped from the clock at spawning; an item without a bubble keeps 0.
    EXPECT_EQ(bubbled.BubbleTimestamp, kNow);
    EXPECT_EQ(board->grid[0].Entity.BubbleTimestamp, 0);
    // A spawn asks for a local save but not for a cloud save, whereas blocking an area does ask
    // for the cloud.
    EXPECT_FALSE(CloudSaveRequested());
}

TEST_F(GameplayControllerTest, RemovalClearsTheCellBeforeItsEvent) {
    board->SpawnItem(1, 2, false, 4, 5, true, -1, -1);
    GridSlotData& cell = board->grid[GameplayController::GetFlatID(4, 5)];
    // These marks differ from the defaults so that the reset on removal can be seen.
    cell.ReservedForTask = true;
    cell.SlotState = SlotState::Hidden;
    const std::int32_t id = cell.Entity.ID;
    ClearSaveRequests();
    // Slots are kept as copies taken while the event runs, so they show the cell as the listeners
    // saw it: already emptied, with its coordinates intact.
    std::vector<std::pair<GridSlotData, ItemRemovalSource>> removed;
    for (int i = 0; i < 2; ++i)
        board->onItemRemovedFromBoard.Add(
            [&](const GridSlotData& slot, ItemRemovalSource source) { removed.emplace_back(slot, source); });
    // Removal by flat index, here 5 * 7 + 4 = 39; other tests remove by coordinates.
    board->RemoveItemFromBoard(GameplayController::GetFlatID(4, 5), ItemRemovalSource::Task);
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_EQ(removed[0].first.Coordinates(), Vector2i(4, 5));
    EXPECT_TRUE(removed[0].first.IsEmpty());
    EXPECT_FALSE(removed[0].first.ReservedForTask);
    EXPECT_EQ(removed[0].first.SlotState, SlotState::Unlocked);
    EXPECT_EQ(removed[1].second, ItemRemovalSource::Task);
    EXPECT_FALSE(Entity::entityIDs().contains(id));
    EXPECT_TRUE(cell.IsEmpty());
    EXPECT_TRUE(LocalSaveRequested());

    board->SpawnItem(2, 0, false, 0, 0, true, -1, -1);
    // The static form acts on the current board and raises the same event with the source it was
    // given.
    GameplayController::StaticRemoveItemFromBoard(0, ItemRemovalSource::Sell);
    EXPECT_EQ(removed.back().second, ItemRemovalSource::Sell);
    EXPECT_TRUE(board->grid[0].IsEmpty());
}

TEST_F(GameplayControllerTest, BlockedAreasInOrderWithTheirAnalyticsGate) {
    boardtest::AnalyticsWatch scope(e, analyticsConfig);
    std::vector<std::string> changes;
    const auto token = GameplayController::AddOnBoardStateChangedListener(
        [&](const BoardRect& area, bool added) { changes.push_back(area.ToString() + (added ? "+" : "-")); });
    board->SpawnItem(1, 0, false, 1, 1, true, -1, -1);
    // Areas are x, y, width, height. This one covers columns 0 to 2 and rows 0 and 1, so (3,0) is
    // the first cell beyond it.
    board->AddBlockedArea({0, 0, 3, 2});
    EXPECT_TRUE(CloudSaveRequested());
    board->AddBlockedArea({4, 6, 2, 3});
    EXPECT_EQ(board->GetActiveBlockedAreasCount(), 2);
    // 51 cells remain. The item at (1,1) lies in the first area, so its cell is already among the
    // 6 and is not taken off twice.
    EXPECT_EQ(board->GetEmptySlotCount(), 63 - 6 - 6);
    EXPECT_TRUE(board->grid[GameplayController::GetFlatID(1, 1)].Blocked);
    EXPECT_FALSE(board->grid[GameplayController::GetFlatID(1, 1)].CanBeMoved());  // the item stays, unusable
    EXPECT_FALSE(board->grid[GameplayController::GetFlatID(3, 0)].Blocked);

    // Areas leave in the order they were added. Lifting one sends the cells_unlocked report; the
    // two additions before it sent none.
    board->RemoveNextBlockedArea();
    EXPECT_FALSE(board->grid[GameplayController::GetFlatID(1, 1)].Blocked);
    EXPECT_EQ(board->blockedAreas, (std::vector<BoardRect>{{4, 6, 2, 3}}));
    auto events = scope.Of("event");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "cells_unlocked");
    EXPECT_EQ(events[0].parameters, (boardtest::Parameters{{"area", std::string("(0,0,3,2)")}}));

    // With the gate closed, later removals still change the board and raise events, but the report
    // count stays at 1.
    analyticsConfig->configData.cells_unlocked = false;
    // Not in the list: nothing leaves it, but its cells unblock and the event goes out.
    board->RemoveBlockedArea({4, 8, 1, 1});
    // (4,8) is a corner of the remaining area (4,6,2,3). The list is matched by whole rectangles,
    // so that area stays listed with one of its cells open.
    EXPECT_FALSE(board->grid[GameplayController::GetFlatID(4, 8)].Blocked);
    EXPECT_TRUE(board->grid[GameplayController::GetFlatID(5, 8)].Blocked);
    EXPECT_EQ(board->GetActiveBlockedAreasCount(), 1);
    EXPECT_EQ(scope.Of("event").size(), 1u);
    board->RemoveNextBlockedArea();
    board->RemoveNextBlockedArea();  // none left: nothing happens
    EXPECT_EQ(changes, (std::vector<std::string>{"(0,0,3,2)+", "(4,6,2,3)+", "(0,0,3,2)-", "(4,8,1,1)-",
                                                 "(4,6,2,3)-"}));
    GameplayController::RemoveOnBoardStateChangedListener(token);
    // The listener is gone, so this further change leaves the record at five.
    board->AddBlockedArea({0, 0, 1, 1});
    EXPECT_EQ(changes.size(), 5u);
}

TEST_F(GameplayControllerTest, AreasReachingPastTheGridTouchOnlyItsCells) {
    struct Case {
        BoardRect area;
        int blockedCells;
    };
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    // Marking is clipped to the grid: {5,7,4,4} keeps columns 5 and 6 in rows 7 and 8, four cells,
    // and {-2,-1,3,3} keeps column 0 in rows 0 and 1. The extreme values catch a start plus size
    // that overflows: 6 + kMax must still block (6,8), while kMin + kMax is -1 and ends before the
    // grid.
    for (const Case& c :
         {Case{{5, 7, 4, 4}, 4}, Case{{-2, -1, 3, 3}, 2}, Case{{7, 0, 2, 2}, 0}, Case{{0, 9, 7, 1}, 0},
          Case{{6, 8, kMax, kMax}, 1}, Case{{kMin, kMin, kMax, kMax}, 0}, Case{{kMin, 0, kMax, 1}, 0},
          Case{{-1, 0, kMax, 1}, 7}}) {
        // Emptied for each case so that a warning about an earlier area cannot satisfy the check.
        log.clear();
        board->AddBlockedArea(c.area);
        int blocked = 0;
        for (const GridSlotData& cell : board->grid) blocked += cell.Blocked ? 1 : 0;
        EXPECT_EQ(blocked, c.blockedCells) << c.area.ToString();
        EXPECT_TRUE(log.contains("[Gameplay] AddBlockedArea: the blocked area " + c.area.ToString() +
                                 " reaches past"))
            << c.area.ToString();
        EXPECT_EQ(board->blockedAreas.back(), c.area);  // kept as given
        board->RemoveBlockedArea(c.area);
        EXPECT_TRUE(log.contains("[Gameplay] RemoveBlockedArea"));
        for (const GridSlotData& cell : board->grid) EXPECT_FALSE(cell.Blocked);
    }
    log.clear();
    // This area ends exactly at the edge without crossing it, so no warning is due.
    board->AddBlockedArea({0, 0, 7, 9});
    board->AddBlockedArea({2, 2, 0, 3});  // empty: nothing to mark
    EXPECT_EQ(log.count(engine::LogType::Warning), 0u);
    EXPECT_EQ(board->GetEmptySlotCount(), 0);
}

// The new board takes over static access at once, while the old object lives on until the next
// frame destroys it. Listeners are held per board, so code that registered through the static
// calls must register again after a replacement.
TEST_F(GameplayControllerTest, ASecondBoardModelReplacesTheFirst) {
    board->SpawnItem(1, 0, false, 0, 0, true, -1, -1);
    // A Ref turns false once its object is destroyed, which a plain pointer could not show.
    engine::Ref<engine::GameObject> firstObject = board->gameObject();
    int merges = 0;
    GameplayController::AddOnItemsMergedListener([&](auto&&...) { ++merges; });
    GameplayController* second = MakeBoard();
    EXPECT_EQ(GameplayController::instance(), second);
    EXPECT_EQ(&GameplayController::Grid(), &second->grid);
    EXPECT_TRUE(GameplayController::Grid()[0].IsEmpty());
    e.RunFrame(1.0 / 60);
    EXPECT_FALSE(firstObject);  // destroyed with its scene object
    EXPECT_EQ(GameplayController::instance(), second);
    // The first board left the wallet's events with its destruction.
    EXPECT_EQ(EconomyController::onCurrencyAmountChanged().count(), 1u);
    // The single listener is the second board's own; a count of 2 would mean that the first was
    // still attached.
    EXPECT_EQ(EconomyController::onInfinityEnergyAdd().count(), 1u);
    second->onItemsMerged.Invoke({}, {}, false, false);
    EXPECT_EQ(merges, 0);  // listeners of the first board stay with it
    GameplayController::AddOnItemsMergedListener([&](auto&&...) { ++merges; });
    second->onItemsMerged.Invoke({}, {}, false, true);
    EXPECT_EQ(merges, 1);
}

// The elapsed time is the difference of two clock readings, 1800000090 - 1800000000 = 90, with the
// first kept in pauseTime.
TEST_F(GameplayControllerTest, PauseAndResumeAreLogged) {
    e.SetApplicationPaused(true);
    EXPECT_TRUE(log.contains("Game paused at 1800000000"));
    EXPECT_EQ(board->pauseTime, kNow);
    e.clock().advance(90);
    e.SetApplicationPaused(false);
    EXPECT_TRUE(log.contains("Game unpaused at 1800000090, elapsed time 90"));
}

TEST_F(GameplayControllerTest, FreeTokensAndTimersWithoutEntries) {
    EXPECT_FALSE(board->GetFreeTokenAvailable(TokenType::Chest));
    // Free tokens are counted by type: one for chests does not serve a spawner.
    board->freeChestSpeedUpTokenCount = 1;
    EXPECT_TRUE(board->GetFreeTokenAvailable(TokenType::Chest));
    EXPECT_FALSE(board->GetFreeTokenAvailable(TokenType::Spawner));
    // With no timer running both remaining times read 0, even when the chest query is asked about
    // a spawner.
    board->SpawnItem(0, 0, false, 0, 0, true, -1, -1);
    EXPECT_EQ(board->GetChestUnlockRemainingTime(board->grid[0]), 0.f);
    EXPECT_EQ(board->GetSpawnerRechargeRemainingTime(board->grid[0]), 0.f);
}

}  // namespace
