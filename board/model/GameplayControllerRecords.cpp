// The board's local and cloud records, the rebuild of the board from them with the offline
// catch-ups, and the new player's board.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "board/model/BubbleConfig.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/model/GameplayInternalSettings.h"
#include "board/upgrades/SaveLoadCompatibilityUtility.h"
#include "engine/diag/Debug.h"
#include "engine/io/JsonRecord.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/save/SaveRecordCheck.h"
#include "meta/ItemDiscoveryProxy.h"

namespace tolvanne {

namespace {

constexpr const char* kTag = "[GameplayController] ";

// Reads a stored board record; one written by an older release is upgraded as text first and read
// again.
template <class Record, class Upgrade>
engine::json::ReadResult<Record> ReadUpgraded(std::string_view data, std::int32_t current, Upgrade upgrade) {
    // The first read serves to learn the version. A failed read and a record at or above the
    // current version are returned as they are; an older one has its text rewritten in place by
    // the upgrade and is parsed afresh, so the caller's result reflects the upgraded text alone.
    auto read = engine::json::FromJson<Record>(data);
    if (!read || read.value.version >= current) return read;
    std::string text(data);
    upgrade(read.value.version, text);
    return engine::json::FromJson<Record>(text);
}

// No record, an empty text and pure whitespace all count as blank, since all_of is true for an
// empty range. The cast to unsigned char is required because isspace is undefined for negative
// char values.
bool IsBlank(const std::optional<std::string_view>& text) {
    return !text || std::all_of(text->begin(), text->end(),
                                [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

// A stored number as a cell count; what no cell count can be becomes 0 or the nearest bound.
std::int32_t CellCount(float value) {
    if (!std::isfinite(value)) return 0;
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    const double rounded = std::round(static_cast<double>(value));
    // The bounds are doubles because a double holds every 32-bit integer exactly. As a float the
    // upper bound would round up to 2147483648, and casting that back would overflow. With doubles
    // a stored 1e20 ends as 2147483647.
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(rounded, lo, hi));
}

// Seconds from `then` to `now`; a stored stamp may hold any number, so the difference is kept within
// a range the catch-ups can add and subtract without overflowing.
std::int64_t Elapsed(std::int64_t now, std::int64_t then) {
    constexpr std::int64_t kLimit = std::int64_t{1} << 53;
    std::int64_t out = 0;
    // The subtraction overflows upwards when `then` is negative and downwards otherwise, so the
    // sign of `then` tells which limit applies. A stamp in the future gives a negative result,
    // which callers have to expect.
    if (__builtin_sub_overflow(now, then, &out)) return then < 0 ? kLimit : -kLimit;
    return std::clamp(out, -kLimit, kLimit);
}

// When an unlock that began at `start` and lasts `duration` seconds ends.
std::int64_t UnlockEnd(std::int64_t start, std::int32_t duration) {
    std::int64_t out = 0;
    // On overflow the end sticks to the far bound in the direction of the duration, so comparing
    // it with the current time still gives the right answer.
    if (__builtin_add_overflow(start, static_cast<std::int64_t>(duration), &out))
        return duration < 0 ? std::numeric_limits<std::int64_t>::min()
                            : std::numeric_limits<std::int64_t>::max();
    return out;
}

// Turns a stored number back into a slot state without casting it blindly: a value that is neither
// Immovable nor Hidden reads as Unlocked, so an unknown number cannot produce an invalid enum
// value.
SlotState StoredSlotState(std::int32_t value) {
    switch (value) {
        case static_cast<std::int32_t>(SlotState::Immovable):
            return SlotState::Immovable;
        case static_cast<std::int32_t>(SlotState::Hidden):
            return SlotState::Hidden;
        default:
            return SlotState::Unlocked;
    }
}

}  // namespace

// ---- Capture -------------------------------------------------------------------------------

PersistentGridSlotData GameplayController::CaptureSlot(const GridSlotData& cell, std::int32_t index,
                                                       bool storageSlot) {
    PersistentGridSlotData record;
    const Entity& item = cell.Entity;
    record.gridSlotID = index;
    // Empty cells are marked differently in the two places. A board cell stores tree -1, which
    // PreapateGrid skips; a storage slot keeps its raw ids, and RebuildStorage recognises an empty
    // one by 0:0 together with initialized being false. Changing either mark means changing its
    // reader too.
    record.treeID = !storageSlot && cell.IsEmpty() ? -1 : item.TreeID;
    record.nodeID = item.NodeID;
    record.initialized = item.Initialized;
    record.isInBubble = item.IsInBubble;
    record.BubbleTimestamp = item.BubbleTimestamp;
    record.limitedSpawnUses = item.LimitedSpawnUses;
    record.slotState = static_cast<std::int32_t>(cell.SlotState);
    record.availableItemsToSpawn = item.AvailableItemsToSpawn;
    record.lastCooldownTimestamp = item.CooldownStartTimestamp;
    // Recharging and task reservation are board states, so storage records carry false for both,
    // and RebuildStorage does not read them.
    record.isRecharging = !storageSlot && item.IsRecharging;
    record.lastRechargeTimestamp = item.RecharcheStartTimestamp;
    record.isUnlocking = item.IsUnlocking;
    record.isLocked = item.IsLocked;
    record.unlockStartTimestamp = item.UnlockstartTimestamp;
    record.reservedForTask = !storageSlot && cell.ReservedForTask;
    return record;
}

// Writes one record per cell, empty cells included, with the flat index as gridSlotID.
// RebuildBoard finds the cell by that id and not by the record's position in the list.
void GameplayController::CaptureGrid(std::vector<PersistentGridSlotData>& records) const {
    records.resize(grid.size());
    for (std::size_t i = 0; i < grid.size(); ++i)
        records[i] = CaptureSlot(grid[i], static_cast<std::int32_t>(i), false);
}

// Fills the kept record from the live fields and appends its JSON to the buffer, leaving what the
// buffer already holds in place.
void GameplayController::CaptureLocalState(std::string& buffer) {
    persistentLocalData.version = currentSaveVersion;
    persistentLocalData.lastEnergyRefillTimestamp = 0;
    // Stored as the start of the current energy period, not as time left, so that loading can work
    // out how much time passed while the game was closed.
    persistentLocalData.lastEnergyTimerStartTimestamp = energyRechargeCounterStartTimestamp;
    persistentLocalData.totalSpawnCount = totalSpawnCount;
    persistentLocalData.freeSpawnerSpeedUpTokenCount = freeSpawnerRechargeSpeedUpTokenCount;
    persistentLocalData.freeChestSpeedUpTokenCount = freeChestSpeedUpTokenCount;
    // RebuildBoard compares this stamp with the cloud record's to decide which copy of the cells
    // to use, so it has to be taken at each capture.
    persistentLocalData.lastSave = Now();
    CaptureGrid(persistentLocalData.gridSlotDatas);
    engine::json::AppendJson(buffer, persistentLocalData);
}

void GameplayController::CaptureCloudState(std::string& buffer) {
    persistentCloudData.version = currentCloudSaveVersion;
    // The record object is reused between captures, so the list is emptied first; otherwise the
    // areas would pile up with each save.
    persistentCloudData.blockedAreas.clear();
    // Rectangles are stored as floats, and CellCount rounds them back to whole cells on load.
    for (const BoardRect& area : blockedAreas)
        persistentCloudData.blockedAreas.push_back({static_cast<float>(area.x), static_cast<float>(area.y),
                                                    static_cast<float>(area.width),
                                                    static_cast<float>(area.height)});
    persistentCloudData.lastSave = Now();
    CaptureGrid(persistentCloudData.gridSlotDatas);
    // All storage slots are written, empty ones too. Gaps do not survive a load, because
    // RebuildStorage packs the items towards the first slot.
    persistentCloudData.additionalStorage.resize(additionalStorage.size());
    for (std::size_t i = 0; i < additionalStorage.size(); ++i)
        persistentCloudData.additionalStorage[i] =
            CaptureSlot(additionalStorage[i], static_cast<std::int32_t>(i), true);
    persistentCloudData.additionalStorageAvailableCapacity = additionalStorageAvailableCapacity;
    engine::json::AppendJson(buffer, persistentCloudData);
}

// ---- Recreate ------------------------------------------------------------------------------

CheckedRecord<PersistentLocalData>::Reading GameplayController::ReadLocalRecord(std::string_view data) {
    CheckedRecord<PersistentLocalData>::Reading out;
    out.read =
        ReadUpgraded<PersistentLocalData>(data, currentSaveVersion, [this](int from, std::string& text) {
            SaveLoadCompatibilityUtility::SaveUpgradeLocal<GameplayController>(from, currentSaveVersion,
                                                                               text);
        });
    // A wrong shape is the first reason for refusal. The counters are checked after it, and the
    // loop keeps the first refusal found, so the message names one field even if several are
    // negative.
    out.refusal = SaveRecordCheck::Shape(out.read.report);
    const PersistentLocalData& r = out.read.value;
    for (const auto& [field, value] :
         {std::pair<const char*, std::int64_t>{"totalSpawnCount", r.totalSpawnCount},
          {"freeSpawnerSpeedUpTokenCount", r.freeSpawnerSpeedUpTokenCount},
          {"freeChestSpeedUpTokenCount", r.freeChestSpeedUpTokenCount}})
        if (!out.refusal) out.refusal = SaveRecordCheck::NotNegative(field, value);
    return out;
}

CheckedRecord<PersistentCloudData>::Reading GameplayController::ReadCloudRecord(std::string_view data) {
    CheckedRecord<PersistentCloudData>::Reading out;
    out.read =
        ReadUpgraded<PersistentCloudData>(data, currentCloudSaveVersion, [this](int from, std::string& text) {
            SaveLoadCompatibilityUtility::SaveUpgradeCloud<GameplayController>(from, currentCloudSaveVersion,
                                                                               text);
        });
    out.refusal = SaveRecordCheck::Shape(out.read.report);
    const PersistentCloudData& r = out.read.value;
    // The capacity is tested when the shape was accepted, so an earlier reason is not overwritten
    // by this one.
    if (!out.refusal)
        out.refusal = SaveRecordCheck::NotNegative("additionalStorageAvailableCapacity",
                                                   r.additionalStorageAvailableCapacity);
    return out;
}

// A blank text is not a refusal, because RecreateLocalState treats it as having no record. Other
// text goes through the same ReadLocalRecord that loading uses, so both judge a record by the same
// rules.
std::optional<std::string> GameplayController::RefuseLocalRecord(std::string_view data) {
    if (SaveRecordCheck::Blank(data)) return std::nullopt;
    return checkedLocal_.Check(data, [this](std::string_view text) { return ReadLocalRecord(text); });
}

// Cloud counterpart of RefuseLocalRecord. Blank text passes here because RecreateCloudState
// answers it with the starting board.
std::optional<std::string> GameplayController::RefuseCloudRecord(std::string_view data) {
    if (SaveRecordCheck::Blank(data)) return std::nullopt;
    return checkedCloud_.Check(data, [this](std::string_view text) { return ReadCloudRecord(text); });
}

// Has to run before RecreateCloudState: the cells, the localRecordRead flag and timestampDelta set
// here are used while the board is rebuilt there. Nothing is placed on the board yet.
void GameplayController::RecreateLocalState(std::optional<std::string_view> data) {
    if (IsBlank(data)) return;
    auto reading = checkedLocal_.Take(*data, [this](std::string_view text) { return ReadLocalRecord(text); });
    // A refused record leaves the counters, the kept record and localRecordRead as they were.
    if (reading.refusal) {
        engine::Debug::LogError(std::string(kTag) + "The local board record does not read (" +
                                *reading.refusal + "); the board is rebuilt from the cloud record");
        return;
    }
    auto& read = reading.read;
    const PersistentLocalData& record = read.value;
    totalSpawnCount = record.totalSpawnCount;
    freeSpawnerRechargeSpeedUpTokenCount = record.freeSpawnerSpeedUpTokenCount;
    freeChestSpeedUpTokenCount = record.freeChestSpeedUpTokenCount;
    energyRechargeCounterStartTimestamp = record.lastEnergyTimerStartTimestamp;
    // `record` refers to the value moved here, so the fields it supplies must be copied out above
    // this line.
    persistentLocalData = std::move(read.value);
    localRecordRead = true;
    // Measures the time since the stored energy period began. RebuildBoard spends it later, once
    // the cells are in place.
    timestampDelta = Elapsed(Now(), energyRechargeCounterStartTimestamp);
}

// Nothing to do here: the starting values, including the free tokens and the local lastSave, are
// set by RecreateDefaultStateCloud.
void GameplayController::RecreateDefaultStateLocal() {}

// Chooses how the board comes into being: a blank record gives the starting board, a readable one
// is rebuilt, and a refused one falls back to the local cells if a local record was read, or to
// the starting board if not.
void GameplayController::RecreateCloudState(std::optional<std::string_view> data) {
    if (IsBlank(data)) {
        RecreateDefaultStateCloud();
        return;
    }
    auto reading = checkedCloud_.Take(*data, [this](std::string_view text) { return ReadCloudRecord(text); });
    auto& read = reading.read;
    if (reading.refusal) {
        const std::string why = *reading.refusal;
        // A new board would overwrite the player's board at the next save.
        if (localRecordRead) {
            engine::Debug::LogError(std::string(kTag) + "The cloud board record does not read (" + why +
                                    "); the cells come from the local record, without blocked areas and "
                                    "stored items");
            // An otherwise empty cloud record sends the local cells through the normal rebuild.
            // Its default lastSave must not be later than the local one, or RebuildBoard would
            // take the cells from this empty record.
            PersistentCloudData none;
            none.additionalStorageAvailableCapacity =
                StartingStorageCapacity("The cloud board record does not read");
            RebuildBoard(none, false);
        } else {
            engine::Debug::LogError(std::string(kTag) + "The cloud board record does not read (" + why +
                                    ") and there is no local record; the starting board is built");
            RecreateDefaultStateCloud();
        }
        return;
    }
    // Asks whether the text held the field at all, which the value alone cannot tell. A stored
    // capacity of 0 stays 0, while a missing one is replaced by the starting capacity.
    const auto holds = [&read](const char* field) { return read.has(field); };
    if (!holds("additionalStorageAvailableCapacity"))
        read.value.additionalStorageAvailableCapacity =
            StartingStorageCapacity("The cloud board record holds no free storage places");
    RebuildBoard(read.value, holds("additionalStorage"));
}

// Empties cells, blocked areas and storage so that a rebuild can start from nothing. Timers are
// stopped first, because their callbacks look up items on the board that is being cleared.
void GameplayController::ClearBoardForRebuild() {
    StopAllTimers();
    for (GridSlotData& cell : grid) {
        // The id has to be given up while the entity still holds it; assigning an empty entity
        // first would lose it.
        cell.Entity.RemoveEntityID();
        cell.Entity = Entity{};
        cell.Blocked = false;
        cell.TutorialBlocked = false;
        cell.ReservedForTask = false;
        cell.SlotState = SlotState::Unlocked;
    }
    blockedAreas.clear();
    for (std::size_t i = 0; i < additionalStorage.size(); ++i) {
        additionalStorage[i].Entity.RemoveEntityID();
        additionalStorage[i] =
            GridSlotData(static_cast<std::int32_t>(i), 0, SlotState::Unlocked, false, Entity{});
    }
    // RebuildStorage uses this count as the next free slot, so it must be zero before records are
    // read.
    itemsInAdditionalStorage = 0;
}

// Rebuilds cells, blocked areas, storage and finally energy, in that order. Blocked areas and
// storage come from the cloud record, while the cells come from whichever record is newer.
void GameplayController::RebuildBoard(const PersistentCloudData& cloud, bool hasStorage) {
    // Saving stays paused until everything is back, because a save taken midway would store a
    // half-built board over the complete one. The steps below do request saves, for instance when
    // a chest's unlock resumes.
    if (saveLoader) saveLoader->PauseSaving = true;
    // A second rebuild in one run starts from an empty board, never on top of the first.
    ClearBoardForRebuild();
    persistentCloudData = cloud;

    // The cloud cells win just when they are strictly newer. With local 100 and cloud 101 the
    // cloud cells are used; with both at 100 the local ones are.
    const bool cloudCells = persistentLocalData.lastSave < cloud.lastSave;
    const std::vector<PersistentGridSlotData>& cells =
        cloudCells ? cloud.gridSlotDatas : persistentLocalData.gridSlotDatas;
    std::vector<bool> rebuilt(grid.size(), false);
    for (const PersistentGridSlotData& record : cells) {
        if (record.gridSlotID < 0 || record.gridSlotID >= static_cast<std::int32_t>(grid.size())) {
            engine::Debug::LogError(std::string(kTag) + "A cell record names cell " +
                                    std::to_string(record.gridSlotID) + ", which the " +
                                    std::to_string(grid.size()) + "-cell board lacks; it is skipped");
            continue;
        }
        // The first record of a cell stands: a second one would replace an item whose id and
        // timers are already live.
        if (rebuilt[static_cast<std::size_t>(record.gridSlotID)]) {
            engine::Debug::LogWarning(std::string(kTag) + "A cell record names cell " +
                                      std::to_string(record.gridSlotID) +
                                      " a second time; the first record stands and this one is skipped");
            continue;
        }
        // Marked before the record is applied, so a first record that leaves its cell empty, such
        // as an expired bubble, still claims the cell and a later duplicate is skipped.
        rebuilt[static_cast<std::size_t>(record.gridSlotID)] = true;
        PreapateGrid(record.gridSlotID, record, Now());
    }

    for (const PersistentRect& area : cloud.blockedAreas)
        AddBlockedArea({CellCount(area.x), CellCount(area.y), CellCount(area.width), CellCount(area.height)});

    // Without the field the storage stays as ClearBoardForRebuild left it, with empty slots.
    if (!hasStorage) {
        engine::Debug::Log("[GameplayController] Additional storage cloud data is null. Default data is set");
    } else {
        RebuildStorage(cloud.additionalStorage);
    }
    additionalStorageAvailableCapacity = cloud.additionalStorageAvailableCapacity;

    CalculateOfflineEnergyRecharge(static_cast<std::int32_t>(timestampDelta));
    if (saveLoader) saveLoader->PauseSaving = false;
    // Raised after saving is allowed again, so listeners see a complete board and may request a
    // save.
    onGameStateFullyLoaded.Invoke();
}

void GameplayController::RebuildStorage(const std::vector<PersistentGridSlotData>& records) {
    for (std::size_t i = 0; i < records.size(); ++i) {
        const PersistentGridSlotData& record = records[i];
        // Empty slots are passed over without a log line, because CaptureCloudState writes them as
        // a matter of course.
        if (record.treeID == 0 && record.nodeID == 0 && !record.initialized) continue;
        // Tested against the record's position. The slot written below is never beyond that
        // position, because at most one slot is filled per record, so this check covers the write
        // as well.
        if (i >= additionalStorage.size()) {
            engine::Debug::LogError(std::string(kTag) + "A storage record names slot " + std::to_string(i) +
                                    ", which the " + std::to_string(additionalStorage.size()) +
                                    "-slot storage lacks; it is skipped");
            continue;
        }
        if (!IsValidItemDefinition(record.treeID, record.nodeID)) {
            engine::Debug::LogError(std::string(kTag) + "The storage record of slot " + std::to_string(i) +
                                    " names the item " + std::to_string(record.treeID) + ":" +
                                    std::to_string(record.nodeID) +
                                    ", which the settings lack; it is skipped");
            continue;
        }
        // Stored items fill the slots from the first without gaps.
        const std::int32_t slotIndex = itemsInAdditionalStorage;
        GridSlotData& slot = additionalStorage[static_cast<std::size_t>(slotIndex)];
        slot = GridSlotData(slotIndex, 0, SlotState::Unlocked, false, Entity{});
        Entity& item = slot.Entity;
        item.TreeID = record.treeID;
        item.NodeID = record.nodeID;
        item.Initialized = record.initialized;
        item.LimitedSpawnUses = record.limitedSpawnUses;
        item.AvailableItemsToSpawn = record.availableItemsToSpawn;
        item.IsLocked = record.isLocked;
        item.IsUnlocking = record.isUnlocking;
        item.CooldownStartTimestamp = record.lastCooldownTimestamp;
        item.RecharcheStartTimestamp = record.lastRechargeTimestamp;
        item.UnlockstartTimestamp = record.unlockStartTimestamp;
        // The id has to exist before StartUnlockChestTimer, which keys the timer by it.
        item.GenerateID();
        ++itemsInAdditionalStorage;
        if (!item.IsUnlocking) continue;
        const std::int64_t now = Now();
        // The unlock time is not stored, so it is read from the current settings. With a start of
        // 1000 and 600 seconds to unlock, a load at 1200 starts a timer of 400 seconds, and a load
        // at 1600 or later opens the chest at once.
        const std::int64_t end = UnlockEnd(
            item.UnlockstartTimestamp, configurableSettings->GetEntity(item.TreeID, item.NodeID).UnlockTime);
        if (now < end) {
            StartUnlockChestTimer(item.ID, static_cast<float>(end - now));
            RequestLocalSave();
        } else {
            item.IsLocked = false;
            item.IsUnlocking = false;
        }
        const GridSlotData copy = slot;
        onSlotDataUpdated.Invoke(copy);
    }
}

// Restores one cell from its record: tree -1 stays empty, a bubble returns if it has time left, an
// item reserved for a task is dropped, and other items return with their slot state. Spawner and
// chest time is caught up afterwards. The cell is expected to be empty already.
void GameplayController::PreapateGrid(std::int32_t id, const PersistentGridSlotData& record,
                                      std::int64_t now) {
    if (record.treeID == -1) return;
    if (!IsValidItemDefinition(record.treeID, record.nodeID)) {
        engine::Debug::LogError(std::string(kTag) + "The record of cell " + std::to_string(id) +
                                " names the item " + std::to_string(record.treeID) + ":" +
                                std::to_string(record.nodeID) +
                                ", which the settings lack; the cell stays empty");
        return;
    }
    GridSlotData& cell = Cell(id);
    // Lays the stored progress over an entity made from the settings. Costs, durations and limits
    // therefore follow the current settings, while charges, locks and stamps follow the record.
    const auto fromRecord = [&](Entity& item) {
        item.Initialized = record.initialized;
        item.LimitedSpawnUses = record.limitedSpawnUses;
        item.AvailableItemsToSpawn = record.availableItemsToSpawn;
        item.IsLocked = record.isLocked;
        item.IsUnlocking = record.isUnlocking;
        item.CooldownStartTimestamp = record.lastCooldownTimestamp;
        item.RecharcheStartTimestamp = record.lastRechargeTimestamp;
        item.UnlockstartTimestamp = record.unlockStartTimestamp;
    };
    if (record.isInBubble) {
        // Without a bubble config the lifetime is 0, so a bubble whose stamp is not in the future
        // counts as expired and its cell stays empty.
        const std::int64_t lifetime = bubbleConfig ? bubbleConfig->BubbleTimerInSeconds() : 0;
        const std::int64_t age = Elapsed(now, record.BubbleTimestamp);
        // A bubble that ran out while the game was closed leaves nothing behind.
        if (age >= lifetime) return;
        cell.Entity = Entity::FromTemplate(configurableSettings->GetEntity(record.treeID, record.nodeID));
        fromRecord(cell.Entity);
        cell.Entity.BubbleTimestamp = record.BubbleTimestamp;
        cell.Entity.IsInBubble = true;
        // Elapsed serves here as a subtraction that cannot overflow. With a lifetime of 60, a
        // bubble stamped 1000 and loaded at 1045 has an age of 45 and gets a timer of 15 seconds.
        StartBubbleTimer(id, cell.Entity.ID, static_cast<float>(Elapsed(lifetime, age)));
        const GridSlotData copy = cell;
        onItemSpawned.Invoke(copy, GridSlotData{});
    } else if (record.reservedForTask) {
        // The item belonged to an order that was being collected.
        return;
    } else {
        cell.Entity = Entity::FromTemplate(configurableSettings->GetEntity(record.treeID, record.nodeID));
        fromRecord(cell.Entity);
        cell.Entity.IsRecharging = record.isRecharging;
        cell.SlotState = StoredSlotState(record.slotState);
        const GridSlotData copy = cell;
        onItemSpawned.Invoke(copy, GridSlotData{});
    }

    const Entity& item = cell.Entity;
    if (item.IsSpawner)
        CalculateOfflineCooldownRecharge(
            id, static_cast<std::int32_t>(Elapsed(now, item.CooldownStartTimestamp)));
    // Handled apart from the single-charge cooldown above: a recharge whose time has run out is
    // cleared, and one still under way gets a timer for the rest.
    if (Cell(id).Entity.IsRecharging)
        CalculateOfflineSpawnerRechargeTimer(id, Elapsed(now, Cell(id).Entity.RecharcheStartTimestamp));
    if (Cell(id).Entity.IsUnlocking) {
        Entity& chest = Cell(id).Entity;
        // The duration comes from the entity itself, which was just built from the settings. The
        // timer gets the seconds still missing; an unlock already over clears both flags so the
        // chest loads open.
        const std::int64_t end = UnlockEnd(chest.UnlockstartTimestamp, chest.UnlockTime);
        if (now < end) {
            ResumeChestUnlock(Cell(id), static_cast<float>(end - now));
        } else {
            chest.IsUnlocking = false;
            chest.IsLocked = false;
        }
        const GridSlotData copy = Cell(id);
        onSlotDataUpdated.Invoke(copy);
    }
}

// Fallback for a cloud record that gives no usable capacity. The caller passes the reason so that
// the warning explains why; without settings the result is 0.
std::int32_t GameplayController::StartingStorageCapacity(std::string_view why) const {
    const std::int32_t starting = settings ? settings->initialAdditonalStorageCapacity : 0;
    engine::Debug::LogWarning(std::string(kTag) + std::string(why) + "; the storage keeps the starting " +
                              std::to_string(starting) + " free places");
    return starting;
}

// Builds the new player's board from the settings, under the same save pause as RebuildBoard. It
// is also the way out when the cloud record is refused and no local record was read.
void GameplayController::RecreateDefaultStateCloud() {
    if (saveLoader) saveLoader->PauseSaving = true;
    ClearBoardForRebuild();
    additionalStorageAvailableCapacity = settings ? settings->initialAdditonalStorageCapacity : 0;
    const std::int64_t now = Now();
    // The local and cloud stamps get the same value here, so neither record counts as newer than
    // the other.
    persistentLocalData.lastSave = now;
    if (configurableSettings) {
        const auto& board = configurableSettings->initialBoardState;
        const auto& states = configurableSettings->initialSlotState;
        // The shorter of the two lengths bounds the loop: extra entries in the settings are
        // ignored, and extra cells stay empty.
        const std::size_t count = std::min(board.size(), grid.size());
        for (std::size_t i = 0; i < count; ++i) {
            const Vector2i item = board[i];
            // A tree outside the list, such as -1, leaves the cell empty without a message. A
            // valid tree with a level it lacks is treated as a settings error below and logged.
            if (item.x < 0 || item.x >= static_cast<std::int32_t>(configurableSettings->itemTrees.size()))
                continue;
            if (!IsValidItemDefinition(item)) {
                engine::Debug::LogError(std::string(kTag) + "The starting board names the item " +
                                        std::to_string(item.x) + ":" + std::to_string(item.y) + " in cell " +
                                        std::to_string(i) +
                                        ", which the settings lack; the cell stays empty");
                continue;
            }
            // A state list shorter than the board is allowed; cells past its end start Unlocked.
            const SlotState state = i < states.size() ? StoredSlotState(states[i]) : SlotState::Unlocked;
            GridSlotData& cell = grid[i];
            cell.SlotState = state;
            SpawnItem(item.x, item.y, false, cell.x, cell.y, true, -1, -1);
            // Items in Hidden cells are not marked as seen yet. Merge marks them when a
            // neighbouring merge uncovers their cell.
            if (state != SlotState::Hidden && itemDiscoveryProxy)
                itemDiscoveryProxy->SetItemSeen(item.x, item.y);
        }
    }
    freeChestSpeedUpTokenCount = INITIAL_FREE_CHEST_SPEED_UP_TOKENS;
    freeSpawnerRechargeSpeedUpTokenCount = INITIAL_FREE_SPAWNER_SPEED_UP_TOKENS;
    persistentCloudData.lastSave = now;
    if (configurableSettings)
        for (const BoardRect& area : configurableSettings->initialBlockedAreas) AddBlockedArea(area);
    if (saveLoader) saveLoader->PauseSaving = false;
    onGameStateFullyLoaded.Invoke();
    // Requested after the pause has been lifted, so the new board is stored soon after it is
    // built.
    RequestCloudSave();
}

}  // namespace tolvanne
