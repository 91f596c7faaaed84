/*
 * Exercises the inventory controller's stack of items from several sides: direct pushes and pops,
 * the proxy, cloud records, tutorial tables and board events. The stack, its lock and its item
 * events belong to the class, while the listener slots and the record data belong to one
 * controller object, so a stack can outlive the controller that filled it. Pushes and pops raise
 * item events, request cloud saves and reach the tutorial listeners through slots chosen by the
 * item's tree. Some triggers also watch the board, and fire when a removal or a merge there meets
 * a waiting item. Tests with a table of cases share the class-wide state between turns, so they
 * reset it, or replace it through a rebuild, before judging a case.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/InventoryFixture.h"
#include "board/model/ItemRemovalSource.h"
#include "board/upgrades/SaveLoadCompatibilityUtility.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputHook.h"

using namespace tolvanne;
using I = InventoryController;

namespace {

// Adds helpers that go through the same lookup tables the tutorial uses, so the tests name a
// trigger or procedure by its text and never touch the slots' contents directly. They read the
// inventory member on each call, so a test that replaces the controller has the helpers follow the
// new one.
class InventoryControllerTest : public boardtest::InventoryFixture {
protected:
    // A tutorial listener that counts its calls.
    ITutorialTrigger::Listener Counting(int& calls) {
        // The lambda holds a reference to the caller's counter, so the counter must live as long
        // as the listener can still be called. Tests keep the returned pointer, because
        // deregistering needs the same listener that was registered.
        return std::make_shared<const std::function<void()>>([&calls] { ++calls; });
    }
    void Register(const std::string& trigger, const ITutorialTrigger::Listener& listener) {
        ITutorialTrigger::Procedures table;
        inventory->GetEventRegistrationProcedures(table);
        // The count is checked before the lookup, since operator[] would add an empty entry for a
        // name the controller does not offer. A failed ASSERT leaves this helper but not the
        // calling test, which goes on to its next line.
        ASSERT_EQ(table.count(trigger), 1u) << trigger;
        table[trigger](listener);
    }
    void Deregister(const std::string& trigger, const ITutorialTrigger::Listener& listener) {
        ITutorialTrigger::Procedures table;
        inventory->GetEventDeregistrationProcedures(table);
        ASSERT_EQ(table.count(trigger), 1u) << trigger;
        table[trigger](listener);
    }
    void RunProcedure(const std::string& name) {
        ITutorialClient::Procedures procedures;
        inventory->GetTutorialProcedures(procedures);
        ASSERT_EQ(procedures.count(name), 1u) << name;
        procedures[name]();
    }
    // Spawns an item at cell (0, 0) and takes it off again, so that the board raises a removal
    // while the number of filled cells ends where it began. Cell (0, 0) has to be free beforehand.
    void RemoveFromBoard() {
        board->SpawnItem(1, 0, false, 0, 0, false, -1, -1);
        board->RemoveItemFromBoard(Vector2i{0, 0}, ItemRemovalSource::Debug);
    }
    std::string Recapture() {
        std::string text;
        inventory->CaptureCloudState(text);
        return text;
    }
};

TEST_F(InventoryControllerTest, PushPeekAndPopWorkTheTopWithEventsAndCloudSaves) {
    // The item starts as (7, 7), so finding (0, 0) afterwards proves that a failed peek wrote to
    // its argument and did not just leave it alone. The pop gets the same start value again for
    // the same reason.
    Vector2i item{7, 7};
    EXPECT_FALSE(I::TryPeekItem(item));
    EXPECT_EQ(item, (Vector2i{0, 0}));
    item = {7, 7};
    EXPECT_FALSE(I::TryPopItem(item));
    EXPECT_EQ(item, (Vector2i{0, 0}));

    Push({{1, 2}, {12, 3}});
    EXPECT_TRUE(CloudSaveRequested());
    EXPECT_FALSE(LocalSaveRequested());
    EXPECT_EQ(I::ItemCount(), 2);
    ASSERT_TRUE(I::TryPeekItem(item));
    EXPECT_EQ(item, (Vector2i{12, 3}));
    EXPECT_EQ(I::ItemCount(), 2);

    // The pushes have already asked for a cloud save; without clearing that request the check
    // after the pop would succeed even if popping asked for nothing.
    ClearSaveRequests();
    ASSERT_TRUE(I::TryPopItem(item));
    EXPECT_EQ(item, (Vector2i{12, 3}));
    EXPECT_TRUE(CloudSaveRequested());
    EXPECT_EQ(Stack(), (std::vector<std::string>{"1:2"}));
    EXPECT_EQ(events, (std::vector<std::string>{"added 1:2", "added 12:3", "removed 12:3"}));
}

TEST_F(InventoryControllerTest, ItemsTheTreesLackAreDroppedWithoutATrace) {
    // Tree 1 has four levels; there are 23 trees.
    for (Vector2i bad : {Vector2i{-1, 0}, Vector2i{0, -1}, Vector2i{23, 0}, Vector2i{1, 4}}) {
        // The four pairs lie just outside the ranges: a negative tree, a negative level, tree 23
        // where 22 is the last, and level 4 where tree 1 ends at 3. Both ways in are tried, the
        // plain push and the proxy's add with a source.
        I::PushItem(bad);
        proxy->AddItem(bad, "task");
    }
    EXPECT_EQ(I::ItemCount(), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(CloudSaveRequested());
    boardtest::AnalyticsWatch watch(e, analyticsConfig);
    I::PushItem({30, 0}, "task");
    EXPECT_TRUE(watch.Of("event").empty());
}

TEST_F(InventoryControllerTest, TheLockStopsPopsOnly) {
    Push({{1, 0}, {2, 1}});
    RunProcedure("LockInventory");
    EXPECT_TRUE(I::inventoryLocked());
    Vector2i item{5, 5};
    // While locked, a pop answers false and zeroes its argument just as it does on an empty stack,
    // so a caller cannot tell the two apart from the result alone. Peeking still gives the real
    // top, (2, 1).
    EXPECT_FALSE(I::TryPopItem(item));
    EXPECT_EQ(item, (Vector2i{0, 0}));
    EXPECT_TRUE(I::TryPeekItem(item));
    EXPECT_EQ(item, (Vector2i{2, 1}));
    // Pushing is still allowed under the lock, so (12, 3) becomes the top and is the item that the
    // first pop after unlocking returns.
    I::PushItem({12, 3});
    RunProcedure("BringRewardChest_12_3_ToTheTop");  // already on top: nothing moves
    EXPECT_EQ(Stack(), (std::vector<std::string>{"12:3", "2:1", "1:0"}));
    RunProcedure("UnlockInventory");
    EXPECT_TRUE(I::TryPopItem(item));
    EXPECT_EQ(item, (Vector2i{12, 3}));
}

TEST_F(InventoryControllerTest, BringingAnItemToTheTop) {
    struct Case {
        const char* name;
        std::vector<Vector2i> pushed;  // bottom first
        Vector2i target;
        std::vector<std::string> fromTop;
        int reorganized;
    };
    const Vector2i A{1, 0}, B{1, 1}, C{1, 2}, D{1, 3};
    // The expected orders come from swapping the target with the bottom item and then reading the
    // stack from the other end. For A, B, C, B, D the B nearest the top is at index 3; swapped
    // with index 0 this gives B, B, C, A, D, which is the new order from the top down. An absent
    // target or a single item changes nothing and raises nothing.
    const std::vector<Case> cases{
        {"the target trades places with the bottom item", {A, B, C, D}, B, {"1:1", "1:0", "1:2", "1:3"}, 1},
        {"a chest under an energy item", {{12, 3}, {9, 0}}, {12, 3}, {"12:3", "9:0"}, 1},
        {"the occurrence nearest the top moves", {A, B, C, B, D}, B, {"1:1", "1:1", "1:2", "1:0", "1:3"}, 1},
        {"the bottom item itself", {A, B, C}, A, {"1:0", "1:1", "1:2"}, 1},
        {"an absent item", {A, B}, D, {"1:1", "1:0"}, 0},
        {"a single item", {B}, B, {"1:1"}, 0},
    };
    for (const Case& c : cases) {
        // The stack is class-wide, so without the reset the items of the previous case would lie
        // under those pushed here and spoil the expected order.
        I::ResetStaticState();
        Push(c.pushed);
        int raised = 0;
        std::vector<std::string> passedFromTop;
        // The event hands over the stack itself, whose last element is the top. Walking it
        // backwards gives the top-first order that the expectations use, and shows that the event
        // is raised after the move and not before it.
        I::onItemsReorganized().Add([&](const I::ItemStack& stack) {
            ++raised;
            passedFromTop.clear();
            for (auto it = stack.rbegin(); it != stack.rend(); ++it) passedFromTop.push_back(Name(*it));
        });
        I::BringItemToTheTop(c.target);
        EXPECT_EQ(Stack(), c.fromTop) << c.name;
        EXPECT_EQ(raised, c.reorganized) << c.name;
        // When no event was raised the copied order is still empty, so it can only be compared
        // with the expectation in the cases that reorganize.
        if (raised) {
            EXPECT_EQ(passedFromTop, c.fromTop) << c.name;
        }
    }
}

TEST_F(InventoryControllerTest, TheRecordListsTheTopFirstAndReadsBackInOrder) {
    Push({{1, 0}, {12, 3}, {9, 0}});
    // The items were pushed as 1:0, 12:3, 9:0 and are written in the opposite order, so a reader
    // has to push them from the last entry to the first to get the same stack back.
    EXPECT_EQ(Recapture(), R"({"version":2,"items":[{"x":9,"y":0},{"x":12,"y":3},{"x":1,"y":0}]})");
    const std::string record = Recapture();

    I::ResetStaticState();
    events.clear();
    // The reset also dropped the subscription to this event, so it is attached again before the
    // rebuild; otherwise the list of events would stay empty.
    I::onItemAddedToInventory().Add([this](Vector2i item) { events.push_back("added " + Name(item)); });
    inventory->RecreateCloudState(record);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"9:0", "12:3", "1:0"}));
    // Pushed bottom first, each raised.
    EXPECT_EQ(events, (std::vector<std::string>{"added 1:0", "added 12:3", "added 9:0"}));
    EXPECT_EQ(inventory->cloudData.items.size(), 3u);
}

TEST_F(InventoryControllerTest, RecordsThatGiveAnEmptyOrPartialStack) {
    struct Case {
        const char* record;
        std::vector<std::string> fromTop;
        bool logsError;
    };
    // An empty text, an empty list, a missing list and a list of the wrong type all give an empty
    // stack without an error. Text that is not JSON at all empties the stack too, but is logged.
    const std::vector<Case> cases{
        {"", {}, false},
        {R"({"version":2,"items":[]})", {}, false},
        {R"({"version":2})", {}, false},
        {R"({"version":2,"items":7})", {}, false},
        {"{not json", {}, true},
        // Items another device's trees had: skipped, the rest kept in order.
        {R"({"version":2,"items":[{"x":2,"y":1},{"x":99,"y":0},{"x":1,"y":-3},{"x":12,"y":0}]})",
         {"2:1", "12:0"},
         false},
    };
    for (const Case& c : cases) {
        // The item 4:0 is there so that an empty result means the rebuild cleared the stack. The
        // log is cleared as well, so that an error from one record is not counted for the next.
        Push({{4, 0}});
        log.clear();
        inventory->RecreateCloudState(std::string_view(c.record));
        EXPECT_EQ(Stack(), c.fromTop) << c.record;
        EXPECT_EQ(log.contains("[Inventory] Unreadable inventory record"), c.logsError) << c.record;
    }
    I::ResetStaticState();
    Push({{4, 0}});
    // Having no record at all has the same effect as an empty one: the 4:0 pushed just before is
    // gone.
    inventory->RecreateCloudState(std::nullopt);
    EXPECT_EQ(I::ItemCount(), 0);
}

TEST_F(InventoryControllerTest, ASecondRebuildInOneRunReplacesTheStackInsteadOfAddingToIt) {
    const std::string record = R"({"version":2,"items":[{"x":9,"y":0},{"x":12,"y":3}]})";
    inventory->RecreateCloudState(record);
    // The game scene loaded again: a new controller, the class-wide stack still holding the items.
    inventory = MakeInventory();
    inventory->RecreateCloudState(record);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"9:0", "12:3"}));
}

TEST_F(InventoryControllerTest, AVersionOneRecordIsUpgradedBeforeItIsRead) {
    e.BeginLifecycleBatch();
    auto* upgrades = engine::GameObject::Create("Upgrades")->AddComponent<SaveLoadCompatibilityUtility>();
    // The settings are assigned inside the lifecycle batch, so the upgrade component has them by
    // the time the batch ends and the first record is read.
    upgrades->configurableSettings = design;
    e.EndLifecycleBatch();
    // Chest (12, 9) moved to the baskets' tree in version 2; (5, 2) stays.
    inventory->RecreateCloudState(
        std::string_view(R"({"version":1,"items":[{"x":12,"y":9},{"x":5,"y":2}]})"));
    // The upgrade changes both numbers of the moved chest: (12, 9) becomes (22, 1), and (12, 8)
    // further down becomes (22, 0). Position in the list is kept, so the moved chest is still the
    // top.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"22:1", "5:2"}));
    // A record without a version counts as the first one.
    inventory->RecreateCloudState(std::string_view(R"({"items":[{"x":12,"y":8}]})"));
    EXPECT_EQ(Stack(), (std::vector<std::string>{"22:0"}));
    // The captured record carries version 2 together with the new tree, so the moved chest is
    // stored in its upgraded form.
    EXPECT_EQ(Recapture(), R"({"version":2,"items":[{"x":22,"y":0}]})");
}

TEST_F(InventoryControllerTest, AReceivedChestIsReportedWithItsSourceWhenTheSwitchIsOn) {
    struct Case {
        bool switchOn;
        Vector2i item;
        bool reported;
    };
    boardtest::AnalyticsWatch watch(e, analyticsConfig);
    for (const Case& c : std::vector<Case>{
             {true, {12, 2}, true}, {true, {13, 0}, true}, {true, {1, 2}, false}, {false, {12, 2}, false}}) {
        // The watch gathers reports across turns, so it is emptied before each case; otherwise the
        // count of the first case would carry over into the second.
        watch.Clear();
        analyticsConfig->configData.chest_received = c.switchOn;
        // The source given here comes back as the report's method, and the chest's name is built
        // from its tree alone, so (12, 2) is reported as tree_12 without its level. Trees 12 and
        // 13 count as chests, tree 1 does not.
        proxy->AddItem(c.item, "task");
        const auto reports = watch.Of("event");
        ASSERT_EQ(reports.size(), c.reported ? 1u : 0u) << Name(c.item);
        if (!c.reported) continue;
        EXPECT_EQ(reports[0].name, "chest_received");
        EXPECT_EQ(reports[0].parameters,
                  (boardtest::Parameters{{"method", std::string("task")},
                                         {"chest_name", "tree_" + std::to_string(c.item.x)}}));
    }
    // The plain push never reports.
    watch.Clear();
    analyticsConfig->configData.chest_received = true;
    I::PushItem({12, 2});
    EXPECT_TRUE(watch.Of("event").empty());
}

// The triggers that listen to the inventory alone: which tree entering or leaving fires them,
// and the slot that keeps the listener.
TEST_F(InventoryControllerTest, InventoryTriggersFireForTheirTreeUntilDeregistered) {
    struct Case {
        const char* trigger;
        I::ListenerSlot I::*slot;
        std::int32_t tree;
        bool onPush;  // else on pop
    };
    // The direction follows the table and not the trigger's name: OnChestSpawned and
    // OnTimedChestCollected fire here when an item leaves the stack, whereas OnTimedChestSpawned
    // fires when one enters.
    const std::vector<Case> cases{
        {"OnMetaResourceAddedToInventory", &I::inventoryEventListener, 11, true},
        {"OnMetaResourceRemovedFromInventory", &I::inventoryEventListener, 11, false},
        {"OnBoardResourceRemovedFromInventory", &I::inventoryEventListenerEnergy, 9, false},
        {"OnChestRemovedFromInventory", &I::inventoryEventListenerChest, 12, false},
        {"OnTimedChestRemovedFromInventory", &I::inventoryEventListenerChest, 13, false},
        {"OnTimedChestSpawned", &I::inventoryEventListenerChestTimed, 13, true},
        {"OnChestSpawned", &I::inventoryEventListenerChest, 12, false},
        {"OnTimedChestCollected", &I::inventoryEventListenerChestTimedCollect, 13, false},
    };
    for (const Case& c : cases) {
        I::ResetStaticState();
        int calls = 0;
        const auto listener = Counting(calls);
        Register(c.trigger, listener);
        EXPECT_TRUE((inventory->*c.slot).Has(c.trigger)) << c.trigger;
        Vector2i item;
        I::PushItem({1, 0});  // another tree
        I::TryPopItem(item);
        EXPECT_EQ(calls, 0) << c.trigger;
        I::PushItem({c.tree, 0});
        EXPECT_EQ(calls, c.onPush ? 1 : 0) << c.trigger;
        I::TryPopItem(item);
        // One call is right for both directions. A push trigger has already fired and must not
        // fire again on the pop, and a pop trigger fires now for the first time.
        EXPECT_EQ(calls, 1) << c.trigger;

        Deregister(c.trigger, listener);
        EXPECT_FALSE((inventory->*c.slot).Has(c.trigger)) << c.trigger;
        I::PushItem({c.tree, 0});
        I::TryPopItem(item);
        EXPECT_EQ(calls, 1) << c.trigger;
    }
}

TEST_F(InventoryControllerTest, TriggersSharingASlotDetachOnlyTheirOwnListener) {
    int chestRemoved = 0, chestSpawned = 0;
    const auto first = Counting(chestRemoved);
    const auto second = Counting(chestSpawned);
    Register("OnChestRemovedFromInventory", first);
    Register("OnChestSpawned", second);
    // Both triggers keep their listeners in inventoryEventListenerChest. Clearing the whole slot
    // here would silence OnChestSpawned as well, and its count at the end would be 0 and not 1.
    Deregister("OnChestRemovedFromInventory", first);
    Vector2i item;
    I::PushItem({12, 0});
    I::TryPopItem(item);
    EXPECT_EQ(chestRemoved, 0);
    EXPECT_EQ(chestSpawned, 1);
}

TEST_F(InventoryControllerTest, BoardWatchersFireAtRemovalsWhileTheStackHoldsTheirTree) {
    struct Case {
        const char* trigger;
        I::ListenerSlot I::*boardSlot;
        std::int32_t tree;
    };
    for (const Case& c : std::vector<Case>{
             {"OnChestSpawned", &I::onItemRemovedFromBoard, 12},
             {"OnTimedChestSpawned", &I::onItemRemovedFromBoardTimed, 13},
             {"OnTimedChestCollected", &I::onItemRemovedFromBoardTimedCollect, 13},
         }) {
        I::ResetStaticState();
        int calls = 0;
        const auto listener = Counting(calls);
        Register(c.trigger, listener);
        EXPECT_TRUE((inventory->*c.boardSlot).Has(c.trigger)) << c.trigger;
        // The stack is empty at this point, so the watcher runs without finding its tree and stays
        // quiet.
        RemoveFromBoard();
        EXPECT_EQ(calls, 0) << c.trigger;
        Push({{c.tree, 1}, {1, 0}});  // below another item: the walk finds it
        // Pushing a tree 13 item already calls OnTimedChestSpawned through its inventory slot. The
        // counter starts again here so that what follows counts board removals alone.
        calls = 0;
        RemoveFromBoard();
        EXPECT_EQ(calls, 1) << c.trigger;
        RemoveFromBoard();
        EXPECT_EQ(calls, 2) << c.trigger;
        Deregister(c.trigger, listener);
        EXPECT_FALSE((inventory->*c.boardSlot).Has(c.trigger)) << c.trigger;
        RemoveFromBoard();
        EXPECT_EQ(calls, 2) << c.trigger;
    }
}

TEST_F(InventoryControllerTest, EnoughSpaceForATimedChestFiresAtOnceOrWaitsForAFreeCell) {
    int calls = 0;
    const auto listener = Counting(calls);
    Register("OnEnoughSpaceForTimedChest", listener);
    // The board still has free cells, so registering calls the listener on the spot and leaves
    // nothing waiting in the removal slot.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(inventory->onItemRemovedFromBoard.empty());
    Deregister("OnEnoughSpaceForTimedChest", listener);

    FillBoard();
    calls = 0;
    Register("OnEnoughSpaceForTimedChest", listener);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(inventory->onItemRemovedFromBoard.Has("OnEnoughSpaceForTimedChest"));
    EXPECT_TRUE(inventory->onItemsMerged.Has("OnEnoughSpaceForTimedChest"));
    board->RemoveItemFromBoard(Vector2i{0, 0}, ItemRemovalSource::Sell);
    EXPECT_EQ(calls, 0);  // nothing of tree 9 or 12 waits
    // This item is what the watcher looks for. The removal before it went unanswered, and the next
    // one fires because an energy item now waits in the stack.
    I::PushItem({9, 0});
    board->RemoveItemFromBoard(Vector2i{1, 0}, ItemRemovalSource::Sell);
    EXPECT_EQ(calls, 1);
    // A merge counts as a removal.
    board->SpawnItem(1, 0, false, 0, 0, false, -1, -1);
    ASSERT_TRUE(board->TryMergeOrSwap(board->grid[GameplayController::GetFlatID(1, 1)],
                                      board->grid[GameplayController::GetFlatID(0, 0)]));
    EXPECT_EQ(calls, 2);
    Deregister("OnEnoughSpaceForTimedChest", listener);
    board->RemoveItemFromBoard(Vector2i{2, 0}, ItemRemovalSource::Sell);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(inventory->onItemRemovedFromBoard.empty());
    EXPECT_TRUE(inventory->onItemsMerged.empty());
}

TEST_F(InventoryControllerTest, AnEnergyItemOnAFullBoardFiresOnceACellIsFreed) {
    int calls = 0;
    const auto listener = Counting(calls);
    Register("OnBoardResourceAddedToInventory", listener);
    EXPECT_TRUE(inventory->inventoryEventListenerEnergy.Has("OnBoardResourceAddedToInventory"));
    // A chest does not count as an energy item, so this push leaves the counter at 0 even though
    // there is room on the board.
    I::PushItem({12, 0});
    EXPECT_EQ(calls, 0);
    I::PushItem({9, 0});
    EXPECT_EQ(calls, 1);  // a free cell: at once
    EXPECT_TRUE(inventory->onItemRemovedFromBoard.empty());

    FillBoard();
    // With no free cell the call is put off: the listener is parked in the removal and the merge
    // slots, and the next removal raises the count from 1 to 2.
    I::PushItem({9, 0});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(inventory->onItemRemovedFromBoard.Has("OnBoardResourceAddedToInventory"));
    EXPECT_TRUE(inventory->onItemsMerged.Has("OnBoardResourceAddedToInventory"));
    board->RemoveItemFromBoard(Vector2i{0, 0}, ItemRemovalSource::Consume);
    EXPECT_EQ(calls, 2);
    Deregister("OnBoardResourceAddedToInventory", listener);
    board->RemoveItemFromBoard(Vector2i{1, 0}, ItemRemovalSource::Consume);
    // After deregistering, neither a freed cell nor a new energy item reaches the listener, so
    // both the parked watchers and the energy slot must have let go of it.
    I::PushItem({9, 0});
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(inventory->inventoryEventListenerEnergy.empty());
}

TEST_F(InventoryControllerTest, EveryTriggerAndProcedureIsOffered) {
    ITutorialTrigger::Procedures registration, deregistration;
    inventory->GetEventRegistrationProcedures(registration);
    inventory->GetEventDeregistrationProcedures(deregistration);
    // The ten are the eight triggers of the table above together with OnEnoughSpaceForTimedChest
    // and OnBoardResourceAddedToInventory. A trigger added to one table needs its partner in the
    // other, or the loop below fails.
    EXPECT_EQ(registration.size(), 10u);
    for (const auto& [name, procedure] : registration) EXPECT_EQ(deregistration.count(name), 1u) << name;
    ITutorialClient::Procedures procedures;
    inventory->GetTutorialProcedures(procedures);
    EXPECT_EQ(procedures.size(), 3u);
}

TEST_F(InventoryControllerTest, DestroyingTheControllerDetachesTheTutorialListeners) {
    int calls = 0;
    const auto listener = Counting(calls);
    Register("OnChestSpawned", listener);
    Register("OnMetaResourceAddedToInventory", listener);
    engine::Object::Destroy(inventory->gameObject());
    // A frame has to pass for the destruction to take effect. From here on the inventory pointer
    // must not be used, so the pushes go through the class.
    e.RunFrame(1.0 / 60);
    I::PushItem({11, 0});
    I::PushItem({12, 0});
    RemoveFromBoard();
    EXPECT_EQ(calls, 0);
}

TEST_F(InventoryControllerTest, ANewControllerTakesThePlaceOfTheEarlierOne) {
    InventoryController* earlier = inventory;
    // The reference turns false once its object is destroyed, which the raw pointer could not
    // show.
    engine::Ref<engine::GameObject> earlierObject = earlier->gameObject();
    inventory = MakeInventory();
    EXPECT_EQ(I::instance(), inventory);
    e.RunFrame(1.0 / 60);
    EXPECT_FALSE(earlierObject);
}

TEST_F(InventoryControllerTest, DeveloperKeysPushOnceAFrameHoweverManyProxiesTheSceneHolds) {
    engine::InstallInput(e);
    engine::Input::Reset();
    engine::GameObject::Create("SecondProxy")->AddComponent<InventoryProxy>();
    // A press takes two frames, one with the key down and one after it is released, so that the
    // following press counts as a new one.
    const auto press = [&](engine::KeyCode key) {
        engine::Input::FeedKeyDown(key);
        e.RunFrame(1.0 / 60);
        engine::Input::FeedKeyUp(key);
        e.RunFrame(1.0 / 60);
    };
    press(engine::KeyCode::Q);
    // Both proxies see the same key in the same frame. The shared flag lets the first one act and
    // holds back the second, so there is one 12:2 and not two.
    EXPECT_EQ(Stack(), (std::vector<std::string>{"12:2"}));
    press(engine::KeyCode::W);
    press(engine::KeyCode::B);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"12:0", "9:0", "12:2"}));
    EXPECT_FALSE(InventoryProxy::debugCommandExecutedThisFrame);  // cleared after the frame's updates
    engine::Input::Reset();
}

}  // namespace
