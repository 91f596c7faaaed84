#pragma once
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "board/model/SpawnerPredefinedItem.h"
#include "board/model/SpawnerSpecificItemChance.h"
#include "board/model/SpawnerTreeChance.h"
#include "engine/io/JsonRecord.h"

namespace tolvanne {

// One item on the board, in storage or in a record; a plain value copied whole. Fields marked
// "template" come from the item's level template and do not change in play. An id of 0 or less
// means no item.
struct Entity {
    std::int32_t ID = 0;
    std::int32_t TreeID = 0;
    std::int32_t NodeID = 0;
    // Tells an item of tree 0, level 0 from an empty storage record.
    bool Initialized = false;
    bool IsMergeable = false;     // template
    bool IsConsumable = false;    // template
    bool IsSpawner = false;       // template
    bool IsAutoSpawner = false;   // template, carried along
    bool DecayAttribute = false;  // template, carried along
    std::int32_t SpawnCost = 0;   // template: energy per tap
    bool LimitedSpawn = false;    // template
    std::int32_t LimitedSpawnUses = 0;
    std::vector<std::int32_t> SpawnTreeIDs;      // template
    std::vector<std::int32_t> SpawnTreeChances;  // template, percent per SpawnTreeIDs entry
    std::int32_t bubbleRemovePrice = 0;          // template, gems
    std::int32_t AvailableItemsToSpawn = 0;
    std::int32_t MaxAvailableItemsToSpawn = 0;   // template
    std::int32_t SpawnerRechargeTimeSingle = 0;  // template, seconds per charge
    std::int32_t SpawnerRechargeTime = 0;        // template, seconds locked after the last charge
    std::int32_t ConsumableRewardType = 0;       // template, a CurrencyType value
    std::int32_t ConsumableRewardAmount = 0;     // template
    std::int32_t sellPrice = 0;                  // template, coins
    std::string Sprite;                          // template, sprite name
    std::int32_t UnlockTime = 0;                 // template, seconds
    bool IsLocked = false;
    bool IsUnlocking = false;
    bool IsRecharging = false;
    bool IsForceRecharged = false;
    bool IsInBubble = false;
    std::int64_t BubbleTimestamp = 0;
    std::int64_t CooldownStartTimestamp = 0;
    std::int64_t RecharcheStartTimestamp = 0;
    std::int64_t UnlockstartTimestamp = 0;
    std::vector<SpawnerPredefinedItem> spawnerPredefinedItems;  // template
    std::vector<SpawnerTreeChance> spawnerTreeChances;          // template
    std::vector<SpawnerSpecificItemChance> spawnerItemChances;  // template
    std::int32_t predefinedSpawnItemsIndex = 0;

    TOLVANNE_RECORD(Entity, ID, TreeID, NodeID, Initialized, IsMergeable, IsConsumable, IsSpawner,
                    IsAutoSpawner, DecayAttribute, SpawnCost, LimitedSpawn, LimitedSpawnUses, SpawnTreeIDs,
                    SpawnTreeChances, bubbleRemovePrice, AvailableItemsToSpawn, MaxAvailableItemsToSpawn,
                    SpawnerRechargeTimeSingle, SpawnerRechargeTime, ConsumableRewardType,
                    ConsumableRewardAmount, sellPrice, Sprite, UnlockTime, IsLocked, IsUnlocking,
                    IsRecharging, IsForceRecharged, IsInBubble, BubbleTimestamp, CooldownStartTimestamp,
                    RecharcheStartTimestamp, UnlockstartTimestamp, spawnerPredefinedItems, spawnerTreeChances,
                    spawnerItemChances, predefinedSpawnItemsIndex)

    Entity() = default;

    // Every field of the template, with a fresh id. All item creation goes through this.
    static Entity FromTemplate(const Entity& templateItem);

    // Draws an id no live item holds and records it.
    void GenerateID();
    std::int32_t GetID() const { return ID; }
    // Does not touch the live ids.
    void SetID(std::int32_t id) { ID = id; }
    // Forgets this item's id; called whenever an item leaves the board for good.
    void RemoveEntityID() const;

    bool IsEmpty() const { return ID <= 0; }
    std::int32_t SellPrice() const { return sellPrice; }
    bool IsChest() const { return IsSpawner && LimitedSpawn && SpawnCost == 0; }
    bool IsBasket() const {
        return IsChest() && !spawnerItemChances.empty() && spawnerPredefinedItems.empty() &&
               spawnerTreeChances.empty();
    }
    bool IsCrate() const {
        return IsChest() && !spawnerItemChances.empty() &&
               spawnerItemChances.front().slotState == SlotState::Immovable;
    }
    bool HasPredefinedItemsToSpawn() const {
        return !spawnerPredefinedItems.empty() &&
               predefinedSpawnItemsIndex < static_cast<std::int32_t>(spawnerPredefinedItems.size());
    }
    bool HasSpawnerTreeChances() const { return !spawnerTreeChances.empty(); }
    bool HasSpawnerItemChances() const { return !spawnerItemChances.empty(); }

    // The ids of live items, for the whole run.
    static std::unordered_set<std::int32_t>& entityIDs();
};

}  // namespace tolvanne
