/*
 * Performs automatic merges by scanning the board in flat order and remembering a cell for each
 * item it meets. When a second cell holds the same item, the remembered one is checked against the
 * board state and the controller is asked to merge the two. The memory is static and outlasts each
 * call, so it can be stale until that check corrects it; Run empties it.
 */
#include "board/model/GameplaySimulator.h"

#include <string>

#include "board/model/GameplayController.h"
#include "board/model/GameplayInternalSettings.h"
#include "engine/diag/Debug.h"

namespace tolvanne {

std::unordered_map<Vector2i, Vector2i>& GameplaySimulator::availableForMerge() {
    static std::unordered_map<Vector2i, Vector2i> memory = [] {
        std::unordered_map<Vector2i, Vector2i> made;
        made.reserve(64);
        return made;
    }();
    return memory;
}

void GameplaySimulator::Awake() {
    if (!settings) return;
    gridWidth = settings->gridWidth;
    gridHeight = settings->gridHeight;
}

void GameplaySimulator::Run() {
    availableForMerge().clear();
}

bool GameplaySimulator::PlayAvailableMove(const std::vector<GridSlotData>& boardState) {
    if (!controller) return false;
    auto& memory = availableForMerge();
    const auto cells = static_cast<std::int32_t>(boardState.size());
    // Tells whether a remembered cell still holds the item. The index is also checked against
    // boardState, which may have fewer cells than the grid.
    const auto holds = [&](Vector2i cell, Vector2i item) {
        if (!GameplayController::IsOnGrid(cell.x, cell.y)) return false;
        const std::int32_t index = GameplayController::GetFlatID(cell.x, cell.y);
        if (index >= cells) return false;
        const Entity& held = boardState[static_cast<std::size_t>(index)].Entity;
        return !held.IsEmpty() && held.TreeID == item.x && held.NodeID == item.y;
    };
    for (std::int32_t i = 0; i < cells; ++i) {
        const GridSlotData& cell = boardState[static_cast<std::size_t>(i)];
        if (cell.IsEmpty()) continue;
        const Vector2i item{cell.Entity.TreeID, cell.Entity.NodeID};
        // The top level of a tree has nothing to merge into.
        if (!cell.CanBeMerged() || !controller->IsValidItemDefinition(item.x, item.y + 1)) continue;
        const auto seen = memory.find(item);
        const Vector2i here{cell.x, cell.y};
        if (seen == memory.end()) {
            memory.emplace(item, here);
            continue;
        }
        // A remembered cell the board has changed since no longer holds the item: this one does.
        if (seen->second == here || !holds(seen->second, item)) {
            seen->second = here;
            continue;
        }
        const Vector2i from = seen->second;
        engine::Debug::Log("Merging " + std::to_string(item.x) + "," + std::to_string(item.y) + " with " +
                           std::to_string(from.x) + "," + std::to_string(from.y));
        const GridSlotData merged = controller->Merge(GameplayController::GetFlatID(from.x, from.y), i);
        engine::Debug::Log("Post merge: " + std::to_string(merged.Entity.TreeID) + "," +
                           std::to_string(merged.Entity.NodeID));
        // Stops after one merge, since the board has changed and the rest of the scan could rest
        // on outdated cells.
        return true;
    }
    return false;
}

}  // namespace tolvanne
