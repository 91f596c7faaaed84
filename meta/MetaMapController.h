#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/economy/ExperienceState.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/io/JsonRecord.h"
#include "framework/save/CheckedRecord.h"
#include "framework/save/ISaveLoadingClientCloud.h"
#include "meta/IMetaMapProgress.h"
#include "meta/MapConfig.h"
#include "meta/MetaMapPersistentData.h"

namespace tolvanne {

class AnalyticsEventTreeNode;
class AnalyticsProxy;
class DTDAnalyticsConfig;
class ExperienceProxy;
class GameplayConfigurableSettings;
class InventoryProxy;
class SaveLoadProxy;

// The restoration progress of the meta map: every building's level and style, the bought styles,
// the quests done per map, the current map, its current quest batch and the active quest chains
// (building indexes of the current map whose next quest is offered). The player level is the
// building levels' sum + 1. One cloud record holds it all.
class MetaMapController : public engine::Component, public ISaveLoadingClientCloud, public IMetaMapProgress {
public:
    // The type name the save upgrade steps know the record by.
    static constexpr const char* kRecordType = "MetaMapController";
    static constexpr std::int32_t kAdStyle = 1;
    static constexpr std::int32_t kGemStyle = 2;

    struct Building {
        std::int32_t level = 0;  // quests done on it
        std::int32_t style = 0;  // chosen style id
    };

    // The cloud record (its own header: clang wants a record's member defaults complete before the
    // controller instantiates its check on it).
    using PersistentData = MetaMapPersistentData;

    // Editor fields.
    engine::Ref<DTDAnalyticsConfig> analyticsConfig;
    // Above 3, so a record of version 3 or older passes the map-index upgrade step.
    std::int32_t currentSaveVersion = 4;
    engine::Ref<GameplayConfigurableSettings> settings;  // maps and level-up rewards
    engine::Ref<InventoryProxy> inventoryProxy;
    engine::Ref<ExperienceProxy> experienceProxy;
    engine::Ref<SaveLoadProxy> saveLoadProxy;
    engine::Ref<AnalyticsProxy> analyticsProxy;

    // (map, building index, new level) after a building level was raised.
    engine::Event<std::int32_t, std::int32_t, std::int32_t> onBuildingLevelIncremented;
    // The state was restored or defaulted; also when the game's last batch completes.
    engine::Event<> onMetaMapDataLoaded;
    engine::Event<> onLevelUpRewardGiven;
    engine::Event<> onHideBuildingMode;

    // The record last captured.
    PersistentData persistentData;

    static MetaMapController* instance() { return instance_.get(); }

    std::int32_t CurrentMapID() const { return currentMapIndex_; }
    std::int32_t CurrentQuestBatchIndex() const { return currentQuestBatchIndex_; }
    const std::vector<std::int32_t>& CurrentQuestChainIndexes() const { return currentQuestChains_; }
    std::int32_t BuildingCount();
    std::int32_t MapCount() const { return static_cast<std::int32_t>(Maps().size()); }
    // The building count of one map; 0 for an unknown map.
    std::int32_t BuildingCountOnMap(std::int32_t mapID) const;
    std::int32_t TotalBuildingCount();
    std::int32_t GetBuildingIDOffsetForMap(std::int32_t mapID);
    // Created on first access; null outside the global ids.
    Building* GetBuilding(std::int32_t globalId);
    std::int32_t GetCurrentBuildingID(std::int32_t mapID);
    // The batches' building index lists together.
    std::int32_t GetTotalQuestCountOnGivenMap(std::int32_t mapId);
    std::int32_t GetCompletedQuestsCountOnMap(std::int32_t mapID);
    std::int32_t GetTotalCompletedQuests() const override;
    // The map's buildings' quests together; 0 for an unknown map.
    std::int32_t GetQuestCountOnMap(std::int32_t mapID) const;
    bool IsQuestBatchComplete();
    // The building's quest count; 0 outside the configuration.
    std::int32_t GetBuildingMaxLevel(std::int32_t mapID, std::int32_t id);
    // The raw level of a global id; 0 outside.
    std::int32_t GetBuildingLevel(std::int32_t globalId);
    // Capped at the building's last picture; -1 outside the configuration.
    std::int32_t GetBuildingLevel(std::int32_t mapID, std::int32_t index);
    std::int32_t GetBuildingStyle(std::int32_t mapID, std::int32_t index) override;
    void SetBuildingStyle(std::int32_t mapID, std::int32_t index, std::int32_t buildingStyle) override;
    void SetStyleBought(std::int32_t mapID, std::int32_t buildingId, std::int32_t buildingStyle) override;
    bool IsStyleBought(std::int32_t mapID, std::int32_t buildingId, std::int32_t buildingStyle) override;
    std::int32_t CountFullyCompletedBuildings() override;
    void IncrementBuildingLevel(std::int32_t map, std::int32_t index);
    void ShowHome() override { onHideBuildingMode.Invoke(); }
    std::int32_t SumOfBuildingsLevels() const override;
    bool AllMapsCompleted() override;
    LevelIncremented& BuildingLevelIncremented() override { return onBuildingLevelIncremented; }
    // The stored quest counters and the maps' quest counts, by map index (for the dump).
    const std::vector<std::int32_t>& CompletedQuestsCounter() const { return completedQuestsCounter_; }
    // The level-changed reaction: the level's rewards, their event, analytics.
    void OnLevelUp(ExperienceState experienceState);

    // For the live instance; neutral results without one.
    static std::int32_t GetSumOfBuildingsLevels();
    static std::int32_t GetTotalQuestCompletedCount();
    static bool AreAllMapsCompleted();
    static std::int32_t GatAmountOfFullyCompletedBuildings();
    static std::int32_t GetBuildingStyleId(std::int32_t mapId, std::int32_t buildingId);
    static void SetStyleOfTheBuilding(std::int32_t mapID, std::int32_t buildingId, std::int32_t styleId);
    static void SetBuildingStyleAsBuy(std::int32_t mapID, std::int32_t buildingId,
                                      std::int32_t buildingStyle);
    static bool IsBuildingStyleBought(std::int32_t mapID, std::int32_t buildingId,
                                      std::int32_t buildingStyle);
    // Developer settings of the live instance (the headless script's `meta-quests` and
    // `meta-building-levels`): the per-map counters, or the raw building levels, are filled in order
    // up to each map's or building's quest count and the rest goes to the last one, so the total is
    // exactly the count given. Batches and chains stay as they are; a cloud save follows. False
    // without an instance, or without a map or building to hold the count.
    static bool SetTotalCompletedQuests(std::int32_t count);
    static bool SetSumOfBuildingsLevels(std::int32_t sum);

    void CaptureCloudState(std::string& buffer) override;
    void RecreateCloudState(std::optional<std::string_view> data) override;
    void RecreateDefaultStateCloud() override;
    // Refused when a field has the wrong type (after an older record's upgrade).
    std::optional<std::string> RefuseCloudRecord(std::string_view data) override;

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "MetaMapController"; }

private:
    const std::vector<std::shared_ptr<MapConfig>>& Maps() const;
    const MapConfig* MapAt(std::int32_t mapID) const;
    const BuildingData* BuildingAt(std::int32_t mapID, std::int32_t index) const;
    const QuestBatch* CurrentBatch() const;
    std::int32_t GlobalId(std::int32_t mapID, std::int32_t index);
    void ExtendCounters();
    bool IsChainComplete(std::int32_t chain);
    // No next batch or map to go to: the last map's last batch, or its quests all done.
    bool IsEndOfContent();
    void NewQuestBatch();
    void NewActiveChains();
    void IncrementActiveChain(std::int32_t chain);
    void AdvanceCompleteChains();
    void RequestCloudSave();
    // The stored values taken in, each out-of-range one mended with a log line.
    void Restore(const PersistentData& data);

    std::map<std::int32_t, Building> buildings_;
    std::vector<std::int32_t> completedQuestsCounter_;
    std::vector<bool> adStyleWasBuy_;
    std::vector<bool> gemStyleWasBuy_;
    std::vector<std::int32_t> currentQuestChains_;
    std::map<std::int32_t, std::int32_t> questCounterForMapID_;
    std::int32_t currentMapIndex_ = 0;
    std::int32_t currentQuestBatchIndex_ = 0;
    std::int32_t totalBuildings_ = -1;
    std::shared_ptr<AnalyticsEventTreeNode> onLevelUpAnalytics_;
    engine::ListenerToken levelChanged_;
    CheckedRecord<PersistentData> checked_;

    static inline engine::Ref<MetaMapController> instance_;
};

}  // namespace tolvanne
