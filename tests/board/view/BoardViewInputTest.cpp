/*
 * Plays pointer gestures on a board with its view and checks that the grid, the item views, the
 * selection frame and the effects agree afterwards. Gestures enter as Down, Move and Up, or as
 * Drag and Tap, mostly at cell centres; the view turns them into moves, merges, swaps, storage
 * drops or taps on the model. ExpectViewsMatchModel then compares the cells with their views.
 * Floating texts, the selected item and the first-order flag are reached through static calls, so
 * some tests clear or set them before they act. A derived fixture adds a locked chest for the
 * unlocking taps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardViewFixture.h"
#include "framework/services/LocalizationController.h"

namespace boardtest {
namespace {

using tolvanne::BoardItemView;
using tolvanne::BoardViewController;
using tolvanne::GridSlotData;
using tolvanne::SlotState;
using tolvanne::TasksControllerProxy;
using tolvanne::Vector2i;

class BoardViewInputTest : public BoardViewFixture {
protected:
    // The view is made before a test places its items, so Put works on a board that already has
    // its view.
    BoardViewInputTest() { MakeView(); }

    // Every cell's view agrees with the model: a view exactly where an item is, for that item.
    void ExpectViewsMatchModel() {
        // The grid is stored row by row, 7 columns by 9 rows: index 30 is column 30 % 7 = 2, row
        // 30 / 7 = 4.
        for (std::int32_t i = 0; i < 63; ++i) {
            const GridSlotData& cell = board->grid[static_cast<std::size_t>(i)];
            const BoardItemView* item = ItemOn(i % 7, i / 7);
            SCOPED_TRACE("cell " + std::to_string(i));
            if (cell.IsEmpty()) {
                EXPECT_EQ(item, nullptr);
            } else {
                // Stops before the null view is read below. A failed ASSERT leaves this helper but
                // not the test that called it.
                ASSERT_NE(item, nullptr);
                EXPECT_EQ(item->GetGridSlotData().Entity.ID, cell.Entity.ID);
                // The ID alone is not enough: after a move, a view could hold the right item with
                // its old coordinates.
                EXPECT_EQ(item->GetGridSlotData().Coordinates(), cell.Coordinates());
            }
        }
    }
    engine::Vector3 FramePosition() const { return view->itemSelectionView->transform()->position(); }
    engine::Vector2 StorageCentre() const {
        const engine::Vector3 p = storage->position();
        return {p.x, p.y};
    }
};

// ---- The hover search ----

TEST_F(BoardViewInputTest, APointOnSharedEdgesBelongsToTheFirstCellInSearchOrder) {
    // Cells 100 units apart on exact coordinates, so shared edges are exact.
    view->halfItemDimension = 50;
    // Rows go down the y axis. Cell (2,4) is centred at (200, -400) and reaches 50 units each way,
    // so its right edge, x = 250, is also the left edge of (3,4), centred at x = 300.
    for (std::int32_t i = 0; i < 63; ++i)
        view->gridSlotPositions[static_cast<std::size_t>(i)] = {100.0f * (i % 7), -100.0f * (i / 7), 0};
    const engine::Vector2 edge{250, -400};    // between (2,4) and (3,4)
    const engine::Vector2 corner{250, -450};  // (2,4), (3,4), (2,5), (3,5)
    struct Case {
        engine::Vector2 point;
        Vector2i from;
        bool found;
        Vector2i hovered;
    };
    // The starting cell is tried first, so a shared point stays with it when it touches that
    // point. Otherwise the order of the rings around the start decides, and the same corner gives
    // (3,5) from (4,4) but (2,4) from (0,4).
    const Case cases[] = {
        {edge, {2, 4}, true, {2, 4}},
        {edge, {3, 4}, true, {3, 4}},
        {corner, {3, 4}, true, {3, 4}},
        {corner, {2, 5}, true, {2, 5}},
        // From (4,4) the ring runs (4,3) (5,3) (5,4) (5,5) (4,5) (3,5) (3,4) ...: (3,5) comes first.
        {corner, {4, 4}, true, {3, 5}},
        // From (0,4), (1,3) (1,4) (1,5) come before the second ring, whose (2,4) is reached first.
        {corner, {0, 4}, true, {2, 4}},
        {{250, 100}, {2, 4}, false, {}},  // above the board
    };
    for (const Case& k : cases) {
        // The search takes its point from this field; the argument is just the cell to start from.
        view->currentlyDraggedItemPosition = {k.point.x, k.point.y, 0};
        // Starts off the board, so a search that reports success without writing a cell fails the
        // comparison.
        Vector2i hovered{-1, -1};
        EXPECT_EQ(view->FindHoveredCell(k.from, hovered), k.found) << k.from.ToString();
        if (k.found) {
            EXPECT_EQ(hovered, k.hovered) << k.from.ToString();
        }
    }
}

// ---- Drops ----

TEST_F(BoardViewInputTest, EqualItemsMergeOnTheDropAndTheFrameFollows) {
    // The arguments are tree, node, column and row. Two equal items of node 0 merge into one of
    // node 1 on the target cell.
    Put(1, 0, 1, 1);
    Put(1, 0, 2, 1);
    Drag(Centre(1, 1), Centre(2, 1));
    EXPECT_TRUE(At(1, 1).IsEmpty());
    EXPECT_EQ(At(2, 1).Entity.NodeID, 1);
    ExpectViewsMatchModel();
    EXPECT_EQ(BoardViewController::GetCurrentlySelectedItem(), ItemOn(2, 1));
    EXPECT_EQ(FramePosition(), Cell(2, 1)->transform()->position());
    EXPECT_EQ(view->itemSelectionView->alpha(), 1);
    EXPECT_EQ(view->currentlyDraggedItem.get(), nullptr);
    EXPECT_EQ(BoardItemView::currentlyDraggedItem.get(), nullptr);
}

TEST_F(BoardViewInputTest, DifferentItemsSwapAndARefusedDropReturnsTheItem) {
    Put(1, 0, 1, 1);
    Put(2, 0, 2, 1);
    // The two items swap cells, so the ID is what tells the dragged one from the other afterwards.
    const std::int32_t dragged = At(1, 1).Entity.ID;
    Drag(Centre(1, 1), Centre(2, 1));
    EXPECT_EQ(At(2, 1).Entity.ID, dragged);
    ExpectViewsMatchModel();
    EXPECT_EQ(ItemOn(2, 1)->transform()->position(), Cell(2, 1)->transform()->position());
    EXPECT_EQ(FramePosition(), Cell(2, 1)->transform()->position());

    // Released within half a cell of its own centre: its own cell, refused; selected in place.
    const engine::Vector2 c = Centre(2, 1);
    Drag(c, {c.x + 0.4f * view->halfItemDimension, c.y + 0.4f * view->halfItemDimension});
    EXPECT_EQ(At(2, 1).Entity.ID, dragged);
    ExpectViewsMatchModel();
    EXPECT_EQ(BoardViewController::GetCurrentlySelectedItem(), ItemOn(2, 1));
    EXPECT_EQ(ItemOn(2, 1)->transform()->position(), Cell(2, 1)->transform()->position());
    EXPECT_EQ(FramePosition(), Cell(2, 1)->transform()->position());
}

TEST_F(BoardViewInputTest, CrossingEmptyCellsMovesTheItemAtOnceAndSavesEachStep) {
    Put(1, 0, 0, 4);
    Put(2, 0, 4, 4);
    const std::int32_t id = At(0, 4).Entity.ID;
    // Clears what the setup may have requested, so a request seen in the loop belongs to the step
    // just made.
    ClearSaveRequests();
    Down(Centre(0, 4));
    for (std::int32_t x = 1; x <= 3; ++x) {
        Move(Centre(x, 4));
        Frames(1);  // the drag step of the next frame sees the new point
        EXPECT_EQ(At(x, 4).Entity.ID, id) << x;
        EXPECT_TRUE(LocalSaveRequested()) << x;
        ClearSaveRequests();
        ASSERT_NE(ItemOn(x, 4), nullptr);
        EXPECT_EQ(ItemOn(x, 4)->GetGridSlotData().Entity.ID, id);
        // The old cell must lose its view in the same step, or two cells would claim one item.
        EXPECT_EQ(ItemOn(x - 1, 4), nullptr);
        // The view stays under the finger, above the board.
        EXPECT_EQ(ItemOn(x, 4)->transform()->parent(), view->draggedItemParent->transform());
    }
    // Released above the board: back to the last cell crossed, selected, the frame on it.
    Move({540, 1850});
    Up({540, 1850});
    EXPECT_EQ(At(3, 4).Entity.ID, id);
    ExpectViewsMatchModel();
    EXPECT_EQ(ItemOn(3, 4)->transform()->position(), Cell(3, 4)->transform()->position());
    // The drag had put the view under the dragged-item parent; the drop has to bring it back to
    // the pool's parent.
    EXPECT_EQ(ItemOn(3, 4)->transform()->parent(), itemPool->GetPoolParent());
    EXPECT_EQ(BoardViewController::GetCurrentlySelectedItem(), ItemOn(3, 4));
    EXPECT_EQ(FramePosition(), Cell(3, 4)->transform()->position());
    EXPECT_TRUE(log.contains("move 5"));
}

TEST_F(BoardViewInputTest, ProximityEffectsShowOverAMergeAndKeepTheirStateOffTheBoard) {
    Put(1, 0, 1, 1);
    Put(1, 0, 3, 1);
    Put(2, 0, 1, 3);
    Down(Centre(1, 1));
    Move(Centre(1, 2));
    Move(Centre(1, 3));  // over a different item: no effects
    EXPECT_FALSE(view->itemProximityVFXOne->activeSelf());
    Move(Centre(2, 2));  // empty: the item moves there
    Move(Centre(3, 1));  // over its equal
    EXPECT_TRUE(view->itemProximityVFXOne->activeSelf());
    EXPECT_TRUE(view->itemProximityVFXTwo->activeSelf());
    // The effects sit on the item waiting in the cell, not on the one under the finger.
    EXPECT_EQ(view->itemProximityVFXOne->transform()->position(), ItemOn(3, 1)->transform()->position());
    // With no cell under the point there is nothing new to judge, so the effects keep their last
    // state until the release turns them off.
    Move({540, 1850});  // off the board: unchanged
    EXPECT_TRUE(view->itemProximityVFXOne->activeSelf());
    Up({540, 1850});
    EXPECT_FALSE(view->itemProximityVFXOne->activeSelf());
    EXPECT_FALSE(view->itemProximityVFXTwo->activeSelf());
}

TEST_F(BoardViewInputTest, TheStorageButtonTakesItemsOnlyOnceTheFirstOrderIsDone) {
    Put(1, 0, 6, 8);
    const std::int32_t id = At(6, 8).Entity.ID;
    // Before the first order: a board drop, here outside every cell.
    Drag(Centre(6, 8), StorageCentre(), false);
    EXPECT_TRUE(view->storageButtonAnimationisPlaying);
    Up(StorageCentre());
    EXPECT_FALSE(view->storageButtonAnimationisPlaying);
    EXPECT_EQ(storage->localScale(), engine::Vector3::one());
    EXPECT_EQ(At(6, 8).Entity.ID, id);
    ExpectViewsMatchModel();
    EXPECT_EQ(board->itemsInAdditionalStorage, 0);

    // The same gesture now stores the item, so this flag alone makes the difference between the
    // two drops.
    TasksControllerProxy::SetFirstTaskCompleteForTesting(true);
    Drag(Centre(6, 8), StorageCentre());
    EXPECT_TRUE(At(6, 8).IsEmpty());
    EXPECT_EQ(board->itemsInAdditionalStorage, 1);
    ExpectViewsMatchModel();
    // The item has left the board, so the selection must not keep pointing at its view.
    EXPECT_EQ(BoardViewController::GetCurrentlySelectedItem(), nullptr);

    // No free place left: refused, the item returns and is selected.
    Put(2, 0, 6, 8);
    // The one item stored above took the last free place, which is why this second drop is
    // refused.
    Drag(Centre(6, 8), StorageCentre());
    EXPECT_FALSE(At(6, 8).IsEmpty());
    ExpectViewsMatchModel();
    EXPECT_EQ(BoardViewController::GetCurrentlySelectedItem(), ItemOn(6, 8));
    EXPECT_EQ(ItemOn(6, 8)->transform()->position(), Cell(6, 8)->transform()->position());
    EXPECT_EQ(FramePosition(), Cell(6, 8)->transform()->position());
}

TEST_F(BoardViewInputTest, WithDraggingLockedAGestureEndsAsATap) {
    Put(0, 0, 3, 3);
    // Selected beforehand, because a tap on an unselected item would just select it and produce
    // nothing.
    view->TrySelectItem(ItemOn(3, 3));
    BoardViewController::SetDraggingLock(true);
    const auto before = board->GetEmptySlotCount();
    Drag(Centre(3, 3), Centre(5, 5));
    // The spawner stayed and, being selected, produced an item on the release.
    EXPECT_FALSE(At(3, 3).IsEmpty());
    EXPECT_EQ(At(3, 3).Entity.TreeID, 0);
    // One empty cell fewer means that the release counted as a single acting tap.
    EXPECT_EQ(board->GetEmptySlotCount(), before - 1);
    EXPECT_EQ(view->currentlyDraggedItem.get(), nullptr);
    EXPECT_EQ(ItemOn(3, 3)->transform()->position(), Cell(3, 3)->transform()->position());
    ExpectViewsMatchModel();
}

TEST_F(BoardViewInputTest, OnlyOneItemIsDraggedAndTheDragHidesTheTutorialPointer) {
    Put(1, 0, 1, 1);
    Put(2, 0, 5, 5);
    BoardItemView* dragged = ItemOn(1, 1);
    Down(Centre(1, 1));
    Move(Centre(1, 2));
    EXPECT_EQ(pointer->hideRequests, 1);
    EXPECT_EQ(view->currentlyDraggedItem.get(), dragged);
    EXPECT_EQ(view->itemSelectionView->alpha(), 0);
    // Called directly to ask for a second drag while the pointer is still holding the first item.
    view->StartDraggingRoutine(ItemOn(5, 5));  // a second start is ignored
    EXPECT_EQ(view->currentlyDraggedItem.get(), dragged);
    Up(Centre(1, 2));
    EXPECT_EQ(view->currentlyDraggedItem.get(), nullptr);
    // A stop with no drag under way must accept a null item.
    view->StopDraggingRoutine(nullptr);  // no drag: nothing
}

// ---- Taps ----

TEST_F(BoardViewInputTest, TheFirstTapSelectsAndTheSecondActs) {
    Put(0, 0, 3, 3);
    // Counting empty cells shows whether a tap produced something without knowing where the new
    // item went.
    const auto before = board->GetEmptySlotCount();
    Tap(Centre(3, 3));
    EXPECT_EQ(BoardViewController::GetCurrentlySelectedItem(), ItemOn(3, 3));
    EXPECT_EQ(board->GetEmptySlotCount(), before);
    Tap(Centre(3, 3));
    EXPECT_EQ(board->GetEmptySlotCount(), before - 1);
    Frames(60);  // the produced item has landed
    ExpectViewsMatchModel();
}

TEST_F(BoardViewInputTest, AFullBoardBuzzesAndShowsTheTextOverASelectedSpawner) {
    Put(0, 0, 3, 3);
    // Fills the remaining cells, so the spawner has no room for what it would produce.
    for (std::int32_t i = 0; i < 63; ++i)
        if (board->grid[static_cast<std::size_t>(i)].IsEmpty()) Put(1, 0, i % 7, i / 7);
    // Drops earlier texts, so the last text read below comes from these two taps.
    tolvanne::FloatingTextProxy::ClearForTesting();
    Tap(Centre(3, 3));
    Tap(Centre(3, 3));
    ASSERT_FALSE(tolvanne::FloatingTextProxy::LastTexts().empty());
    std::string full;
    // Without a translation the key itself is the expected text, so the test does not depend on
    // the loaded language data.
    if (!tolvanne::LocalizationController::TryGetTranslation("UI/FLOATING_BOARD_FULL", full))
        full = "UI/FLOATING_BOARD_FULL";
    EXPECT_EQ(tolvanne::FloatingTextProxy::LastTexts().back().text, full);
}

// A spawner with nothing to give says how long it waits, over itself; one that gives says nothing.
TEST_F(BoardViewInputTest, ATapOnAnEmptyOrRechargingSpawnerShowsItsWait) {
    std::string recharging;
    // Asserted, because the expected texts are built from this one. It must contain [TIME]: find
    // would otherwise give npos, and replace throws on that.
    ASSERT_TRUE(tolvanne::LocalizationController::TryGetTranslation(BoardViewController::kRechargingTerm,
                                                                    recharging));
    const auto waitText = [&](const std::string& time) {
        std::string text = recharging;
        text.replace(text.find("[TIME]"), 6, time);
        return text;
    };
    struct Case {
        const char* name;
        std::int32_t charges;  // before the second tap, which spends one
        double waited;         // seconds before the third tap
        bool recharging;       // then
        std::string shown;     // on the third tap, "" for nothing
    };
    // Emptied, it recharges for 300 s; each charge comes back 600 s after it went.
    const Case cases[] = {
        {"emptied: its recharge", 1, 0.5, true, waitText("4m 59s")},
        {"recharged, its next charge not yet back", 1, 301, false, waitText("4m 58s")},
        {"charges left: it gives", 3, 0.5, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(0, 0, 3, 3);
        // A reference into the grid, so the settings below change the placed spawner itself.
        tolvanne::Entity& spawner = At(3, 3).Entity;
        spawner.SpawnerRechargeTime = 300;
        spawner.SpawnerRechargeTimeSingle = 600;
        spawner.AvailableItemsToSpawn = c.charges;
        Tap(Centre(3, 3));
        // The first tap selects; this one spends a charge, which in the rows that start with one
        // empties the spawner.
        Tap(Centre(3, 3));
        // Steps of a third of a second: 0.5 s becomes 1.5, cut to one frame, and 301 s becomes 903
        // frames.
        e.RunFrames(static_cast<int>(c.waited * 3), 1.0 / 3.0);
        ASSERT_EQ(At(3, 3).Entity.IsRecharging, c.recharging);
        tolvanne::FloatingTextProxy::ClearForTesting();
        // Counted after the second tap, so the item it produced does not enter the comparison.
        const auto empty = board->GetEmptySlotCount();
        Tap(Centre(3, 3));
        if (c.shown.empty()) {
            EXPECT_EQ(board->GetEmptySlotCount(), empty - 1);
            EXPECT_TRUE(tolvanne::FloatingTextProxy::LastTexts().empty());
        } else {
            EXPECT_EQ(board->GetEmptySlotCount(), empty);
            // Asserted, since back() on an empty list is undefined.
            ASSERT_EQ(tolvanne::FloatingTextProxy::LastTexts().size(), 1u);
            EXPECT_EQ(tolvanne::FloatingTextProxy::LastTexts().back().text, c.shown);
            EXPECT_EQ(tolvanne::FloatingTextProxy::LastTexts().back().position,
                      ItemOn(3, 3)->transform()->position());
        }
        // Clears the selection and then the board, so the next row's first tap selects again and
        // its spawner finds an empty cell.
        view->TrySelectItem(nullptr);
        for (std::int32_t i = 0; i < 63; ++i)
            if (!board->grid[static_cast<std::size_t>(i)].IsEmpty())
                board->RemoveItemFromBoard(tolvanne::Vector2i{i % 7, i / 7},
                                           tolvanne::ItemRemovalSource::Debug);
        Frames(60);
    }
}

}  // namespace
}  // namespace boardtest

namespace boardtest {
namespace {

// A locked chest of tree 4 that opens in two minutes and then gives three items of tree 1.
class BoardViewChestTest : public BoardViewInputTest {
protected:
    BoardViewChestTest() {
        tolvanne::Entity chest = Item(4, 0);
        chest.IsMergeable = false;
        chest.IsSpawner = true;
        chest.LimitedSpawn = true;
        chest.LimitedSpawnUses = 3;
        chest.SpawnCost = 0;
        chest.IsLocked = true;
        chest.UnlockTime = 120;
        // With a single entry there is one possible result, an unlocked item of tree 1, node 0.
        chest.spawnerItemChances = {{{1, 0}, 100.f, SlotState::Unlocked}};
        // The tree joins the design before Put asks for tree 4.
        design->itemTrees.push_back(Tree(4, {chest}));
        Put(4, 0, 3, 3);
    }
};

TEST_F(BoardViewChestTest, ADoubleTapUnlocksAndLaterTapsShowTheTimeLeft) {
    // Not selected: the first tap selects, the second within 0.3 s starts the unlock, no text.
    Tap(Centre(3, 3));
    EXPECT_EQ(BoardViewController::GetCurrentlySelectedItem(), ItemOn(3, 3));
    EXPECT_FALSE(At(3, 3).Entity.IsUnlocking);
    Tap(Centre(3, 3));
    EXPECT_TRUE(At(3, 3).Entity.IsUnlocking);
    // Starting the unlock is silent, so the text counted after the next tap is that tap's own.
    EXPECT_TRUE(tolvanne::FloatingTextProxy::LastTexts().empty());
    // Unlocking: a tap shows the time left at the item.
    Frames(30);
    Tap(Centre(3, 3));
    ASSERT_EQ(tolvanne::FloatingTextProxy::LastTexts().size(), 1u);
    const auto& shown = tolvanne::FloatingTextProxy::LastTexts().back();
    // Roughly 119 of the 120 seconds are left, so the minute part is certain; the seconds depend
    // on the frames run and are not checked.
    EXPECT_NE(shown.text.find("1m"), std::string::npos) << shown.text;
    EXPECT_EQ(shown.position, ItemOn(3, 3)->transform()->position());
}

TEST_F(BoardViewChestTest, TapsMoreThanADoubleTapApartOnlySayLocked) {
    Tap(Centre(3, 3));
    Frames(19);  // 0.32 s after the first tap's release
    Tap(Centre(3, 3));
    EXPECT_FALSE(At(3, 3).Entity.IsUnlocking);
    // One text from two taps: the first just selected the chest, and the second came too late to
    // unlock it.
    ASSERT_EQ(tolvanne::FloatingTextProxy::LastTexts().size(), 1u);
    std::string locked;
    if (!tolvanne::LocalizationController::TryGetTranslation("UI/FLOATING_LOCKED", locked))
        locked = "UI/FLOATING_LOCKED";
    EXPECT_EQ(tolvanne::FloatingTextProxy::LastTexts().back().text, locked);
}

TEST_F(BoardViewInputTest, AnItemInFlightCanBeNeitherTappedNorDraggedUntilItLands) {
    Put(0, 0, 3, 3);
    Tap(Centre(3, 3));
    Tap(Centre(3, 3));
    BoardItemView* flying = nullptr;
    // The cell the new item flies to is not assumed, so the board is searched for the first view
    // in flight.
    for (std::int32_t i = 0; i < 63 && !flying; ++i)
        if (BoardItemView* v = ItemOn(i % 7, i / 7); v && v->IsFlying()) flying = v;
    ASSERT_NE(flying, nullptr);
    const engine::Vector3 at = flying->transform()->position();
    Tap({at.x, at.y});
    // Had the tap reached the flying view, the selection would have moved to it from the spawner.
    EXPECT_EQ(BoardViewController::GetCurrentlySelectedItem(), ItemOn(3, 3));
    Frames(30);
    // Asserted because the rest needs a landed view: its cell is read from its own data and then
    // tapped.
    ASSERT_FALSE(flying->IsFlying());
    const GridSlotData landed = flying->GetGridSlotData();
    EXPECT_EQ(flying->transform()->position(), Cell(landed.x, landed.y)->transform()->position());
    Tap(Centre(landed.x, landed.y));
    // The same view that ignored a tap in flight is now selected by one.
    EXPECT_EQ(BoardViewController::GetCurrentlySelectedItem(), flying);
}

}  // namespace
}  // namespace boardtest
