/*
 * Tells listeners of ItemRemovedFromBoardEvent why an item left its cell.
 */
#pragma once
#include <cstdint>

namespace tolvanne {

enum class ItemRemovalSource : std::int32_t {
    Merge = 0,
    Storage = 1,
    Consume = 2,
    Task = 3,
    LimitedSpawn = 4,
    Sell = 5,
    Bubble = 6,
    Booster = 7,
    Debug = 8,
};

}  // namespace tolvanne
