/*
 * Decides what may be done with the item of one cell from that cell's data alone, changing
 * nothing. The checks start from Usable() and then differ in how they treat bubbles, chests,
 * spawners and the slot state. An Immovable item that is no chest, for example, can be merged but
 * not moved.
 */
#include "board/model/GridSlotData.h"

namespace tolvanne {

bool GridSlotData::CanPerformAction() const {
    return Usable() && !IsBubbled() && SlotState == tolvanne::SlotState::Unlocked && UsesLeft();
}

bool GridSlotData::CanSpawnItem() const {
    return Usable() && Entity.IsSpawner && !Entity.IsLocked && !Entity.IsUnlocking && !Entity.IsRecharging &&
           Entity.AvailableItemsToSpawn > 0 && SlotState == tolvanne::SlotState::Unlocked && UsesLeft();
}

bool GridSlotData::EligibleForTask() const {
    return Usable() && !IsBubbled() && SlotState == tolvanne::SlotState::Unlocked;
}

bool GridSlotData::CanBeMergedOrSwapped() const {
    return Usable() && !IsBubbled() && SlotState != tolvanne::SlotState::Hidden;
}

bool GridSlotData::CanBeMerged() const {
    if (!Usable() || IsBubbled() || SlotState == tolvanne::SlotState::Hidden) return false;
    if (!Entity.IsChest()) return true;
    // A chest whose unlock is running merges only if IsMergeable is set; one still locked and not
    // started merges either way.
    return (Entity.IsLocked && !Entity.IsUnlocking) || Entity.IsMergeable;
}

bool GridSlotData::CanBeSwapped() const {
    return Usable() && SlotState == tolvanne::SlotState::Unlocked;
}

bool GridSlotData::CanBeMoved() const {
    return Usable() && !TutorialBlocked && SlotState == tolvanne::SlotState::Unlocked && !IsBubbled();
}

bool GridSlotData::CanSpawnBubbledCopy() const {
    return Usable() && !Entity.IsSpawner && !Entity.IsChest();
}

bool GridSlotData::CanBeBoosted() const {
    return Usable() && !IsBubbled() && SlotState != tolvanne::SlotState::Hidden && !Entity.IsChest() &&
           !Entity.IsSpawner && !Entity.IsConsumable && !Entity.IsBasket();
}

}  // namespace tolvanne
