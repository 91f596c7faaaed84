// The board's moments as both analytics channels receive them, with the report switches on and off.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "board/BoardModelFixture.h"
#include "board/economy/AnalyticsLines.h"
#include "board/economy/GameplayAnalyticsManager.h"
#include "engine/analytics/DTDAnalytics.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/DTDAnalyticsConfig.h"

using namespace tolvanne;

namespace {

using Lines = std::vector<std::string>;

// Places a GameplayAnalyticsManager beside the fixture's board, acts on the board, and compares
// the recorded lines with expected text. The using declarations are public because the lambdas in
// the case tables are not members and could not otherwise reach the protected helpers.
class GameplayAnalyticsManagerTest : public boardtest::BoardModelFixture {
public:
    // For the case tables.
    using BoardModelFixture::At;
    using BoardModelFixture::board;
    using BoardModelFixture::FillBoard;
    using BoardModelFixture::Put;

protected:
    // The manager gets its config, proxy and board inside the lifecycle batch, so these fields are
    // filled by the time the batch ends.
    GameplayAnalyticsManagerTest() {
        // This asset belongs to the manager alone. The analytics watch is built on the fixture's
        // analyticsConfig instead, so flipping the switches here does not change the config the
        // watch was given.
        switches = e.CreateAsset<DTDAnalyticsConfig>("ManagerSwitches");
        e.BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("GameplayAnalyticsManager");
        manager = go->AddComponent<GameplayAnalyticsManager>();
        manager->analyticsConfig = switches;
        manager->analyticsProxy = go->AddComponent<AnalyticsProxy>();
        manager->controller = board;
        e.EndLifecycleBatch();
        // Energy is set once per test and not between table cases. The spawn case reports a cost
        // of 1 and runs twice, so 50 is plenty for both passes.
        SetEnergy(50);
    }

    // Sets the four report switches together. The other fields of configData keep the values they
    // had.
    void SwitchAll(bool on) {
        DTDData& data = switches->configData;
        data.spawner = data.currency_balance = data.virtualCurrencyPayment = data.currency_spent = on;
    }

    // The reports of the manager since the last Clear: trees ("tree name k=v ..."), custom events of
    // its names and the payments, each kind in the order made.
    Lines Reports() {
        // Event names that count as the manager's own. An event under another name is dropped by
        // Reports, so a new manager event has to be added here before a test can expect it.
        static const std::vector<std::string> kEvents = {"spawner",    "currency_balance", "currency_spent",
                                                         "board_full", "item_to_storage",  "chest_unlock"};
        Lines out;
        for (auto& line : boardtest::ReportLines(watch)) {
            std::istringstream words(line);
            std::string kind, name;
            words >> kind >> name;
            // Only custom events are filtered by name; tree and payment lines pass whatever their
            // second word is. For example "event spawner spawner_id=..." splits into kind "event"
            // and name "spawner" and is kept.
            if (kind == "event" && std::find(kEvents.begin(), kEvents.end(), name) == kEvents.end()) continue;
            // The line can be moved out because the stream works on its own copy of the text and
            // the vector from ReportLines is a temporary.
            out.push_back(std::move(line));
        }
        return out;
    }

    // Non-owning pointers to engine objects. The last test destroys the manager, after which this
    // pointer must not be followed.
    DTDAnalyticsConfig* switches = nullptr;
    GameplayAnalyticsManager* manager = nullptr;
    boardtest::AnalyticsWatch watch{e, analyticsConfig};
};

// One row of the table: prepare the board, do one thing, and compare the result with one of two
// lists. Both functions receive the fixture, since a row is built without capturing it.
struct Case {
    const char* name;
    // Whatever setUp triggers is recorded at first and then discarded by the Clear that runs
    // before act.
    std::function<void(GameplayAnalyticsManagerTest&)> setUp;  // not reported
    std::function<void(GameplayAnalyticsManagerTest&)> act;
    Lines on;   // every switch on
    Lines off;  // every switch off
};

}  // namespace

// Runs the whole table twice on the same fixture, first with the switches on and then off. Rows
// whose two lists are equal show reports that do not depend on the switches. Rows with a shorter
// off list show which custom events and payments the switches hold back while the trees still go
// out.
TEST_F(GameplayAnalyticsManagerTest, EveryBoardMomentWithTheSwitchesOnAndOff) {
    // Shared by both lists of the spawn row, because the spawn tree is logged with the switches
    // off too. Trees write an id as 1_0 where custom events write 1:0.
    const std::string spawnTree = "tree gameplay_spawn item_id=1_0 spawner_id=0_0";
    const std::string energyOut =
        "tree economy_hub economy_item_name=energy economy_item_type=board_currency economy_item_vector=out "
        "economy_item_source=gameplay_spawn";
    // Put takes the item's two id numbers and then its cell, so Put(1, 2, 3, 3) places item 1:2 at
    // cell 3, 3. In the merge row two items 1:0 become one 1:1, reported as 1_1. Expected lines
    // stand as events, then trees, then payments, whatever the order in which the kinds were
    // reported.
    const std::vector<Case> cases = {
        {"merge",
         [](GameplayAnalyticsManagerTest& t) { t.Put(1, 0, 0, 0), t.Put(1, 0, 1, 0); },
         [](GameplayAnalyticsManagerTest& t) { t.board->TryMergeOrSwap(t.At(1, 0), t.At(0, 0)); },
         {"tree gameplay_merge item_id=1_1 was_bubble_spawned=no"},
         {"tree gameplay_merge item_id=1_1 was_bubble_spawned=no"}},
        {"spawn from a spawner",
         [](GameplayAnalyticsManagerTest& t) { t.Put(0, 0, 3, 3); },
         [](GameplayAnalyticsManagerTest& t) { t.board->TryPerformEntityAction(t.At(3, 3)); },
         {"event spawner spawner_id='0:0' spawned_item='1:0' is_chest='False'",
          "event currency_balance currency_name='energy' currency_type='board_currency' vector='out' "
          "source='gameplay_spawn' value=1",
          "event currency_spent currency_name='energy' amount=1 source='gameplay_spawn_0:0'", spawnTree,
          energyOut, "payment 'gameplay_spawn' '0:0' 1 energy=1"},
         {spawnTree, energyOut}},
        {"full board",
         [](GameplayAnalyticsManagerTest& t) { t.Put(0, 0, 3, 3), t.FillBoard(1, 3); },
         [](GameplayAnalyticsManagerTest& t) { t.board->TryPerformEntityAction(t.At(3, 3)); },
         {"event board_full", "tree gameplay_board_full level_id=1"},
         {"event board_full", "tree gameplay_board_full level_id=1"}},
        {"into storage",
         [](GameplayAnalyticsManagerTest& t) { t.Put(1, 2, 2, 2); },
         [](GameplayAnalyticsManagerTest& t) { t.board->TryPutItemInAddtionalStorage(t.At(2, 2)); },
         {"event item_to_storage stored_item='1:2' vector='in'",
          "tree gameplay_move_to_backpack item_id=1_2"},
         {"event item_to_storage stored_item='1:2' vector='in'",
          "tree gameplay_move_to_backpack item_id=1_2"}},
        // Its spawn with source Storage is not reported.
        {"out of storage",
         [](GameplayAnalyticsManagerTest& t) {
             // The item has to be stored before it can be taken out. Its own report with
             // vector='in' falls under setUp and does not show in the expected lines.
             t.Put(1, 2, 2, 2);
             t.board->TryPutItemInAddtionalStorage(t.At(2, 2));
         },
         [](GameplayAnalyticsManagerTest& t) {
             // The slot is taken by value, so the edit below touches this copy and not the board's
             // storage, which changes only through the removal call.
             GridSlotData slot = t.board->additionalStorage[0];
             slot.x = 0;
             t.board->TryRemoveItemFromAddtionalStorage(slot);
         },
         {"event item_to_storage stored_item='1:2' vector='out'",
          "tree gameplay_move_from_backpack item_id=1_2"},
         {"event item_to_storage stored_item='1:2' vector='out'",
          "tree gameplay_move_from_backpack item_id=1_2"}},
        {"collect an energy item",
         [](GameplayAnalyticsManagerTest& t) { t.Put(9, 0, 4, 4); },
         [](GameplayAnalyticsManagerTest& t) { t.board->TryPerformEntityAction(t.At(4, 4)); },
         {"event currency_balance currency_name='energy' currency_type='board_currency' vector='in' "
          "source='gameplay_collect_item_9:0' value=1",
          "tree gameplay_collect_item item_id=9_0",
          "tree economy_hub economy_item_name=energy economy_item_type=board_currency "
          "economy_item_vector=in "
          "economy_item_source=gameplay_collect_item",
          "payment 'gameplay_collect_item' '9:0' 1 energy=5"},
         {"tree gameplay_collect_item item_id=9_0",
          "tree economy_hub economy_item_name=energy economy_item_type=board_currency "
          "economy_item_vector=in "
          "economy_item_source=gameplay_collect_item"}},
        {"sell for 25 coins",
         [](GameplayAnalyticsManagerTest& t) { t.Put(1, 2, 3, 3); },
         [](GameplayAnalyticsManagerTest& t) { t.board->TrySellItem(t.At(3, 3), 25); },
         {"event currency_balance currency_name='coins' currency_type='soft_currency' vector='in' "
          "source='sell_on_board' item='1:2' value='25'",
          "tree gameplay_sell item_id=1_2", "payment 'sell_on_board' '1:2' 1 coins=25"},
         {"tree gameplay_sell item_id=1_2"}},
        // The item put back logs its spawn tree alone, besides the undo reports.
        {"undo the sale",
         [](GameplayAnalyticsManagerTest& t) {
             // An undo needs an earlier sale. The sale at 25 is what makes the undo report 25
             // coins going out again.
             t.Put(1, 2, 3, 3);
             t.board->TrySellItem(t.At(3, 3), 25);
         },
         [](GameplayAnalyticsManagerTest& t) { t.board->TryToPerformUndoOnSoldItem(); },
         {"event currency_balance currency_name='coins' currency_type='soft_currency' vector='out' "
          "source='undo_on_board' item='1:2' value='25'",
          "event currency_spent currency_name='coins' amount=25 source='undo_on_board' item='1:2'",
          "tree gameplay_spawn item_id=1_2 spawner_id=1_2", "payment 'undo_on_board' '1:2' 1 coins=25"},
         {"tree gameplay_spawn item_id=1_2 spawner_id=1_2"}},
        {"chest opened at once",
         [](GameplayAnalyticsManagerTest& t) { t.Put(4, 0, 5, 5); },
         [](GameplayAnalyticsManagerTest& t) { t.board->ForceUnlockChest(t.At(5, 5), 0); },
         {"event chest_unlock opening_type='instantly' chest_id='4:0' chest_level='0'",
          "tree gameplay_chest_unlock opening_type=instantly item_id=4_0 chest_level=0"},
         {"event chest_unlock opening_type='instantly' chest_id='4:0' chest_level='0'",
          "tree gameplay_chest_unlock opening_type=instantly item_id=4_0 chest_level=0"}},
        {"timed chest skipped for gems",
         [](GameplayAnalyticsManagerTest& t) { t.Put(4, 0, 5, 5); },
         [](GameplayAnalyticsManagerTest& t) { t.board->ForceUnlockChest(t.At(5, 5), 10); },
         {"event chest_unlock opening_type='time_with_skip' chest_id='4:0' chest_level='0'",
          "tree gameplay_chest_unlock opening_type=time_with_skip item_id=4_0 chest_level=0",
          "tree economy_hub economy_item_name=gem economy_item_type=hard_currency economy_item_vector=out "
          "economy_item_source=gameplay_chest_unlocked"},
         {"event chest_unlock opening_type='time_with_skip' chest_id='4:0' chest_level='0'",
          "tree gameplay_chest_unlock opening_type=time_with_skip item_id=4_0 chest_level=0",
          "tree economy_hub economy_item_name=gem economy_item_type=hard_currency economy_item_vector=out "
          "economy_item_source=gameplay_chest_unlocked"}},
    };
    // The switches-on pass comes first. The second pass starts from the same cleared board, so its
    // differences come from the switches.
    for (const bool on : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (on ? ", switches on" : ", switches off"));
            // Rows share one board, and the full-board row leaves it packed. Without this reset a
            // later Put or spawn would meet leftovers of the row before.
            for (auto& cell : board->grid) cell.Entity = Entity{};
            // Drops sales of earlier rows, so the undo row can only bring back the item it sold
            // itself.
            board->soldItemStack.clear();
            for (auto& slot : board->additionalStorage) slot.Entity = Entity{};
            // The counter is kept apart from the slots, so it is zeroed along with them. A stale
            // count could make the storage look occupied although its slots are empty.
            board->itemsInAdditionalStorage = 0;
            // One open storage place is enough, as the storage rows move a single item.
            board->additionalStorageAvailableCapacity = 1;
            // A fixed balance keeps the 25 coins of the sale rows from carrying over into the next
            // row.
            SetCoins(100);
            // The order of these steps matters. Preparation runs with the switches on in both
            // passes, its reports are then cleared, and only after that do the switches take the
            // value under test, so the compared lines come from act alone.
            SwitchAll(true);
            c.setUp(*this);
            watch.Clear();
            SwitchAll(on);
            c.act(*this);
            EXPECT_EQ(Reports(), on ? c.on : c.off);
        }
    }
}

// Calls the manager's handlers directly with hand-made slots, for cases that need no item on the
// board, and then checks that a destroyed manager no longer reacts to it.
TEST_F(GameplayAnalyticsManagerTest, ReportsWithoutTheBoardAndLeavesItsEventsWhenDestroyed) {
    SwitchAll(true);
    // Spawns from the inventory are not reported; a chest's spawn logs its tree alone.
    GridSlotData spawner;
    // Only the entities are filled in; the slots are otherwise default and belong to no grid.
    spawner.Entity = boardtest::Item(0, 0);
    GridSlotData chest;
    chest.Entity = Chest(12, 0);
    GridSlotData produced;
    produced.Entity = boardtest::Item(1, 0);
    manager->OnItemSpawnedFromSpawner(spawner, produced, SpawnSource::Inventory);
    // The switches are on, yet the expected lines hold no spawner event, energy report or payment
    // for this call, only the tree with spawner_id=12_0.
    manager->OnItemSpawnedFromSpawner(chest, produced, SpawnSource::Slot);
    // A collected chest, basket or spawner reports nothing.
    manager->OnItemConsumed(chest, 12, 0, CurrencyType::Coins, 5);
    // A mergeable chest reports its level.
    GridSlotData mergeable = chest;
    // Works on a copy, so the plain chest keeps its values. With NodeID 3 the chest 12 is reported
    // as 12:3 in the event and 12_3 in the tree, both with level 3.
    mergeable.Entity.IsMergeable = true;
    mergeable.Entity.NodeID = 3;
    manager->OnChestUnlockFinished(mergeable, ChestUnlockType::time_no_skip);
    // The chest_unlock event stands first although the spawn was reported earlier, because events
    // are listed ahead of trees.
    EXPECT_EQ(Reports(),
              (Lines{"event chest_unlock opening_type='time_no_skip' chest_id='12:3' chest_level='3'",
                     "tree gameplay_spawn item_id=1_0 spawner_id=12_0",
                     "tree gameplay_chest_unlock opening_type=time_no_skip item_id=12_3 chest_level=3"}));

    watch.Clear();
    // A frame runs after the destroy call, so the object is gone before the merge below.
    engine::Object::Destroy(manager->gameObject());
    e.RunFrame(1.0 / 60);
    Put(1, 0, 0, 0);
    Put(1, 0, 1, 0);
    // The same merge logs a gameplay_merge tree in the table test even with the switches off, so
    // an empty result here means the manager has let go of the board's events.
    board->TryMergeOrSwap(At(1, 0), At(0, 0));
    EXPECT_EQ(Reports(), Lines{});
}
