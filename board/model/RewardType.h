#pragma once
#include <cstdint>

namespace tolvanne {

// Stored in records: new kinds go after the existing ones. InfinityEnergy: amount seconds of
// infinite energy.
enum class RewardType : std::int32_t {
    Currency = 0,
    BoardItem = 1,
    PetToken = 2,
    Furniture = 3,
    Cloth = 4,
    InfinityEnergy = 5,
};

}  // namespace tolvanne
