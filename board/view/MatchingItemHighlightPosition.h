#pragma once
#include <cstdint>

namespace tolvanne {

// The corner of an item's image at which a feature's mark is drawn.
enum class MatchingItemHighlightPosition : std::int32_t {
    TopLeft = 0,
    TopRight = 1,
    BottomLeft = 2,
    BottomRight = 3
};

}  // namespace tolvanne
