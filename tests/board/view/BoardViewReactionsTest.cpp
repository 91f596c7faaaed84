/*
 * Checks how the board view reacts when the model changes: merges, rewards, consumed items,
 * spawns, swaps, popped bubbles, cell updates and removals. A test places items, drives the model
 * through Drop, a direct model call or a raised event, and then compares the views on the cells
 * with the selection, sounds, haptics and offers. Reactions that take time, such as flights and
 * pops, are checked once at the start and again after Seconds has run the frames. A listener on
 * the view counts state changes in a shared counter, which tests set to zero after their setup.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/view/BoardViewReactionsFixture.h"
#include "engine/haptics/Haptics.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"

using namespace tolvanne;

namespace {

class BoardViewReactionsTest : public boardviewtest::BoardViewReactionsFixture {
protected:
    BoardViewReactionsTest() {
        // The base constructor has already made the view, so it can be subscribed to here.
        stateChanges = view->onBoardViewStateChanged.Add([this] { ++changed; });
    }
    // The listener captures this. It is removed here, while the view still exists, because the
    // base fixture is torn down after this destructor.
    ~BoardViewReactionsTest() override { view->onBoardViewStateChanged.Remove(stateChanges); }

    // The drop of the view on (x, y) onto the cell (tx, ty), as the drag's release asks it.
    bool Drop(std::int32_t x, std::int32_t y, std::int32_t tx, std::int32_t ty) {
        // The merge handler looks at the dragged view, so it is set just for the call. Clearing it
        // afterwards keeps a later merge from being taken for a drop.
        view->currentlyDraggedItem = ItemOn(x, y);
        // The destination comes first and the dragged item's cell second, the reverse of Merge,
        // which takes the source index first.
        const bool done = board->TryMergeOrSwap(At(tx, ty), At(x, y));
        view->currentlyDraggedItem = nullptr;
        return done;
    }

    // A flight that has just begun: its view is still nearer to where it started (or at it).
    static bool NearerToTheStart(const BoardItemView* v, engine::Vector3 start, engine::Vector3 target) {
        // A tie counts as near the start. The Undo case needs this: its start and target are the
        // same cell, so the two distances are equal.
        const engine::Vector3 p = v->transform()->position();
        return engine::Vector3::Distance(p, start) <= engine::Vector3::Distance(p, target);
    }

    engine::ListenerToken stateChanges;
    // Counts from construction on, so a test that expects an exact number zeroes it just before
    // the action.
    int changed = 0;
};

// Two items 1:0 become one 1:1 on (1, 0). Three views are visible before the drop and two after
// it: the merged item and the neighbour.
TEST_F(BoardViewReactionsTest, AMergeByDropLeavesOneViewOfTheNewItemSelectedWithItsSoundAndPattern) {
    BoardItemView* dragged = Place(1, 0, 0, 0);
    Place(1, 0, 1, 0);
    Place(2, 0, 2, 0);  // a hidden neighbour of the destination, shown as such
    // Writing to the grid raises no event, so the view of the neighbour is given the same state by
    // hand on the next line.
    board->grid[static_cast<std::size_t>(Index(2, 0))].SlotState = SlotState::Hidden;
    ItemOn(2, 0)->SetState(SlotState::Hidden);
    ASSERT_EQ(VisibleViews(), 3);
    changed = 0;
    engine::Haptics::ClearCalls();

    ASSERT_TRUE(Drop(0, 0, 1, 0));
    BoardItemView* merged = ItemOn(1, 0);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(ItemOn(0, 0), nullptr);
    EXPECT_FALSE(dragged->IsVisible());
    EXPECT_FALSE(dragged->isActive);
    EXPECT_EQ(VisibleViews(), 2);
    EXPECT_EQ(merged->parentSlotData.Entity.TreeID, 1);
    EXPECT_EQ(merged->parentSlotData.Entity.NodeID, 1);
    EXPECT_EQ(view->currentlySelectedItem, merged);
    EXPECT_EQ(view->itemSelectionView->alpha(), 1);
    EXPECT_EQ(view->itemSelectionView->transform()->position(), merged->transform()->position());
    // The revealed neighbour now shows the immovable look.
    EXPECT_EQ(ItemOn(2, 0)->immovableImage->alpha(), 1);
    EXPECT_EQ(ItemOn(2, 0)->hiddenImage->alpha(), 0);
    EXPECT_TRUE(mergeVFX->gameObject()->activeSelf());
    // Level 0 merges into level 1, and the pitch is 1 + 0.05 x 1.
    EXPECT_EQ(Played(mergeClip), (Sounds{{SoundType::MergeEffect, 1.05f}}));
    EXPECT_EQ(Haptics().size(), 1u);
    // The drop also reveals a neighbour and selects the new item, so the test leaves open how many
    // notices that makes.
    EXPECT_GE(changed, 1);
    EXPECT_TRUE(Offered().empty());
    // Runs 70 frames, about 1.09 s, by which time the view has switched the effect off again.
    Seconds(1.1);
    EXPECT_FALSE(mergeVFX->gameObject()->activeSelf());
}

// The pitch is 1 + 0.05 for each level of the new item: merging from level 2 gives level 3 and
// 1.15. Level 3 is the last of tree 1, which is why the offer comes with that case.
TEST_F(BoardViewReactionsTest, MergePitchRisesWithTheLevelAndTheLastLevelOffersAnInterstitial) {
    struct Case {
        std::int32_t from;
        float pitch;
        bool offered;
    };
    std::int32_t row = 0;
    for (const Case c : {Case{0, 1.05f, false}, Case{1, 1.10f, false}, Case{2, 1.15f, true}}) {
        SCOPED_TRACE(c.from);
        Place(1, c.from, 0, row);
        Place(1, c.from, 1, row);
        ASSERT_TRUE(Drop(0, row, 1, row));
        // Sounds of the earlier cases may still be listed, so the newest one is compared.
        EXPECT_EQ(Played(mergeClip).back(), (std::pair{SoundType::MergeEffect, c.pitch}));
        // Offers are not cleared between cases; the last entry decides here, and the check after
        // the loop proves that one was made in total.
        EXPECT_EQ(!Offered().empty() && Offered().back() == "maxItemLevel", c.offered);
        if (c.offered) {
            EXPECT_EQ(view->currentlySelectedItem, ItemOn(1, row));
        }
        // The merged item stays on the board, so the next pair goes two rows further down, onto
        // rows 0, 2 and 4.
        row += 2;
    }
    EXPECT_EQ(Offered(), (std::vector<std::string>{"maxItemLevel"}));
}

// The developer merger merges without a drag: the handler used to fail on the missing dragged
// view. The merge reward may take the cell the item left, and whether it lands there or not the
// view of the item merged away goes back to the pool.
TEST_F(BoardViewReactionsTest, AMergeWithoutADragReturnsTheSourceItemsView) {
    // A threshold of 0 and the flag on tree 1 turn on the reward that the fixture keeps off.
    design->minLevelToSpawnRewardAfterMerge = 0;
    design->itemTrees[1].eligibleToSpawnRewardOnMerge = true;
    for (const bool dragging : {true, false}) {
        SCOPED_TRACE(dragging ? "dropped" : "developer merger");
        // A full board but for the two items, so the reward takes the cell the item left.
        for (std::int32_t i = 0; i < 63; ++i)
            if (i != Index(3, 4) && i != Index(3, 3)) Place(2, 3, i % 7, i / 7);
        BoardItemView* source = Place(1, 0, 3, 4);
        Place(1, 0, 3, 3);
        // Kept by value, because the view goes back to the pool and its slot data can then
        // describe another item.
        const std::int32_t sourceId = source->parentSlotData.Entity.ID;
        if (dragging) view->currentlyDraggedItem = source;
        // Called directly, so the same model step runs with and without a dragged view. Cell 31 is
        // the source and cell 24 keeps the result.
        board->Merge(Index(3, 4), Index(3, 3));
        view->currentlyDraggedItem = nullptr;

        EXPECT_FALSE(source->IsVisible());
        ASSERT_NE(ItemOn(3, 3), nullptr);
        EXPECT_EQ(ItemOn(3, 3)->parentSlotData.Entity.NodeID, 1);
        // The other 62 cells are taken, so the reward of tree 5 can go nowhere but the source's
        // old cell.
        ASSERT_EQ(At(3, 4).Entity.TreeID, 5);
        ASSERT_NE(ItemOn(3, 4), nullptr);
        EXPECT_EQ(ItemOn(3, 4)->parentSlotData.Entity.TreeID, 5);
        EXPECT_TRUE(ItemOn(3, 4)->IsVisible());
        // Once the reward has landed: one view per cell, none still showing the item merged away.
        Seconds(0.6);
        // 61 fillers, the merged item and the reward. The count has to wait for the landing, since
        // a flying view is not under the pool's parent.
        EXPECT_EQ(VisibleViews(), 63);
        for (std::int32_t i = 0; i < 63; ++i)
            EXPECT_NE(ItemOn(i % 7, i / 7)->parentSlotData.Entity.ID, sourceId);
        // Empties the board for the second pass and shows that the views go back to the pool.
        for (std::int32_t i = 0; i < 63; ++i) board->RemoveItemFromBoard(i, ItemRemovalSource::Debug);
        EXPECT_EQ(VisibleViews(), 0);
    }
}

TEST_F(BoardViewReactionsTest, AMergeWithoutAnyViewStillPlaysAndRaises) {
    // Items written straight into the grid raise no event, so the view has nothing on these two
    // cells.
    board->grid[0].Entity = Entity::FromTemplate(design->GetEntity(1, 0));
    board->grid[1].Entity = Entity::FromTemplate(design->GetEntity(1, 0));
    changed = 0;
    board->Merge(0, 1);  // the model changed without the view seeing the items arrive
    EXPECT_EQ(Played(mergeClip).size(), 1u);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(VisibleViews(), 0);
}

TEST_F(BoardViewReactionsTest, TheMergeRewardFliesFromTheMergedCell) {
    design->minLevelToSpawnRewardAfterMerge = 0;
    design->itemTrees[1].eligibleToSpawnRewardOnMerge = true;
    Place(1, 0, 0, 0);
    Place(1, 0, 1, 0);
    ASSERT_TRUE(Drop(0, 0, 1, 0));
    // Where the reward lands is up to the model, so it is looked for by its tree among the 63
    // cells.
    BoardItemView* reward = nullptr;
    for (std::int32_t i = 0; i < 63 && !reward; ++i)
        if (BoardItemView* v = view->SlotAt(i)->ChildItem.get(); v && v->parentSlotData.Entity.TreeID == 5)
            reward = v;
    ASSERT_NE(reward, nullptr);
    EXPECT_TRUE(reward->IsFlying());
    Seconds(0.6);
    EXPECT_FALSE(reward->IsFlying());
    EXPECT_EQ(reward->transform()->position(),
              PositionOf(reward->parentSlotData.x, reward->parentSlotData.y));
}

TEST_F(BoardViewReactionsTest, ConsumablesGoBackWithTheirSoundPatternAndPlacement) {
    struct Case {
        std::int32_t tree, level;
        const char* placement;  // none: empty
    };
    // The placement follows the currency, whichever tree coins come from. Energy also depends on
    // the tree: 9:0 makes an offer and 10:1 does not.
    const Case cases[] = {{9, 0, "collectEnergyFromBoard"},
                          {9, 1, "collectCoinsFromBoard"},
                          {10, 0, "collectGemFromBoard"},
                          {10, 1, ""},  // energy from another tree offers nothing
                          {11, 0, "collectCoinsFromBoard"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tree) + ":" + std::to_string(c.level));
        tolvanne::BoardInterstitialOffers::ClearForTesting();
        engine::Haptics::ClearCalls();
        BoardItemView* item = Place(c.tree, c.level, 2, 2);
        ASSERT_TRUE(view->TrySelectItem(item));
        // Earlier cases may still have a sound in the list, so the check is for one more than
        // before.
        const std::size_t before = Played(specialItem).size();
        board->ConsumeEntity(At(2, 2));
        EXPECT_EQ(ItemOn(2, 2), nullptr);
        EXPECT_FALSE(item->IsVisible());
        // The consumed item was the selected one, so the selection must not keep pointing at a
        // view that has gone back to the pool.
        EXPECT_EQ(view->currentlySelectedItem, nullptr);
        EXPECT_EQ(Played(specialItem).size(), before + 1);
        EXPECT_EQ(Played(specialItem).back(), (std::pair{SoundType::Effect, 1.0f}));
        EXPECT_EQ(Haptics(), (std::vector<std::string>{"vibration short"}));
        EXPECT_EQ(Offered(),
                  *c.placement ? std::vector<std::string>{c.placement} : std::vector<std::string>{});
    }
}

TEST_F(BoardViewReactionsTest, ItemsFlyInFromWhereTheyCameFrom) {
    struct Case {
        SpawnSource source;
        engine::Vector3 start;  // the view's position right after the spawn
    };
    // The inventory and cell positions are read from the live view, so the table can be built only
    // after the fixture has laid the board out.
    const Case cases[] = {
        {SpawnSource::Inventory, view->inventoryRectTransform->position()},
        {SpawnSource::Storage, {-100, -100, -100}},  // out of sight until the curve starts
        {SpawnSource::Undo, PositionOf(6, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.source));
        const std::size_t sounds = Played(spawnClip).size();
        changed = 0;
        ASSERT_TRUE(board->TrySpawnItem(2, 0, 6, 8, c.source, 0));
        BoardItemView* arrived = ItemOn(6, 8);
        ASSERT_NE(arrived, nullptr);
        EXPECT_TRUE(arrived->IsFlying());
        // During the flight the view hangs under the dragged-item parent; on landing it returns to
        // the pool's parent, as checked below.
        EXPECT_EQ(arrived->transform()->parent(), view->draggedItemParent->transform());
        EXPECT_TRUE(NearerToTheStart(arrived, c.start, PositionOf(6, 8)));
        EXPECT_TRUE(arrived->IsVisible());
        EXPECT_EQ(Played(spawnClip).size(), sounds + 1);
        EXPECT_GE(changed, 1);
        // 45 frames, about 0.7 s, cover the flight from each of the three sources.
        Seconds(0.7);
        EXPECT_FALSE(arrived->IsFlying());
        EXPECT_EQ(arrived->transform()->position(), PositionOf(6, 8));
        EXPECT_EQ(arrived->transform()->parent(), itemPool->GetPoolParent());
        // Frees the cell, since the next source spawns onto the same one.
        board->RemoveItemFromBoard(Index(6, 8), ItemRemovalSource::Debug);
    }
}

TEST_F(BoardViewReactionsTest, ATappedSpawnerSendsItsItemFlyingFromItsCell) {
    BoardItemView* spawner = Place(0, 0, 3, 4);
    ASSERT_TRUE(board->TryPerformEntityAction(At(3, 4)));
    // The board holds nothing but the spawner, so any other view must be the item it produced.
    BoardItemView* produced = nullptr;
    for (std::int32_t i = 0; i < 63 && !produced; ++i)
        if (BoardItemView* v = view->SlotAt(i)->ChildItem.get(); v && v != spawner) produced = v;
    ASSERT_NE(produced, nullptr);
    EXPECT_TRUE(produced->IsFlying());
    // Exactly one sound: placing the spawner with Place made none, the tap made this one.
    EXPECT_EQ(Played(spawnClip), (Sounds{{SoundType::Effect, 1.0f}}));
    Seconds(0.5);
    EXPECT_EQ(produced->transform()->position(),
              PositionOf(produced->parentSlotData.x, produced->parentSlotData.y));
}

TEST_F(BoardViewReactionsTest, SwapsExchangeInPlaceOnAFullBoardAndShiftToTheNearestEmptyCellOtherwise) {
    // Items of different trees cannot merge, so the drop falls through to the swap.
    BoardItemView* a = Place(1, 0, 0, 0);
    BoardItemView* b = Place(2, 1, 1, 0);
    ASSERT_TRUE(Drop(0, 0, 1, 0));
    // Shifted: b flies from its cell to the nearest empty one; a takes b's cell at once.
    EXPECT_EQ(ItemOn(1, 0), a);
    // The cell that a left stays empty: with free cells on the board, b is pushed on to another
    // one and does not trade places.
    EXPECT_EQ(ItemOn(0, 0), nullptr);
    EXPECT_EQ(a->transform()->position(), PositionOf(1, 0));
    // The target is read from b's own slot data, so the test does not depend on which of the near
    // cells is picked.
    const Vector2i shifted{b->parentSlotData.x, b->parentSlotData.y};
    EXPECT_FALSE(At(shifted.x, shifted.y).IsEmpty());
    EXPECT_EQ(ItemOn(shifted.x, shifted.y), b);
    EXPECT_TRUE(b->IsFlying());
    EXPECT_TRUE(NearerToTheStart(b, PositionOf(1, 0), PositionOf(shifted.x, shifted.y)));
    Seconds(0.5);
    EXPECT_EQ(b->transform()->position(), PositionOf(shifted.x, shifted.y));

    // Full board: the two exchange cells and land in place.
    for (std::int32_t i = 0; i < 63; ++i)
        if (board->grid[static_cast<std::size_t>(i)].IsEmpty()) Place(2, 3, i % 7, i / 7);
    BoardItemView* c = ItemOn(3, 3);
    BoardItemView* d = ItemOn(4, 3);
    // The filler on (4, 3) makes way for an item of tree 1, so that dropping c, of tree 2, onto it
    // swaps and does not merge.
    board->RemoveItemFromBoard(Index(4, 3), ItemRemovalSource::Debug);
    d = Place(1, 2, 4, 3);
    // Having no empty cell is what forces the exchange, so this is asserted before the drop.
    ASSERT_EQ(board->GetEmptySlotCount(), 0);
    ASSERT_TRUE(Drop(3, 3, 4, 3));
    EXPECT_EQ(ItemOn(4, 3), c);
    EXPECT_EQ(ItemOn(3, 3), d);
    Seconds(0.5);
    EXPECT_EQ(c->transform()->position(), PositionOf(4, 3));
    EXPECT_EQ(d->transform()->position(), PositionOf(3, 3));
}

TEST_F(BoardViewReactionsTest, ATimedOutBubblePopsWithItsSoundOnlyOnTheBoardScreen) {
    for (const bool onBoard : {true, false}) {
        SCOPED_TRACE(onBoard ? "board" : "meta");
        canvasController->currentlyOnBoard = onBoard;
        BoardItemView* bubbled = Place(2, 0, 5, 5, /*bubbled*/ true);
        ASSERT_TRUE(bubbled->isInBubble);
        const std::size_t pops = Played(popBubble).size();
        board->RemoveItemFromBoard(Index(5, 5), ItemRemovalSource::Bubble);
        // Away from the board the sound is left out, but the pop effect below is expected in both
        // passes.
        EXPECT_EQ(Played(popBubble).size(), pops + (onBoard ? 1 : 0));
        EXPECT_FALSE(bubbled->mainImage->enabled());
        EXPECT_FALSE(bubbled->bubble->activeSelf());
        // The item's image and bubble go at once while one particle plays. The count must be back
        // at 0 after the wait, or the second pass would find 2.
        EXPECT_EQ(Particles()->CountInUse(PT::Bubble), 1);
        EXPECT_TRUE(bubbled->IsVisible());  // it plays its effect first
        Seconds(0.6);
        EXPECT_FALSE(bubbled->IsVisible());
        EXPECT_EQ(ItemOn(5, 5), nullptr);
        EXPECT_EQ(Particles()->CountInUse(PT::Bubble), 0);
    }
}

TEST_F(BoardViewReactionsTest, ABubblePaidForPopsAtOnceAndOffersAPlacementAfterAnAdItWaits) {
    BoardItemView* paid = Place(2, 0, 1, 1, true);
    BoardItemView* watched = Place(2, 0, 4, 4, true);
    // With false the bubble pops at once: the sound and the offer are there as soon as the call
    // returns.
    board->RemoveBubbleFromItem(At(1, 1), false);
    EXPECT_EQ(Played(popBubble).size(), 1u);
    EXPECT_FALSE(paid->isInBubble);
    EXPECT_FALSE(paid->bubble->activeSelf());
    EXPECT_EQ(Offered(), (std::vector<std::string>{"collectBubble"}));

    // With true the bubble state ends at once but the sound comes later, and no second offer is
    // added to the list.
    board->RemoveBubbleFromItem(At(4, 4), true);
    EXPECT_FALSE(watched->isInBubble);
    EXPECT_EQ(Played(popBubble).size(), 1u);
    Seconds(0.6);
    EXPECT_EQ(Played(popBubble).size(), 2u);
    EXPECT_EQ(Offered(), (std::vector<std::string>{"collectBubble"}));
    EXPECT_TRUE(paid->IsVisible());
    EXPECT_TRUE(watched->IsVisible());
}

TEST_F(BoardViewReactionsTest, CellUpdatesRefreshTheViewAndTellTheSelectionAgain) {
    // The full recharge time; the tick below reports 150 of these 300, which gives a fill of 0.5.
    design->itemTrees[0].itemSettings[0].SpawnerRechargeTime = 300;
    BoardItemView* spawner = Place(0, 0, 2, 2);
    ASSERT_TRUE(view->TrySelectItem(spawner));
    std::vector<BoardItemView*> selected;
    // Subscribed after the selection, so the list holds just the repeated notices. The token is
    // removed at the end because the lambda refers to a local vector.
    const auto token = view->onNewItemSelected.Add([&](BoardItemView* v) { selected.push_back(v); });
    GridSlotData& cell = board->grid[static_cast<std::size_t>(Index(2, 2))];
    cell.Entity.IsRecharging = true;
    // The entity was changed in place, which tells nobody, so the event is raised by hand. The
    // selected item is announced again although it is the same view, which TrySelectItem would not
    // do.
    board->onSlotDataUpdated.Invoke(cell);
    EXPECT_EQ(selected, std::vector<BoardItemView*>{spawner});
    EXPECT_FALSE(spawner->spawnerIndicator->activeSelf());
    EXPECT_TRUE(spawner->timerIndicator->activeSelf());

    // Timer ticks find the view by the item's id and fill its timer.
    board->onSpawnerRechargeUpdate.Invoke(cell.Entity.ID, 150);
    EXPECT_FLOAT_EQ(spawner->timerGrey->fillAmount(), 0.5f);
    board->onChestUnlockUpdate.Invoke(987654, 10);  // no such item: nothing

    Place(2, 0, 5, 5);
    board->onSlotDataUpdated.Invoke(At(5, 5));  // another cell: the selection is not told
    EXPECT_EQ(selected.size(), 1u);
    view->onNewItemSelected.Remove(token);
}

TEST_F(BoardViewReactionsTest, RemovalsClearTheSelectionAndReturnTheViewAtOnce) {
    BoardItemView* item = Place(2, 0, 0, 8);
    ASSERT_TRUE(view->TrySelectItem(item));
    changed = 0;
    board->RemoveItemFromBoard(Index(0, 8), ItemRemovalSource::Task);
    EXPECT_EQ(view->currentlySelectedItem, nullptr);
    EXPECT_FALSE(item->IsVisible());
    EXPECT_EQ(ItemOn(0, 8), nullptr);
    EXPECT_EQ(changed, 1);
    // The second removal finds no item, yet the change is still raised, taking the count from 1 to
    // 2.
    board->RemoveItemFromBoard(Index(0, 8), ItemRemovalSource::Task);  // an empty cell: only the event
    EXPECT_EQ(changed, 2);
}

TEST_F(BoardViewReactionsTest, AFailedSpawnPlaysTheFailurePattern) {
    // Raised by hand, without a spawner. The list can be compared exactly because the fixture
    // cleared the setup's calls.
    board->onSpawningItemFromSlotFailed.Invoke();
    EXPECT_EQ(Haptics(), (std::vector<std::string>{"pattern failure"}));
}

}  // namespace
