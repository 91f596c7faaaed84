#pragma once
#include <cstdint>

namespace tolvanne {

// Where one item (tree, level) stands in the collection.
enum class ItemDiscoveryState : std::int32_t {
    Undiscovered = 0,
    Seen = 1,
    RewardAvailable = 2,
    RewardClaimed = 3
};

}  // namespace tolvanne
