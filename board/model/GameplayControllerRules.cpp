// The board's rules: merge, swap and boost; spawners, charges and consumables; chests; bubbles;
// energy regeneration and infinite energy.
#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "board/economy/BoostersProxy.h"
#include "board/economy/BubbleControllerProxy.h"
#include "board/economy/EconomyController.h"
#include "board/economy/OutOfEnergyControllerProxy.h"
#include "board/model/BubbleConfig.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/model/GameplayInternalSettings.h"
#include "engine/diag/Debug.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/time/Timer.h"
#include "meta/ItemDiscoveryProxy.h"
#include "meta/MetaMapProxy.h"

namespace tolvanne {

namespace {

// Formats an item as tree:level, so level 2 of tree 5 reads "5:2" in logs and analytics.
std::string ItemName(std::int32_t tree, std::int32_t level) {
    return std::to_string(tree) + ":" + std::to_string(level);
}

// Stream formatting drops trailing zeros: 30 prints as "30", where std::to_string would print
// "30.000000".
std::string Seconds(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// These strings are the names sent with analytics events, and some differ from the enum, such as
// "scissors" for Split. Renaming an enum value must leave them alone if reports are to stay
// comparable.
const char* BoosterAnalyticsName(BoosterType type) {
    switch (type) {
        case BoosterType::LevelUp:
            return "levelup";
        case BoosterType::Split:
            return "scissors";
        case BoosterType::Hourglass:
            return "hourglass";
        case BoosterType::Unblock:
            return "webbed_unlock";
    }
    return "";
}

std::int64_t Energy() {
    return EconomyController::GetCurrencyAmount(CurrencyType::Energy);
}

}  // namespace

// ---- Helpers -----------------------------------------------------------------------------

std::int32_t GameplayController::IndexOfItem(std::int32_t entityID) const {
    // Ids start above zero, so 0 or less means no item. Without this check an id of 0 could match
    // an empty cell.
    if (entityID <= 0) return -1;
    // The search runs over the whole grid because items move between cells while their id stays
    // the same. Timers therefore remember ids and ask for the cell when they fire.
    for (std::size_t i = 0; i < grid.size(); ++i)
        if (grid[i].Entity.ID == entityID) return static_cast<std::int32_t>(i);
    return -1;
}

// Stops the timer before erasing it, because the map holds a shared pointer and another owner
// could keep the timer alive. An unknown id is ignored, so callers need not check first.
void GameplayController::DropTimer(std::unordered_map<std::int32_t, std::shared_ptr<Timer>>& timers,
                                   std::int32_t id) {
    const auto found = timers.find(id);
    if (found == timers.end()) return;
    if (found->second) found->second->StopTimer();
    timers.erase(found);
}

// Ends the item timers of all four maps and both energy timers. ClearBoardForRebuild depends on it
// to keep callbacks of the old board away from the new one.
void GameplayController::StopAllTimers() {
    for (auto* timers :
         {&bubbleTimers, &spawnerCooldownTimers, &rechargingSpawnersTimers, &unlockingChestsTimers}) {
        for (auto& [id, timer] : *timers)
            if (timer) timer->StopTimer();
        timers->clear();
    }
    bubbleTimerCells.clear();
    if (energyRechargeTimer) energyRechargeTimer->StopTimer();
    energyRechargeTimer.reset();
    if (infinityTimer_) infinityTimer_->StopTimer();
    infinityTimer_.reset();
}

// Prefers one settings object and falls back to the other. A missing settings object or a tree
// outside the list gives an empty name instead of an error, which suits its use in analytics.
std::string GameplayController::TreeName(std::int32_t tree) const {
    const GameplayConfigurableSettings* names =
        gameplayConfigurableSettings ? gameplayConfigurableSettings.get() : configurableSettings.get();
    if (!names || tree < 0 || tree >= static_cast<std::int32_t>(names->itemTrees.size())) return {};
    return names->itemTrees[static_cast<std::size_t>(tree)].treeName;
}

// Chance tables test `roll < probability`, so an entry of 100 is sure to be hit by a fresh roll
// and an entry of 0 cannot be.
float GameplayController::Roll100() {
    // 24 random bits: uniform in [0, 100), never 100 itself.
    return static_cast<float>(random.NextUInt() >> 8) * (100.f / 16777216.f);
}

// Tells the booster check whether the target is recharging, but answers no while free speed-up
// tokens remain. The index must already be on the grid, since it is used unchecked.
bool GameplayController::IsRechargingForBoost(std::int32_t hoverIndex) const {
    const std::int32_t id = grid[static_cast<std::size_t>(hoverIndex)].Entity.ID;
    return rechargingSpawnersTimers.count(id) > 0 && freeSpawnerRechargeSpeedUpTokenCount <= 0;
}

// ---- Merge, swap and boost -----------------------------------------------------------------

bool GameplayController::TryMergeOrSwap(GridSlotData destinationSlotData, GridSlotData draggedItemData) {
    if (!IsOnGrid(destinationSlotData.x, destinationSlotData.y) ||
        !IsOnGrid(draggedItemData.x, draggedItemData.y))
        return false;
    // The two arguments supply coordinates and nothing more. Everything below reads the live
    // cells, so an outdated copy held by the caller does no harm.
    const std::int32_t src = GetFlatID(draggedItemData.x, draggedItemData.y);
    const std::int32_t hover = GetFlatID(destinationSlotData.x, destinationSlotData.y);
    // An empty source has nothing to drop.
    if (src == hover || Cell(src).IsEmpty() || !Cell(hover).CanBeMergedOrSwapped()) return false;

    // Boosts are tried before merging and swapping, so a booster dropped on a fitting target acts
    // on it instead of trading places with it.
    if (boostersProxy && !Cell(hover).IsEmpty() &&
        boostersProxy->CanBeBoosted(Cell(src), Cell(hover), IsRechargingForBoost(hover))) {
        tryBoost(src, hover);
        return true;
    }

    const Entity& dragged = Cell(src).Entity;
    const Entity& target = Cell(hover).Entity;
    // Two equal items merge just when a next level exists. A pair at the top level of its tree
    // falls through to the swap below.
    if (dragged.TreeID == target.TreeID && dragged.NodeID == target.NodeID && !Cell(hover).IsEmpty() &&
        IsValidItemDefinition(target.TreeID, target.NodeID + 1) && Cell(src).CanBeMerged() &&
        Cell(hover).CanBeMerged()) {
        // The merge replaces both entities, so the running unlock timer has to go while its id is
        // still known. A leftover entry would keep unlockingChestsTimers from being empty, and
        // StartChestUnlock would then refuse other chests.
        if (target.IsUnlocking)
            DropTimer(unlockingChestsTimers, target.ID);
        else if (dragged.IsUnlocking)
            DropTimer(unlockingChestsTimers, dragged.ID);
        Merge(src, hover);
        return true;
    }

    if (Cell(hover).CanBeSwapped()) {
        Swap(src, hover);
        return true;
    }
    return false;
}

// Empties the source cell and raises the target by one level. The LevelUp booster uses it too,
// which is why tree and level are read from the target alone. The next level is not checked here:
// the caller must have made sure it exists.
GridSlotData GameplayController::Merge(std::int32_t currentParentIndex, std::int32_t newParentIndex) {
    GridSlotData& current = Cell(currentParentIndex);
    // Copied before the cell is cleared, because listeners of the merge event are told what the
    // source held.
    const GridSlotData currentBefore = current;
    current.Entity.RemoveEntityID();
    current.Entity = Entity{};

    GridSlotData& merged = Cell(newParentIndex);
    const std::int32_t tree = merged.Entity.TreeID;
    const std::int32_t level = merged.Entity.NodeID + 1;
    merged.Entity.RemoveEntityID();
    // A new entity from the settings replaces the old one, so charges, stamps and flags of the
    // merged items are not carried over.
    merged.Entity = Entity::FromTemplate(configurableSettings->GetEntity(tree, level));
    // A merge frees an Immovable target cell, whatever state it had before.
    merged.SlotState = SlotState::Unlocked;

    // The source cell is already empty, so it can take one of the extra items. The reward is
    // placed first and gets the nearer free cell; the bubbled copy takes the nearest one left.
    const bool wasStarSpawned = TrySpawnMergeReward(merged);
    const bool wasBubbleSpawned = TrySpawnBubbledCopy(merged);

    if (analyticsConfig && analyticsConfig->Data().items_merged)
        DTDSendAnalytics::SendAnalytics(EventTable::items_merged,
                                        {{"item", TreeName(tree)}, {"item_id", ItemName(tree, level)}});

    // The column is needed so that left and right do not wrap into another row. On a board 7 wide,
    // index 13 is column 6: it has no right neighbour, since 14 starts the next row, and its
    // others are 6 above, 12 to the left and 20 below if the board reaches that far.
    const std::int32_t x = newParentIndex % gridWidth_;
    const std::int32_t count = static_cast<std::int32_t>(grid.size());
    std::int32_t neighbours[4] = {-1, -1, -1, -1};
    if (newParentIndex - gridWidth_ >= 0) neighbours[0] = newParentIndex - gridWidth_;
    if (x + 1 < gridWidth_) neighbours[1] = newParentIndex + 1;
    if (newParentIndex + gridWidth_ < count) neighbours[2] = newParentIndex + gridWidth_;
    if (x > 0) neighbours[3] = newParentIndex - 1;
    for (std::int32_t n : neighbours) {
        // Hidden neighbours step to Immovable, one stage and not two. Their items are now visible,
        // so they count as discovered; cells in other states are left alone.
        if (n < 0 || Cell(n).SlotState != SlotState::Hidden) continue;
        Cell(n).SlotState = SlotState::Immovable;
        if (itemDiscoveryProxy && !Cell(n).IsEmpty())
            itemDiscoveryProxy->SetItemSeen(Cell(n).Entity.TreeID, Cell(n).Entity.NodeID);
    }

    // Listeners may change the board while the event runs, so they receive a copy, and the same
    // copy is returned.
    const GridSlotData result = merged;
    onItemsMerged.Invoke(currentBefore, result, wasBubbleSpawned, wasStarSpawned);
    RequestLocalSave();
    if (itemDiscoveryProxy) {
        // The level below is marked as well, because an item used in the merge may have reached
        // the board without being marked.
        itemDiscoveryProxy->SetItemSeen(tree, level);
        itemDiscoveryProxy->SetRewardAvailable(tree, level);
        itemDiscoveryProxy->SetItemSeen(tree, level - 1);
        itemDiscoveryProxy->SetRewardAvailable(tree, level - 1);
    }
    onRewardInCollection.Invoke();
    return result;
}

// Adds the reward item if the merged tree allows it and the new level reaches the minimum. An
// invalid reward setting is logged; a full board simply gives no reward, and the merge stands
// either way.
bool GameplayController::TrySpawnMergeReward(Slot cell) {
    const std::int32_t tree = cell.Entity.TreeID;
    if (!configurableSettings || tree < 0 ||
        tree >= static_cast<std::int32_t>(configurableSettings->itemTrees.size()))
        return false;
    if (!configurableSettings->itemTrees[static_cast<std::size_t>(tree)].eligibleToSpawnRewardOnMerge ||
        cell.Entity.NodeID < configurableSettings->minLevelToSpawnRewardAfterMerge)
        return false;
    const Vector2i reward = configurableSettings->afterMergeRewardItemDefinition;
    if (!IsValidItemDefinition(reward)) {
        engine::Debug::LogError("[Gameplay] The merge reward " + ItemName(reward.x, reward.y) +
                                " is not an item");
        return false;
    }
    GridSlotData found;
    if (!GetNearestEmptySlot(cell.x, cell.y, found)) return false;
    SpawnItem(reward.x, reward.y, false, found.x, found.y, false, cell.x, cell.y);
    return true;
}

// Decides whether the merge also yields a copy of the item in a bubble. Quest count, tree setting,
// the cell's own rule, chance and level must all agree, and there must be a free cell and a bubble
// left to spend.
bool GameplayController::TrySpawnBubbledCopy(Slot cell) {
    if (bubbleControllerProxy) bubbleControllerProxy->LogBubbleData();
    const std::int32_t tree = cell.Entity.TreeID;
    const std::int32_t level = cell.Entity.NodeID;
    // Drawn before the checks, so each call uses up one random number whatever the outcome. Moving
    // it behind a check would shift the results of later rolls.
    const float roll = Roll100();
    if (!bubbleConfig) return false;
    const std::int32_t minQuests = bubbleConfig->GetBubbleMinimumCompletedQuestCount(tree);
    const float chance = bubbleConfig->GetBubbleItemSpawnChance(tree);
    // An override of 0 or less means none is set, and the default minimum level applies.
    std::int32_t minLevel = bubbleConfig->GetOverridenMinimumItemLevelForBubble(tree);
    if (minLevel <= 0) minLevel = bubbleConfig->DefaultBubbleMinItemLevel();
    const bool enabled = bubbleConfig->GetIsEligibleForBubbleSpawns(tree);
    // The chance is on the 0 to 100 scale of Roll100: with a chance of 5, a roll of 4.9 passes and
    // a roll of 5 fails.
    if (MetaMapProxy::GetTotalQuestCompletedCount() < minQuests || !enabled || !cell.CanSpawnBubbledCopy() ||
        chance <= roll || level < minLevel)
        return false;
    GridSlotData found;
    if (!GetNearestEmptySlot(cell.x, cell.y, found)) return false;
    // Asked last, after a free cell has been found, so that a bubble is not used up when there is
    // no room for it.
    if (!bubbleControllerProxy || !bubbleControllerProxy->TryWasteBubble(tree)) return false;
    SpawnItem(tree, level, true, found.x, found.y, false, -1, -1);
    return true;
}

// Moves an entity with its id, so its timers keep finding it. The id is not released here, because
// it lives on in the new cell. What the new cell held is overwritten, so it should be empty.
void GameplayController::ReparentEntity(std::int32_t oldParentIndex, std::int32_t newParentIndex) {
    if (oldParentIndex == newParentIndex) return;
    Cell(newParentIndex).Entity = Cell(oldParentIndex).Entity;
    Cell(oldParentIndex).Entity = Entity{};
    RequestLocalSave();
}

// With a free cell available, the item at the destination steps aside to the nearest one and the
// dragged item takes its place. If that free cell is the destination itself, the first move does
// nothing and the dragged item just moves in.
void GameplayController::Swap(std::int32_t sourceSlotID, std::int32_t destinationSlotID) {
    const GridSlotData& dest = Cell(destinationSlotID);
    GridSlotData shift;
    if (GetNearestEmptySlot(dest.x, dest.y, shift)) {
        const std::int32_t shiftIndex = GetFlatID(shift.x, shift.y);
        ReparentEntity(destinationSlotID, shiftIndex);
        ReparentEntity(sourceSlotID, destinationSlotID);
        // The event gets source, destination and the cell the displaced item went to, copied after
        // both moves.
        const GridSlotData s = Cell(sourceSlotID), d = Cell(destinationSlotID), t = Cell(shiftIndex);
        onItemsSwapped.Invoke(s, d, t);
    } else {
        // On a full board the two items trade places, and the source cell is also passed as the
        // third argument, since that is where the displaced item ended up.
        std::swap(Cell(sourceSlotID).Entity, Cell(destinationSlotID).Entity);
        const GridSlotData s = Cell(sourceSlotID), d = Cell(destinationSlotID);
        onItemsSwapped.Invoke(s, d, s);
    }
    RequestLocalSave();
}

// Applies the booster in the source cell to the item in the hover cell. Each handled case uses the
// booster up, either inside Merge or by removing it from the board; an unknown type returns before
// anything changes.
bool GameplayController::tryBoost(std::int32_t sourceSlotIndex, std::int32_t hoverSlotIndex) {
    if (!boostersProxy) return false;
    const BoosterType type = boostersProxy->GetBoosterType(Cell(sourceSlotIndex).Entity.TreeID);
    // Read before the switch, since several cases remove or replace the target, and the split and
    // the analytics still need to know what it was.
    const std::int32_t targetTree = Cell(hoverSlotIndex).Entity.TreeID;
    const std::int32_t targetLevel = Cell(hoverSlotIndex).Entity.NodeID;
    const std::string targetName = TreeName(targetTree);
    const auto updated = [this](std::int32_t index) {
        const GridSlotData copy = Cell(index);
        onSlotDataUpdated.Invoke(copy);
    };
    const auto boosted = [this](std::int32_t index) {
        const GridSlotData copy = Cell(index);
        OnItemBooosted.Invoke(copy);
    };
    switch (type) {
        case BoosterType::LevelUp:
            Merge(sourceSlotIndex, hoverSlotIndex);
            break;
        case BoosterType::Split:
            // Both items leave the board before the rewards are handed out, so their two cells are
            // already free by then.
            RemoveItemFromBoard(sourceSlotIndex, ItemRemovalSource::Booster);
            updated(sourceSlotIndex);
            RemoveItemFromBoard(hoverSlotIndex, ItemRemovalSource::Booster);
            updated(hoverSlotIndex);
            boostersProxy->SplitRewards(targetTree, targetLevel);
            break;
        case BoosterType::Hourglass:
            RemoveItemFromBoard(sourceSlotIndex, ItemRemovalSource::Booster);
            updated(hoverSlotIndex);
            ForceRechargeSpawner(hoverSlotIndex);
            boosted(hoverSlotIndex);
            break;
        case BoosterType::Unblock:
            RemoveItemFromBoard(sourceSlotIndex, ItemRemovalSource::Booster);
            updated(sourceSlotIndex);
            // Changes the cell's state and leaves the item in it as it is.
            Cell(hoverSlotIndex).SlotState = SlotState::Unlocked;
            updated(hoverSlotIndex);
            boosted(hoverSlotIndex);
            break;
        default:
            return false;
    }
    if (analyticsConfig && analyticsConfig->Data().booster_used)
        DTDSendAnalytics::SendAnalytics(EventTable::booster_used,
                                        {{"booster", std::string(BoosterAnalyticsName(type))},
                                         {"type", targetName},
                                         {"amount", std::int32_t{0}}});
    return true;
}

// Tells whether dropping one item on another would merge or boost, without changing anything.
// Indexes off the grid give false.
bool GameplayController::IsNearMergeObject(std::int32_t currentIndex, std::int32_t destinationIndex) const {
    const auto count = static_cast<std::int32_t>(grid.size());
    if (currentIndex < 0 || destinationIndex < 0 || currentIndex >= count || destinationIndex >= count)
        return false;
    const GridSlotData& current = grid[static_cast<std::size_t>(currentIndex)];
    const GridSlotData& destination = grid[static_cast<std::size_t>(destinationIndex)];
    // Different items, or ones that cannot merge, still count if the first can boost the second.
    // Both routes end at the last test, which excludes an empty destination and a cell paired with
    // itself.
    if (current.Entity.TreeID != destination.Entity.TreeID ||
        current.Entity.NodeID != destination.Entity.NodeID || !current.Entity.IsMergeable) {
        if (!boostersProxy ||
            !boostersProxy->CanBeBoosted(current, destination, IsRechargingForBoost(destinationIndex)))
            return false;
    }
    return !destination.IsEmpty() && currentIndex != destinationIndex;
}

// Finds and reserves board items for a list of wanted ones. Each entry takes one cell: with 2:1
// wanted twice and cells 3, 8 and 9 holding it, 3 and 8 are taken. The appended values are flat
// cell indexes, not entity ids. Cells found stay reserved even if other entries find no match, so
// the caller has to compare the counts.
void GameplayController::GetMatchingItemsIntoList(const std::vector<Vector2i>& items,
                                                  std::vector<std::int32_t>& itemIDs) {
    std::vector<Vector2i> wanted = items;
    for (std::size_t i = 0; i < grid.size() && !wanted.empty(); ++i) {
        GridSlotData& cell = grid[i];
        if (!cell.EligibleForTask()) continue;
        const auto found =
            std::find(wanted.begin(), wanted.end(), Vector2i(cell.Entity.TreeID, cell.Entity.NodeID));
        if (found == wanted.end()) continue;
        itemIDs.push_back(static_cast<std::int32_t>(i));
        // A reserved item is dropped when the board is next rebuilt from a record made in this
        // state, as PreapateGrid skips such items.
        cell.ReservedForTask = true;
        wanted.erase(found);
    }
}

// ---- Spawners, charges and consumables -------------------------------------------------------

bool GameplayController::TryPerformEntityAction(Slot slot) {
    if (!IsOnGrid(slot.x, slot.y)) return false;
    const std::int32_t index = GetFlatID(slot.x, slot.y);
    if (!Cell(index).CanPerformAction()) return false;
    // A copy, so the decisions below rest on the item as it was clicked, even if a click listener
    // changes the cell.
    const GridSlotData clicked = Cell(index);
    onSlotClicked.Invoke(clicked);
    if (clicked.Entity.IsSpawner) {
        const std::int32_t cost = clicked.Entity.SpawnCost;
        // Energy is checked first but taken after the spawn has worked, so a failed attempt costs
        // nothing.
        if (!EconomyController::HasEnoughCurrency(CurrencyType::Energy, cost)) {
            onOutOfBoardResource.Invoke();
            if (const OutOfEnergyControllerProxy* popup = outOfEnergyControllerProxy.get())
                popup->PopupOpen(OutOfEnergyControllerProxy::kSourceSpawnAttempt);
            return false;
        }
        if (!TrySpawnItemFromSlot(clicked)) {
            // Tells apart the reasons for a failed spawn: a locked or unlocking chest, or a board
            // with free cells left, fails quietly, and the full-board event is raised just when no
            // cell is free.
            const Entity& item = Cell(index).Entity;
            if ((item.IsChest() && (item.IsLocked || item.IsUnlocking)) || GetEmptySlotCount() > 0)
                return false;
            onBoardFull.Invoke();
            return false;
        }
        EconomyController::SubtractCurrency(CurrencyType::Energy, cost, "use_spawner", false);
        // Spending energy starts a regeneration period if none is running. A running period is
        // left alone, or frequent tapping would keep pushing the next energy back.
        if (!energyRechargeTimer) {
            energyRechargeCounterStartTimestamp = Now();
            StartEnergyTimer(static_cast<float>(settings ? settings->timeToRegenerateBoardCurrency : 0));
            RequestLocalSave();
        }
    } else if (clicked.Entity.IsConsumable) {
        ConsumeEntity(clicked);
    }
    RequestLocalSave();
    return true;
}

// Produces one item from a spawner and then charges the spawner for it. The fixed sequence comes
// first, then the tree tables, then the item table, and the first kind the spawner has is the one
// used. The spawner pays after the item has been placed.
bool GameplayController::TrySpawnItemFromSlot(Slot slot) {
    if (!IsOnGrid(slot.x, slot.y)) return false;
    const std::int32_t index = GetFlatID(slot.x, slot.y);
    if (!Cell(index).CanSpawnItem()) {
        onSpawningItemFromSlotFailed.Invoke();
        return false;
    }
    // Copied because placing the item raises events, and the tables have to stay put while they
    // are read. Changes to the spawner go through Cell(index) instead.
    const Entity spawner = Cell(index).Entity;
    GridSlotData spawned;
    SlotState state = SlotState::Unlocked;
    bool placed = false;
    if (spawner.HasPredefinedItemsToSpawn()) {
        const SpawnerPredefinedItem& entry =
            spawner.spawnerPredefinedItems[static_cast<std::size_t>(spawner.predefinedSpawnItemsIndex)];
        state = entry.slotState;
        if (!IsValidItemDefinition(entry.itemDefinition)) {
            engine::Debug::LogError("[Gameplay] The spawner at (" + std::to_string(slot.x) + ", " +
                                    std::to_string(slot.y) + ") names " +
                                    ItemName(entry.itemDefinition.x, entry.itemDefinition.y) +
                                    ", which is not an item; nothing is produced");
            return false;
        }
        placed = TrySpawnItem(entry.itemDefinition.x, entry.itemDefinition.y, slot.x, slot.y, spawned,
                              SpawnSource::Slot, 0);
        // Advances after a successful placement, so an entry that found no free cell is offered
        // again next time.
        if (placed) ++Cell(index).Entity.predefinedSpawnItemsIndex;
    } else if (spawner.HasSpawnerTreeChances()) {
        float roll = Roll100();
        const SpawnerTreeChance* chosen = nullptr;
        // Walks the table by subtracting each probability from the roll. With 50, 30 and 20, a
        // roll of 65 misses the first, becomes 15, and hits the second.
        for (const SpawnerTreeChance& entry : spawner.spawnerTreeChances) {
            if (roll < entry.probability) {
                chosen = &entry;
                break;
            }
            roll -= entry.probability;
        }
        // If the probabilities add up to less than the roll, no entry is chosen: tree 0 is used
        // with the level table of the first entry.
        const std::int32_t tree = chosen ? chosen->treeID : 0;
        const SpawnerTreeChance& table = chosen ? *chosen : spawner.spawnerTreeChances.front();
        // A second, independent roll picks the level within the tree. With no hit the level stays
        // 0 and the cell Unlocked.
        float levelRoll = Roll100();
        std::int32_t level = 0;
        for (const SpawnerItemChance& entry : table.itemChances) {
            if (levelRoll < entry.probability) {
                level = entry.nodeID;
                state = entry.slotState;
                break;
            }
            levelRoll -= entry.probability;
        }
        placed = TrySpawnItemFromTree(tree, level, slot.x, slot.y, spawned, index);
    } else if (spawner.HasSpawnerItemChances()) {
        // The item table uses probabilities from 0 to 1, unlike the tree tables above with 0 to
        // 100, hence the division. Without a hit the item is 0:0.
        float roll = Roll100() / 100.f;
        Vector2i item{0, 0};
        for (const SpawnerSpecificItemChance& entry : spawner.spawnerItemChances) {
            if (roll < entry.probability) {
                item = entry.itemDefinition;
                state = entry.slotState;
                break;
            }
            roll -= entry.probability;
        }
        placed = TrySpawnItemFromTree(item.x, item.y, slot.x, slot.y, spawned, index);
    } else {
        RequestLocalSave();
        return false;
    }
    if (!placed) {
        RequestLocalSave();
        return false;
    }

    const std::int32_t target = GetFlatID(spawned.x, spawned.y);
    // The rolled state is applied after placement, so the cell is published again; events raised
    // during placement carried it without this state.
    Cell(target).SlotState = state;
    {
        const GridSlotData copy = Cell(target);
        onSlotDataUpdated.Invoke(copy);
    }
    Entity& item = Cell(index).Entity;
    // Two ways to pay. A limited spawner loses a use and is consumed with its last one. Others
    // lose a charge, which comes back through the cooldown timer.
    if (item.LimitedSpawn) {
        --item.LimitedSpawnUses;
        const GridSlotData copy = Cell(index);
        onSlotDataUpdated.Invoke(copy);
        if (copy.Entity.LimitedSpawnUses <= 0) ConsumeEntity(copy);
    } else {
        --item.AvailableItemsToSpawn;
        // A running cooldown is not restarted by further spawns, so the charge already on its way
        // arrives on time. Later charges follow one by one from OnCooldownEnd.
        if (spawnerCooldownTimers.count(item.ID) == 0) {
            item.CooldownStartTimestamp = Now();
            StartSpawnerCooldown(item.ID, static_cast<float>(item.SpawnerRechargeTimeSingle));
            RequestLocalSave();
        }
        // The last charge also starts the long recharge, so the single-charge cooldown and the
        // recharge can run side by side in separate timer maps.
        if (item.AvailableItemsToSpawn <= 0) {
            item.IsRecharging = true;
            {
                const GridSlotData copy = Cell(index);
                onSlotDataUpdated.Invoke(copy);
            }
            item.RecharcheStartTimestamp = Now();
            StartSpawnerRechargeTimer(item.ID, static_cast<float>(item.SpawnerRechargeTime));
            const GridSlotData copy = Cell(index);
            onSpawnerStartedRecharging.Invoke(copy);
            RequestLocalSave();
        }
    }
    RequestLocalSave();
    return true;
}

// Places a rolled item in the free cell nearest to the source and counts it in totalSpawnCount.
// Items placed through TrySpawnItem, the predefined ones included, do not raise that count.
bool GameplayController::TrySpawnItemFromTree(std::int32_t treeID, std::int32_t nodeID, std::int32_t srcx,
                                              std::int32_t srcy, GridSlotData& spawnedItem,
                                              std::int32_t spawnerIndex) {
    spawnedItem = GridSlotData{};
    if (spawningBlocked) return false;
    GridSlotData target;
    if (!GetNearestEmptySlot(srcx, srcy, target)) return false;
    // Early spawns are held to level 0 whatever was rolled, until the count reaches
    // FORCED_SPAWN_COUNT. A forced tree overrides the roll as well, and the validity check comes
    // after both, so it judges the item that is really placed.
    if (totalSpawnCount < FORCED_SPAWN_COUNT) nodeID = 0;
    if (forcedTreeIDToSpawn >= 1) {
        treeID = forcedTreeIDToSpawn;
        nodeID = 0;
    }
    if (!IsValidItemDefinition(treeID, nodeID)) {
        engine::Debug::LogError("[Gameplay] The spawner at (" + std::to_string(srcx) + ", " +
                                std::to_string(srcy) + ") rolled " + ItemName(treeID, nodeID) +
                                ", which is not an item; nothing is produced");
        return false;
    }
    const std::int32_t targetIndex = GetFlatID(target.x, target.y);
    Entity& item = Cell(targetIndex).Entity;
    item = Entity::FromTemplate(configurableSettings->GetEntity(treeID, nodeID));
    if (treeID == 0 && nodeID == 0) item.Initialized = true;
    if (itemDiscoveryProxy) {
        itemDiscoveryProxy->SetItemSeen(treeID, nodeID);
        itemDiscoveryProxy->SetRewardAvailable(treeID, nodeID);
    }
    onRewardInCollection.Invoke();
    // A negative index means the caller knows just the coordinates, and the source cell is worked
    // out from them.
    const std::int32_t source = spawnerIndex >= 0 ? spawnerIndex : GetFlatID(srcx, srcy);
    const GridSlotData spawnerCell = Cell(source);
    const GridSlotData placed = Cell(targetIndex);
    onItemSpawnedFromSpawner.Invoke(spawnerCell, placed, SpawnSource::Slot);
    if (spawnerCell.Entity.IsBasket() && analyticsConfig && analyticsConfig->Data().basket_opened)
        DTDSendAnalytics::SendAnalytics(
            EventTable::basket_opened,
            {{"item", ItemName(treeID, nodeID)}, {"type", TreeName(spawnerCell.Entity.TreeID)}});
    ++totalSpawnCount;
    RequestLocalSave();
    // The caller gets the copy made before the events, and uses its coordinates to find the cell
    // again.
    spawnedItem = placed;
    return true;
}

// Places a given item near a source position without rolling and without looking at
// spawningBlocked. On failure spawnedItem is left empty and the board unchanged. The source must
// be on the grid, because its cell is read for the event.
bool GameplayController::TrySpawnItem(std::int32_t treeID, std::int32_t nodeID, std::int32_t srcx,
                                      std::int32_t srcy, GridSlotData& spawnedItem, SpawnSource source,
                                      std::int32_t predefinedID) {
    spawnedItem = GridSlotData{};
    if (!IsValidItemDefinition(treeID, nodeID)) {
        engine::Debug::LogError("[Gameplay] " + ItemName(treeID, nodeID) +
                                " is not an item; nothing is placed");
        return false;
    }
    GridSlotData target;
    if (!GetNearestEmptySlot(srcx, srcy, target)) return false;
    const std::int32_t targetIndex = GetFlatID(target.x, target.y);
    Entity& item = Cell(targetIndex).Entity;
    item = Entity::FromTemplate(configurableSettings->GetEntity(treeID, nodeID));
    item.Initialized = true;
    // A caller may bring its own id. The generated one is released first, then the given one is
    // set and entered in the shared id set, so that the set matches the ids on the board.
    if (predefinedID != 0) {
        item.RemoveEntityID();
        item.SetID(predefinedID);
        Entity::entityIDs().insert(predefinedID);
    }
    const GridSlotData from = Cell(GetFlatID(srcx, srcy));
    const GridSlotData placed = Cell(targetIndex);
    onItemSpawnedFromSpawner.Invoke(from, placed, source);
    if (itemDiscoveryProxy) {
        itemDiscoveryProxy->SetItemSeen(treeID, nodeID);
        itemDiscoveryProxy->SetRewardAvailable(treeID, nodeID);
    }
    onRewardInCollection.Invoke();
    RequestLocalSave();
    onSlotDataUpdated.Invoke(placed);
    spawnedItem = placed;
    return true;
}

// For callers that need to know whether the item was placed but not where.
bool GameplayController::TrySpawnItem(std::int32_t treeID, std::int32_t nodeID, std::int32_t srcx,
                                      std::int32_t srcy, SpawnSource source, std::int32_t predefinedID) {
    GridSlotData dropped;
    return TrySpawnItem(treeID, nodeID, srcx, srcy, dropped, source, predefinedID);
}

// Pays out the item's reward and clears its cell. It also serves limited spawners that have used
// up their last spawn, and those may have no reward, hence the test for amount and type.
void GameplayController::ConsumeEntity(Slot slot) {
    if (!IsOnGrid(slot.x, slot.y)) return;
    const std::int32_t index = GetFlatID(slot.x, slot.y);
    // Taken before the cell is cleared, since the event and the analytics below still describe the
    // item.
    const GridSlotData before = Cell(index);
    const auto type = static_cast<CurrencyType>(before.Entity.ConsumableRewardType);
    const std::int32_t amount = before.Entity.ConsumableRewardAmount;
    if (amount > 0 && type != CurrencyType::None)
        EconomyController::AddCurrency(type, amount, "consumable_item", false);
    Cell(index).Entity.RemoveEntityID();
    Cell(index).Entity = Entity{};
    // The reward may have filled the energy, in which case a running regeneration period has to
    // end.
    OnEnergyBought();
    onItemConsumed.Invoke(before, before.Entity.TreeID, before.Entity.NodeID, type, amount);
    RequestLocalSave();
    const std::int32_t tree = before.Entity.TreeID;
    // Three trees are also reported as boosters, under the name of a currency picked by tree
    // number, not by the reward type the item carries.
    if ((tree == 9 || tree == 10 || tree == 11) && analyticsConfig && analyticsConfig->Data().booster_used) {
        const CurrencyType named = tree == 9    ? CurrencyType::Energy
                                   : tree == 10 ? CurrencyType::Gems
                                                : CurrencyType::Coins;
        DTDSendAnalytics::SendAnalytics(EventTable::booster_used,
                                        {{"booster", EconomyController::AnalyticsName(named)},
                                         {"type", TreeName(tree)},
                                         {"amount", amount}});
    }
}

// Fills a recharging spawner to its maximum at once. The refill needs a running recharge timer,
// while the events and save requests below happen for any index on the grid.
void GameplayController::ForceRechargeSpawner(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(grid.size())) return;
    Entity& item = Cell(index).Entity;
    const bool running = item.IsSpawner && rechargingSpawnersTimers.count(item.ID) > 0;
    if (running) {
        item.AvailableItemsToSpawn = item.MaxAvailableItemsToSpawn;
        item.IsRecharging = false;
        // Set just long enough for the copy sent to listeners to carry it, and cleared again after
        // the event.
        item.IsForceRecharged = true;
        item.RecharcheStartTimestamp = 0;
        // A cooldown timer may still be running. That does no harm, as OnCooldownEnd caps the
        // charges at the maximum and then drops the timer.
        DropTimer(rechargingSpawnersTimers, item.ID);
    }
    onSpawnerRechargeSpedUp.Invoke();
    const GridSlotData copy = Cell(index);
    onSlotDataUpdated.Invoke(copy);
    item.IsForceRecharged = false;
    RequestCloudSave();
    RequestLocalSave();
}

// Any type other than Chest takes from the spawner tokens, and a count already at 0 stays there.
void GameplayController::SubtractFreeToken(TokenType tokenType) {
    std::int32_t& count =
        tokenType == TokenType::Chest ? freeChestSpeedUpTokenCount : freeSpawnerRechargeSpeedUpTokenCount;
    if (count > 0) --count;
}

// Replaces a cooldown the item may already have, so that two timers do not each add a charge. The
// callbacks hold the entity id, not the cell, because the item can be moved while the time runs.
void GameplayController::StartSpawnerCooldown(std::int32_t entityID, float duration) {
    DropTimer(spawnerCooldownTimers, entityID);
    spawnerCooldownTimers[entityID] = Timer::Initialize(
        duration, {}, [this, entityID] { OnCooldownEnd(entityID); },
        [this, entityID](int elapsed) {
            const std::int32_t index = IndexOfItem(entityID);
            if (index >= 0) CalculateOfflineCooldownRecharge(index, elapsed);
        });
}

// Adds one charge and starts the next cooldown until the spawner is full. An item no longer on the
// board gets nothing.
void GameplayController::OnCooldownEnd(std::int32_t entityID) {
    const std::int32_t index = IndexOfItem(entityID);
    if (index < 0) return;
    Entity& item = Cell(index).Entity;
    // Kept between 0 and the maximum: a spawner filled by other means in the meantime, say at 5 of
    // 5, stays at 5.
    item.AvailableItemsToSpawn =
        std::min(std::max(item.AvailableItemsToSpawn + 1, 0), item.MaxAvailableItemsToSpawn);
    {
        const GridSlotData copy = Cell(index);
        onSlotDataUpdated.Invoke(copy);
    }
    if (item.AvailableItemsToSpawn < item.MaxAvailableItemsToSpawn) {
        item.CooldownStartTimestamp = Now();
        StartSpawnerCooldown(entityID, static_cast<float>(item.SpawnerRechargeTimeSingle));
        RequestLocalSave();
    } else {
        DropTimer(spawnerCooldownTimers, entityID);
    }
}

// Credits charges for time that passed without ticking. With 60 seconds per charge, 2 of 10
// charges and 150 seconds gone, 2 charges are gained, the spawner holds 4, and 30 seconds are left
// over towards the next.
void GameplayController::CalculateOfflineCooldownRecharge(std::int32_t index, std::int64_t timeElapsed) {
    if (index < 0 || index >= static_cast<std::int32_t>(grid.size())) return;
    Entity& item = Cell(index).Entity;
    if (!item.IsSpawner || item.AvailableItemsToSpawn >= item.MaxAvailableItemsToSpawn) return;
    const std::int32_t single = item.SpawnerRechargeTimeSingle;
    // A duration of 0 or less is replaced by a tenth of a second to avoid dividing by zero. The
    // cap of 1e12 keeps the quotient within what the integer can hold.
    const double period = single > 0 ? single : 0.1;
    const auto gained = static_cast<std::int64_t>(std::min(static_cast<double>(timeElapsed) / period, 1e12));
    // A clock set back gives a negative time and so a negative gain; the lower bound keeps the
    // charges from dropping below 0.
    const std::int64_t charges = std::min<std::int64_t>(
        std::max<std::int64_t>(item.AvailableItemsToSpawn + gained, 0), item.MaxAvailableItemsToSpawn);
    item.AvailableItemsToSpawn = static_cast<std::int32_t>(charges);
    {
        const GridSlotData copy = Cell(index);
        onSlotDataUpdated.Invoke(copy);
    }
    if (item.AvailableItemsToSpawn >= item.MaxAvailableItemsToSpawn) return;
    const std::int64_t leftover = timeElapsed - gained * single;
    const auto kept = spawnerCooldownTimers.find(item.ID);
    float duration = 0;
    // The start lies as far back as the cooldown that starts has already run.
    if (kept != spawnerCooldownTimers.end() && kept->second) {
        // A cooldown under way continues from its own remaining time. With 60 seconds per charge,
        // 40 left and 30 left over, the new timer runs 10 seconds and the start is put 50 seconds
        // back. Without a timer the same 30 seconds give a timer of 30 and a start 30 seconds
        // back.
        duration = kept->second->RemainingTime() - static_cast<float>(leftover);
        item.CooldownStartTimestamp =
            Now() - static_cast<std::int64_t>(static_cast<float>(single) - duration);
    } else {
        duration = static_cast<float>(single - leftover);
        item.CooldownStartTimestamp = Now() - leftover;
    }
    StartSpawnerCooldown(item.ID, duration);
    RequestLocalSave();
}

// Runs the long recharge that began when the last charge was used. Its end clears the recharging
// flag and publishes the cell but adds no charges; those come from the cooldown timer or from
// ForceRechargeSpawner.
void GameplayController::StartSpawnerRechargeTimer(std::int32_t entityID, float duration) {
    DropTimer(rechargingSpawnersTimers, entityID);
    rechargingSpawnersTimers[entityID] = Timer::Initialize(
        duration, [this, entityID](float remaining) { onSpawnerRechargeUpdate.Invoke(entityID, remaining); },
        [this, entityID] {
            const std::int32_t index = IndexOfItem(entityID);
            if (index < 0) return;
            Cell(index).Entity.IsRecharging = false;
            DropTimer(rechargingSpawnersTimers, entityID);
            const GridSlotData copy = Cell(index);
            onSlotDataUpdated.Invoke(copy);
        },
        [this, entityID](int elapsed) {
            const std::int32_t index = IndexOfItem(entityID);
            if (index >= 0) CalculateOfflineSpawnerRechargeTimer(index, elapsed);
        });
}

// Shortens the recharge by time that passed without ticking. It counts from the running timer if
// there is one, else from the full duration, as after a load. With 300 seconds to go, 120 elapsed
// restarts it at 180, and 300 or more clears the flag.
void GameplayController::CalculateOfflineSpawnerRechargeTimer(std::int32_t index, std::int64_t timeElapsed) {
    if (index < 0 || index >= static_cast<std::int32_t>(grid.size())) return;
    Entity& item = Cell(index).Entity;
    if (!item.IsSpawner) return;
    const auto kept = rechargingSpawnersTimers.find(item.ID);
    const std::int64_t full = kept != rechargingSpawnersTimers.end() && kept->second
                                  ? static_cast<std::int64_t>(kept->second->RemainingTime())
                                  : item.SpawnerRechargeTime;
    const std::int64_t remaining = full - timeElapsed;
    item.IsRecharging = remaining > 0;
    if (remaining > 0) StartSpawnerRechargeTimer(item.ID, static_cast<float>(remaining));
    const GridSlotData copy = Cell(index);
    onSlotDataUpdated.Invoke(copy);
}

// ---- Chests --------------------------------------------------------------------------------

void GameplayController::StartChestUnlock(Slot slot) {
    if (!IsOnGrid(slot.x, slot.y)) return;
    const std::int32_t index = GetFlatID(slot.x, slot.y);
    Entity& chest = Cell(index).Entity;
    // One chest at a time.
    if (chest.IsEmpty() || !chest.IsLocked || chest.IsUnlocking || !unlockingChestsTimers.empty()) return;
    // The flag and the start stamp are what the save keeps. After a load the end is worked out
    // again from that stamp, so both have to be set together with the timer.
    chest.IsUnlocking = true;
    chest.UnlockstartTimestamp = Now();
    StartUnlockChestTimer(chest.ID, static_cast<float>(chest.UnlockTime));
    const GridSlotData copy = Cell(index);
    onSlotDataUpdated.Invoke(copy);
    onChestUnlockStart.Invoke(copy.Entity.TreeID, copy.Entity.NodeID, copy.Entity.UnlockTime);
    RequestLocalSave();
}

// While a free chest token is available nothing starts here: the event hands the decision to its
// listeners. Without a token the timed unlock begins at once.
void GameplayController::UnlockChestRequest(Slot slot) {
    if (GetFreeTokenAvailable(TokenType::Chest))
        onChestUnlockRequested.Invoke();
    else
        StartChestUnlock(slot);
}

// Keyed by entity id so that the chest can be moved while it unlocks. The end removes the map
// entry before looking for the chest, so a chest that has left the board does not block the next
// unlock.
void GameplayController::StartUnlockChestTimer(std::int32_t entityID, float duration) {
    DropTimer(unlockingChestsTimers, entityID);
    unlockingChestsTimers[entityID] = Timer::Initialize(
        duration, [this, entityID](float remaining) { onChestUnlockUpdate.Invoke(entityID, remaining); },
        [this, entityID] {
            unlockingChestsTimers.erase(entityID);
            const std::int32_t index = IndexOfItem(entityID);
            if (index < 0) return;
            Cell(index).Entity.IsLocked = false;
            Cell(index).Entity.IsUnlocking = false;
            const GridSlotData copy = Cell(index);
            onSlotDataUpdated.Invoke(copy);
        },
        [this, entityID](int elapsed) {
            const auto kept = unlockingChestsTimers.find(entityID);
            if (kept == unlockingChestsTimers.end() || !kept->second) return;
            // Restarts from what the timer had left, less the time that passed without ticking.
            StartUnlockChestTimer(entityID, kept->second->RemainingTime() - static_cast<float>(elapsed));
        });
}

// Continues an unlock after a load with the time still missing. Unlike StartChestUnlock it keeps
// the original start stamp, does not raise the unlock-start event and does not test whether
// another chest is unlocking.
void GameplayController::ResumeChestUnlock(Slot slot, float timeLeft) {
    if (!IsOnGrid(slot.x, slot.y)) return;
    const std::int32_t index = GetFlatID(slot.x, slot.y);
    Entity& chest = Cell(index).Entity;
    if (chest.IsEmpty() || !chest.IsLocked) return;
    chest.IsUnlocking = true;
    // A timer already counting for this chest is left alone; starting again would replace its
    // remaining time.
    if (unlockingChestsTimers.count(chest.ID) > 0) return;
    const GridSlotData copy = Cell(index);
    onSlotDataUpdated.Invoke(copy);
    StartUnlockChestTimer(copy.Entity.ID, timeLeft);
    RequestLocalSave();
}

// Opens a chest at once and drops its timer, which also lets another chest begin. For an item that
// is not a chest nothing changes, but the cell is still published.
void GameplayController::ForceUnlockChest(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(grid.size())) return;
    Entity& chest = Cell(index).Entity;
    if (chest.IsChest()) {
        chest.IsLocked = false;
        chest.IsUnlocking = false;
        chest.UnlockstartTimestamp = 0;
        DropTimer(unlockingChestsTimers, chest.ID);
    }
    const GridSlotData copy = Cell(index);
    onSlotDataUpdated.Invoke(copy);
}

// Announces the finished unlock and then opens the chest, so the event carries the cell as the
// caller passed it. A price other than 0 is reported as a paid skip, and 0 as an instant unlock.
void GameplayController::ForceUnlockChest(Slot slot, std::int32_t price) {
    if (!IsOnGrid(slot.x, slot.y)) return;
    const GridSlotData copy = slot;
    onChestSpedUp.Invoke();
    onChestUnlockFinished.Invoke(copy,
                                 price != 0 ? ChestUnlockType::time_with_skip : ChestUnlockType::instantly);
    ForceUnlockChest(GetFlatID(copy.x, copy.y));
}

// ---- Bubbles -------------------------------------------------------------------------------

void GameplayController::StartBubbleTimer(std::int32_t boardID, std::int32_t entityID, float duration) {
    DropTimer(bubbleTimers, entityID);
    // Remembers the cell the bubble was started in. ExpireBubble goes by this note instead of
    // searching the grid, and then checks that the item is still there.
    bubbleTimerCells[entityID] = boardID;
    bubbleTimers[entityID] = Timer::Initialize(
        duration,
        [this, boardID](float remaining) {
            const GridSlotData copy = Cell(boardID);
            // A bubble rebuilt from a stored stamp in the future may hold more seconds than 32 bits.
            constexpr float kMax = 2147483520.f;  // the largest float below 2^31
            onItemBubbleTimerUpdate.Invoke(copy,
                                           static_cast<std::int32_t>(std::clamp(remaining, -kMax, kMax)));
        },
        [this, entityID] { ExpireBubble(entityID); },
        [this, boardID, entityID](int elapsed) { CalculateOfflineBubbleTimer(boardID, entityID, elapsed); });
}

// Ends a bubble whose time ran out: the item goes and the replacement from the settings takes a
// free cell nearby.
void GameplayController::ExpireBubble(std::int32_t entityID) {
    // The cell is read from the map first and both entries are dropped next, so they are gone
    // whichever way the method ends.
    const auto remembered = bubbleTimerCells.find(entityID);
    const std::int32_t index = remembered == bubbleTimerCells.end() ? -1 : remembered->second;
    bubbleTimers.erase(entityID);
    bubbleTimerCells.erase(entityID);
    // The bubbled item may have left its cell; another item there is not the bubble's.
    if (index < 0 || index >= static_cast<std::int32_t>(grid.size()) || Cell(index).Entity.ID != entityID)
        return;
    // Listeners are told while the item is still in its cell; the removal follows.
    Cell(index).Entity.BubbleTimestamp = 0;
    {
        const GridSlotData copy = Cell(index);
        onItemBubbleTimerElapsed.Invoke(copy);
    }
    RemoveItemFromBoard(index, ItemRemovalSource::Bubble);
    const Vector2i replacement =
        configurableSettings ? configurableSettings->afterBubbleTimeOutItemDefinition : Vector2i{};
    if (!IsValidItemDefinition(replacement)) {
        engine::Debug::LogError("[Gameplay] The bubble's expiry item " +
                                ItemName(replacement.x, replacement.y) + " is not an item");
        return;
    }
    const Vector2i at = Get2DCoordinate(index);
    GridSlotData found;
    // The search begins at the bubble's own cell, which was just emptied. Going through the search
    // still gives the replacement a place if a listener has filled that cell in between.
    if (GetNearestEmptySlot(at.x, at.y, found))
        SpawnItem(replacement.x, replacement.y, false, found.x, found.y, false, -1, -1);
}

// Restarts the bubble's timer with the missed seconds taken off. A bubble with 40 seconds left and
// 15 elapsed goes on with 25; without a running timer the full lifetime is the starting point.
void GameplayController::CalculateOfflineBubbleTimer(std::int32_t boardID, std::int32_t entityID,
                                                     std::int64_t timeElapsed) {
    const auto kept = bubbleTimers.find(entityID);
    const std::int64_t full = kept != bubbleTimers.end() && kept->second
                                  ? static_cast<std::int64_t>(kept->second->RemainingTime())
                                  : (bubbleConfig ? bubbleConfig->BubbleTimerInSeconds() : 0);
    StartBubbleTimer(boardID, entityID, static_cast<float>(full - timeElapsed));
}

// Frees the item from its bubble and leaves it in place with the same id. The timer has to go
// first, or it would later expire and remove an item that is no longer in a bubble.
void GameplayController::RemoveBubbleFromItem(Slot slotData, bool afterAd) {
    if (!IsOnGrid(slotData.x, slotData.y) || !Cell(GetFlatID(slotData.x, slotData.y)).Entity.IsInBubble) {
        engine::Debug::LogError("Trying to remove bubble from an item that is not in a bubble! Check this.");
        return;
    }
    const std::int32_t index = GetFlatID(slotData.x, slotData.y);
    Entity& item = Cell(index).Entity;
    DropTimer(bubbleTimers, item.ID);
    bubbleTimerCells.erase(item.ID);
    item.IsInBubble = false;
    item.BubbleTimestamp = 0;
    const GridSlotData copy = Cell(index);
    onBubbleRemovedFromItem.Invoke(copy, afterAd);
    RequestLocalSave();
}

// Holds the bubble timers that exist at this moment without ending them, so they go on with the
// time they had left. The setting is not remembered for bubbles started later.
void GameplayController::PauseBubbleTimers() {
    for (auto& [id, timer] : bubbleTimers)
        if (timer) timer->setIsPaused(true);
}

void GameplayController::UnpauseBubbleTimers() {
    for (auto& [id, timer] : bubbleTimers)
        if (timer) timer->setIsPaused(false);
}

// ---- Energy --------------------------------------------------------------------------------

void GameplayController::StartEnergyTimer(float duration) {
    // With infinite energy there is nothing to regenerate, so the method returns before touching a
    // timer. Code that ends infinite energy has to reset it before calling here.
    const bool infinite = EconomyController::IsInfinityEnergy();
    engine::Debug::Log("StartEnergyTimer " + Seconds(duration) + " " + (infinite ? "True" : "False"));
    if (infinite) return;
    // A kept period is stopped first: two running periods would both add energy.
    if (energyRechargeTimer) energyRechargeTimer->StopTimer();
    energyRechargeTimer.reset();
    // At full energy no period is started and the restored event is raised instead, so callers may
    // start a period without checking the amount first.
    if (Energy() < MAX_BOARD_RESOURCE) {
        energyRechargeTimer = Timer::Initialize(
            duration,
            [this](float remaining) {
                onBoardResourceTimerUpdate.Invoke(static_cast<std::int32_t>(std::floor(remaining)));
            },
            [this] { OnEnergyPeriodEnd(); },
            [this](int elapsed) { CalculateOfflineEnergyRecharge(elapsed); });
    } else {
        onBoardResourceFullyRestored.Invoke();
    }
}

// Adds one portion of energy and begins the next period. StartEnergyTimer looks at the new amount,
// so the portion that fills the energy ends the chain there.
void GameplayController::OnEnergyPeriodEnd() {
    if (Energy() < MAX_BOARD_RESOURCE) {
        EconomyController::AddCurrency(CurrencyType::Energy, settings ? settings->boardCurrencyAmount : 0,
                                       "energy_time_recharge", false);
        StartEnergyTimer(static_cast<float>(settings ? settings->timeToRegenerateBoardCurrency : 0));
        // Marks the start of the next period, from which a later load measures the time gone by.
        energyRechargeCounterStartTimestamp = Now();
        RequestLocalSave();
    } else {
        // Energy was filled by other means during the period, so nothing is added and regeneration
        // stops.
        if (energyRechargeTimer) energyRechargeTimer->StopTimer();
        energyRechargeTimer.reset();
        onBoardResourceFullyRestored.Invoke();
    }
}

// Credits energy for time that passed without ticking. With a period of 120 seconds, 50 left and
// 300 elapsed, the remainder is -250, which makes 3 finished periods, and the next timer runs -250
// + 360 = 110 seconds.
void GameplayController::CalculateOfflineEnergyRecharge(std::int64_t timeElapsed) {
    if (EconomyController::IsInfinityEnergy()) return;
    const std::int64_t period = settings ? settings->timeToRegenerateBoardCurrency : 0;
    const std::int32_t amount = settings ? settings->boardCurrencyAmount : 0;
    // Without a positive period the division below has no meaning, so the catch-up ends here with
    // a warning.
    if (period <= 0) {
        engine::Debug::LogWarning(
            "[Gameplay] No energy regeneration period is set; energy does not regenerate");
        return;
    }
    double remaining = static_cast<double>(period);
    if (energyRechargeTimer) {
        // A running timer knows how far the period has come; without one the full period counts,
        // as after a load, where the elapsed time is measured from the period's start.
        if (energyRechargeTimer->RemainingTime() > 0) remaining = energyRechargeTimer->RemainingTime();
        energyRechargeTimer->StopTimer();
        energyRechargeTimer.reset();
    }
    remaining -= static_cast<double>(timeElapsed);
    if (remaining < 0) {
        const auto periods =
            static_cast<std::int64_t>(std::floor(-remaining / static_cast<double>(period))) + 1;
        // The amount is read again each time round, so the refill stops as soon as the maximum is
        // reached, however long the absence was.
        for (std::int64_t i = 0; i < periods && Energy() < MAX_BOARD_RESOURCE; ++i) {
            const std::int64_t before = Energy();
            EconomyController::AddCurrency(CurrencyType::Energy, amount, "energy_time_recharge", false);
            onBoardResourceRefill.Invoke(amount);
            // A period that adds nothing would repeat for every second since the start.
            if (Energy() <= before) break;
        }
        if (Energy() >= MAX_BOARD_RESOURCE) {
            // At full energy no timer is needed; StartChestUnlock and the spawners are unaffected,
            // and the next energy spent starts a new period.
            onBoardResourceFullyRestored.Invoke();
            return;
        }
        // A stored period start may lie anywhere; the move forward stops at the last second.
        if (__builtin_add_overflow(energyRechargeCounterStartTimestamp, periods * period,
                                   &energyRechargeCounterStartTimestamp))
            energyRechargeCounterStartTimestamp = std::numeric_limits<std::int64_t>::max();
        StartEnergyTimer(static_cast<float>(remaining + static_cast<double>(periods * period)));
        return;
    }
    // The current period is not over yet, so no energy is added and the timer goes on with the
    // rest, cut to whole seconds.
    if (Energy() >= MAX_BOARD_RESOURCE) return;
    StartEnergyTimer(static_cast<float>(static_cast<std::int64_t>(remaining)));
}

// Ends regeneration once energy has reached the maximum from another source, as after a consumed
// item. While energy is still short, or when no period is running, nothing happens.
void GameplayController::OnEnergyBought() {
    if (!energyRechargeTimer || Energy() < MAX_BOARD_RESOURCE) return;
    energyRechargeTimer->StopTimer();
    onBoardResourceFullyRestored.Invoke();
    energyRechargeTimer.reset();
}

// Counts down infinite energy. Each tick asks the economy for the time left instead of using the
// timer's own value, so the number shown follows the economy if the duration changes while the
// timer runs.
void GameplayController::StartInfinityEnergyTimer() {
    if (infinityTimer_) infinityTimer_->StopTimer();
    infinityTimer_ = Timer::Initialize(
        static_cast<float>(EconomyController::GetInfinityEnergyDurationIsSeconds()),
        [this](float) {
            const std::int64_t left = EconomyController::GetInfinityEnergyDurationIsSeconds();
            // Narrowed to 32 bits after clamping, because the event carries a 32-bit count while
            // the economy's duration may be larger.
            onBoardResourceTimerUpdate.Invoke(static_cast<std::int32_t>(
                std::max<std::int64_t>(std::min<std::int64_t>(left, std::numeric_limits<std::int32_t>::max()),
                                       std::numeric_limits<std::int32_t>::min())));
            if (left < 0) OnInfinityEnergyEnd();
        },
        [this] { OnInfinityEnergyEnd(); }, [this](int elapsed) { CalculateOfflineEnergyRecharge(elapsed); });
}

// Can be reached both from a tick and from the timer's end, so it first makes sure that the time
// is really over and that the reset has not yet been done.
void GameplayController::OnInfinityEnergyEnd() {
    if (EconomyController::GetInfinityEnergyDurationIsSeconds() > 0 ||
        !EconomyController::InfinityEnergyIsNoReset())
        return;
    // Must come before StartEnergyTimer, which returns at once while infinite energy is on;
    // regular regeneration would otherwise not resume.
    EconomyController::ResetInfinityEnergy();
    if (infinityTimer_) infinityTimer_->StopTimer();
    infinityTimer_.reset();
    onBoardResourceInfinityOff.Invoke();
    // Regeneration begins with a fresh full period from now, so the time spent with infinite
    // energy earns nothing extra.
    energyRechargeCounterStartTimestamp = Now();
    StartEnergyTimer(static_cast<float>(settings ? settings->timeToRegenerateBoardCurrency : 0));
    EconomyController::UpdateCurrency(CurrencyType::Energy);
}

}  // namespace tolvanne
