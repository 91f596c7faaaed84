#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "board/model/BoardRect.h"
#include "board/model/ChestUnlockType.h"
#include "board/model/CurrencyType.h"
#include "board/model/GridSlotData.h"
#include "board/model/IBoardModel.h"
#include "board/model/ItemRemovalSource.h"
#include "board/model/ItemTransaction.h"
#include "board/model/PersistentCloudData.h"
#include "board/model/PersistentGridSlotData.h"
#include "board/model/PersistentLocalData.h"
#include "board/model/SpawnSource.h"
#include "board/model/TokenType.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/platform/Random.h"
#include "framework/save/CheckedRecord.h"
#include "framework/save/ISaveLoadingClientCloud.h"
#include "framework/save/ISaveLoadingClientLocal.h"
#include "framework/tutorial/ITutorialClient.h"
#include "framework/tutorial/ITutorialTrigger.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

class BoostersProxy;
class BubbleConfig;
class BubbleControllerProxy;
class DTDAnalyticsConfig;
class EconomyProxy;
class GameplayConfigurableSettings;
class GameplayInternalSettings;
class ItemDiscoveryProxy;
class OutOfEnergyControllerProxy;
class SaveLoadProxy;
class Timer;
class UnifiedTime;

// The board model: the grid of cells, the storage slots, the blocked areas and the board's timers,
// with the queries, placement and removal of items and the board's events. One at a time: a new one
// destroys the older one's object. Shows nothing itself.
class GameplayController : public engine::Component,
                           public ISaveLoadingClientLocal,
                           public ISaveLoadingClientCloud,
                           public ITutorialTrigger,
                           public ITutorialClient,
                           public IBoardModel {
public:
    static constexpr std::int32_t MAX_BOARD_RESOURCE = 100;
    static constexpr std::int32_t FORCED_SPAWN_COUNT = 5;
    static constexpr std::int32_t INITIAL_FREE_CHEST_SPEED_UP_TOKENS = 1;
    static constexpr std::int32_t INITIAL_FREE_SPAWNER_SPEED_UP_TOKENS = 1;

    using Slot = IBoardModel::Slot;

    // Editor fields.
    engine::Ref<DTDAnalyticsConfig> analyticsConfig;  // the custom-event switches; none: all off
    engine::Ref<GameplayConfigurableSettings> gameplayConfigurableSettings;  // tree names for analytics
    engine::Ref<GameplayConfigurableSettings> configurableSettings;
    engine::Ref<GameplayInternalSettings> settings;
    engine::Ref<BubbleConfig> bubbleConfig;
    engine::Ref<EconomyProxy> economyProxy;
    engine::Ref<ItemDiscoveryProxy> itemDiscoveryProxy;
    engine::Ref<UnifiedTime> time;
    engine::Ref<SaveLoadProxy> saveLoader;
    engine::Ref<BoostersProxy> boostersProxy;
    engine::Ref<BubbleControllerProxy> bubbleControllerProxy;
    // Opened when a tap lacks energy; none: nothing opens.
    engine::Ref<OutOfEnergyControllerProxy> outOfEnergyControllerProxy;
    std::int32_t currentSaveVersion = 3;       // the local record's layout
    std::int32_t currentCloudSaveVersion = 2;  // the cloud record's layout

    static GameplayController* instance() { return instance_.get(); }
    static std::int32_t gridWidth() { return gridWidth_; }
    static std::int32_t gridHeight() { return gridHeight_; }

    // ---- Board state ----
    std::vector<GridSlotData> grid;
    std::vector<GridSlotData> additionalStorage;
    std::int32_t additionalStorageAvailableCapacity = 0;
    std::int32_t itemsInAdditionalStorage = 0;
    std::vector<BoardRect> blockedAreas;
    std::vector<ItemTransaction> soldItemStack;  // the last sale at the back; not saved
    std::unordered_map<std::int32_t, std::shared_ptr<Timer>> bubbleTimers;
    std::unordered_map<std::int32_t, std::shared_ptr<Timer>> spawnerCooldownTimers;
    std::unordered_map<std::int32_t, std::shared_ptr<Timer>> rechargingSpawnersTimers;
    std::unordered_map<std::int32_t, std::shared_ptr<Timer>> unlockingChestsTimers;
    std::int64_t energyRechargeCounterStartTimestamp = 0;
    std::int32_t totalSpawnCount = 0;
    std::int32_t forcedTreeIDToSpawn = 0;
    bool spawningBlocked = false;
    std::int32_t freeChestSpeedUpTokenCount = 0;
    std::int32_t freeSpawnerRechargeSpeedUpTokenCount = 0;
    std::int64_t timestampDelta = 0;
    std::int64_t pauseTime = 0;
    std::shared_ptr<Timer> energyRechargeTimer;
    // The cell each bubble timer's item lay in when the timer started, by item id.
    std::unordered_map<std::int32_t, std::int32_t> bubbleTimerCells;
    // The records as last captured or read; the local one's lastSave is 0 until a local record is read.
    PersistentLocalData persistentLocalData;
    PersistentCloudData persistentCloudData;
    bool localRecordRead = false;
    CheckedRecord<PersistentLocalData> checkedLocal_;
    CheckedRecord<PersistentCloudData> checkedCloud_;
    // The tutorial's wrappers by slot: a later registration in a slot replaces what the slot
    // remembers (the earlier wrapper stays joined); a deregistration drops the remembered one.
    engine::ListenerToken tutorialListener;
    engine::ListenerToken tutorialListenerBoardResource;
    engine::ListenerToken tutorialChestListener;
    engine::ListenerToken tutorialChestSpawnListener;
    engine::ListenerToken tutorialSpawnerListener;
    engine::ListenerToken tutorialOutOfEnergyListener;
    // The tutorial's callbacks joined directly, by the callback's address.
    std::vector<std::pair<const void*, engine::ListenerToken>> tutorialRechargeSpedUpListeners;
    std::vector<std::pair<const void*, engine::ListenerToken>> tutorialChestSpedUpListeners;
    // The board's rolls (spawn choice, bubbled copies); tests seed it.
    engine::RandomGenerator random;

    // ---- Queries ----
    // The current board's cells (empty without a board model).
    static std::vector<GridSlotData>& Grid();
    static std::int32_t GetFlatID(std::int32_t x, std::int32_t y) { return x + y * gridWidth_; }
    static Vector2i Get2DCoordinate(std::int32_t id) { return {id % gridWidth_, id / gridWidth_}; }
    bool IsValidItemDefinition(std::int32_t tree, std::int32_t level) const;
    bool IsValidItemDefinition(Vector2i item) const { return IsValidItemDefinition(item.x, item.y); }
    std::int32_t GetEmptySlotCount() const;
    bool CheckSlotEmpty(std::int32_t x, std::int32_t y) const {
        return IsSlotEmptyAndUnlocked(GetFlatID(x, y));
    }
    bool IsSlotEmptyAndUnlocked(std::int32_t id) const {
        const GridSlotData& cell = grid[static_cast<std::size_t>(id)];
        return cell.IsEmpty() && !cell.Blocked;
    }
    bool GetNearestEmptySlot(std::int32_t x, std::int32_t y, GridSlotData& cell) const;
    float GetChestUnlockRemainingTime(Slot slot) const;
    float GetSpawnerRechargeRemainingTime(Slot slot) const;
    bool GetFreeTokenAvailable(TokenType tokenType) const;
    // True for a cell of the grid.
    static bool IsOnGrid(std::int32_t x, std::int32_t y) {
        return x >= 0 && y >= 0 && x < gridWidth_ && y < gridHeight_;
    }

    // ---- Placing and removing ----
    // A fresh copy of the template (tree, level) into the target cell, which the caller chose empty;
    // sourceSlotX, sourceSlotY of (-1, -1) for no source.
    void SpawnItem(std::int32_t treeID, std::int32_t nodeID, bool isInBubble, std::int32_t targetSlotX,
                   std::int32_t targetSlotY, bool forceUndiscovered, std::int32_t sourceSlotX,
                   std::int32_t sourceSlotY);
    void RemoveItemFromBoard(std::int32_t index, ItemRemovalSource source);
    void RemoveItemFromBoard(Vector2i cell, ItemRemovalSource source) {
        RemoveItemFromBoard(GetFlatID(cell.x, cell.y), source);
    }
    static void StaticRemoveItemFromBoard(std::int32_t index, ItemRemovalSource source);

    // ---- Merge, swap and boost ----
    // The drop of the dragged item's cell on the destination: boost, merge or swap.
    bool TryMergeOrSwap(GridSlotData destinationSlotData, GridSlotData draggedItemData);
    GridSlotData Merge(std::int32_t currentParentIndex, std::int32_t newParentIndex);
    void Swap(std::int32_t sourceSlotID, std::int32_t destinationSlotID);
    bool tryBoost(std::int32_t sourceSlotIndex, std::int32_t hoverSlotIndex);
    void ReparentEntity(std::int32_t oldParentIndex, std::int32_t newParentIndex);
    bool IsNearMergeObject(std::int32_t currentIndex, std::int32_t destinationIndex) const;
    bool TrySpawnMergeReward(Slot cell);
    bool TrySpawnBubbledCopy(Slot cell);
    void GetMatchingItemsIntoList(const std::vector<Vector2i>& items,
                                  std::vector<std::int32_t>& itemIDs) override;

    // ---- Spawners, charges and consumables ----
    bool TryPerformEntityAction(Slot slot);
    bool TrySpawnItemFromSlot(Slot slot);
    bool TrySpawnItemFromTree(std::int32_t treeID, std::int32_t nodeID, std::int32_t srcx, std::int32_t srcy,
                              GridSlotData& spawnedItem, std::int32_t spawnerIndex = -1);
    bool TrySpawnItem(std::int32_t treeID, std::int32_t nodeID, std::int32_t srcx, std::int32_t srcy,
                      GridSlotData& spawnedItem, SpawnSource source, std::int32_t predefinedID);
    bool TrySpawnItem(std::int32_t treeID, std::int32_t nodeID, std::int32_t srcx, std::int32_t srcy,
                      SpawnSource source, std::int32_t predefinedID);
    void ConsumeEntity(Slot slot);
    void ForceRechargeSpawner(std::int32_t index);
    void ForceRechargeSpawner(Slot slot) { ForceRechargeSpawner(GetFlatID(slot.x, slot.y)); }
    void SubtractFreeToken(TokenType tokenType);
    void StartSpawnerCooldown(std::int32_t entityID, float duration);
    void StartSpawnerRechargeTimer(std::int32_t entityID, float duration);
    // On resume with the paused seconds; on load (no kept timer) with the seconds since the cooldown began.
    void CalculateOfflineCooldownRecharge(std::int32_t index, std::int64_t timeElapsed);
    void CalculateOfflineSpawnerRechargeTimer(std::int32_t index, std::int64_t timeElapsed);

    // ---- Chests ----
    void StartChestUnlock(Slot slot);
    void UnlockChestRequest(Slot slot);
    void StartUnlockChestTimer(std::int32_t entityID, float duration);
    void ResumeChestUnlock(Slot slot, float timeLeft);
    void ForceUnlockChest(std::int32_t index);
    void ForceUnlockChest(Slot slot, std::int32_t price);

    // ---- Bubbles ----
    void StartBubbleTimer(std::int32_t boardID, std::int32_t entityID, float duration);
    void CalculateOfflineBubbleTimer(std::int32_t boardID, std::int32_t entityID, std::int64_t timeElapsed);
    void RemoveBubbleFromItem(Slot slotData, bool afterAd);
    void PauseBubbleTimers();
    void UnpauseBubbleTimers();

    // ---- Energy ----
    void StartEnergyTimer(float duration);
    void CalculateOfflineEnergyRecharge(std::int64_t timeElapsed);
    void OnEnergyBought();
    void StartInfinityEnergyTimer();

    // ---- Selling, undo and storage ----
    bool TrySellItem(Slot gridSlotData, std::int32_t priceOfItem);
    bool TryToPerformUndoOnSoldItem();
    // The last sale can no longer be undone.
    void PopSoldItemStack();
    bool TryPutItemInAddtionalStorage(Slot gridSlotData);
    // gridSlotData is the stored record; its x is its storage position.
    bool TryRemoveItemFromAddtionalStorage(Slot gridSlotData);
    void AddAdditionalSlotToStorage();

    // ---- Developer tools ----
    void IncrementEntityNodeIDInSlot(std::int32_t slotID);
    void DecrementEntityNodeIDInSlot(std::int32_t slotID);
    // The keys C, S and Z; run once per frame.
    void CheckDeveloperKeys();

    // ---- Tutorial hooks ----
    void GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) override;
    void GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) override;
    void GetTutorialProcedures(ITutorialClient::Procedures& procedures) override;

    // ---- Blocked areas ----
    // Cells outside the grid are left alone with a warning; the rectangle is kept as given.
    void AddBlockedArea(const BoardRect& rect);
    void RemoveBlockedArea(const BoardRect& rect);
    void RemoveNextBlockedArea();
    std::int32_t GetActiveBlockedAreasCount() const { return static_cast<std::int32_t>(blockedAreas.size()); }

    // ---- Listeners ----
    static engine::ListenerToken AddOnItemsMergedListener(
        std::function<void(Slot, Slot, bool, bool)> listener);
    static void RemoveOnItemsMergedListener(engine::ListenerToken token);
    static engine::ListenerToken AddOnBoardStateChangedListener(
        std::function<void(const BoardRect&, bool)> listener);
    static void RemoveOnBoardStateChangedListener(engine::ListenerToken token);
    void CheckCollectionRewardIndicator() { onRewardInCollection.Invoke(); }

    // ---- Events (cells are copies taken when raised) ----
    engine::Event<Slot, Slot> onItemSpawned;  // slot, sourceSlot
    engine::Event<Slot, Slot, SpawnSource> onItemSpawnedFromSpawner;
    engine::Event<Slot, Slot, bool, bool> onItemsMerged;  // src, dest, wasBubbleSpawned, wasStarSpawned
    engine::Event<Slot, Slot, Slot> onItemsSwapped;       // src, dest, slotToShiftTo
    engine::Event<Slot, ItemRemovalSource> onItemRemovedFromBoard;
    engine::Event<Slot, std::int32_t, std::int32_t, CurrencyType, std::int32_t> onItemConsumed;
    engine::Event<Slot, CurrencyType, std::int32_t> onItemSold;
    engine::Event<Slot> onItemSellUndo;
    engine::Event<Slot, CurrencyType, std::int32_t> onItemSoldUndo;
    engine::Event<Slot> onSlotDataUpdated;
    engine::Event<Slot> onSlotClicked;
    engine::Event<> onSpawningItemFromSlotFailed;
    engine::Event<> onBoardFull;
    engine::Event<> onOutOfBoardResource;
    engine::Event<> onOutOfBoardResourceDG;
    engine::Event<Slot> onSpawnerStartedRecharging;
    engine::Event<std::int32_t, float> onSpawnerRechargeUpdate;
    engine::Event<> onSpawnerRechargeSpedUp;
    engine::Event<std::int32_t, std::int32_t, std::int32_t> onChestUnlockStart;
    engine::Event<std::int32_t, float> onChestUnlockUpdate;
    engine::Event<> onChestUnlockRequested;
    engine::Event<> onChestSpedUp;
    engine::Event<Slot, ChestUnlockType> onChestUnlockFinished;
    engine::Event<Slot, std::int32_t> onItemBubbleTimerUpdate;
    engine::Event<Slot> onItemBubbleTimerElapsed;
    engine::Event<Slot, bool> onBubbleRemovedFromItem;
    engine::Event<Slot> onItemMovedToAdditionalStorage;
    engine::Event<Slot> onItemRemovedFromAdditionalStorage;
    engine::Event<const BoardRect&, bool> onBlockedAreaStateChanged;
    engine::Event<std::int32_t> onBoardResourceTimerUpdate;
    engine::Event<> onBoardResourceFullyRestored;
    engine::Event<std::int32_t> onBoardResourceRefill;
    engine::Event<> onBoardResourceInfinityOn;
    engine::Event<> onBoardResourceInfinityOff;
    engine::Event<Slot> OnItemBooosted;
    engine::Event<> onRewardInCollection;
    engine::Event<> onGameStateFullyLoaded;

    // ---- IBoardModel ----
    const std::vector<GridSlotData>& GetGrid() const override { return grid; }
    engine::Event<Slot, Slot>& ItemSpawnedEvent() override { return onItemSpawned; }
    engine::Event<Slot, Slot, SpawnSource>& ItemSpawnedFromSpawnerEvent() override {
        return onItemSpawnedFromSpawner;
    }
    engine::Event<Slot, Slot, bool, bool>& ItemsMergedEvent() override { return onItemsMerged; }
    engine::Event<Slot, ItemRemovalSource>& ItemRemovedFromBoardEvent() override {
        return onItemRemovedFromBoard;
    }
    engine::Event<Slot, std::int32_t, std::int32_t, CurrencyType, std::int32_t>& ItemConsumedEvent()
        override {
        return onItemConsumed;
    }
    engine::Event<Slot, CurrencyType, std::int32_t>& ItemSoldEvent() override { return onItemSold; }
    engine::Event<Slot, CurrencyType, std::int32_t>& ItemSoldUndoEvent() override { return onItemSoldUndo; }
    engine::Event<Slot>& SlotDataUpdatedEvent() override { return onSlotDataUpdated; }
    engine::Event<Slot, bool>& BubbleRemovedFromItemEvent() override { return onBubbleRemovedFromItem; }
    engine::Event<const BoardRect&, bool>& BlockedAreaStateChangedEvent() override {
        return onBlockedAreaStateChanged;
    }
    engine::Event<>& RewardInCollectionEvent() override { return onRewardInCollection; }
    engine::Event<>& GameStateFullyLoadedEvent() override { return onGameStateFullyLoaded; }

    // ---- Save module (the board records come with the board's persistence) ----
    void CaptureLocalState(std::string& buffer) override;
    void RecreateLocalState(std::optional<std::string_view> data) override;
    void RecreateDefaultStateLocal() override;
    void CaptureCloudState(std::string& buffer) override;
    void RecreateCloudState(std::optional<std::string_view> data) override;
    void RecreateDefaultStateCloud() override;
    std::optional<std::string> RefuseLocalRecord(std::string_view data) override;
    std::optional<std::string> RefuseCloudRecord(std::string_view data) override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    std::int64_t Now() const;
    void RequestLocalSave() const;
    void RequestCloudSave() const;
    // Sets or clears Blocked on the rectangle's cells that lie on the grid.
    void MarkBlocked(const BoardRect& rect, bool blocked, const char* operation);
    // The wallet listeners; the energy rules fill them in.
    void OnCurrencyAmountChanged(CurrencyType type, std::int64_t current, std::int64_t previous,
                                 bool animateUI);
    void OnInfinityEnergyAdded();

    GridSlotData& Cell(std::int32_t index) { return grid[static_cast<std::size_t>(index)]; }
    // The first cell holding the item id, or -1.
    std::int32_t IndexOfItem(std::int32_t entityID) const;
    bool IsRechargingForBoost(std::int32_t hoverIndex) const;
    static void DropTimer(std::unordered_map<std::int32_t, std::shared_ptr<Timer>>& timers, std::int32_t id);
    void OnCooldownEnd(std::int32_t entityID);
    void OnEnergyPeriodEnd();
    void OnInfinityEnergyEnd();
    void ExpireBubble(std::int32_t entityID);
    std::string TreeName(std::int32_t tree) const;
    float Roll100();
    void StopAllTimers();
    void ChangeEntityNodeIDInSlot(std::int32_t slotID, std::int32_t step);
    // Records.
    static PersistentGridSlotData CaptureSlot(const GridSlotData& cell, std::int32_t index, bool storageSlot);
    void CaptureGrid(std::vector<PersistentGridSlotData>& records) const;
    // Empties the cells, the blocked areas and the storage, and stops every board timer.
    void ClearBoardForRebuild();
    void RebuildBoard(const PersistentCloudData& cloud, bool hasStorage);
    // The settings' free storage places, for a cloud record that gives none; warns with `why`.
    std::int32_t StartingStorageCapacity(std::string_view why) const;
    void RebuildStorage(const std::vector<PersistentGridSlotData>& records);
    // A stored record read (an older one upgraded first) and checked as a whole.
    CheckedRecord<PersistentLocalData>::Reading ReadLocalRecord(std::string_view data);
    CheckedRecord<PersistentCloudData>::Reading ReadCloudRecord(std::string_view data);
    // Rebuilds one cell from its record and catches up the time since it was written.
    void PreapateGrid(std::int32_t id, const PersistentGridSlotData& record, std::int64_t now);

    static inline engine::Ref<GameplayController> instance_;
    static inline std::int32_t gridWidth_ = 0;
    static inline std::int32_t gridHeight_ = 0;

    engine::ListenerToken currencyListener_;
    engine::ListenerToken infinityListener_;
    std::shared_ptr<Timer> infinityTimer_;  // held only to stop it with the board
};

}  // namespace tolvanne
