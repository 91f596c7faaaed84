#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/model/Vector2iRecord.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/io/JsonRecord.h"
#include "framework/save/ISaveLoadingClientCloud.h"
#include "framework/tutorial/ITutorialClient.h"
#include "framework/tutorial/ITutorialTrigger.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

class DTDAnalyticsConfig;
class GameplayConfigurableSettings;
class GameplayController;
class SaveLoadProxy;

// The reward inventory: a last-in-first-out stack of earned items (tree, level) waiting to be
// placed on the board. The stack, its lock and its events are class-wide, so every caller and
// every scene load reaches the same inventory; the component saves it in the cloud snapshot and
// offers the tutorial a lock, a reordering and triggers about items entering and leaving.
class InventoryController : public engine::Component,
                            public ITutorialTrigger,
                            public ISaveLoadingClientCloud,
                            public ITutorialClient {
public:
    // Tree ids the tutorial triggers look for.
    static constexpr std::int32_t ENERGY_ID_PRESET = 9;
    static constexpr std::int32_t COIN_ID_PRESET = 11;
    static constexpr std::int32_t CHEST_ID_PRESET = 12;
    static constexpr std::int32_t TIMED_CHEST_ID_PRESET = 13;

    // Bottom item first, the top item last.
    using ItemStack = std::vector<Vector2i>;

    // The cloud record: the stack from the top item (first) to the bottom item (last).
    struct PersistentCloudData {
        std::int32_t version = 0;
        std::vector<Vector2i> items;
        TOLVANNE_RECORD(PersistentCloudData, version, items)
    };

    // Where one kind of listener of the tutorial triggers is kept: the token each trigger attached,
    // by trigger name (several triggers share a kind, and each must detach only its own).
    struct ListenerSlot {
        std::map<std::string, engine::ListenerToken, std::less<>> byTrigger;
        bool empty() const { return byTrigger.empty(); }
        bool Has(std::string_view trigger) const { return byTrigger.find(trigger) != byTrigger.end(); }
    };

    // Editor fields.
    engine::Ref<GameplayConfigurableSettings> gameplayConfig;  // item trees
    engine::Ref<DTDAnalyticsConfig> analyticsConfig;           // the custom-event switches; none: all off
    std::int32_t currentSaveVersion = 2;
    engine::Ref<GameplayController> gameplayController;
    engine::Ref<SaveLoadProxy> saveLoadProxy;

    // Tutorial trigger listeners, on the inventory's events...
    ListenerSlot inventoryEventListener;
    ListenerSlot inventoryEventListenerEnergy;
    ListenerSlot inventoryEventListenerChest;
    ListenerSlot inventoryEventListenerChestTimed;
    ListenerSlot inventoryEventListenerChestTimedCollect;
    // ... and on the board's.
    ListenerSlot onItemRemovedFromBoard;
    ListenerSlot onItemsMerged;
    ListenerSlot onItemRemovedFromBoardTimed;
    ListenerSlot onItemRemovedFromBoardTimedCollect;

    // The record last written or read.
    PersistentCloudData cloudData;

    static InventoryController* instance() { return instance_.get(); }

    static std::int32_t ItemCount();
    // Pushes a valid item, then reports a received chest to analytics with the source.
    static void PushItem(Vector2i item, const std::string& source);
    // Pushes a valid item, asks for a cloud save and raises the added event; drops an invalid one.
    static void PushItem(Vector2i item);
    // Fails, with (0, 0), while locked or empty.
    static bool TryPopItem(Vector2i& item);
    // Ignores the lock; (0, 0) and false when empty.
    static bool TryPeekItem(Vector2i& item);
    // Reorders the stack so that the item is on top; nothing when absent or fewer than two items.
    static void BringItemToTheTop(Vector2i targetItemDefinition);
    // The stack, top item first.
    static std::vector<Vector2i> ItemsFromTop();

    // The tutorial's lock: pops and the inventory button do nothing while it is on. Not saved.
    static bool inventoryLocked() { return locked_; }
    static void SetInventoryLocked(bool locked) { locked_ = locked; }

    static engine::Event<Vector2i>& onItemAddedToInventory();
    static engine::Event<Vector2i>& onItemRemovedFromInventory();
    static engine::Event<const ItemStack&>& onItemsReorganized();

    // Tutorial trigger, save module and tutorial client, in this order.
    void GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) override;
    void GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) override;
    void CaptureCloudState(std::string& buffer) override;
    void RecreateCloudState(std::optional<std::string_view> data) override;
    void RecreateDefaultStateCloud() override;
    // Refused for a field of the wrong type (after an older record's upgrade) or a negative item.
    std::optional<std::string> RefuseCloudRecord(std::string_view data) override;
    void GetTutorialProcedures(ITutorialClient::Procedures& procedures) override;

    void Awake() override;
    void OnDestroy() override;

    // The class-wide state as a new run finds it (tests).
    static void ResetStaticState();

private:
    struct Shared;
    static Shared& shared();
    static bool IsValid(Vector2i item);
    static void RequestCloudSave();
    static const std::vector<std::string>& TriggerNames();
    void ReportChestReceived(Vector2i item, const std::string& source) const;

    bool BoardHasEmptyCell() const;
    // Each replaces the listener the trigger had in the slot, so a trigger holds one per slot.
    void AttachInventory(ListenerSlot& slot, std::string_view trigger, bool added,
                         std::function<void(Vector2i)> fn);
    void AttachBoardRemoval(ListenerSlot& slot, std::string_view trigger, std::function<void()> fn);
    void AttachBoardMerge(ListenerSlot& slot, std::string_view trigger, std::function<void()> fn);
    // Fires at each later removal or merge on the board while the stack holds an energy item or a chest.
    void WatchBoardForSpace(std::string_view trigger, const Listener& listener);
    void DetachAll(std::string_view trigger);

    static inline engine::Ref<InventoryController> instance_;
    static inline bool locked_ = false;
};

}  // namespace tolvanne
