/*
 * Keeps the earned items that wait for the board on one stack behind static functions, while the
 * live component supplies item validation, the save proxy and analytics. A push or pop changes the
 * stack first, then asks for a cloud save, then raises its event, so listeners find the new state.
 * Loading checks and upgrades the record, clears the stack and sends the items through the
 * ordinary push. Tutorial triggers are closures on the inventory's and the board's events; their
 * tokens are filed by trigger name so that deregistration and OnDestroy can take them off again.
 */
#include "board/panels/InventoryController.h"

#include <algorithm>
#include <utility>

#include "board/model/Entity.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/model/GameplayController.h"
#include "board/upgrades/SaveLoadCompatibilityUtility.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/save/CheckedRecord.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/save/SaveRecordCheck.h"

namespace tolvanne {

struct InventoryController::Shared {
    ItemStack rewardItems;
    engine::Event<Vector2i> onItemAddedToInventory;
    engine::Event<Vector2i> onItemRemovedFromInventory;
    engine::Event<const ItemStack&> onItemsReorganized;
    CheckedRecord<PersistentCloudData> checked;
    // Room for ten items before the vector first reallocates; it is not a limit.
    Shared() { rewardItems.reserve(10); }
};

namespace {

// The record read, upgraded to the current layout when it is older, and checked.
CheckedRecord<InventoryController::PersistentCloudData>::Reading ReadRecord(std::string_view data,
                                                                            std::int32_t currentSaveVersion) {
    using PersistentCloudData = InventoryController::PersistentCloudData;
    CheckedRecord<PersistentCloudData>::Reading out;
    out.read = engine::json::FromJson<PersistentCloudData>(data);
    // Without items there is nothing to upgrade: the record means an empty inventory.
    if (!out.read.ok() || out.read.report.isMismatched("items") || !out.read.has("items") ||
        out.read.value.items.empty()) {
        // The report is still judged on this early way out, so an "items" field of the wrong type
        // can be refused here, before any upgrade.
        out.refusal = SaveRecordCheck::Shape(out.read.report);
        return out;
    }
    // A record without a version field counts as version 0, the oldest, and goes through the
    // upgrade from there.
    const std::int32_t version = out.read.has("version") ? out.read.value.version : 0;
    // The upgrade rewrites JSON text in place, so it needs its own copy; the result is parsed
    // again, and the refusal then speaks of the upgraded text, not of the stored one.
    std::string text(data);
    SaveLoadCompatibilityUtility::SaveUpgradeCloud<InventoryController>(version, currentSaveVersion, text);
    out.read = engine::json::FromJson<PersistentCloudData>(text);
    out.refusal = SaveRecordCheck::Shape(out.read.report);
    return out;
}

// Passes over both an unset listener and one holding an empty function, since calling an empty
// std::function throws.
void Fire(const ITutorialTrigger::Listener& listener) {
    if (listener && *listener) (*listener)();
}

// Whether the stack holds an item of one of the trees (walked from the top; the first match counts).
bool Holds(const InventoryController::ItemStack& stack, std::int32_t tree, std::int32_t otherTree) {
    // Items match on x, the tree, whatever their level. A caller interested in one tree passes it
    // twice.
    return std::any_of(stack.rbegin(), stack.rend(),
                       [&](Vector2i item) { return item.x == tree || item.x == otherTree; });
}

}  // namespace

InventoryController::Shared& InventoryController::shared() {
    // Built on the first call, so code that runs during static initialization can already use the
    // inventory.
    static Shared state;
    return state;
}

void InventoryController::ResetStaticState() {
    Shared& s = shared();
    s.rewardItems.clear();
    s.onItemAddedToInventory.RemoveAll();
    s.onItemRemovedFromInventory.RemoveAll();
    s.onItemsReorganized.RemoveAll();
    locked_ = false;
}

engine::Event<Vector2i>& InventoryController::onItemAddedToInventory() {
    return shared().onItemAddedToInventory;
}
engine::Event<Vector2i>& InventoryController::onItemRemovedFromInventory() {
    return shared().onItemRemovedFromInventory;
}
engine::Event<const InventoryController::ItemStack&>& InventoryController::onItemsReorganized() {
    return shared().onItemsReorganized;
}

std::int32_t InventoryController::ItemCount() {
    return static_cast<std::int32_t>(shared().rewardItems.size());
}

std::vector<Vector2i> InventoryController::ItemsFromTop() {
    const ItemStack& stack = shared().rewardItems;
    return {stack.rbegin(), stack.rend()};
}

// Decides what may enter the stack, asking the component's board first, then the global board,
// then the configured trees. With none of the three every item is invalid, so pushes, including
// those made while loading, drop their items.
bool InventoryController::IsValid(Vector2i item) {
    // The board's rule when there is one; else the inventory's own item trees.
    const InventoryController* current = instance_.get();
    if (current && current->gameplayController)
        return current->gameplayController->IsValidItemDefinition(item);
    if (GameplayController* board = GameplayController::instance()) return board->IsValidItemDefinition(item);
    const GameplayConfigurableSettings* settings = current ? current->gameplayConfig.get() : nullptr;
    if (!settings || item.x < 0 || item.y < 0) return false;
    const auto& trees = settings->itemTrees;
    // Both indexes must exist: a tree with 3 item settings accepts levels 0 to 2. The tree bound
    // comes first because the second test indexes with it.
    return static_cast<std::size_t>(item.x) < trees.size() &&
           static_cast<std::size_t>(item.y) < trees[static_cast<std::size_t>(item.x)].itemSettings.size();
}

void InventoryController::RequestCloudSave() {
    if (instance_ && instance_->saveLoadProxy) instance_->saveLoadProxy->RequestCloudSave();
}

void InventoryController::PushItem(Vector2i item, const std::string& source) {
    // The one-argument push drops an invalid item without telling its caller, so the check is
    // repeated here to keep a dropped item out of analytics.
    if (!IsValid(item)) return;
    PushItem(item);
    if (instance_) instance_->ReportChestReceived(item, source);
}

void InventoryController::PushItem(Vector2i item) {
    if (!IsValid(item)) return;
    shared().rewardItems.push_back(item);
    RequestCloudSave();
    shared().onItemAddedToInventory.Invoke(item);
}

// Sends the event only when the switch is on, the settings can be found and the item is a chest.
// The settings come from the component's own field, or else from its board.
void InventoryController::ReportChestReceived(Vector2i item, const std::string& source) const {
    if (!analyticsConfig || !analyticsConfig->Data().chest_received) return;
    const GameplayConfigurableSettings* settings = gameplayConfig.get();
    if (!settings && gameplayController) settings = gameplayController->configurableSettings.get();
    if (!settings) return;
    const auto& trees = settings->itemTrees;
    const auto tree = static_cast<std::size_t>(item.x);
    // A negative index becomes a huge size_t and fails here too. This has to precede GetEntity and
    // the treeName lookup below, which both use the indexes.
    if (tree >= trees.size() || static_cast<std::size_t>(item.y) >= trees[tree].itemSettings.size()) return;
    if (!settings->GetEntity(item.x, item.y).IsChest()) return;
    DTDSendAnalytics::SendAnalytics(EventTable::chest_received,
                                    {{"method", source}, {"chest_name", trees[tree].treeName}});
}

bool InventoryController::TryPopItem(Vector2i& item) {
    ItemStack& stack = shared().rewardItems;
    // Of the stack operations only the pop respects the lock; pushing, peeking and reordering go
    // on while it is set.
    if (locked_ || stack.empty()) {
        item = {};
        return false;
    }
    item = stack.back();
    stack.pop_back();
    RequestCloudSave();
    // Raised after the item has left, so a listener that asks ItemCount or Holds no longer finds
    // it.
    shared().onItemRemovedFromInventory.Invoke(item);
    return true;
}

bool InventoryController::TryPeekItem(Vector2i& item) {
    const ItemStack& stack = shared().rewardItems;
    if (stack.empty()) {
        item = {};
        return false;
    }
    item = stack.back();
    return true;
}

void InventoryController::BringItemToTheTop(Vector2i targetItemDefinition) {
    ItemStack& stack = shared().rewardItems;
    // With the target known to be present, the find in the reversed list below cannot return
    // end(), which iter_swap must not dereference.
    if (stack.size() < 2 || std::find(stack.begin(), stack.end(), targetItemDefinition) == stack.end())
        return;
    // From the top down; the occurrence nearest the top trades places with the bottom item, and
    // the list is pushed back first to last, so the target ends on top.
    std::vector<Vector2i> list(stack.rbegin(), stack.rend());
    const auto found = std::find(list.begin(), list.end(), targetItemDefinition);
    std::iter_swap(found, list.end() - 1);
    // The other items change order as well. With A, B, C from bottom to top and target B, the list
    // is C, B, A, the swap gives C, A, B, and the stack becomes C, A, B with B on top.
    stack.assign(list.begin(), list.end());
    // Listeners get a copy, so one that pushes or pops during the call does not change the list
    // the others are reading.
    const ItemStack reorganized = stack;
    shared().onItemsReorganized.Invoke(reorganized);
}

// ---- Save record ---------------------------------------------------------------------------

void InventoryController::CaptureCloudState(std::string& buffer) {
    // The items in memory already have the current layout, so the record is stamped with the
    // current version whatever version it was loaded from.
    cloudData.version = currentSaveVersion;
    cloudData.items = ItemsFromTop();
    buffer += engine::json::ToJson(cloudData);
}

std::optional<std::string> InventoryController::RefuseCloudRecord(std::string_view data) {
    // An empty record is no error: RecreateCloudState turns it into an empty inventory.
    if (data.empty()) return std::nullopt;
    return shared().checked.Check(
        data, [this](std::string_view text) { return ReadRecord(text, currentSaveVersion); });
}

void InventoryController::RecreateCloudState(std::optional<std::string_view> data) {
    if (!data || data->empty()) {
        RecreateDefaultStateCloud();
        return;
    }
    // Uses the same reader and the same CheckedRecord as RefuseCloudRecord, so a record is judged
    // by one rule in both places.
    auto reading = shared().checked.Take(
        *data, [this](std::string_view text) { return ReadRecord(text, currentSaveVersion); });
    if (reading.refusal) {
        SaveRecordCheck::LogRefusal("[Inventory]", "inventory", reading.read.ok(), "starting empty",
                                    *reading.refusal);
        RecreateDefaultStateCloud();
        return;
    }
    auto& upgraded = reading.read;
    if (upgraded.value.items.empty()) {
        RecreateDefaultStateCloud();
        return;
    }
    cloudData = std::move(upgraded.value);
    // A second rebuild in one run (the game scene loaded again) must not add to what the first
    // one pushed: the stack is class-wide.
    shared().rewardItems.clear();
    // The record lists the top item first, so it is walked backwards: a saved B, A pushes A, then
    // B, and B is on top again. Each push validates its item, requests a save and raises the added
    // event, so listeners attached before loading hear about restored items.
    for (auto it = cloudData.items.rbegin(); it != cloudData.items.rend(); ++it) PushItem(*it);
}

void InventoryController::RecreateDefaultStateCloud() {
    // Empties the stack without raising the removed event, and leaves the tutorial's lock as it
    // is.
    shared().rewardItems.clear();
}

// ---- Tutorial hooks ----------------------------------------------------------------------

void InventoryController::GetTutorialProcedures(ITutorialClient::Procedures& procedures) {
    // These procedures capture nothing and touch only class-wide state, so they do not depend on
    // this component staying alive.
    procedures["LockInventory"] = [] { locked_ = true; };
    procedures["UnlockInventory"] = [] { locked_ = false; };
    procedures["BringRewardChest_12_3_ToTheTop"] = [] { BringItemToTheTop({CHEST_ID_PRESET, 3}); };
}

bool InventoryController::BoardHasEmptyCell() const {
    // Without a board the answer is no, the same as for a full one.
    return gameplayController && gameplayController->GetEmptySlotCount() > 0;
}

void InventoryController::AttachInventory(ListenerSlot& slot, std::string_view trigger, bool added,
                                          std::function<void(Vector2i)> fn) {
    // The old token is removed from the event that this call selects, so a trigger must keep to
    // one value of added within a slot.
    auto& event = added ? shared().onItemAddedToInventory : shared().onItemRemovedFromInventory;
    auto& token = slot.byTrigger[std::string(trigger)];
    if (token) event.Remove(token);
    token = event.Add(std::move(fn));
}

void InventoryController::AttachBoardRemoval(ListenerSlot& slot, std::string_view trigger,
                                             std::function<void()> fn) {
    GameplayController* board = gameplayController.get();
    // Leaving before the slot is touched means that no empty entry is left behind when there is no
    // board.
    if (!board) return;
    auto& token = slot.byTrigger[std::string(trigger)];
    if (token) board->onItemRemovedFromBoard.Remove(token);
    token = board->onItemRemovedFromBoard.Add(
        [fn = std::move(fn)](GameplayController::Slot, ItemRemovalSource) { fn(); });
}

void InventoryController::AttachBoardMerge(ListenerSlot& slot, std::string_view trigger,
                                           std::function<void()> fn) {
    GameplayController* board = gameplayController.get();
    if (!board) return;
    auto& token = slot.byTrigger[std::string(trigger)];
    if (token) board->onItemsMerged.Remove(token);
    token = board->onItemsMerged.Add(
        [fn = std::move(fn)](GameplayController::Slot, GameplayController::Slot, bool, bool) { fn(); });
}

void InventoryController::WatchBoardForSpace(std::string_view trigger, const Listener& listener) {
    // Holds the listener by value, since the closure outlives this call. It tests the stack alone
    // when it runs and does not count the empty cells again.
    const auto fireWhenHeld = [listener] {
        if (Holds(shared().rewardItems, ENERGY_ID_PRESET, CHEST_ID_PRESET)) Fire(listener);
    };
    AttachBoardRemoval(onItemRemovedFromBoard, trigger, fireWhenHeld);
    AttachBoardMerge(onItemsMerged, trigger, fireWhenHeld);
}

// Visits all nine slots because one trigger can sit in several: "OnBoardResourceAddedToInventory"
// has an inventory listener and, once it met a full board, a removal and a merge listener too.
void InventoryController::DetachAll(std::string_view trigger) {
    for (ListenerSlot* slot :
         {&inventoryEventListener, &inventoryEventListenerEnergy, &inventoryEventListenerChest,
          &inventoryEventListenerChestTimed, &inventoryEventListenerChestTimedCollect}) {
        const auto found = slot->byTrigger.find(trigger);
        if (found == slot->byTrigger.end()) continue;
        // The slot does not record which event issued the token, so it is offered to both; the
        // board's tokens below are treated the same way.
        shared().onItemAddedToInventory.Remove(found->second);
        shared().onItemRemovedFromInventory.Remove(found->second);
        slot->byTrigger.erase(found);
    }
    GameplayController* board = gameplayController.get();
    for (ListenerSlot* slot : {&onItemRemovedFromBoard, &onItemsMerged, &onItemRemovedFromBoardTimed,
                               &onItemRemovedFromBoardTimedCollect}) {
        const auto found = slot->byTrigger.find(trigger);
        if (found == slot->byTrigger.end()) continue;
        // If the board is gone, only the entry in the slot is dropped.
        if (board) {
            board->onItemRemovedFromBoard.Remove(found->second);
            board->onItemsMerged.Remove(found->second);
        }
        slot->byTrigger.erase(found);
    }
}

// These names must match the keys in GetEventRegistrationProcedures. A trigger missing here would
// get no deregistration procedure and would be skipped by OnDestroy, leaving closures that may
// hold a pointer to a destroyed component.
const std::vector<std::string>& InventoryController::TriggerNames() {
    static const std::vector<std::string> names{"OnMetaResourceAddedToInventory",
                                                "OnMetaResourceRemovedFromInventory",
                                                "OnBoardResourceAddedToInventory",
                                                "OnBoardResourceRemovedFromInventory",
                                                "OnChestRemovedFromInventory",
                                                "OnChestSpawned",
                                                "OnTimedChestSpawned",
                                                "OnTimedChestRemovedFromInventory",
                                                "OnTimedChestCollected",
                                                "OnEnoughSpaceForTimedChest"};
    return names;
}

void InventoryController::GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) {
    // An item of one tree entering (added) or leaving the inventory fires the listener.
    const auto onTree = [](std::int32_t tree, const Listener& listener) {
        // The returned closure owns copies of the tree and the listener, because it runs long
        // after registration has returned.
        return [tree, listener](Vector2i item) {
            if (item.x == tree) Fire(listener);
        };
    };
    // For board events, which do not say which inventory item matters: the stack is searched at
    // the moment the event arrives.
    const auto whileHeld = [](std::int32_t tree, const Listener& listener) {
        return [tree, listener] {
            if (Holds(shared().rewardItems, tree, tree)) Fire(listener);
        };
    };
    table["OnMetaResourceAddedToInventory"] = [this, onTree](const Listener& l) {
        AttachInventory(inventoryEventListener, "OnMetaResourceAddedToInventory", true,
                        onTree(COIN_ID_PRESET, l));
    };
    table["OnMetaResourceRemovedFromInventory"] = [this, onTree](const Listener& l) {
        AttachInventory(inventoryEventListener, "OnMetaResourceRemovedFromInventory", false,
                        onTree(COIN_ID_PRESET, l));
    };
    table["OnBoardResourceAddedToInventory"] = [this](const Listener& l) {
        const std::string_view name = "OnBoardResourceAddedToInventory";
        // Room is tested each time an energy item arrives. On a full board the trigger starts
        // watching the board instead, and a later arrival replaces that watch rather than adding
        // another. The captured name views a string literal, so it stays valid.
        AttachInventory(inventoryEventListenerEnergy, name, true, [this, l, name](Vector2i item) {
            if (item.x != ENERGY_ID_PRESET) return;
            if (BoardHasEmptyCell())
                Fire(l);
            else
                WatchBoardForSpace(name, l);
        });
    };
    table["OnBoardResourceRemovedFromInventory"] = [this, onTree](const Listener& l) {
        AttachInventory(inventoryEventListenerEnergy, "OnBoardResourceRemovedFromInventory", false,
                        onTree(ENERGY_ID_PRESET, l));
    };
    table["OnChestRemovedFromInventory"] = [this, onTree](const Listener& l) {
        AttachInventory(inventoryEventListenerChest, "OnChestRemovedFromInventory", false,
                        onTree(CHEST_ID_PRESET, l));
    };
    // Fires in two cases: a chest leaves the inventory, or something leaves the board while a
    // chest is still held.
    table["OnChestSpawned"] = [this, onTree, whileHeld](const Listener& l) {
        AttachInventory(inventoryEventListenerChest, "OnChestSpawned", false, onTree(CHEST_ID_PRESET, l));
        AttachBoardRemoval(onItemRemovedFromBoard, "OnChestSpawned", whileHeld(CHEST_ID_PRESET, l));
    };
    // Unlike "OnChestSpawned", the inventory half listens for a timed chest being added, not
    // removed.
    table["OnTimedChestSpawned"] = [this, onTree, whileHeld](const Listener& l) {
        AttachInventory(inventoryEventListenerChestTimed, "OnTimedChestSpawned", true,
                        onTree(TIMED_CHEST_ID_PRESET, l));
        AttachBoardRemoval(onItemRemovedFromBoardTimed, "OnTimedChestSpawned",
                           whileHeld(TIMED_CHEST_ID_PRESET, l));
    };
    table["OnTimedChestRemovedFromInventory"] = [this, onTree](const Listener& l) {
        AttachInventory(inventoryEventListenerChest, "OnTimedChestRemovedFromInventory", false,
                        onTree(TIMED_CHEST_ID_PRESET, l));
    };
    table["OnTimedChestCollected"] = [this, onTree, whileHeld](const Listener& l) {
        AttachInventory(inventoryEventListenerChestTimedCollect, "OnTimedChestCollected", false,
                        onTree(TIMED_CHEST_ID_PRESET, l));
        AttachBoardRemoval(onItemRemovedFromBoardTimedCollect, "OnTimedChestCollected",
                           whileHeld(TIMED_CHEST_ID_PRESET, l));
    };
    table["OnEnoughSpaceForTimedChest"] = [this](const Listener& l) {
        // Room is tested once, at registration. If there is some, the listener fires at once and
        // nothing is attached; otherwise it waits for board events.
        if (BoardHasEmptyCell())
            Fire(l);
        else
            WatchBoardForSpace("OnEnoughSpaceForTimedChest", l);
    };
}

void InventoryController::GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) {
    // Each closure keeps its own copy of the name and ignores the listener passed in, since the
    // trigger name alone finds the tokens.
    for (const std::string& name : TriggerNames())
        table[name] = [this, name](const Listener&) { DetachAll(name); };
}

// ---- Lifetime ----------------------------------------------------------------------------

void InventoryController::Awake() {
    InventoryController* earlier = instance_.get();
    // The newest component wins. Destroying the earlier one loses no items, as the stack is
    // static, and its OnDestroy goes through its own slots, so listeners attached by the new
    // component stay.
    if (earlier && earlier != this) engine::Object::Destroy(earlier->gameObject());
    instance_.reset(this);
}

void InventoryController::OnDestroy() {
    // The tutorial's listeners go with the component that attached them.
    for (const std::string& name : TriggerNames()) DetachAll(name);
}

}  // namespace tolvanne
