/*
 * Answers per-tree bubble questions and fills the editor's default record. The five per-tree
 * getters share TreeValue, which picks the record in force, finds the tree by position and reads
 * one field through a member pointer.
 */
#include "board/model/BubbleConfig.h"

#include <limits>

#include "board/model/GameplayConfigurableSettings.h"
#include "engine/diag/Debug.h"

namespace tolvanne {

namespace {
// Serves as an unreachable minimum: a quest count or item level would have to be 2147483647 to
// meet it.
constexpr std::int32_t kNever = std::numeric_limits<std::int32_t>::max();
}

std::int32_t BubbleConfig::AmountOfConfiguredTrees() const {
    return static_cast<std::int32_t>(ConfigData().bubbleDataPerTree.size());
}

const BubbleDataForTree* BubbleConfig::TreeData(const BubbleData& data, std::int32_t treeId) const {
    // The sign is tested before the cast, since -1 would turn into a huge index. With three
    // entries, ids 0 to 2 pass and 3 gives null.
    if (treeId < 0 || treeId >= static_cast<std::int32_t>(data.bubbleDataPerTree.size())) return nullptr;
    return &data.bubbleDataPerTree[static_cast<std::size_t>(treeId)];
}

// Can be defined here because it is private and instantiated only by the getters below.
template <class T>
T BubbleConfig::TreeValue(std::int32_t treeId, T BubbleDataForTree::*field, T outside) const {
    const BubbleData& data = forceUseDefault ? configDataDefault : configData;
    const auto* tree = TreeData(data, treeId);
    return tree ? tree->*field : outside;
}

bool BubbleConfig::GetIsEligibleForBubbleSpawns(std::int32_t treeId) const {
    return TreeValue(treeId, &BubbleDataForTree::enable, false);
}

std::int32_t BubbleConfig::GetAmountOfBubblesAvailableDuringTheDay(std::int32_t treeId) const {
    return TreeValue(treeId, &BubbleDataForTree::maxSpawnPerDay, 0);
}

std::int32_t BubbleConfig::GetBubbleMinimumCompletedQuestCount(std::int32_t treeId) const {
    return TreeValue(treeId, &BubbleDataForTree::minimumLevel, kNever);
}

// Passes 0 or less through unchanged, so the caller has to apply DefaultBubbleMinItemLevel itself.
std::int32_t BubbleConfig::GetOverridenMinimumItemLevelForBubble(std::int32_t treeId) const {
    return TreeValue(treeId, &BubbleDataForTree::overridenMinimumItemLevelForBubble, kNever);
}

float BubbleConfig::GetBubbleItemSpawnChance(std::int32_t treeId) const {
    return TreeValue(treeId, &BubbleDataForTree::bubbleItemSpawnChance, 0.f);
}

void BubbleConfig::CreateDefaultData() {
    if (!gameplayConfigurableSettings) {
        engine::Debug::LogWarning("Data can not be generated, since gameplayConfigurableSettings is null");
        return;
    }
    auto& perTree = configDataDefault.bubbleDataPerTree;
    // Makes a second run replace the list instead of appending to it.
    perTree.clear();
    const auto count = gameplayConfigurableSettings->itemTrees.size();
    for (std::size_t i = 0; i < count; ++i) {
        BubbleDataForTree entry;
        entry.treeId = static_cast<std::int32_t>(i);
        entry.maxSpawnPerDay = 5;
        entry.enable = false;
        entry.minimumLevel = 5;
        entry.overridenMinimumItemLevelForBubble = 0;
        // In percent: 6 means 6 in 100.
        entry.bubbleItemSpawnChance = 6;
        perTree.push_back(entry);
    }
}

void BubbleConfig::LogSerializedDefaultConfig() const {
    engine::Debug::Log(Serialize(configDataDefault));
}

}  // namespace tolvanne
