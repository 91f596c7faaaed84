// The board's records: what capture writes, which record the rebuild takes its cells from, the
// rules of each rebuilt cell and stored item with their catch-ups, the new player's board, and what
// an unreadable or out-of-range record leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "board/BoardModelFixture.h"
#include "board/model/PersistentCloudData.h"
#include "board/model/PersistentLocalData.h"
#include "board/upgrades/SaveLoadCompatibilityUtility.h"
#include "engine/io/JsonRecord.h"
#include "framework/save/SaveLoadProxy.h"

using namespace tolvanne;

namespace {

// Drives a board through text records: the helpers below build a record as a struct, turn it into
// JSON and hand it to the board, and the tests then read cells, storage and timers back. The
// `loaded` listener belongs to the board that exists when the test starts; a test that calls
// MakeBoard again gets a board that does not count until a new listener is added.
class BoardRecordsTest : public boardtest::BoardModelFixture {
protected:
    BoardRecordsTest() {
        board->onGameStateFullyLoaded.Add([this] { ++loaded; });
        // Taken once per test. Ages in records are subtracted from it, so expected remaining times
        // come out exact as long as no frames run between here and the load.
        now = time->GetCurrentTimestamp();
    }

    static PersistentGridSlotData Record(std::int32_t id, std::int32_t tree, std::int32_t level) {
        PersistentGridSlotData r;
        r.gridSlotID = id;
        r.treeID = tree;
        r.nodeID = level;
        // A tree below zero marks the record as holding no item, so Record(3, -5, 0) is as
        // uninitialized as Record(3, -1, 0). Tree 0 is a real tree and counts as initialized.
        r.initialized = tree >= 0;
        return r;
    }
    // A record of every cell, empty but for the given ones.
    static std::vector<PersistentGridSlotData> Cells(const std::vector<PersistentGridSlotData>& items) {
        std::vector<PersistentGridSlotData> cells;
        // The board is 7 wide and 9 high, and a cell's id is x + 7 * y, so id 7 is the first cell
        // of the second row. Items whose id lies outside 0 to 62 are dropped below; a test that
        // wants such a record in the list has to push it on itself.
        for (std::int32_t i = 0; i < 63; ++i) cells.push_back(Record(i, -1, 0));
        for (const auto& item : items)
            if (item.gridSlotID >= 0 && item.gridSlotID < 63)
                cells[static_cast<std::size_t>(item.gridSlotID)] = item;
        return cells;
    }
    // The counts set here are relied on elsewhere: the energy test expects 12, 0 and 2 back, and
    // the wrong-shape test searches the text for the spawn count of 12. `energyStart` is separate
    // from `lastSave`, because the first drives the energy catch-up and the second decides which
    // record is newer.
    static std::string Local(const std::vector<PersistentGridSlotData>& cells, std::int64_t lastSave,
                             std::int64_t energyStart = 0) {
        PersistentLocalData local;
        local.version = 3;
        local.gridSlotDatas = cells;
        local.totalSpawnCount = 12;
        local.freeSpawnerSpeedUpTokenCount = 0;
        local.freeChestSpeedUpTokenCount = 2;
        local.lastEnergyTimerStartTimestamp = energyStart;
        local.lastSave = lastSave;
        return engine::json::ToJson(local);
    }
    static PersistentCloudData Cloud(const std::vector<PersistentGridSlotData>& cells,
                                     std::int64_t lastSave) {
        PersistentCloudData cloud;
        cloud.version = 2;
        cloud.gridSlotDatas = cells;
        cloud.lastSave = lastSave;
        cloud.additionalStorageAvailableCapacity = 1;
        // Six slots, each given just its own index, so they read as empty until a test overwrites
        // one.
        cloud.additionalStorage.resize(6);
        for (std::int32_t i = 0; i < 6; ++i)
            cloud.additionalStorage[static_cast<std::size_t>(i)].gridSlotID = i;
        return cloud;
    }
    void Load(const std::string& local, const PersistentCloudData& cloud) {
        Load(local, engine::json::ToJson(cloud));
    }
    void Load(const std::string& local, const std::string& cloud) {
        // Requests left over from building the board are dropped first, so a later check sees only
        // what the load itself asked for. The local text goes in before the cloud text: the choice
        // between the two records is made during the second call, which needs the local record
        // already at hand.
        ClearSaveRequests();
        board->RecreateLocalState(local);
        board->RecreateCloudState(cloud);
    }
    float Left(const std::unordered_map<std::int32_t, std::shared_ptr<Timer>>& timers, std::int32_t x,
               std::int32_t y) {
        const auto found = timers.find(At(x, y).Entity.ID);
        // A missing timer and a null one both give -1, so neither can be mistaken for a timer that
        // has run down to 0.
        return found == timers.end() || !found->second ? -1.f : found->second->RemainingTime();
    }
    // The first cells' items, the rest of the board empty.
    static std::vector<std::string> Padded(std::vector<std::string> first) {
        first.resize(63);
        return first;
    }
    std::vector<std::string> StoredItems() const {
        std::vector<std::string> out;
        for (const auto& slot : board->additionalStorage)
            out.push_back(slot.IsEmpty()
                              ? std::string()
                              : std::to_string(slot.Entity.TreeID) + ":" +
                                    std::to_string(slot.Entity.NodeID) + "@" + std::to_string(slot.x));
        return out;
    }

    std::int64_t now = 0;
    int loaded = 0;
};

TEST_F(BoardRecordsTest, CaptureWritesEveryCellAndSlotInFieldOrder) {
    // The sizes have to be set before MakeBoard, as the new board takes its cells and slots from
    // them. Two of each is enough to show one filled and one empty entry in full text.
    internal->gridWidth = 2;
    internal->gridHeight = 1;
    internal->totalAdditionalStorageCapacity = 2;
    board = MakeBoard();
    Attach(board);
    Put(1, 2, 0, 0);
    board->grid[0].Entity.CooldownStartTimestamp = 11;
    board->grid[0].Entity.IsRecharging = true;
    board->grid[0].ReservedForTask = true;
    // Hidden is written as slotState 2 in the expected text below, while Unlocked is 0. Changing
    // the order of the enum would change the meaning of saved records.
    board->grid[1].SlotState = SlotState::Hidden;
    board->additionalStorage[0] =
        GridSlotData(0, 0, SlotState::Unlocked, false, Entity::FromTemplate(boardtest::Item(2, 1)));
    board->additionalStorage[0].Entity.IsRecharging = true;  // never written for a slot
    board->additionalStorage[0].ReservedForTask = true;
    board->additionalStorage[1].x = 1;
    board->additionalStorageAvailableCapacity = 1;
    board->AddBlockedArea({1, 0, 1, 1});
    board->totalSpawnCount = 4;
    board->freeChestSpeedUpTokenCount = 1;
    board->freeSpawnerRechargeSpeedUpTokenCount = 2;
    board->energyRechargeCounterStartTimestamp = 77;
    // Capture stamps lastSave with the current time. No frame runs before the two captures, so
    // this one value fits both.
    const std::string at = std::to_string(time->GetCurrentTimestamp());

    const std::string item =
        R"({"gridSlotID":0,"treeID":1,"nodeID":2,"initialized":true,"isInBubble":false,"BubbleTimestamp":0,)"
        R"("limitedSpawnUses":0,"slotState":0,"availableItemsToSpawn":0,"lastCooldownTimestamp":11,)"
        R"("isRecharging":true,"lastRechargeTimestamp":0,"isUnlocking":false,"isLocked":false,)"
        R"("unlockStartTimestamp":0,"reservedForTask":true})";
    // An empty cell is written with tree -1, unlike an empty storage slot, which writes tree 0.
    // Code that reads records has to treat the two lists by their own rules.
    const std::string empty =
        R"({"gridSlotID":1,"treeID":-1,"nodeID":0,"initialized":false,"isInBubble":false,"BubbleTimestamp":0,)"
        R"("limitedSpawnUses":0,"slotState":2,"availableItemsToSpawn":0,"lastCooldownTimestamp":0,)"
        R"("isRecharging":false,"lastRechargeTimestamp":0,"isUnlocking":false,"isLocked":false,)"
        R"("unlockStartTimestamp":0,"reservedForTask":false})";
    // The text already in the string has to survive, which shows that capture appends to its
    // argument and does not clear it.
    std::string local = "kept ";
    board->CaptureLocalState(local);
    // The key freeSpawnerSpeedUpTokenCount carries the board's
    // freeSpawnerRechargeSpeedUpTokenCount, here 2. The comparison is on the whole text, so
    // renaming a key or moving a field fails here even if the values still read back.
    EXPECT_EQ(local,
              "kept "
              R"({"version":3,"gridSlotDatas":[)" +
                  item + "," + empty +
                  R"(],"lastEnergyRefillTimestamp":0,"totalSpawnCount":4,"freeSpawnerSpeedUpTokenCount":2,)"
                  R"("freeChestSpeedUpTokenCount":1,"lastEnergyTimerStartTimestamp":77,"lastSave":)" +
                  at + "}");

    // A stored item writes initialized as false, just like an empty slot, so for storage that flag
    // alone does not tell the two apart. The recharging and reserved flags set above are also
    // written as false.
    const std::string storedItem =
        R"({"gridSlotID":0,"treeID":2,"nodeID":1,"initialized":false,"isInBubble":false,"BubbleTimestamp":0,)"
        R"("limitedSpawnUses":0,"slotState":0,"availableItemsToSpawn":0,"lastCooldownTimestamp":0,)"
        R"("isRecharging":false,"lastRechargeTimestamp":0,"isUnlocking":false,"isLocked":false,)"
        R"("unlockStartTimestamp":0,"reservedForTask":false})";
    const std::string emptySlot =  // a slot writes its tree even when empty
        R"({"gridSlotID":1,"treeID":0,"nodeID":0,"initialized":false,"isInBubble":false,"BubbleTimestamp":0,)"
        R"("limitedSpawnUses":0,"slotState":0,"availableItemsToSpawn":0,"lastCooldownTimestamp":0,)"
        R"("isRecharging":false,"lastRechargeTimestamp":0,"isUnlocking":false,"isLocked":false,)"
        R"("unlockStartTimestamp":0,"reservedForTask":false})";
    std::string cloud;
    board->CaptureCloudState(cloud);
    EXPECT_EQ(cloud, R"({"version":2,"blockedAreas":[{"x":1.0,"y":0.0,"width":1.0,"height":1.0}],)"
                     R"("additionalStorageAvailableCapacity":1,"additionalStorage":[)" +
                         storedItem + "," + emptySlot + R"(],"gridSlotDatas":[)" + item + "," + empty +
                         R"(],"lastSave":)" + at + "}");
}

// Cloud cells are used only when the cloud stamp is strictly greater than the local one. A missing
// local record behaves like stamp 0: a cloud stamp of 100 beats it, but a cloud stamp of 0 does
// not, and the board then stays empty.
TEST_F(BoardRecordsTest, TheNewerRecordSuppliesTheCells) {
    struct Case {
        const char* name;
        bool withLocal;
        std::int64_t localSave, cloudSave;
        const char* expected;  // the item of cell 0
    };
    const std::vector<Case> cases = {
        {"cloud newer", true, 100, 200, "2:0"},
        {"local newer", true, 200, 100, "1:0"},
        {"equal stamps", true, 150, 150, "1:0"},
        {"no local record", false, 0, 100, "2:0"},
        {"no local record, unstamped cloud", false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board = MakeBoard();
        Attach(board);
        // MakeBoard returned a board without the constructor's listener, so the count needs a new
        // one for each case.
        board->onGameStateFullyLoaded.Add([this] { ++loaded; });
        loaded = 0;
        const std::string local = c.withLocal ? Local(Cells({Record(0, 1, 0)}), c.localSave) : "";
        Load(local, Cloud(Cells({Record(0, 2, 0)}), c.cloudSave));
        EXPECT_EQ(Items()[0], c.expected);
        EXPECT_EQ(loaded, 1);
    }
}

// Each cell below shows one rule of the rebuild. The records are listed by id, and the check on
// Items() further down reads them in the same order, with cell 7 landing at (0, 1).
TEST_F(BoardRecordsTest, EachCellIsRebuiltWithItsCatchUps) {
    std::vector<PersistentGridSlotData> cells;
    auto bubbled = [&](std::int32_t id, std::int64_t age) {
        PersistentGridSlotData r = Record(id, 1, 1);
        r.isInBubble = true;
        r.BubbleTimestamp = now - age;
        cells.push_back(r);
    };
    // Bubbles last 30 seconds here, so an age of 10 leaves 20. At age 40 the bubble has already
    // run out, and cell 1 is expected to come back empty.
    bubbled(0, 10);  // 20 s left
    bubbled(1, 40);  // ran out while closed
    // An item reserved for a task is not brought back: its cell ends up empty, unlocked and with
    // the reservation cleared.
    PersistentGridSlotData reserved = Record(2, 1, 0);
    reserved.reservedForTask = true;
    cells.push_back(reserved);
    auto chest = [&](std::int32_t id, std::int64_t age) {
        PersistentGridSlotData r = Record(id, 4, 0);
        r.isLocked = true;
        r.isUnlocking = true;
        r.unlockStartTimestamp = now - age;
        // One use left, where the chest's template has two. The rebuilt chest must keep the saved
        // number, otherwise every load would refill it.
        r.limitedSpawnUses = 1;
        cells.push_back(r);
    };
    // Unlocking takes 60 seconds. At age 100 the chest is rebuilt open with no unlock running; at
    // age 20 it is still locked and gets a timer for the remaining 40.
    chest(3, 100);  // opened while closed
    chest(4, 20);   // 40 s left
    PersistentGridSlotData spawner = Record(5, 0, 0);
    spawner.availableItemsToSpawn = 2;
    // One charge takes 60 seconds, so 150 gives 150 / 60 = 2 whole charges and 30 seconds over.
    // The saved 2 become 4, and the next charge is due in 60 - 30 = 30 seconds.
    spawner.lastCooldownTimestamp = now - 150;  // two charges and half of the next
    cells.push_back(spawner);
    PersistentGridSlotData recharging = Record(6, 0, 1);
    recharging.availableItemsToSpawn = 0;
    recharging.isRecharging = true;
    recharging.lastRechargeTimestamp = now - 100;
    // The cooldown stamp is set to now so that no single charge is added, which leaves only the
    // full recharge to catch up: 300 - 100 = 200 seconds to go.
    recharging.lastCooldownTimestamp = now;
    cells.push_back(recharging);
    PersistentGridSlotData hidden = Record(7, 2, 3);
    hidden.slotState = static_cast<std::int32_t>(SlotState::Hidden);
    cells.push_back(hidden);

    Load("", Cloud(Cells(cells), now));
    EXPECT_EQ(Items(), Padded({"1:1", "", "", "4:0", "4:0", "0:0", "0:1", "2:3"}));
    EXPECT_TRUE(At(0, 0).Entity.IsInBubble);
    EXPECT_FLOAT_EQ(Left(board->bubbleTimers, 0, 0), 20.f);
    EXPECT_FALSE(At(3, 0).Entity.IsLocked);
    EXPECT_FALSE(At(3, 0).Entity.IsUnlocking);
    EXPECT_EQ(At(3, 0).Entity.LimitedSpawnUses, 1);
    EXPECT_TRUE(At(4, 0).Entity.IsUnlocking);
    EXPECT_FLOAT_EQ(Left(board->unlockingChestsTimers, 4, 0), 40.f);
    EXPECT_EQ(At(5, 0).Entity.AvailableItemsToSpawn, 4);
    EXPECT_FLOAT_EQ(Left(board->spawnerCooldownTimers, 5, 0), 30.f);
    EXPECT_TRUE(At(6, 0).Entity.IsRecharging);
    EXPECT_FLOAT_EQ(Left(board->rechargingSpawnersTimers, 6, 0), 200.f);
    EXPECT_EQ(At(0, 1).SlotState, SlotState::Hidden);
    EXPECT_EQ(At(2, 0).SlotState, SlotState::Unlocked);
    EXPECT_FALSE(At(2, 0).ReservedForTask);

    // The timers run on under the new ids.
    Frames(41);
    // Either outcome is accepted for the expired bubble, an empty cell or another item, as long as
    // the bubble itself is gone.
    EXPECT_TRUE(At(0, 0).IsEmpty() || !At(0, 0).Entity.IsInBubble);
    EXPECT_FALSE(At(4, 0).Entity.IsLocked);
    // The 41 seconds pass the 30 that were left once. The charge after that is due at 90 seconds,
    // so exactly one is added to the 4.
    EXPECT_EQ(At(5, 0).Entity.AvailableItemsToSpawn, 5);
}

// Records carry no entity ids, so a rebuilt item cannot get its old one back. Anything keyed by
// id, such as the timer maps, is therefore valid only for the board that drew it and must be
// filled again by the load.
TEST_F(BoardRecordsTest, EveryLoadDrawsNewIds) {
    Load("", Cloud(Cells({Record(0, 1, 0), Record(1, 2, 0)}), now));
    const std::int32_t first = At(0, 0).Entity.ID;
    std::string local, cloud;
    board->CaptureLocalState(local);
    board->CaptureCloudState(cloud);
    board = MakeBoard();
    Attach(board);
    Load(local, cloud);
    EXPECT_EQ(Items()[0], "1:0");
    EXPECT_EQ(Items()[1], "2:0");
    EXPECT_GT(At(0, 0).Entity.ID, 0);
    EXPECT_NE(At(0, 0).Entity.ID, first);
    EXPECT_NE(At(0, 0).Entity.ID, At(1, 0).Entity.ID);
}

TEST_F(BoardRecordsTest, BadRecordsAreSkippedAndTheRestIsRebuilt) {
    std::vector<PersistentGridSlotData> cells =
        Cells({Record(0, 1, 0), Record(1, 99, 0), Record(2, 1, 9), Record(3, -5, 0), Record(4, 2, 0)});
    // These two ids are outside the board and are pushed on directly, since Cells would have
    // dropped them before the board could see them. Inside the list, tree 99, level 9 of tree 1
    // and tree -5 each cost only their own cell.
    cells.push_back(Record(63, 1, 0));
    cells.push_back(Record(-1, 1, 0));
    PersistentCloudData cloud = Cloud(cells, now);
    cloud.additionalStorage[0] = Record(0, 1, 1);
    // The unknown tree in slot 1 is skipped and the item from slot 2 moves up into its place,
    // which is why the stored list reads 2:1@1 below and has no gap.
    cloud.additionalStorage[1] = Record(1, 77, 0);
    cloud.additionalStorage[2] = Record(2, 2, 1);
    cloud.additionalStorage.push_back(Record(6, 1, 2));  // beyond the six slots
    cloud.blockedAreas = {{0, 8, 2, 1}};
    Load("", cloud);
    EXPECT_EQ(Items()[0], "1:0");
    EXPECT_EQ(Items()[1], "");
    EXPECT_EQ(Items()[2], "");
    EXPECT_EQ(Items()[3], "");
    EXPECT_EQ(Items()[4], "2:0");
    // The blocked area covers x 0 and 1 in the bottom row. Blocked cells do not count as empty
    // even though they hold nothing, so 63 - 2 - 2 = 59.
    EXPECT_EQ(board->GetEmptySlotCount(), 63 - 2 - 2);  // two items, two blocked cells
    EXPECT_EQ(StoredItems(), (std::vector<std::string>{"1:1@0", "2:1@1", "", "", "", ""}));
    EXPECT_EQ(board->itemsInAdditionalStorage, 2);
    EXPECT_EQ(board->blockedAreas.size(), 1u);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(log.contains("cell 63"));
    EXPECT_TRUE(log.contains("99:0"));
    EXPECT_TRUE(log.contains("slot 6"));

    // The next save writes what was rebuilt, in range.
    std::string written;
    board->CaptureCloudState(written);
    // The text is read back to show that the skipped entries are gone for good: the extra cells
    // and the seventh slot do not return with the next save.
    const auto back = engine::json::FromJson<PersistentCloudData>(written);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value.gridSlotDatas.size(), 63u);
    EXPECT_EQ(back.value.additionalStorage.size(), 6u);
}

TEST_F(BoardRecordsTest, ACellListedTwiceKeepsItsFirstRecordAndOneId) {
    std::vector<PersistentGridSlotData> cells = Cells({Record(0, 1, 0), Record(1, 2, 0)});
    cells.push_back(Record(0, 2, 1));  // cell 0 again, after the board's own list
    // The repeated record for cell 1 is an empty one. It must not clear the item that the first
    // record placed there.
    cells.push_back(Record(1, -1, 0));
    // The id set is shared by all entities, including those made before this load, so a copy is
    // taken and only the difference is judged afterwards.
    const std::unordered_set<std::int32_t> before = Entity::entityIDs();
    Load("", Cloud(cells, now));
    EXPECT_EQ(Items()[0], "1:0");
    EXPECT_EQ(Items()[1], "2:0");
    EXPECT_TRUE(log.contains("names cell 0 a second time"));
    EXPECT_TRUE(log.contains("names cell 1 a second time"));
    // Only the items on the board hold ids.
    std::unordered_set<std::int32_t> added;
    for (const std::int32_t id : Entity::entityIDs())
        if (!before.contains(id)) added.insert(id);
    // A skipped duplicate that had drawn an id and never released it would show up here as a third
    // entry.
    EXPECT_EQ(added, (std::unordered_set<std::int32_t>{At(0, 0).Entity.ID, At(1, 0).Entity.ID}));
}

TEST_F(BoardRecordsTest, TheStorageComesFromTheCloudRecord) {
    PersistentCloudData cloud = Cloud(Cells({}), now);
    cloud.additionalStorageAvailableCapacity = 3;
    cloud.additionalStorage[0] = Record(0, 0, 0);
    // Record marks tree 0 as initialized, so the flag has to be taken back by hand. This matches
    // the form in which capture writes an empty slot.
    cloud.additionalStorage[0].initialized = false;  // tree 0, level 0, not initialized: an empty slot
    cloud.additionalStorage[1] = Record(1, 1, 3);
    cloud.additionalStorage[1].lastCooldownTimestamp = 5;
    PersistentGridSlotData chest = Record(2, 4, 0);
    chest.isLocked = chest.isUnlocking = true;
    // With 60 seconds to unlock, a start 50 seconds ago leaves 10 on the timer, while the start 70
    // seconds ago used for the next slot gives an open chest.
    chest.unlockStartTimestamp = now - 50;
    cloud.additionalStorage[2] = chest;
    chest.unlockStartTimestamp = now - 70;
    cloud.additionalStorage[3] = chest;
    Load("", cloud);
    // Slot 0 was empty, so the three items from slots 1 to 3 move down by one. The checks below
    // use the new positions, not those in the record.
    EXPECT_EQ(StoredItems(), (std::vector<std::string>{"1:3@0", "4:0@1", "4:0@2", "", "", ""}));
    EXPECT_EQ(board->itemsInAdditionalStorage, 3);
    EXPECT_EQ(board->additionalStorageAvailableCapacity, 3);
    // The cooldown stamp of a stored item is carried over as saved; no charge catch-up moves it
    // forward.
    EXPECT_EQ(board->additionalStorage[0].Entity.CooldownStartTimestamp, 5);
    EXPECT_GT(board->additionalStorage[0].Entity.ID, 0);
    const Entity& unlocking = board->additionalStorage[1].Entity;
    EXPECT_TRUE(unlocking.IsUnlocking);
    // Stored chests share the timer map with chests on the board, keyed by entity id, so an unlock
    // goes on while the chest is in storage.
    ASSERT_EQ(board->unlockingChestsTimers.count(unlocking.ID), 1u);
    EXPECT_FLOAT_EQ(board->unlockingChestsTimers.at(unlocking.ID)->RemainingTime(), 10.f);
    EXPECT_FALSE(board->additionalStorage[2].Entity.IsLocked);
    EXPECT_EQ(board->GetEmptySlotCount(), 63);  // no board cell is touched

    // A record without a storage array leaves the storage empty.
    board = MakeBoard();
    Attach(board);
    Load("", R"({"version":2,"blockedAreas":[],"additionalStorageAvailableCapacity":2,"gridSlotDatas":[],)"
             R"("lastSave":1})");
    EXPECT_TRUE(
        log.contains("[GameplayController] Additional storage cloud data is null. Default data is set"));
    EXPECT_EQ(board->itemsInAdditionalStorage, 0);
    EXPECT_EQ(board->additionalStorageAvailableCapacity, 2);
}

TEST_F(BoardRecordsTest, TheLoadSavesNothingUntilTheBoardChanges) {
    SetEnergy(100);  // the wallet saves energy the catch-up adds
    PersistentGridSlotData chest = Record(1, 4, 0);
    chest.isLocked = chest.isUnlocking = true;
    chest.unlockStartTimestamp = now - 10;
    // The cloud record is ten seconds older, so the local cells are used. The chest appears on the
    // board and in storage to cover the catch-up of both without a save being asked for.
    PersistentCloudData cloud = Cloud(Cells({Record(0, 1, 0), chest}), now - 10);
    cloud.additionalStorage[0] = chest;
    Load(Local(Cells({Record(0, 1, 0), chest}), now), cloud);
    EXPECT_TRUE(At(1, 0).Entity.IsUnlocking);
    EXPECT_FALSE(LocalSaveRequested());
    EXPECT_FALSE(CloudSaveRequested());
    // Saving must not be left paused once the load is over, or the removal below could not be
    // saved.
    EXPECT_FALSE(board->saveLoader->PauseSaving);
    board->RemoveItemFromBoard(0, ItemRemovalSource::Debug);
    EXPECT_TRUE(LocalSaveRequested());
}

// One energy comes back every 120 seconds. An elapsed 300 gives two whole periods, so 95 becomes
// 97; the start stamp moves forward by 240, and the third period has 120 - 60 = 60 seconds left.
TEST_F(BoardRecordsTest, TheLoadCatchesUpEnergyLast) {
    SetEnergy(95);
    Load(Local(Cells({Record(0, 1, 0)}), now, now - 300), Cloud(Cells({}), now - 10));
    EXPECT_EQ(Energy(), 97);
    EXPECT_EQ(board->energyRechargeCounterStartTimestamp, now - 300 + 240);
    ASSERT_TRUE(board->energyRechargeTimer);
    EXPECT_FLOAT_EQ(board->energyRechargeTimer->RemainingTime(), 60.f);
    EXPECT_EQ(board->totalSpawnCount, 12);
    EXPECT_EQ(board->freeChestSpeedUpTokenCount, 2);
    EXPECT_EQ(board->freeSpawnerRechargeSpeedUpTokenCount, 0);
}

TEST_F(BoardRecordsTest, ASecondRebuildStartsFromAnEmptyBoard) {
    PersistentCloudData cloud = Cloud(Cells({Record(0, 1, 0)}), now);
    cloud.additionalStorage[0] = Record(0, 2, 0);
    cloud.blockedAreas = {{0, 8, 7, 1}};
    const std::string text = engine::json::ToJson(cloud);
    Load("", text);
    const std::int32_t firstCell = At(0, 0).Entity.ID;
    const std::int32_t firstStored = board->additionalStorage[0].Entity.ID;
    // The second call gets the same text with no local load before it. Storage, blocked areas and
    // items have to be replaced; adding to them would give two stored items, two areas and wrong
    // empty counts.
    board->RecreateCloudState(text);
    EXPECT_EQ(board->itemsInAdditionalStorage, 1);
    EXPECT_EQ(board->blockedAreas.size(), 1u);
    EXPECT_EQ(board->GetEmptySlotCount(), 63 - 1 - 7);
    // The first rebuild's ids are gone.
    EXPECT_EQ(Entity::entityIDs().count(firstCell), 0u);
    EXPECT_EQ(Entity::entityIDs().count(firstStored), 0u);
}

TEST_F(BoardRecordsTest, TheStartingBoard) {
    // Entries are tree and level pairs, given to the cells in order. The unknown tree, the level
    // beyond its tree and the negative tree each leave their cell empty without shifting the
    // entries after them, so 0:0 still lands in cell 5.
    design->initialBoardState = {{1, 0}, {2, 1}, {99, 0}, {1, 9}, {-1, 0}, {0, 0}};
    design->initialSlotState = {0, 2, 0, 0, 0, 1};
    // The second area covers cells 5 and 6 of the top row. The starting item in cell 5 is kept
    // there although its cell is blocked.
    design->initialBlockedAreas = {{0, 7, 7, 2}, {5, 0, 2, 1}};
    // A value other than the default, so that the check for 1 below proves that a new player's
    // board resets the capacity.
    board->additionalStorageAvailableCapacity = 4;
    discovery->calls.clear();
    ClearSaveRequests();
    board->RecreateLocalState(std::nullopt);
    board->RecreateCloudState(std::nullopt);
    EXPECT_EQ(Items(), Padded({"1:0", "2:1", "", "", "", "0:0"}));
    EXPECT_EQ(At(1, 0).SlotState, SlotState::Hidden);
    EXPECT_EQ(At(5, 0).SlotState, SlotState::Immovable);
    EXPECT_TRUE(At(5, 0).Blocked);
    // Seen unless hidden; no collection reward marked.
    EXPECT_EQ(discovery->calls, (std::vector<std::string>{"seen 1:0", "seen 0:0"}));
    EXPECT_EQ(board->blockedAreas.size(), 2u);
    EXPECT_EQ(board->freeChestSpeedUpTokenCount, 1);
    EXPECT_EQ(board->freeSpawnerRechargeSpeedUpTokenCount, 1);
    EXPECT_EQ(board->additionalStorageAvailableCapacity, 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(CloudSaveRequested());  // saved to the cloud at once
    EXPECT_FALSE(board->saveLoader->PauseSaving);
    EXPECT_TRUE(log.contains("1:9"));
}

TEST_F(BoardRecordsTest, UnreadableRecordsKeepWhatCanBeKept) {
    // The starting board puts 2:2 in cell 0. That item appearing, or not appearing, tells in each
    // part below whether the board fell back to the start.
    design->initialBoardState = {{2, 2}};
    SetEnergy(100);
    // A readable local record and a broken cloud record: the local cells, never the starting board.
    Load(Local(Cells({Record(3, 1, 1)}), now), "{\"version\":2,\"gridSlotDatas\":[");
    EXPECT_EQ(Items()[3], "1:1");
    EXPECT_EQ(Items()[0], "");
    EXPECT_EQ(loaded, 1);
    // Falling back to the local cells asks for no cloud save. Only the starting board, further
    // down, does so at once.
    EXPECT_FALSE(CloudSaveRequested());
    EXPECT_TRUE(log.contains("The cloud board record does not read"));

    // A broken local record: logged, and the cloud record still builds the board.
    board = MakeBoard();
    Attach(board);
    Load("[not json", Cloud(Cells({Record(4, 2, 0)}), now));
    EXPECT_EQ(Items()[4], "2:0");
    EXPECT_TRUE(log.contains("The local board record does not read"));

    // Nothing readable at all: the starting board.
    board = MakeBoard();
    Attach(board);
    Load("", "garbage");
    EXPECT_EQ(Items()[0], "2:2");
    EXPECT_TRUE(CloudSaveRequested());

    // Blank texts: the local one changes nothing, the cloud one means a new player.
    board = MakeBoard();
    Attach(board);
    Load("  \n", " ");
    // Text made of blanks alone counts as no record, so the pair gives the starting board just as
    // two missing records would.
    EXPECT_EQ(Items()[0], "2:2");
}

// Replaces every occurrence of `from` in the record text.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty, and a text without it comes back unchanged.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(BoardRecordsTest, ARecordOfTheWrongShapeIsRefusedAsAWholeAndTheOtherRecordBuildsTheBoard) {
    const std::string local = Local(Cells({Record(3, 1, 1)}), now);
    const std::string cloud = engine::json::ToJson(Cloud(Cells({Record(4, 2, 0)}), now - 10));
    // Stamped later than the local record, so the cloud cells would win if the damaged text were
    // accepted. With the older stamp a refusal could not be told from an ordinary loss.
    const std::string newerCloud = engine::json::ToJson(Cloud(Cells({Record(4, 2, 0)}), now + 10));
    struct Case {
        const char* name;
        std::string local, cloud;
        bool localRefused, cloudRefused;
        std::vector<std::string> expected;  // the first five cells
    };
    // Where a list is replaced by a value of another type, the old array is kept under the unused
    // key x. The text therefore stays valid JSON, and what is refused is its shape, not its
    // syntax.
    const std::vector<Case> cases = {
        {"both sound", local, cloud, false, false, {"", "", "", "1:1", ""}},
        // Taken field by field, the empty cells' text trees would put a 0:0 item in every cell.
        {"local empty cells written as text",
         Replaced(local, "\"treeID\":-1", "\"treeID\":\"-1\""),
         cloud,
         true,
         false,
         {"", "", "", "", "2:0"}},
        {"local cell list of the wrong type",
         Replaced(local, "\"gridSlotDatas\":[", "\"gridSlotDatas\":7,\"x\":["),
         cloud,
         true,
         false,
         {"", "", "", "", "2:0"}},
        {"local negative spawn count",
         Replaced(local, "\"totalSpawnCount\":12", "\"totalSpawnCount\":-12"),
         cloud,
         true,
         false,
         {"", "", "", "", "2:0"}},
        // A newer cloud record whose cells are of the wrong type would rebuild an empty board.
        {"cloud cells of the wrong type",
         local,
         Replaced(newerCloud, "\"gridSlotDatas\":[", "\"gridSlotDatas\":{},\"x\":["),
         false,
         true,
         {"", "", "", "1:1", ""}},
        {"cloud capacity of the wrong type",
         local,
         Replaced(newerCloud, "\"additionalStorageAvailableCapacity\":1",
                  "\"additionalStorageAvailableCapacity\":\"1\""),
         false,
         true,
         {"", "", "", "1:1", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        board = MakeBoard();
        Attach(board);
        log.clear();
        // A returned value means the record is refused. Asking before the load shows that this
        // check and the load itself come to the same verdict on the same text.
        EXPECT_EQ(board->RefuseLocalRecord(c.local).has_value(), c.localRefused);
        EXPECT_EQ(board->RefuseCloudRecord(c.cloud).has_value(), c.cloudRefused);
        Load(c.local, c.cloud);
        const std::vector<std::string> items = Items();
        EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 5), c.expected);
        // The expected list covers only the first five cells, so the count makes sure that no
        // stray item appears in the other 58.
        EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const auto& i) { return !i.empty(); }), 1);
        EXPECT_EQ(log.contains("The local board record does not read"), c.localRefused);
        EXPECT_EQ(log.contains("The cloud board record does not read"), c.cloudRefused);
        // Nothing of a refused record is written back.
        std::string written;
        board->CaptureLocalState(written);
        EXPECT_FALSE(board->RefuseLocalRecord(written)) << written;
    }
}

TEST_F(BoardRecordsTest, OlderLocalRecordsAreUpgradedBeforeUse) {
    // The component is never handed to the board by the test; it only has to exist before the
    // load. The design is given to it because the upgrade looks up the chest's template.
    auto* utility = engine::GameObject::Create("Upgrades")->AddComponent<SaveLoadCompatibilityUtility>();
    utility->configurableSettings = design;
    PersistentGridSlotData chest = Record(0, 4, 0);
    chest.limitedSpawnUses = 0;
    const std::string version2 = R"({"version":2,"gridSlotDatas":[)" + engine::json::ToJson(chest) +
                                 R"(],"lastEnergyRefillTimestamp":0,"totalSpawnCount":3,)"
                                 R"("freeSpawnerSpeedUpTokenCount":1,"freeChestSpeedUpTokenCount":1,)"
                                 R"("lastEnergyTimerStartTimestamp":0})";
    // The version 2 text has no lastSave, so the cloud record is stamped 0 to keep it from being
    // the newer one. The upgraded local cells are then the ones used.
    Load(version2, Cloud(Cells({}), 0));
    EXPECT_TRUE(log.contains(
        "[SaveUpgrade] Starting save upgrade procedure for type GameplayController :: version 2"));
    EXPECT_EQ(Items()[0], "4:0");
    EXPECT_EQ(At(0, 0).Entity.LimitedSpawnUses, 2);  // refilled from the template
    EXPECT_EQ(board->totalSpawnCount, 3);
}

}  // namespace
