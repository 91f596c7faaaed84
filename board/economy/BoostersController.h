#pragma once
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "board/economy/BoosterType.h"
#include "board/model/GridSlotData.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/JsonRecord.h"

namespace tolvanne {

class GameplayConfigurableSettings;
class InventoryProxy;

// The booster table as the content file holds it.
struct BoostersEditorFields {
    std::vector<std::int32_t> boosterTreeIds;
    std::vector<BoosterType> boosterTypes;
    std::vector<std::int32_t> treeIdsForLevelUp;
    TOLVANNE_RECORD(BoostersEditorFields, boosterTreeIds, boosterTypes, treeIdsForLevelUp)
};

// Which trees are boosters, of what kind, and whether a booster may act on a cell.
class BoostersController : public engine::Component {
public:
    // Editor fields.
    std::vector<std::int32_t> boosterTreeIds;
    std::vector<BoosterType> boosterTypes;  // parallel to boosterTreeIds
    std::vector<std::int32_t> treeIdsForLevelUp;
    engine::Ref<GameplayConfigurableSettings> configurableSettings;
    engine::Ref<InventoryProxy> inventoryProxy;

    void Awake() override { BuildBoosterTable(); }
    // The three table fields from a content file, and the table rebuilt; false with an error line
    // when missing or unreadable (the fields stay).
    bool LoadEditorState(std::string_view resourceName);
    // Fills the tree-to-kind table from the editor fields; a later duplicate id wins.
    void BuildBoosterTable();

    bool IsBooster(std::int32_t treeId, std::int32_t nodeId) const;
    // A booster at the last level of its tree.
    bool IsUsableBooster(std::int32_t treeId, std::int32_t nodeId) const;
    // Only for trees IsBooster accepted; LevelUp otherwise.
    BoosterType GetBoosterType(std::int32_t boosterTreeId) const;
    bool isOnTheLevelUpList(std::int32_t treeID) const;
    bool canBeBoosted(const GridSlotData& currentData, const GridSlotData& destinationData,
                      bool isRecharging) const;
    // Three items one level below, into the reward inventory.
    void SplitRewards(std::int32_t treeId, std::int32_t nodeId) const;

private:
    std::int32_t TreeLength(std::int32_t treeId) const;

    std::unordered_map<std::int32_t, BoosterType> boosterDict;
};

}  // namespace tolvanne
