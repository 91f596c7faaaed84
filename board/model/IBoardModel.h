#pragma once
#include <cstdint>
#include <vector>

#include "board/model/BoardRect.h"
#include "board/model/CurrencyType.h"
#include "board/model/GridSlotData.h"
#include "board/model/ItemRemovalSource.h"
#include "board/model/SpawnSource.h"
#include "engine/core/Event.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

// What the features around the board read of the board model and hear from it: its cells and the
// announcements of its changes. The board model implements it; they hold it, not the model.
class IBoardModel {
public:
    using Slot = const GridSlotData&;

    virtual ~IBoardModel() = default;

    virtual const std::vector<GridSlotData>& GetGrid() const = 0;
    // Appends the flat index of a cell for each wanted item (tree, level) and reserves the cell
    // for the order.
    virtual void GetMatchingItemsIntoList(const std::vector<Vector2i>& items,
                                          std::vector<std::int32_t>& itemIDs) = 0;

    virtual engine::Event<Slot, Slot>& ItemSpawnedEvent() = 0;  // slot, sourceSlot
    virtual engine::Event<Slot, Slot, SpawnSource>& ItemSpawnedFromSpawnerEvent() = 0;
    virtual engine::Event<Slot, Slot, bool, bool>& ItemsMergedEvent() = 0;
    virtual engine::Event<Slot, ItemRemovalSource>& ItemRemovedFromBoardEvent() = 0;
    // slot, treeID, nodeID, the currency it granted and its amount
    virtual engine::Event<Slot, std::int32_t, std::int32_t, CurrencyType, std::int32_t>&
    ItemConsumedEvent() = 0;
    virtual engine::Event<Slot, CurrencyType, std::int32_t>& ItemSoldEvent() = 0;
    virtual engine::Event<Slot, CurrencyType, std::int32_t>& ItemSoldUndoEvent() = 0;
    virtual engine::Event<Slot>& SlotDataUpdatedEvent() = 0;
    virtual engine::Event<Slot, bool>& BubbleRemovedFromItemEvent() = 0;
    virtual engine::Event<const BoardRect&, bool>& BlockedAreaStateChangedEvent() = 0;
    virtual engine::Event<>& RewardInCollectionEvent() = 0;
    virtual engine::Event<>& GameStateFullyLoadedEvent() = 0;
};

}  // namespace tolvanne
