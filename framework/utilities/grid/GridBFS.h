#pragma once
#include <array>
#include <functional>
#include <vector>

#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

// Nearest cell meeting a condition, in breadth-first order of king's-move distance; among cells
// at the same distance the first one reached through the neighbour order wins. Each cell is
// queued and tested once: marking cells when they are queued (not when taken) keeps that order
// and stops copies of a cell from multiplying, which on long thin boards grew without bound.
// Boards hold at most 64 cells. The tables are shared, so a predicate must not start another search.
class GridBFS {
public:
    static constexpr int kMaxCells = 64;
    using Predicate = std::function<bool(int x, int y)>;

    // True and the cell in result when one qualifies; false with result untouched otherwise.
    static bool BFS(int srcx, int srcy, int gridWidth, int gridHeight, const Predicate& predicate,
                    Vector2i& result);
    // Appends and marks the in-grid, not yet visited neighbours of a cell, in the fixed search order.
    static void GetNeighboursIntoQueue(int srcx, int srcy, int gridWidth, int gridHeight,
                                       std::vector<Vector2i>& targetQueue);

private:
    static std::array<bool, kMaxCells> bfsVisited;
    // Used as a FIFO through bfsHead; keeps its capacity between searches.
    static std::vector<Vector2i> bfsQueue;
    static std::size_t bfsHead;
};

}  // namespace tolvanne
