#pragma once
#include <cstdint>

namespace tolvanne {

enum class RewardType : std::int32_t { Currency = 0, BoardItem = 1, PetToken = 2, Furniture = 3, Cloth = 4 };

}  // namespace tolvanne
