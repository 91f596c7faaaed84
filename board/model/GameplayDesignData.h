#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "board/model/BoardRect.h"
#include "board/model/CharacterData.h"
#include "board/model/ItemTree.h"
#include "board/model/LevelUpRewards.h"
#include "board/model/Vector2iRecord.h"
#include "engine/io/JsonRecord.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

// The editor-set design data of the board as stored in its content file.
struct GameplayDesignData {
    std::vector<ItemTree> itemTrees;  // index = tree id
    std::vector<LevelUpRewards> levelUpRewards;
    std::vector<BoardRect> initialBlockedAreas;  // in unlock order
    std::vector<Vector2i> initialBoardState;  // (tree, level) per flat cell; a tree outside the list: empty
    std::vector<std::int32_t> initialSlotState;  // SlotState per flat cell
    std::vector<std::int32_t>
        blockAreaQuestRequirements;  // per initial blocked area, the player level needed
    std::int32_t minLevelToSpawnRewardAfterMerge = 0;
    Vector2i afterMergeRewardItemDefinition;
    Vector2i afterBubbleTimeOutItemDefinition;
    std::vector<CharacterData> characters;
    std::string balanceSheet;                     // text resource name
    std::vector<std::string> preloadedMapAssets;  // map resource names, in map order

    TOLVANNE_RECORD(GameplayDesignData, itemTrees, levelUpRewards, initialBlockedAreas, initialBoardState,
                    initialSlotState, blockAreaQuestRequirements, minLevelToSpawnRewardAfterMerge,
                    afterMergeRewardItemDefinition, afterBubbleTimeOutItemDefinition, characters,
                    balanceSheet, preloadedMapAssets)
};

}  // namespace tolvanne
