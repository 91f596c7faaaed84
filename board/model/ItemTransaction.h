#pragma once
#include <cstdint>

#include "board/model/GridSlotData.h"

namespace tolvanne {

// One sale that can be undone: the cell as it was before the sale, item included, and the coins paid.
struct ItemTransaction {
    GridSlotData itemDefinition;
    std::int32_t currencyVolume = 0;
};

}  // namespace tolvanne
