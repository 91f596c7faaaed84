#pragma once
#include <cstdint>
#include <vector>

#include "board/model/Vector2iRecord.h"
#include "engine/io/JsonRecord.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

// An order's content: designed in a batch of the pool or made by the generator.
struct TaskData {
    // One flag per required item, set while the board holds that item for this order.
    std::vector<bool> requiredItemsFoundOnBoard;
    std::vector<Vector2i> requiredItems;  // (tree, level); an item may repeat
    std::int32_t rewardAmount = 0;        // coins
    Vector2i rewardItem;                  // (0, 0): none
    std::int32_t characterID = 0;         // design data only
    std::int32_t mapID = 0;

    TOLVANNE_RECORD(TaskData, requiredItemsFoundOnBoard, requiredItems, rewardAmount, rewardItem, characterID,
                    mapID)

    // The found flags, made all-false and of the required items' length when missing or of
    // another length (a record may carry either).
    std::vector<bool>& RequiredItemsFoundOnBoard() {
        if (requiredItemsFoundOnBoard.size() != requiredItems.size())
            requiredItemsFoundOnBoard.assign(requiredItems.size(), false);
        return requiredItemsFoundOnBoard;
    }
    bool HasRewardItem() const { return rewardItem != Vector2i(0, 0); }
};

}  // namespace tolvanne
