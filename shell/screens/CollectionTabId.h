#pragma once
#include <cstdint>

namespace tolvanne {

// The tabs of the collections window that listeners of the canvas's collection event open.
enum class CollectionTabId : std::int32_t {
    None = -1,
    Collection = 0,
    Puzzle = 1,
    Map = 2,
    Achievements = 3
};

}  // namespace tolvanne
