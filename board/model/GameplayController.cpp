/*
 * Holds the running state of the board: it builds the grid and storage from the settings, finds
 * free cells, places and removes items, and blocks or frees rectangles of cells. Awake has to run
 * first, because it sets the static width and height from which flat cell ids are computed. A
 * change is written into the grid, then a save is requested and an event tells the listeners. The
 * static entry points go through the one registered instance and do nothing, or give an empty
 * result, while there is none.
 */
#include "board/model/GameplayController.h"

#include <algorithm>

#include "board/economy/EconomyProxy.h"
#include "board/model/BubbleConfig.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayInternalSettings.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/time/Timer.h"
#include "framework/time/UnifiedTime.h"
#include "framework/time/UnifiedTimeController.h"
#include "framework/utilities/grid/GridBFS.h"
#include "meta/ItemDiscoveryProxy.h"

namespace tolvanne {

namespace {
// An unknown id and an empty timer pointer both give 0, so a caller cannot tell "no timer" from
// "time is up".
float RemainingOf(const std::unordered_map<std::int32_t, std::shared_ptr<Timer>>& timers, std::int32_t id) {
    const auto found = timers.find(id);
    return found == timers.end() || !found->second ? 0.f : found->second->RemainingTime();
}
}  // namespace

// The fallback vector is static so that the returned reference stays valid when there is no board.
std::vector<GridSlotData>& GameplayController::Grid() {
    static std::vector<GridSlotData> none;
    GameplayController* board = instance_.get();
    return board ? board->grid : none;
}

// Replaces an older board, then sizes everything from the settings. Without settings the grid and
// the storage are empty.
void GameplayController::Awake() {
    GameplayController* earlier = instance_.get();
    if (earlier && earlier != this) engine::Object::Destroy(earlier->gameObject());
    instance_.reset(this);

    gridWidth_ = settings ? settings->gridWidth : 0;
    gridHeight_ = settings ? settings->gridHeight : 0;
    // Each side is tested for its sign because two negative sides have a positive product: -3 by
    // -4 gives 12 and would pass the cell limit. The limit comes from GridBFS, which
    // GetNearestEmptySlot runs over this grid.
    if (gridWidth_ < 0 || gridHeight_ < 0 || gridWidth_ * gridHeight_ > GridBFS::kMaxCells) {
        engine::Debug::LogError("[Gameplay] A board of " + std::to_string(gridWidth_) + " x " +
                                std::to_string(gridHeight_) +
                                " cells is not supported; the board stays empty");
        // With both sides at 0, IsOnGrid refuses every coordinate, which matches the empty grid.
        gridWidth_ = gridHeight_ = 0;
    }
    grid.clear();
    grid.reserve(static_cast<std::size_t>(gridWidth_ * gridHeight_));
    // Cells are laid out row by row, so a cell's position matches GetFlatID. At width 7, index 16
    // becomes x 2, y 2, and 2 + 2 * 7 gives 16 again. At width 0 the loop body never runs, so
    // nothing is divided by zero.
    for (std::int32_t i = 0; i < gridWidth_ * gridHeight_; ++i)
        grid.emplace_back(i % gridWidth_, i / gridWidth_, SlotState::Unlocked, false, Entity{});

    // A negative capacity is raised to 0, since the cast to size_t would turn it into a huge
    // count.
    const std::int32_t storage = settings ? std::max(0, settings->totalAdditionalStorageCapacity) : 0;
    additionalStorage.assign(static_cast<std::size_t>(storage), GridSlotData{});
    additionalStorageAvailableCapacity = settings ? settings->initialAdditonalStorageCapacity : 0;

    if (economyProxy) {
        // The callbacks capture this, so the tokens are kept for OnDestroy to unjoin them before
        // the object goes.
        currencyListener_ = economyProxy->AddOnCurrencyAmountChangedListener(
            [this](CurrencyType type, std::int64_t current, std::int64_t previous, bool animate) {
                OnCurrencyAmountChanged(type, current, previous, animate);
            });
        infinityListener_ = economyProxy->AddOnInfinityEnergyAdd([this] { OnInfinityEnergyAdded(); });
    }
}

void GameplayController::OnDestroy() {
    // The proxy may be gone with its object: the wallet's events are static.
    EconomyController::onCurrencyAmountChanged().Remove(currencyListener_);
    EconomyController::onInfinityEnergyAdd().Remove(infinityListener_);
    StopAllTimers();
}

// Only the currency type is looked at; the amounts are ignored, so a rise and a fall are not told
// apart here.
void GameplayController::OnCurrencyAmountChanged(CurrencyType type, std::int64_t, std::int64_t, bool) {
    if (type == CurrencyType::Energy) OnEnergyBought();
}

void GameplayController::OnInfinityEnergyAdded() {
    StartInfinityEnergyTimer();
}

// The elapsed time is logged from pauseTime: paused at 1000 and resumed at 1090 logs 90. If no
// pause came first, pauseTime is still 0 and the whole timestamp is logged.
void GameplayController::OnApplicationPause(bool paused) {
    const std::int64_t now = Now();
    if (paused) {
        pauseTime = now;
        engine::Debug::Log("Game paused at " + std::to_string(now));
    } else {
        engine::Debug::Log("Game unpaused at " + std::to_string(now) + ", elapsed time " +
                           std::to_string(now - pauseTime));
    }
}

std::int64_t GameplayController::Now() const {
    return time ? time->GetCurrentTimestamp() : UnifiedTimeController::GetCurrentTimestamp();
}

void GameplayController::RequestLocalSave() const {
    if (saveLoader) saveLoader->RequestLocalSave();
}

void GameplayController::RequestCloudSave() const {
    if (saveLoader) saveLoader->RequestCloudSave();
}

// ---- Queries -----------------------------------------------------------------------------

bool GameplayController::IsValidItemDefinition(std::int32_t tree, std::int32_t level) const {
    // The negative checks come before the casts to size_t. The upper bound is exclusive: a tree of
    // length 5 accepts levels 0 to 4.
    if (!configurableSettings || tree < 0 || level < 0) return false;
    const auto& trees = configurableSettings->itemTrees;
    return tree < static_cast<std::int32_t>(trees.size()) &&
           level < trees[static_cast<std::size_t>(tree)].Length();
}

std::int32_t GameplayController::GetEmptySlotCount() const {
    std::int32_t count = 0;
    for (const GridSlotData& cell : grid)
        if (cell.IsEmpty() && !cell.Blocked) ++count;
    return count;
}

// On success the caller gets a copy of the cell, so writing to it does not change the grid. On
// failure the argument is left untouched.
bool GameplayController::GetNearestEmptySlot(std::int32_t x, std::int32_t y, GridSlotData& cell) const {
    if (!IsOnGrid(x, y)) return false;
    // A free starting cell is its own nearest cell, so no search is needed.
    if (CheckSlotEmpty(x, y)) {
        cell = grid[static_cast<std::size_t>(GetFlatID(x, y))];
        return true;
    }
    Vector2i found;
    if (!GridBFS::BFS(
            x, y, gridWidth_, gridHeight_, [this](int cx, int cy) { return CheckSlotEmpty(cx, cy); }, found))
        return false;
    cell = grid[static_cast<std::size_t>(GetFlatID(found.x, found.y))];
    return true;
}

// The timer is found by item id, not by cell, so the slot passed in must carry the item's current
// id.
float GameplayController::GetChestUnlockRemainingTime(Slot slot) const {
    return RemainingOf(unlockingChestsTimers, slot.Entity.ID);
}

float GameplayController::GetSpawnerRechargeRemainingTime(Slot slot) const {
    return RemainingOf(rechargingSpawnersTimers, slot.Entity.ID);
}

// Any type other than Chest reads the spawner count.
bool GameplayController::GetFreeTokenAvailable(TokenType tokenType) const {
    return tokenType == TokenType::Chest ? freeChestSpeedUpTokenCount > 0
                                         : freeSpawnerRechargeSpeedUpTokenCount > 0;
}

// ---- Placing and removing ------------------------------------------------------------------

void GameplayController::SpawnItem(std::int32_t treeID, std::int32_t nodeID, bool isInBubble,
                                   std::int32_t targetSlotX, std::int32_t targetSlotY, bool forceUndiscovered,
                                   std::int32_t sourceSlotX, std::int32_t sourceSlotY) {
    // Nothing is checked here: the target must be on the grid and the tree and level must exist. A
    // bad x can land on another cell: at width 7, (7, 0) gives id 7, which is (0, 1).
    GridSlotData& target = grid[static_cast<std::size_t>(GetFlatID(targetSlotX, targetSlotY))];
    target.Entity = Entity::FromTemplate(configurableSettings->GetEntity(treeID, nodeID));
    target.Entity.Initialized = true;
    target.Entity.IsInBubble = isInBubble;
    // The bubble's countdown belongs to the bubble rules; the item carries when it appeared.
    if (isInBubble) {
        // The timestamp is set even without a bubbleConfig, while the timer needs one for its
        // duration.
        target.Entity.BubbleTimestamp = Now();
        if (bubbleConfig)
            StartBubbleTimer(GetFlatID(targetSlotX, targetSlotY), target.Entity.ID,
                             static_cast<float>(bubbleConfig->BubbleTimerInSeconds()));
    }
    // forceUndiscovered skips both the discovery record and the collection event.
    if (!forceUndiscovered) {
        if (itemDiscoveryProxy) itemDiscoveryProxy->SetRewardAvailable(treeID, nodeID);
        onRewardInCollection.Invoke();
    }
    RequestLocalSave();
    const GridSlotData spawned = target;
    // The (-1, -1) marker gives a negative id, -8 at width 7, and listeners then receive a default
    // cell as the source.
    const std::int32_t source = sourceSlotX + sourceSlotY * gridWidth_;
    const GridSlotData sourceCell =
        source < 0 ? GridSlotData{} : grid[static_cast<std::size_t>(GetFlatID(sourceSlotX, sourceSlotY))];
    onItemSpawned.Invoke(spawned, sourceCell);
}

void GameplayController::RemoveItemFromBoard(std::int32_t index, ItemRemovalSource source) {
    GridSlotData& cell = grid[static_cast<std::size_t>(index)];
    // An unlocking chest gone for good frees the one unlock slot; a stored one keeps its id and timer.
    if (source != ItemRemovalSource::Storage) DropTimer(unlockingChestsTimers, cell.Entity.ID);
    // The timer lookup above needs the id, so it has to come before the entity is reset.
    cell.Entity.RemoveEntityID();
    cell.Entity = Entity{};
    // Blocked is left alone, because it follows the blocked areas and not the item.
    cell.ReservedForTask = false;
    cell.SlotState = SlotState::Unlocked;
    // Listeners receive the cell already emptied, so they cannot read the removed item from it.
    const GridSlotData cleared = cell;
    onItemRemovedFromBoard.Invoke(cleared, source);
    RequestLocalSave();
}

void GameplayController::StaticRemoveItemFromBoard(std::int32_t index, ItemRemovalSource source) {
    if (GameplayController* board = instance_.get()) board->RemoveItemFromBoard(index, source);
}

// ---- Blocked areas -----------------------------------------------------------------------

void GameplayController::MarkBlocked(const BoardRect& rect, bool blocked, const char* operation) {
    // 64-bit bounds: a stored rectangle may hold any numbers.
    const std::int64_t x0 = rect.x, y0 = rect.y;
    const std::int64_t x1 = x0 + rect.width, y1 = y0 + rect.height;
    // A rectangle without area changes no cells and gives no warning.
    if (x1 <= x0 || y1 <= y0) return;
    // The far edges are exclusive. On a board 7 wide, x 5 with width 4 ends at 9 and is cut to 7,
    // so columns 5 and 6 change. A rectangle wholly outside leaves an empty range, and the loops
    // do nothing.
    const std::int64_t cx0 = std::max<std::int64_t>(x0, 0), cx1 = std::min<std::int64_t>(x1, gridWidth_);
    const std::int64_t cy0 = std::max<std::int64_t>(y0, 0), cy1 = std::min<std::int64_t>(y1, gridHeight_);
    for (std::int64_t y = cy0; y < cy1; ++y)
        for (std::int64_t x = cx0; x < cx1; ++x)
            grid[static_cast<std::size_t>(x + y * gridWidth_)].Blocked = blocked;
    if (x0 < 0 || y0 < 0 || x1 > gridWidth_ || y1 > gridHeight_)
        engine::Debug::LogWarning(std::string("[Gameplay] ") + operation + ": the blocked area " +
                                  rect.ToString() + " reaches past the " + std::to_string(gridWidth_) +
                                  " x " + std::to_string(gridHeight_) +
                                  " board; only its cells on the board change");
}

void GameplayController::AddBlockedArea(const BoardRect& rect) {
    MarkBlocked(rect, true, "AddBlockedArea");
    blockedAreas.push_back(rect);
    RequestCloudSave();
    onBlockedAreaStateChanged.Invoke(rect, true);
}

// Blocked is a plain flag, not a count, so cells shared with another listed area are freed as
// well.
void GameplayController::RemoveBlockedArea(const BoardRect& rect) {
    MarkBlocked(rect, false, "RemoveBlockedArea");
    if (analyticsConfig && analyticsConfig->Data().cells_unlocked)
        DTDSendAnalytics::SendAnalytics(EventTable::cells_unlocked, {{"area", rect.ToString()}});
    // Only the first equal rectangle is erased. If none is listed, the cells are still freed, and
    // the save and the event still follow.
    const auto found = std::find(blockedAreas.begin(), blockedAreas.end(), rect);
    if (found != blockedAreas.end()) blockedAreas.erase(found);
    RequestCloudSave();
    onBlockedAreaStateChanged.Invoke(rect, false);
}

void GameplayController::RemoveNextBlockedArea() {
    if (blockedAreas.empty()) return;
    // A copy is needed: RemoveBlockedArea erases the list entry and then still passes its rect to
    // the event, so a reference to the front would no longer be valid.
    const BoardRect next = blockedAreas.front();
    RemoveBlockedArea(next);
}

// ---- Listeners ---------------------------------------------------------------------------

engine::ListenerToken GameplayController::AddOnItemsMergedListener(
    std::function<void(Slot, Slot, bool, bool)> listener) {
    // Without a board the listener is dropped, not kept for later, so join after Awake. The event
    // belongs to this instance, and a board that replaces it starts without these listeners.
    GameplayController* board = instance_.get();
    return board ? board->onItemsMerged.Add(std::move(listener)) : engine::ListenerToken{};
}

void GameplayController::RemoveOnItemsMergedListener(engine::ListenerToken token) {
    if (GameplayController* board = instance_.get()) board->onItemsMerged.Remove(token);
}

engine::ListenerToken GameplayController::AddOnBoardStateChangedListener(
    std::function<void(const BoardRect&, bool)> listener) {
    // The event joined here is the blocked-area one: its flag is true when an area is added and
    // false when it is removed.
    GameplayController* board = instance_.get();
    return board ? board->onBlockedAreaStateChanged.Add(std::move(listener)) : engine::ListenerToken{};
}

void GameplayController::RemoveOnBoardStateChangedListener(engine::ListenerToken token) {
    if (GameplayController* board = instance_.get()) board->onBlockedAreaStateChanged.Remove(token);
}

}  // namespace tolvanne
