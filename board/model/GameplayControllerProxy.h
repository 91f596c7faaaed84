/*
 * Lets features reach the board without holding a pointer to it: calls are passed to static
 * functions of GameplayController or to the instance it reports at that moment. Listener
 * registration takes two routes, static calls for the merge and blocked-area events, and the
 * private Join and Leave helpers for the events that are data members of the board model. Join
 * looks up the current instance, adds the listener and hands back a token; the caller keeps that
 * token and returns it to the matching remove method. Removing and placing items are the commands
 * that change the board, and both address cells by coordinates.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board/model/BoardRect.h"
#include "board/model/CurrencyType.h"
#include "board/model/GameplayController.h"
#include "board/model/GridSlotData.h"
#include "board/model/ItemRemovalSource.h"
#include "board/model/SpawnSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/diag/Debug.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

// Forwards to the board model for features outside the board; holds nothing. Event members join
// the current board model's events; without a board model an add returns an empty token and a
// removal does nothing.
class GameplayControllerProxy : public engine::Component {
public:
    using Slot = GameplayController::Slot;
    using SlotListener = std::function<void(Slot)>;
    using MergedListener = std::function<void(Slot, Slot, bool, bool)>;
    using BlockedAreaListener = std::function<void(const BoardRect&, bool)>;
    using SaleListener = std::function<void(Slot, CurrencyType, std::int32_t)>;
    using RemovedListener = std::function<void(Slot, ItemRemovalSource)>;
    using SpawnedFromSpawnerListener = std::function<void(Slot, Slot, SpawnSource)>;
    using BubbleRemovedListener = std::function<void(Slot, bool)>;
    using SecondsListener = std::function<void(std::int32_t)>;
    using NotifyListener = std::function<void()>;

    // Hands out a mutable reference even though the method is const, so a caller's write goes
    // straight into the cells and raises no event here.
    std::vector<GridSlotData>& grid() const { return GameplayController::Grid(); }

    // Same registration as the static AddOnItemsMergedListener below, so a token from either one
    // can be removed through either remove method. Merge passes the source cell as it was before
    // the merge, the merged cell, then whether a bubble and whether a reward appeared, in that
    // order.
    engine::ListenerToken AddOnItemsMerged(MergedListener listener) const {
        return GameplayController::AddOnItemsMergedListener(std::move(listener));
    }
    void RemoveOnItemsMerged(engine::ListenerToken token) const {
        GameplayController::RemoveOnItemsMergedListener(token);
    }
    // Static twin for callers that have the type but no component instance.
    static engine::ListenerToken AddOnItemsMergedListener(MergedListener listener) {
        return GameplayController::AddOnItemsMergedListener(std::move(listener));
    }
    static void RemoveOnItemsMergedListener(engine::ListenerToken token) {
        GameplayController::RemoveOnItemsMergedListener(token);
    }
    // The names differ across the two classes: a blocked-area listener is registered with the
    // board model's board-state-changed event.
    engine::ListenerToken AddOnBlockedAreaStateChanged(BlockedAreaListener listener) const {
        return GameplayController::AddOnBoardStateChangedListener(std::move(listener));
    }
    void RemoveOnBlockedAreaStateChanged(engine::ListenerToken token) const {
        GameplayController::RemoveOnBoardStateChangedListener(token);
    }

    // The event is named by a pointer to member, so Join can pick it on whichever board exists at
    // the time of the call. Add and remove have to name the same member, or the token is given to
    // an event that did not issue it.
    engine::ListenerToken AddOnItemSold(SaleListener listener) const {
        return Join(&GameplayController::onItemSold, std::move(listener));
    }
    void RemoveOnItemSold(engine::ListenerToken token) const {
        Leave(&GameplayController::onItemSold, token);
    }
    engine::ListenerToken AddOnItemSoldUndo(SaleListener listener) const {
        return Join(&GameplayController::onItemSoldUndo, std::move(listener));
    }
    void RemoveOnItemSoldUndo(engine::ListenerToken token) const {
        Leave(&GameplayController::onItemSoldUndo, token);
    }
    engine::ListenerToken AddOnItemRemovedFromBoard(RemovedListener listener) const {
        return Join(&GameplayController::onItemRemovedFromBoard, std::move(listener));
    }
    void RemoveOnItemRemovedFromBoard(engine::ListenerToken token) const {
        Leave(&GameplayController::onItemRemovedFromBoard, token);
    }
    // The listener receives the source cell, the cell where the item landed and the source kind.
    // The first need not be a spawner: SpawnItem below reports cell (0, 0) as the source.
    engine::ListenerToken AddOnItemSpawnedFromSpawner(SpawnedFromSpawnerListener listener) const {
        return Join(&GameplayController::onItemSpawnedFromSpawner, std::move(listener));
    }
    void RemoveOnItemSpawnedFromSpawner(engine::ListenerToken token) const {
        Leave(&GameplayController::onItemSpawnedFromSpawner, token);
    }
    engine::ListenerToken AddOnSlotDataUpdated(SlotListener listener) const {
        return Join(&GameplayController::onSlotDataUpdated, std::move(listener));
    }
    void RemoveOnSlotDataUpdated(engine::ListenerToken token) const {
        Leave(&GameplayController::onSlotDataUpdated, token);
    }
    // The flag is the afterAd argument of RemoveBubbleFromItem, passed on unchanged.
    engine::ListenerToken AddOnBubbleRemovedFromItem(BubbleRemovedListener listener) const {
        return Join(&GameplayController::onBubbleRemovedFromItem, std::move(listener));
    }
    void RemoveOnBubbleRemovedFromItem(engine::ListenerToken token) const {
        Leave(&GameplayController::onBubbleRemovedFromItem, token);
    }
    // Carries seconds left from two timers: the regular energy period, rounded down, and the
    // infinite energy countdown.
    engine::ListenerToken AddOnBoardResourceTimerUpdate(SecondsListener listener) const {
        return Join(&GameplayController::onBoardResourceTimerUpdate, std::move(listener));
    }
    void RemoveOnBoardResourceTimerUpdate(engine::ListenerToken token) const {
        Leave(&GameplayController::onBoardResourceTimerUpdate, token);
    }
    engine::ListenerToken AddOnBoardResourceFullyRestored(NotifyListener listener) const {
        return Join(&GameplayController::onBoardResourceFullyRestored, std::move(listener));
    }
    void RemoveOnBoardResourceFullyRestored(engine::ListenerToken token) const {
        Leave(&GameplayController::onBoardResourceFullyRestored, token);
    }
    engine::ListenerToken AddOnBoardResourceInfinityOn(NotifyListener listener) const {
        return Join(&GameplayController::onBoardResourceInfinityOn, std::move(listener));
    }
    void RemoveOnBoardResourceInfinityOn(engine::ListenerToken token) const {
        Leave(&GameplayController::onBoardResourceInfinityOn, token);
    }
    engine::ListenerToken AddOnBoardResourceInfinityOff(NotifyListener listener) const {
        return Join(&GameplayController::onBoardResourceInfinityOff, std::move(listener));
    }
    void RemoveOnBoardResourceInfinityOff(engine::ListenerToken token) const {
        Leave(&GameplayController::onBoardResourceInfinityOff, token);
    }

    // Whatever the caller names, the removal is announced as an order's: the features that take
    // board items this way are paid like orders.
    void RemoveItemFromBoard(Vector2i itemCoord, ItemRemovalSource /*source*/) const {
        // Checked before GetFlatID, because a column outside the board could otherwise turn into
        // the index of a real cell in another row.
        if (!GameplayController::IsOnGrid(itemCoord.x, itemCoord.y)) {
            engine::Debug::LogWarning("[GameplayControllerProxy] No cell (" + std::to_string(itemCoord.x) +
                                      ", " + std::to_string(itemCoord.y) + ") to remove an item from");
            return;
        }
        GameplayController::StaticRemoveItemFromBoard(GameplayController::GetFlatID(itemCoord.x, itemCoord.y),
                                                      ItemRemovalSource::Task);
    }
    // Applies no IsOnGrid check of its own, unlike RemoveItemFromBoard.
    std::int32_t GetFlatID(std::int32_t x, std::int32_t y) const {
        return GameplayController::GetFlatID(x, y);
    }
    // The item (tree, level) lands on the free cell nearest to (0, 0); nothing without a board.
    void SpawnItem(Vector2i item) const {
        // The vector carries tree in x and level in y, not a position. The final 0 means no
        // predefined id, so the entity keeps the one it was created with. The result is not passed
        // on: an unknown item or a full board places nothing.
        if (GameplayController* board = GameplayController::instance())
            board->TrySpawnItem(item.x, item.y, 0, 0, SpawnSource::Inventory, 0);
    }

private:
    // Args is deduced from the event member and Listener separately, so the listener's type need
    // not match the event's own callback type exactly.
    template <class... Args, class Listener>
    static engine::ListenerToken Join(engine::Event<Args...> GameplayController::*event, Listener listener) {
        GameplayController* board = GameplayController::instance();
        return board ? (board->*event).Add(std::move(listener)) : engine::ListenerToken{};
    }
    // Looks the board up again instead of remembering the one that was joined, so the token is
    // offered to the board that is current now.
    template <class... Args>
    static void Leave(engine::Event<Args...> GameplayController::*event, engine::ListenerToken token) {
        if (GameplayController* board = GameplayController::instance()) (board->*event).Remove(token);
    }
};

}  // namespace tolvanne
