/*
 * Turns board events into analytics reports on three channels: event trees through analyticsProxy,
 * custom events through DTDSendAnalytics, and currency payments through engine::DTDAnalytics.
 * Awake builds five trees that are kept and refilled, then subscribes the handlers; the spawn,
 * collect and chest reports build a new tree each time. A missing proxy silences only the trees,
 * while currency reports on the other channels also depend on the switches in analyticsConfig.
 * Item ids use an underscore in trees and a colon elsewhere.
 */
#include "board/economy/GameplayAnalyticsManager.h"

#include <map>

#include "board/economy/EconomyController.h"
#include "board/model/GameplayController.h"
#include "engine/analytics/DTDAnalytics.h"
#include "framework/analytics/DTDSendAnalytics.h"

namespace tolvanne {

namespace {

using EventType = AnalyticsStrings::EventType;
using Text = std::string;

// The entity's NodeID serves as the level in the id: tree 3, node 5 reads 3_5.
std::string TreeItem(const Entity& item) {
    return GameplayAnalyticsManager::TreeItemId(item.TreeID, item.NodeID);
}

// The same item in the form for custom events and payments: tree 3, node 5 reads 3:5.
std::string CustomItem(const Entity& item) {
    return GameplayAnalyticsManager::CustomItemId(item.TreeID, item.NodeID);
}

}  // namespace

// The separator keeps ids distinct: tree 1, level 23 gives 1_23, while tree 12, level 3 gives
// 12_3. Without it both would read 123.
std::string GameplayAnalyticsManager::TreeItemId(std::int32_t tree, std::int32_t level) {
    std::string id = std::to_string(tree);
    id += '_';
    id += std::to_string(level);
    return id;
}

// Differs from TreeItemId only in the separator. Swapping the two would make a channel name the
// same item by a different string than before.
std::string GameplayAnalyticsManager::CustomItemId(std::int32_t tree, std::int32_t level) {
    std::string id = std::to_string(tree);
    id += ':';
    id += std::to_string(level);
    return id;
}

// These names go out as opening_type in both chest reports, so changing one changes the reported
// data, not just a label.
const char* GameplayAnalyticsManager::UnlockTypeName(ChestUnlockType type) {
    switch (type) {
        case ChestUnlockType::instantly:
            return "instantly";
        case ChestUnlockType::time_no_skip:
            return "time_no_skip";
        case ChestUnlockType::time_with_skip:
            return "time_with_skip";
    }
    // Reached only for a value outside the cases above. It has to be a real string, not null,
    // because OnChestUnlockFinished builds a std::string from it.
    return "";
}

void GameplayAnalyticsManager::Awake() {
    // The parameters made here are placeholders that the handlers overwrite before they log.
    // Without a proxy the trees are never made, which is why the handlers test them before use.
    if (AnalyticsProxy* analytics = analyticsProxy.get()) {
        mergeTree = analytics->CreateNewTree(EventType::gameplay_merge,
                                             {{"item_id", ""}, {"was_bubble_spawned", ""}});
        boardFullTree = analytics->CreateNewTree(EventType::gameplay_board_full, {{"level_id", ""}});
        movedToAdditionalStorageTree =
            analytics->CreateNewTree(EventType::gameplay_move_to_backpack, {{"item_id", ""}});
        removedFromAdditionalStorageTree =
            analytics->CreateNewTree(EventType::gameplay_move_from_backpack, {{"item_id", ""}});
        itemSellTree = analytics->CreateNewTree(EventType::gameplay_sell, {{"item_id", ""}});
    }
    // Subscribing comes after the trees are built, so that the first event already finds them.
    // Without a controller nothing is subscribed and no board event is reported.
    GameplayController* board = controller.get();
    if (!board) return;
    subscriptions_.Add(board->onItemsMerged, this, &GameplayAnalyticsManager::OnItemsMerged);
    subscriptions_.Add(board->onItemSpawnedFromSpawner, this,
                       &GameplayAnalyticsManager::OnItemSpawnedFromSpawner);
    subscriptions_.Add(board->onBoardFull, this, &GameplayAnalyticsManager::OnBoardFull);
    subscriptions_.Add(board->onItemMovedToAdditionalStorage, this,
                       &GameplayAnalyticsManager::OnItemMovedToAdditionalStorage);
    subscriptions_.Add(board->onItemRemovedFromAdditionalStorage, this,
                       &GameplayAnalyticsManager::OnItemRemovedFromAdditionalStorage);
    subscriptions_.Add(board->onItemConsumed, this, &GameplayAnalyticsManager::OnItemConsumed);
    subscriptions_.Add(board->onItemSold, this, &GameplayAnalyticsManager::OnItemSold);
    subscriptions_.Add(board->onItemSoldUndo, this, &GameplayAnalyticsManager::OnItemSoldUndo);
    subscriptions_.Add(board->onChestUnlockFinished, this, &GameplayAnalyticsManager::OnChestUnlockFinished);
}

void GameplayAnalyticsManager::OnDestroy() {
    // The subscriptions hold a pointer to this object, so they have to go before it does.
    subscriptions_.Clear();
}

// Asked anew for each report, so no copy of the switches is kept here. Without a config the
// defaults of DTDData decide.
DTDData GameplayAnalyticsManager::Switches() const {
    return analyticsConfig ? analyticsConfig->Data() : DTDData{};
}

// Hangs an economy_item node under a tree and sends nothing itself, so it has to be called before
// Log. The vector tells whether the currency came in or went out; no amount is recorded in the
// node.
void GameplayAnalyticsManager::AddEconomyChild(const AnalyticsController::NodePtr& parent,
                                               const std::string& name, const std::string& type,
                                               const char* vector, const char* source) const {
    if (AnalyticsProxy* analytics = analyticsProxy.get())
        analytics->AddChildNode(parent, EventType::economy_item,
                                {{"economy_item_name", name},
                                 {"economy_item_type", type},
                                 {"economy_item_vector", vector},
                                 {"economy_item_source", source}});
}

// Does nothing without a proxy or a node, so a caller can pass on whatever CreateNewTree returned.
void GameplayAnalyticsManager::Log(const AnalyticsController::NodePtr& node) const {
    if (AnalyticsProxy* analytics = analyticsProxy.get(); analytics && node)
        analytics->LogEventTree(node, true);
}

// ---- Reports ---------------------------------------------------------------------------------

void GameplayAnalyticsManager::OnItemsMerged(Slot, Slot destination, bool wasBubbleSpawned, bool) {
    // The item reported is the one in the destination slot; the source slot is not read. Both
    // parameters have to be set at each merge, since the tree is kept and would otherwise still
    // carry the values of the merge before.
    AnalyticsProxy* analytics = analyticsProxy.get();
    if (!analytics || !mergeTree) return;
    analytics->AddOrSetParameter(mergeTree, "item_id", TreeItem(destination.Entity));
    analytics->AddOrSetParameter(mergeTree, "was_bubble_spawned", wasBubbleSpawned ? "yes" : "no");
    Log(mergeTree);
}

// Items coming out of the inventory or the storage are not reported as spawns. Other sources get a
// tree, but energy is counted only for a Slot source that is not a chest, so a chest yields a tree
// without an energy child and nothing more.
void GameplayAnalyticsManager::OnItemSpawnedFromSpawner(Slot source, Slot target, SpawnSource spawnSource) {
    if (spawnSource == SpawnSource::Inventory || spawnSource == SpawnSource::Storage) return;
    AnalyticsProxy* analytics = analyticsProxy.get();
    if (analytics) {
        const auto tree = analytics->CreateNewTree(
            EventType::gameplay_spawn,
            {{"item_id", TreeItem(target.Entity)}, {"spawner_id", TreeItem(source.Entity)}});
        if (spawnSource == SpawnSource::Slot && !source.Entity.IsChest())
            AddEconomyChild(tree, "energy", "board_currency", "out", "gameplay_spawn");
        Log(tree);
    }
    // The same test as for the energy child, made again because the reports below must also go out
    // when there is no proxy. From here on one spawn costs one energy.
    if (spawnSource != SpawnSource::Slot || source.Entity.IsChest()) return;

    const DTDData switches = Switches();
    const std::string spawner = CustomItem(source.Entity);
    // Chests have already returned above, so is_chest can be a constant here.
    if (switches.spawner)
        DTDSendAnalytics::SendAnalytics("spawner", {{"spawner_id", spawner},
                                                    {"spawned_item", CustomItem(target.Entity)},
                                                    {"is_chest", Text("False")}});
    // This event, the payment and currency_spent describe the same single unit of energy. Each has
    // its own switch, so a config can turn on one without the others.
    if (switches.currency_balance)
        DTDSendAnalytics::SendAnalytics("currency_balance", {{"currency_name", Text("energy")},
                                                             {"currency_type", Text("board_currency")},
                                                             {"vector", Text("out")},
                                                             {"source", Text("gameplay_spawn")},
                                                             {"value", std::int32_t{1}}});
    if (switches.virtualCurrencyPayment)
        engine::DTDAnalytics::VirtualCurrencyPayment("gameplay_spawn", spawner, 1, {{"energy", 1}});
    // The spawner is part of the source text: tree 3, node 5 gives gameplay_spawn_3:5.
    if (switches.currency_spent)
        DTDSendAnalytics::SendAnalytics("currency_spent", {{"currency_name", Text("energy")},
                                                           {"amount", std::int32_t{1}},
                                                           {"source", "gameplay_spawn_" + spawner}});
}

void GameplayAnalyticsManager::OnBoardFull() {
    if (AnalyticsProxy* analytics = analyticsProxy.get(); analytics && boardFullTree) {
        // The proxy forwards to the same GetLevel, so an unset reference does not change the level
        // reported.
        const std::int32_t level =
            experienceProxy ? experienceProxy->GetLevel() : ExperienceController::GetLevel();
        analytics->AddOrSetParameter(boardFullTree, "level_id", std::to_string(level));
        Log(boardFullTree);
    }
    // Outside the test above and tied to no switch, so it goes out even when the tree cannot.
    DTDSendAnalytics::SendAnalytics("board_full");
}

void GameplayAnalyticsManager::OnItemMovedToAdditionalStorage(Slot slot) {
    if (AnalyticsProxy* analytics = analyticsProxy.get(); analytics && movedToAdditionalStorageTree) {
        analytics->AddOrSetParameter(movedToAdditionalStorageTree, "item_id", TreeItem(slot.Entity));
        Log(movedToAdditionalStorageTree);
    }
    // The direction is seen from the storage: "in" here and "out" on removal. Both use one event
    // name, so the vector is all that tells them apart.
    DTDSendAnalytics::SendAnalytics("item_to_storage",
                                    {{"stored_item", CustomItem(slot.Entity)}, {"vector", Text("in")}});
}

// The tree shows the direction by its event type, which is why removal has a tree of its own,
// while the custom event shows it by its vector.
void GameplayAnalyticsManager::OnItemRemovedFromAdditionalStorage(Slot slot) {
    if (AnalyticsProxy* analytics = analyticsProxy.get(); analytics && removedFromAdditionalStorageTree) {
        analytics->AddOrSetParameter(removedFromAdditionalStorageTree, "item_id", TreeItem(slot.Entity));
        Log(removedFromAdditionalStorageTree);
    }
    DTDSendAnalytics::SendAnalytics("item_to_storage",
                                    {{"stored_item", CustomItem(slot.Entity)}, {"vector", Text("out")}});
}

void GameplayAnalyticsManager::OnItemConsumed(Slot source, std::int32_t treeID, std::int32_t nodeID,
                                              CurrencyType currencyType, std::int32_t currencyAmount) {
    const Entity& item = source.Entity;
    // Chests, baskets and spawners leave before any report, so only the remaining items count as
    // currency income.
    if (item.IsChest() || item.IsBasket() || item.IsSpawner) return;
    const std::string& name = EconomyController::AnalyticsName(currencyType);
    const std::string& type = EconomyController::AnalyticsType(currencyType);
    if (AnalyticsProxy* analytics = analyticsProxy.get()) {
        // The id in the tree comes from the treeID and nodeID arguments; the reports further down
        // take theirs from the entity in the source slot.
        const auto tree = analytics->CreateNewTree(EventType::gameplay_collect_item,
                                                   {{"item_id", TreeItemId(treeID, nodeID)}});
        AddEconomyChild(tree, name, type, "in", "gameplay_collect_item");
        Log(tree);
    }
    const DTDData switches = Switches();
    const std::string collected = CustomItem(item);
    // The value counts collected items, not currency. Collecting 25 coins from item 4:2 sends
    // value 1 with the source gameplay_collect_item_4:2, and the 25 appears only in the payment
    // below.
    if (switches.currency_balance)
        DTDSendAnalytics::SendAnalytics("currency_balance", {{"currency_name", name},
                                                             {"currency_type", type},
                                                             {"vector", Text("in")},
                                                             {"source", "gameplay_collect_item_" + collected},
                                                             {"value", std::int32_t{1}}});
    // An item that brought nothing sends no payment, though its balance event has gone out.
    if (currencyAmount > 0 && switches.virtualCurrencyPayment)
        engine::DTDAnalytics::VirtualCurrencyPayment("gameplay_collect_item", collected, 1,
                                                     {{name, currencyAmount}});
}

void GameplayAnalyticsManager::OnItemSold(Slot slot, CurrencyType currencyType, std::int32_t amount) {
    // The tree names only the item sold; the currency and the amount travel in the two reports
    // below.
    if (AnalyticsProxy* analytics = analyticsProxy.get(); analytics && itemSellTree) {
        analytics->AddOrSetParameter(itemSellTree, "item_id", TreeItem(slot.Entity));
        Log(itemSellTree);
    }
    const DTDData switches = Switches();
    const std::string& name = EconomyController::AnalyticsName(currencyType);
    const std::string item = CustomItem(slot.Entity);
    // The source stays fixed and the item has a parameter of its own, unlike in the collect
    // report, where the item is part of the source. The value is the amount, sent as text.
    if (switches.currency_balance)
        DTDSendAnalytics::SendAnalytics("currency_balance",
                                        {{"currency_name", name},
                                         {"currency_type", EconomyController::AnalyticsType(currencyType)},
                                         {"vector", Text("in")},
                                         {"source", Text("sell_on_board")},
                                         {"item", item},
                                         {"value", std::to_string(amount)}});
    if (amount > 0 && switches.virtualCurrencyPayment)
        engine::DTDAnalytics::VirtualCurrencyPayment("sell_on_board", item, 1, {{name, amount}});
}

// Mirrors the sale with the vector turned round: selling for 10 and undoing it sends 10 in and
// then 10 out. No tree is logged for the undo, so the sale's tree stands alone.
void GameplayAnalyticsManager::OnItemSoldUndo(Slot slot, CurrencyType currencyType, std::int32_t amount) {
    const DTDData switches = Switches();
    const std::string& name = EconomyController::AnalyticsName(currencyType);
    const std::string item = CustomItem(slot.Entity);
    if (switches.currency_balance)
        DTDSendAnalytics::SendAnalytics("currency_balance",
                                        {{"currency_name", name},
                                         {"currency_type", EconomyController::AnalyticsType(currencyType)},
                                         {"vector", Text("out")},
                                         {"source", Text("undo_on_board")},
                                         {"item", item},
                                         {"value", std::to_string(amount)}});
    if (switches.virtualCurrencyPayment)
        engine::DTDAnalytics::VirtualCurrencyPayment("undo_on_board", item, 1, {{name, amount}});
    // Sent only where currency leaves, here and for the energy of a spawn. The amount is a number
    // in this event, while the balance event above carries it as text.
    if (switches.currency_spent)
        DTDSendAnalytics::SendAnalytics(
            "currency_spent",
            {{"currency_name", name}, {"amount", amount}, {"source", Text("undo_on_board")}, {"item", item}});
}

void GameplayAnalyticsManager::OnChestUnlockFinished(Slot data, ChestUnlockType unlockType) {
    const Entity& chest = data.Entity;
    // A chest that cannot be merged is reported as level 0; a mergeable one at node 4 sends 4.
    // Both reports below use this same text.
    const std::string level = chest.IsMergeable ? std::to_string(chest.NodeID) : std::string("0");
    const char* typeName = UnlockTypeName(unlockType);
    if (AnalyticsProxy* analytics = analyticsProxy.get()) {
        const auto tree = analytics->CreateNewTree(
            EventType::gameplay_chest_unlock,
            {{"opening_type", typeName}, {"item_id", TreeItem(chest)}, {"chest_level", level}});
        // Only this unlock type is reported as paid with gems; the other types send the tree
        // without an economy child.
        if (unlockType == ChestUnlockType::time_with_skip)
            AddEconomyChild(tree, "gem", "hard_currency", "out", "gameplay_chest_unlocked");
        Log(tree);
    }
    // Goes out for every unlock type, with or without a proxy, and no switch holds it back.
    DTDSendAnalytics::SendAnalytics(
        "chest_unlock",
        {{"opening_type", Text(typeName)}, {"chest_id", CustomItem(chest)}, {"chest_level", level}});
}

}  // namespace tolvanne
