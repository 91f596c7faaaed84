/*
 * Searches a small grid outward from a start cell for the first one a predicate accepts. The
 * search resets the shared visited table and queue, then alternates between queueing a cell's
 * neighbours and testing the next queued cell. Because the state is static, searches must not
 * overlap.
 */
#include "framework/utilities/grid/GridBFS.h"

#include <string>

#include "engine/diag/Debug.h"

namespace tolvanne {

std::array<bool, GridBFS::kMaxCells> GridBFS::bfsVisited{};
std::vector<Vector2i> GridBFS::bfsQueue = [] {
    std::vector<Vector2i> q;
    q.reserve(256);
    return q;
}();
std::size_t GridBFS::bfsHead = 0;

namespace {
// This order decides ties between equally near cells: it begins at (0, -1) and goes round to (-1,
// -1).
constexpr int kOffsets[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
}

void GridBFS::GetNeighboursIntoQueue(int srcx, int srcy, int gridWidth, int gridHeight,
                                     std::vector<Vector2i>& targetQueue) {
    for (const auto& o : kOffsets) {
        const int x = srcx + o[0];
        const int y = srcy + o[1];
        if (x < 0 || x >= gridWidth || y < 0 || y >= gridHeight) continue;
        const int index = x + y * gridWidth;
        if (index < 0 || index >= kMaxCells || bfsVisited[static_cast<std::size_t>(index)]) continue;
        // Relies on the visited table that BFS clears; a call outside a search works with the
        // marks left by the last one.
        bfsVisited[static_cast<std::size_t>(index)] = true;
        targetQueue.emplace_back(x, y);
    }
}

bool GridBFS::BFS(int srcx, int srcy, int gridWidth, int gridHeight, const Predicate& predicate,
                  Vector2i& result) {
    if (!predicate) {
        engine::Debug::LogError("[GridBFS] Search without a condition");
        return false;
    }
    // The start cell is tested before the grid checks, so a match there succeeds whatever the grid
    // size.
    if (predicate(srcx, srcy)) {
        result = Vector2i(srcx, srcy);
        return true;
    }
    const int srcIndex = srcx + srcy * gridWidth;
    // Each side is bounded before the product is formed, so the multiplication cannot overflow.
    if (gridWidth <= 0 || gridHeight <= 0 || gridWidth > kMaxCells || gridHeight > kMaxCells ||
        gridWidth * gridHeight > kMaxCells || srcIndex < 0 || srcIndex >= kMaxCells) {
        engine::Debug::LogError("[GridBFS] Grid " + std::to_string(gridWidth) + "x" +
                                std::to_string(gridHeight) + " from " + Vector2i(srcx, srcy).ToString() +
                                " is outside the " + std::to_string(kMaxCells) + "-cell search table");
        return false;
    }

    bfsVisited.fill(false);
    // Marking the start keeps its neighbours from queueing it again.
    bfsVisited[static_cast<std::size_t>(srcIndex)] = true;
    bfsQueue.clear();
    bfsHead = 0;

    int cx = srcx;
    int cy = srcy;
    for (;;) {
        GetNeighboursIntoQueue(cx, cy, gridWidth, gridHeight, bfsQueue);
        // Nothing was added and nothing is waiting, so every reachable cell has been tested.
        if (bfsHead == bfsQueue.size()) return false;
        const Vector2i cell = bfsQueue[bfsHead++];
        if (predicate(cell.x, cell.y)) {
            result = cell;
            return true;
        }
        cx = cell.x;
        cy = cell.y;
    }
}

}  // namespace tolvanne
