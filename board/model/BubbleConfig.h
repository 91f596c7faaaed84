#pragma once
#include <cstdint>

#include "board/model/BubbleData.h"
#include "engine/core/Ref.h"
#include "framework/remoteconfig/ScriptableConfig.h"

namespace tolvanne {

class GameplayConfigurableSettings;

// Bubble tuning per tree; a tree outside the list gets values under which it never bubbles.
class BubbleConfig : public ScriptableConfig<BubbleData> {
public:
    static constexpr const char* kAssetName = "Config/BubbleConfig";

    engine::Ref<GameplayConfigurableSettings> gameplayConfigurableSettings;  // editor: for CreateDefaultData

    std::int32_t AmountOfConfiguredTrees() const;
    std::int32_t DefaultBubbleMinItemLevel() const { return ConfigData().defaultBubbleMinItemLevel; }
    std::int32_t BubbleTimerInSeconds() const { return ConfigData().bubbleTimerInSeconds; }
    std::int32_t MaxCostOfBubbleInDiamondsToActivateRV() const {
        return ConfigData().maxCostOfBubbleInDiamondsToActivateRV;
    }

    bool GetIsEligibleForBubbleSpawns(std::int32_t treeId) const;
    std::int32_t GetAmountOfBubblesAvailableDuringTheDay(std::int32_t treeId) const;
    std::int32_t GetBubbleMinimumCompletedQuestCount(std::int32_t treeId) const;
    std::int32_t GetOverridenMinimumItemLevelForBubble(std::int32_t treeId) const;
    float GetBubbleItemSpawnChance(std::int32_t treeId) const;

    // Editor tool: one default entry per item tree in the editor default record.
    void CreateDefaultData();
    void LogSerializedDefaultConfig() const;

private:
    // The tree's entry in the record in force, or null outside the list.
    const BubbleDataForTree* TreeData(const BubbleData& data, std::int32_t treeId) const;
    // The tree's field in the record in force; `outside` for a tree outside the list.
    template <class T>
    T TreeValue(std::int32_t treeId, T BubbleDataForTree::*field, T outside) const;
};

}  // namespace tolvanne
