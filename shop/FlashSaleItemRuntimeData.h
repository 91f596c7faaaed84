#pragma once
#include <cstdint>

#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

// One item the flash sale offers now.
struct FlashSaleItemRuntimeData {
    std::int32_t id = 0;
    std::int32_t currentAvailableAmount = 0;
    Vector2i itemDefinition;  // (tree, level)
    std::int32_t price = 0;
    bool isRv = false;
};

}  // namespace tolvanne
