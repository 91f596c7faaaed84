// The board view's answers to the board model's events: item views created, moved, refreshed and
// returned, with their flights, sounds, haptics and interstitial placements.
#include <cstddef>
#include <string>

#include "board/economy/BoostersProxy.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/view/BoardInterstitialOffers.h"
#include "board/view/BoardItemPool.h"
#include "board/view/BoardItemView.h"
#include "board/view/BoardSlot.h"
#include "board/view/BoardViewController.h"
#include "board/view/BoardViewTutorialController.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprites.h"
#include "engine/ui/RectTransform.h"
#include "engine/world/ParticleSystem.h"
#include "framework/presentation/haptics/VibrationsConfig.h"
#include "framework/presentation/haptics/VibrationsProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/ui/IMainCanvas.h"
#include "framework/utilities/extensions/BehaviourExtensions.h"

namespace tolvanne {

namespace {

// Tested only for the energy offer in ConsumeItem; coin and gem offers ignore the item's tree.
constexpr std::int32_t kEnergyTree = 9;
// How long OnItemMerge leaves the merge effect's object active before switching it off.
constexpr float kMergeEffectSeconds = 1;

// A missing component gives a default vector, so flights can be started from optional scene
// references such as the storage button without a test at each call.
engine::Vector3 PositionOf(const engine::Component* c) {
    return c ? c->transform()->position() : engine::Vector3{};
}

// The view showing the cell's item: the one resting on the cell, or one that a newer view
// displaced from it while still holding the item.
BoardItemView* FindViewOfItem(const BoardViewController& board, const GridSlotData& cell) {
    // The slot is asked first because that is the usual case. The entity ID must match as well,
    // since a newer view may already rest on this cell and show a different item.
    BoardSlot* slot = board.SlotOf(cell);
    if (BoardItemView* resting = slot ? slot->ChildItem.get() : nullptr;
        resting && resting->parentSlotData.Entity.ID == cell.Entity.ID)
        return resting;
    const BoardItemPool* pool = board.itemPool.get();
    engine::Transform* layer = pool ? pool->GetPoolParent() : nullptr;
    // An empty cell has no item to look for, so the scan below is skipped.
    if (!layer || cell.IsEmpty()) return nullptr;
    for (int i = 0; i < layer->childCount(); ++i) {
        BoardItemView* view = layer->GetChild(i)->GetComponent<BoardItemView>();
        // Coordinates alone are not enough: a displaced view and the one that took its place both
        // name the same x and y, and only the entity ID tells them apart.
        if (view && view->isActive && view->IsVisible() && view->parentSlotData.x == cell.x &&
            view->parentSlotData.y == cell.y && view->parentSlotData.Entity.ID == cell.Entity.ID)
            return view;
    }
    return nullptr;
}

}  // namespace

// ---- Preparing views ----

BoardItemView* BoardViewController::PrepareNewView(Slot cell) {
    // Takes a view from the pool and fits it to the cell's item, or gives null when there is no
    // pool or it has no view to give. The view is not enabled here: callers first place it or
    // start its flight and then call EnablePoolItem.
    BoardItemPool* pool = itemPool.get();
    if (!pool) return nullptr;
    BoardItemView* view = pool->GetItemFromPool();
    if (!view) return nullptr;
    engine::Transform* t = view->transform();
    // A pooled view may still carry the scale and rotation of its last use, so both are reset
    // before it is set up again.
    t->setLocalScale(engine::Vector3::one());
    t->setLocalRotation(engine::Quaternion::identity());
    if (engine::Transform* layer = pool->GetPoolParent(); layer && t->parent() != layer)
        t->SetParent(layer, true);
    InitializeView(view, cell);
    return view;
}

// Gives a view its full setup: sprite, cell, slot, input handlers and flags. It serves fresh views
// from PrepareNewView and also views that stay in place while their item changes, as after a merge
// or a popped bubble.
void BoardViewController::InitializeView(BoardItemView* view, Slot cell) {
    if (!view) return;
    const std::int32_t tree = cell.Entity.TreeID, level = cell.Entity.NodeID;
    // Without settings the sprite stays null and the rest of the setup still runs.
    const engine::SpritePtr sprite =
        configurableSettings ? engine::Sprites::Get(configurableSettings->GetItemSprite(tree, level))
                             : nullptr;
    const bool isMax = CheckIfMaxLevelItem(tree, level);
    const bool isBooster = boosterProxy && boosterProxy->IsBooster(tree, level);
    // The views may outlive the board view: the handlers hold it weakly.
    const engine::Ref<BoardViewController> self(this);
    view->Initialize(
        sprite, gridItemDimension, cell, SlotOf(cell),
        [self](BoardItemView* item, const GridSlotData& data) {
            if (self) self->TryPerformItemOnClickAction(item, data);
        },
        [self](BoardItemView* item) {
            if (self) self->StartDraggingRoutine(item);
        },
        [self](BoardItemView* item) {
            if (self) self->StopDraggingRoutine(item);
        },
        isMax, isBooster);
}

// Refreshes the view already resting on the cell and leaves its input handlers alone;
// InitializeView is the one that sets those. A cell without a view is skipped, so no view is ever
// created here.
void BoardViewController::ResetSlot(Slot cell, bool withSprite) {
    BoardSlot* slot = SlotOf(cell);
    BoardItemView* view = slot ? slot->ChildItem.get() : nullptr;
    if (!view) return;
    const std::int32_t tree = cell.Entity.TreeID, level = cell.Entity.NodeID;
    engine::SpritePtr sprite;
    // The sprite stays null both when the caller asks for none and when settings are absent, so
    // Reinitialize cannot tell the two apart.
    if (withSprite && configurableSettings)
        sprite = engine::Sprites::Get(configurableSettings->GetItemSprite(tree, level));
    view->Reinitialize(cell, CheckIfMaxLevelItem(tree, level),
                       boosterProxy && boosterProxy->IsBooster(tree, level), sprite);
}

// ---- Items arriving ----

void BoardViewController::SpawnItem(Slot cell, Slot source) {
    if (!HasBoard()) return;
    BoardSlot* slot = SlotOf(cell);
    // The slot is tested before the pool is asked, so a cell without a slot takes no view out of
    // the pool.
    BoardItemView* view = slot ? PrepareNewView(cell) : nullptr;
    if (!view) return;
    const Vector2i reward =
        configurableSettings ? configurableSettings->afterMergeRewardItemDefinition : Vector2i{-1, -1};
    // An empty source means the item has no cell to come from, which rules out the reward flight
    // below.
    BoardSlot* from = source.IsEmpty() ? nullptr : SlotOf(source);
    // Only the merge reward flies in, and only from a known source. With a reward definition of
    // {4, 0}, an item of tree 4 and level 0 flies from the source cell; the same item with an
    // empty source, or one of level 1, snaps straight to its slot.
    if (from && cell.Entity.TreeID == reward.x && cell.Entity.NodeID == reward.y)
        view->PlaySpawnRewardCoinAnimation(PositionOf(from), PositionOf(slot), itemPool->GetPoolParent(),
                                           draggedItemParent.get());
    else
        view->SnapToParentSlot();
    if (BoardViewTutorialController* tutorial = tutorialController.get())
        tutorial->SetStarTarget(cell.Entity.TreeID, slot);
    // Enabled last, once the view has been snapped to its slot or its flight has started.
    itemPool->EnablePoolItem(view);
    onBoardViewStateChanged.Invoke();
}

// Shows an item that was produced from a cell, the storage or the inventory. The source picks the
// start point and timing of the flight, while the target, the layers, the sound and the closing
// event are shared.
void BoardViewController::SpawnItemFromSpawner(Slot source, Slot target, SpawnSource spawnSource) {
    if (!HasBoard()) return;
    BoardSlot* slot = SlotOf(target);
    BoardItemView* view = slot ? PrepareNewView(target) : nullptr;
    if (!view) return;
    engine::Transform* home = itemPool->GetPoolParent();
    engine::Transform* layer = draggedItemParent.get();
    const engine::Vector3 to = PositionOf(slot);
    BoardSlot* from = SlotOf(source);
    switch (spawnSource) {
        case SpawnSource::Storage:
            view->PlaySpawnFromStorageAnimation(PositionOf(storageButton.get()), to,
                                                PositionOf(storageItemCurve.get()), home, layer);
            break;
        case SpawnSource::Inventory:
            view->PlaySpawnAnimation(PositionOf(inventoryRectTransform.get()), to, home, layer,
                                     spawnTimeRewardInventory);
            break;
        default:
            // Without a source slot the flight starts and ends at the target, so the item still
            // plays its spawn animation but does not travel.
            view->PlaySpawnAnimation(from ? PositionOf(from) : to, to, home, layer, spawnTimeSlot);
            break;
    }
    if (BoardViewTutorialController* tutorial = tutorialController.get())
        tutorial->SetStarTarget(target.Entity.TreeID, slot);
    itemPool->EnablePoolItem(view);
    if (sfxProxy) sfxProxy->PlaySound(spawn, SoundType::Effect, 1, false);
    // Only a spawner on the board answers with its own animation; storage and inventory spawns
    // leave whatever rests on the source cell alone.
    if (spawnSource == SpawnSource::Slot && from)
        if (BoardItemView* spawner = from->ChildItem.get()) spawner->PlaySpawnerAnimation();
    onBoardViewStateChanged.Invoke();
}

// ---- Items leaving ----

void BoardViewController::ConsumeItem(Slot cell, std::int32_t treeID, std::int32_t /*nodeID*/,
                                      CurrencyType currencyType, std::int32_t /*amount*/) {
    if (!HasBoard()) return;
    BoardSlot* slot = SlotOf(cell);
    BoardItemView* view = slot ? slot->ChildItem.get() : nullptr;
    // Hidden before the sound and haptics, and returned to the pool after them. The sound, the
    // haptics, the deselection and the offer below do not depend on a view being found.
    if (view) {
        view->SetVisible(false);
        view->SetActive(false);
    }
    if (sfxProxy) sfxProxy->PlaySound(specialItem, SoundType::Effect, 1, false);
    if (vibrationsProxy) vibrationsProxy->SmallVibrate();
    if (view) {
        itemPool->PutItemBackToPool(view);
        // The slot must let go of the returned view, or later lookups through this cell would
        // reach a view that now belongs to the pool.
        slot->ChildItem = nullptr;
    }
    TrySelectItem(nullptr);

    // At most one offer is made. Energy needs both the tree and the currency to match: energy from
    // another tree passes the coin and gem tests too and offers nothing.
    if (treeID == kEnergyTree && currencyType == CurrencyType::Energy)
        BoardInterstitialOffers::Offer("collectEnergyFromBoard");
    else if (currencyType == CurrencyType::Coins)
        BoardInterstitialOffers::Offer("collectCoinsFromBoard");
    else if (currencyType == CurrencyType::Gems)
        BoardInterstitialOffers::Offer("collectGemFromBoard");
}

void BoardViewController::OnItemRemovedFromBoard(Slot cell, ItemRemovalSource source) {
    if (!HasBoard()) return;
    // The selection is dropped first, while the view is still attached to its cell.
    TrySelectItem(nullptr);
    BoardSlot* slot = SlotOf(cell);
    BoardItemView* view = slot ? slot->ChildItem.get() : nullptr;
    if (view) {
        view->SetParent(nullptr, cell.x, cell.y);
        // A popped bubble keeps its view out until the effect has finished: the item's image is
        // hidden at once, and the callback below returns the view to the pool. Other removals
        // return it immediately.
        if (source == ItemRemovalSource::Bubble) {
            view->SetBubbleState(false);
            view->SetImageState(false);
            if (!canvasController || canvasController->CurrentlyOnBoard())
                if (sfxProxy) sfxProxy->PlaySound(popBubble, SoundType::Effect, 1, false);
            view->PlayAfterBubblePopAnimation();
            const engine::Ref<BoardItemView> popped(view);
            const engine::Ref<BoardSlot> home(slot);
            const engine::Ref<BoardItemPool> pool(itemPool.get());
            view->DoBubbleVFX([popped, home, pool] {
                if (pool) pool->PutItemBackToPool(popped.get());
                // The cell may have received a new view while the effect ran, so the slot is
                // cleared only if it still holds the popped one.
                if (home && home->ChildItem == popped) home->ChildItem = nullptr;
            });
        } else {
            itemPool->PutItemBackToPool(view);
            slot->ChildItem = nullptr;
        }
    }
    onBoardViewStateChanged.Invoke();
}

// ---- Merge and swap ----

void BoardViewController::OnItemMerge(Slot source, Slot destination, bool wasBubbleSpawned,
                                      bool wasMergeRewardSpawned) {
    if (!HasBoard()) return;
    // A merge without a drag (the developer merger) has no dragged view: the merged-away item's
    // view is the one resting on the source cell, or, when a reward or bubbled copy already took
    // that cell, the view still holding the item.
    BoardItemView* dragged = currentlyDraggedItem.get();
    // Must run before the slots are changed below, since the search starts from the view resting
    // on the source cell.
    if (!dragged) dragged = FindViewOfItem(*this, source);
    // The view's own record of its cell takes precedence; the source argument is used only when no
    // view was found.
    const Vector2i from = dragged ? Vector2i{dragged->parentSlotData.x, dragged->parentSlotData.y}
                                  : Vector2i{source.x, source.y};
    // Cells are numbered row by row. With a width of 7, cell (3, 2) has index 3 + 2 * 7 = 17.
    const std::int32_t s = from.x + from.y * gridWidth;
    const std::int32_t d = destination.x + destination.y * gridWidth;
    auto& cells = GameplayController::Grid();
    // Checks the index against both the board's cell count and the model's size, and gives null
    // outside either, so callers can pass computed indices without testing them.
    const auto cellAt = [&](std::int32_t index) -> const GridSlotData* {
        return index >= 0 && index < CellCount() && static_cast<std::size_t>(index) < cells.size()
                   ? &cells[static_cast<std::size_t>(index)]
                   : nullptr;
    };

    if (BoardSlot* sourceSlot = SlotAt(s)) {
        bool forget = true;
        // A bubble or reward may already have been spawned into the source cell, whose slot then
        // holds the new view. Clearing it would lose that view, so the model is asked what the
        // cell holds now.
        if (wasBubbleSpawned || wasMergeRewardSpawned) {
            const GridSlotData* model = cellAt(s);
            const Vector2i reward = configurableSettings
                                        ? configurableSettings->afterMergeRewardItemDefinition
                                        : Vector2i{-1, -1};
            // The cell keeps its view if the model has a bubbled item there or one matching the
            // reward definition. If it is empty or holds something else, the slot is cleared as in
            // a plain merge.
            const bool holdsNewItem = model && !model->IsEmpty() &&
                                      (model->IsBubbled() || (model->Entity.TreeID == reward.x &&
                                                              model->Entity.NodeID == reward.y));
            forget = !holdsNewItem;
        }
        if (forget) sourceSlot->ChildItem = nullptr;
    }
    if (dragged) {
        // The merged-away view is detached from its cell before it goes back to the pool.
        dragged->SetParent(nullptr, 0, 0);
        itemPool->PutItemBackToPool(dragged);
        dragged->SetActive(false);
    }

    BoardSlot* destinationSlot = SlotOf(destination);
    BoardItemView* merged = destinationSlot ? destinationSlot->ChildItem.get() : nullptr;
    // The destination's view is reused for the merged item: it gets the new data in place, and no
    // view is taken from the pool.
    if (merged) {
        InitializeView(merged, destination);
        merged->PlayMergeAnimation();
        // One effect object serves all merges, so it is moved to the merged item first. It is
        // activated and stopped before Play, so that a burst still running from an earlier merge
        // starts over.
        if (engine::ParticleSystem* effect = mergeVFX.get()) {
            effect->transform()->setPosition(merged->transform()->position());
            effect->gameObject()->SetActive(true);
            effect->Stop(true);
            effect->Play();
            // Held by reference object and tested in the delayed call, because the effect may be
            // gone by then.
            const engine::Ref<engine::ParticleSystem> played(effect);
            BehaviourExtensions::InvokeDelayed(
                this,
                [played] {
                    if (played) played->gameObject()->SetActive(false);
                },
                kMergeEffectSeconds);
        }
    }
    // Refreshes the cells above, right, below and left from the model, without a sprite. For index
    // 17 and a width of 7 these are 10, 18, 24 and 16; indices before the first cell or past the
    // last give null and are skipped.
    for (const std::int32_t n : {d - gridWidth, d + 1, d + gridWidth, d - 1})
        if (const GridSlotData* neighbour = cellAt(n)) ResetSlot(*neighbour, false);

    const std::int32_t tree = destination.Entity.TreeID, level = destination.Entity.NodeID;
    if (merged) TrySelectItem(merged);
    // The third argument grows by 0.05 per level, so level 4 gives 1.2, where the other sounds
    // here pass a plain 1.
    if (sfxProxy)
        sfxProxy->PlaySound(merge, SoundType::MergeEffect, 1 + 0.05f * static_cast<float>(level), false);
    if (vibrationsProxy && vibrationsConfig)
        vibrationsProxy->TapticVibrate(vibrationsConfig->GetVibrationTypeForMerging(tree, level));
    // The frame is moved before it is shown, so it does not appear at its old place. This happens
    // whatever TrySelectItem answered.
    if (merged) {
        MoveFrameTo(merged->transform()->position());
        ShowFrame(true);
    }
    onBoardViewStateChanged.Invoke();
    if (CheckIfMaxLevelItem(tree, level)) BoardInterstitialOffers::Offer("maxItemLevel");
}

// Shows a drop onto an occupied cell. The source item goes to the destination, and the item there
// goes to shiftedTo; when shiftedTo is the source cell itself, the two simply trade places.
void BoardViewController::OnItemsSwapped(Slot source, Slot destination, Slot shiftedTo) {
    if (!HasBoard()) return;
    BoardSlot* sourceSlot = SlotOf(source);
    BoardSlot* destinationSlot = SlotOf(destination);
    if (!sourceSlot || !destinationSlot) return;
    engine::Transform* home = itemPool ? itemPool->GetPoolParent() : nullptr;
    engine::Transform* layer = draggedItemParent.get();
    // Both views are read before any parent changes, so each branch works from the occupancy
    // before the swap.
    BoardItemView* a = sourceSlot->ChildItem.get();
    BoardItemView* b = destinationSlot->ChildItem.get();

    if (shiftedTo.x == source.x && shiftedTo.y == source.y) {
        // No empty cell: the two items exchange cells and each lands on its new one in place.
        if (a) a->SetParent(destinationSlot, destination.x, destination.y);
        if (b) b->SetParent(sourceSlot, source.x, source.y);
        if (a)
            a->PlaySpawnAnimation(PositionOf(destinationSlot), PositionOf(destinationSlot), home, layer,
                                  spawnTimeSlot);
        if (b)
            b->PlaySpawnAnimation(PositionOf(sourceSlot), PositionOf(sourceSlot), home, layer, spawnTimeSlot);
        return;
    }
    BoardSlot* shiftSlot = SlotOf(shiftedTo);
    // The displaced item leaves first, so the destination is free when the source item takes it.
    // It flies from its old cell to the new one: for a swap from (1, 1) to (2, 1) shifted to (2,
    // 2), it travels from (2, 1) to (2, 2).
    if (b && shiftSlot) {
        b->SetParent(shiftSlot, shiftedTo.x, shiftedTo.y);
        b->PlaySpawnAnimation(PositionOf(destinationSlot), PositionOf(shiftSlot), home, layer, spawnTimeSlot);
    }
    if (a) a->SetParent(destinationSlot, destination.x, destination.y);
    // In this branch nothing moves into the source cell, so its slot ends up empty.
    sourceSlot->ChildItem = nullptr;
    // The view under the pointer may be away from its cell, so it is snapped onto the destination.
    // It gets no flight, unlike the displaced one.
    if (BoardItemView* dragged = currentlyDraggedItem.get()) {
        dragged->SetParent(destinationSlot, destination.x, destination.y);
        dragged->SnapToParentSlot();
    }
}

// ---- Bubbles ----

void BoardViewController::OnBubbleRemovedFromItem(Slot cell, bool afterAd) {
    if (!HasBoard()) return;
    BoardSlot* slot = SlotOf(cell);
    BoardItemView* view = slot ? slot->ChildItem.get() : nullptr;
    // Without a canvas controller the board counts as being on screen. This value serves the
    // direct pop; the path after an ad asks again when its delay ends, as the screen may have
    // changed meanwhile.
    const bool onBoard = !canvasController || canvasController->CurrentlyOnBoard();
    if (view && afterAd) {
        // After an ad the item's data is set at once, while the sound and the pop animations wait
        // for the delay.
        InitializeView(view, cell);
        const engine::Ref<BoardItemView> popped(view);
        const engine::Ref<BoardViewController> self(this);
        view->DoDelayAfterAd([popped, self] {
            if (!popped || !self) return;
            const bool shown = !self->canvasController || self->canvasController->CurrentlyOnBoard();
            if (shown && self->sfxProxy)
                self->sfxProxy->PlaySound(self->popBubble, SoundType::Effect, 1, false);
            popped->PlayBubbleBounceAnimation(false, 0, nullptr);
            popped->PlayAfterBubblePopAnimation();
            popped->DoBubbleVFX();
        });
    } else if (!afterAd) {
        // The sound and the offer below do not need a view, so a pop on a cell without one still
        // gets both.
        if (onBoard && sfxProxy) sfxProxy->PlaySound(popBubble, SoundType::Effect, 1, false);
        if (view) {
            view->PlayBubbleBounceAnimation(false, 0, nullptr);
            view->PlayAfterBubblePopAnimation();
            view->DoBubbleVFX();
            InitializeView(view, cell);
        }
        BoardInterstitialOffers::Offer("collectBubble");
    }
    onBoardViewStateChanged.Invoke();
}

// ---- Cell changes and timers ----

void BoardViewController::OnSlotDataUpdated(Slot cell) {
    if (!HasBoard()) return;
    // Refreshed before the events, so that listeners find the view with its new data.
    ResetSlot(cell, true);
    // The selection event is sent again although the same view stays selected, which lets its
    // listeners pick up the changed data. They must accept being called twice for one item.
    if (BoardItemView* selected = currentlySelectedItem.get();
        selected && selected->parentSlotData.x == cell.x && selected->parentSlotData.y == cell.y)
        onNewItemSelected.Invoke(selected);
    onBoardViewStateChanged.Invoke();
}

void BoardViewController::OnItemSellUndo(Slot cell) {
    if (!HasBoard()) return;
    ResetSlot(cell, false);
    onBoardViewStateChanged.Invoke();
    BoardSlot* slot = SlotOf(cell);
    // Selects the item that came back; a cell without a view passes null, as ConsumeItem does to
    // clear the selection.
    TrySelectItem(slot ? slot->ChildItem.get() : nullptr);
}

// The timer knows only the entity, so the cells are searched for the view that shows it. The first
// match is refreshed and ends the search; an ID that no resting view carries does nothing.
void BoardViewController::OnTimerUpdate(std::int32_t entityID, float seconds) {
    if (!HasBoard()) return;
    for (std::int32_t i = 0; i < CellCount(); ++i) {
        BoardSlot* slot = SlotAt(i);
        BoardItemView* view = slot ? slot->ChildItem.get() : nullptr;
        if (!view || view->parentSlotData.Entity.ID != entityID) continue;
        const Entity& e = view->parentSlotData.Entity;
        // The second argument is the full duration: the unlock time for a chest, the recharge time
        // for anything else. A chest with 150 seconds passed in and an unlock time of 600 hands
        // over 150 and 600.
        view->RefreshTimer(seconds, static_cast<float>(e.IsChest() ? e.UnlockTime : e.SpawnerRechargeTime));
        return;
    }
}

void BoardViewController::OnSpawnerStartedRecharging(Slot cell) {
    if (!HasBoard()) return;
    if (!cell.Entity.IsSpawner || !cell.Entity.IsRecharging) return;
    // Uses the overload that takes a position, so the star moves to the recharging spawner
    // whatever its tree; the spawn methods pass the tree and are filtered by it.
    if (BoardViewTutorialController* tutorial = tutorialController.get())
        if (BoardSlot* slot = SlotOf(cell)) tutorial->SetStarTarget(PositionOf(slot));
}

void BoardViewController::OnSpawningItemFromSlotFailed() {
    if (!HasBoard()) return;
    // Haptics are the only answer to a failed spawn: no view changes, so no state event is sent.
    if (vibrationsProxy && vibrationsConfig)
        vibrationsProxy->TapticVibrate(vibrationsConfig->OnSpawningFromSlotFailedVibrationType());
}

}  // namespace tolvanne
