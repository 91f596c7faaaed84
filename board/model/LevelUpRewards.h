#pragma once
#include <vector>

#include "board/model/Vector2iRecord.h"
#include "engine/io/JsonRecord.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

// The items (tree, level) a player level grants.
struct LevelUpRewards {
    std::vector<Vector2i> rewards;
    TOLVANNE_RECORD(LevelUpRewards, rewards)
};

}  // namespace tolvanne
