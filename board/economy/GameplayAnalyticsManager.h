#pragma once
#include <cstdint>
#include <string>

#include "board/economy/ExperienceProxy.h"
#include "board/model/ChestUnlockType.h"
#include "board/model/CurrencyType.h"
#include "board/model/GridSlotData.h"
#include "board/model/SpawnSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"
#include "framework/analytics/AnalyticsController.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/DTDAnalyticsConfig.h"

namespace tolvanne {

class GameplayController;

// Reports the board's moments (merges, spawns, a full board, storage moves, collected items,
// sales and their undo, opened chests) on both analytics channels: event trees and custom
// events, with virtual-currency payments to the custom-event client. Keeps no state and changes
// nothing on the board.
class GameplayAnalyticsManager : public engine::Component {
public:
    using Slot = const GridSlotData&;

    // Editor fields.
    engine::Ref<DTDAnalyticsConfig> analyticsConfig;  // none: every switch off
    engine::Ref<AnalyticsProxy> analyticsProxy;
    engine::Ref<GameplayController> controller;
    engine::Ref<ExperienceProxy> experienceProxy;

    // The board's events, public for tests and benchmarks that raise them without a board.
    void OnItemsMerged(Slot source, Slot destination, bool wasBubbleSpawned, bool wasStarSpawned);
    void OnItemSpawnedFromSpawner(Slot source, Slot target, SpawnSource spawnSource);
    void OnBoardFull();
    void OnItemMovedToAdditionalStorage(Slot slot);
    void OnItemRemovedFromAdditionalStorage(Slot slot);
    void OnItemConsumed(Slot source, std::int32_t treeID, std::int32_t nodeID, CurrencyType currencyType,
                        std::int32_t currencyAmount);
    void OnItemSold(Slot slot, CurrencyType currencyType, std::int32_t amount);
    void OnItemSoldUndo(Slot slot, CurrencyType currencyType, std::int32_t amount);
    void OnChestUnlockFinished(Slot data, ChestUnlockType unlockType);

    // "3_5" for the event trees, "3:5" for the custom events.
    static std::string TreeItemId(std::int32_t tree, std::int32_t level);
    static std::string CustomItemId(std::int32_t tree, std::int32_t level);
    static const char* UnlockTypeName(ChestUnlockType type);

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "GameplayAnalyticsManager"; }

private:
    DTDData Switches() const;
    void AddEconomyChild(const AnalyticsController::NodePtr& parent, const std::string& name,
                         const std::string& type, const char* vector, const char* source) const;
    void Log(const AnalyticsController::NodePtr& node) const;

    engine::Subscriptions subscriptions_;
    AnalyticsController::NodePtr mergeTree;
    AnalyticsController::NodePtr boardFullTree;
    AnalyticsController::NodePtr movedToAdditionalStorageTree;
    AnalyticsController::NodePtr removedFromAdditionalStorageTree;
    AnalyticsController::NodePtr itemSellTree;
};

}  // namespace tolvanne
