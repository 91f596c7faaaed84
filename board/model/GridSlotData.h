#pragma once
#include <cstdint>

#include "board/model/Entity.h"
#include "board/model/SlotState.h"
#include "engine/io/JsonRecord.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

// One board cell or storage slot, copied whole into events and records. Every predicate is false
// for a cell that is reserved for an order, empty or blocked.
struct GridSlotData {
    std::int32_t x = 0;  // column; a storage slot's index
    std::int32_t y = 0;  // row; 0 for a storage slot
    bool Blocked = false;
    bool TutorialBlocked = false;  // no board rule sets it
    tolvanne::SlotState SlotState = tolvanne::SlotState::Unlocked;
    bool ReservedForTask = false;
    tolvanne::Entity Entity;

    TOLVANNE_RECORD(GridSlotData, x, y, Blocked, TutorialBlocked, SlotState, ReservedForTask, Entity)

    GridSlotData() = default;
    GridSlotData(std::int32_t x_, std::int32_t y_, tolvanne::SlotState slotState, bool blocked,
                 const tolvanne::Entity& entity)
        : x(x_), y(y_), Blocked(blocked), SlotState(slotState), Entity(entity) {}

    bool IsEmpty() const { return Entity.IsEmpty(); }
    bool IsBubbled() const { return Entity.IsInBubble; }
    Vector2i Coordinates() const { return {x, y}; }

    bool CanPerformAction() const;
    bool CanSpawnItem() const;
    bool EligibleForTask() const;
    bool CanBeMergedOrSwapped() const;
    bool CanBeMerged() const;
    bool CanBeSwapped() const;
    bool CanBeMoved() const;
    bool CanSpawnBubbledCopy() const;
    bool CanBeBoosted() const;

private:
    bool Usable() const { return !ReservedForTask && !IsEmpty() && !Blocked; }
    bool UsesLeft() const { return !Entity.LimitedSpawn || Entity.LimitedSpawnUses > 0; }
};

}  // namespace tolvanne
