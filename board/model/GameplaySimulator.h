#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "board/model/GridSlotData.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

class GameplayController;
class GameplayInternalSettings;

// A developer's automatic merger: each move merges the first item it finds twice on the board.
// Nothing in the game starts it.
class GameplaySimulator : public engine::Component {
public:
    // Editor fields.
    engine::Ref<GameplayInternalSettings> settings;
    engine::Ref<GameplayController> controller;

    std::int32_t gridWidth = 0;
    std::int32_t gridHeight = 0;

    // Item (tree, level) -> the cell (x, y) where it was first seen; shared by every simulator and
    // kept between moves until Run().
    static std::unordered_map<Vector2i, Vector2i>& availableForMerge();

    void Run();
    // Merges one pair of boardState's cells through the controller; false when none was found.
    bool PlayAvailableMove(const std::vector<GridSlotData>& boardState);

    void Awake() override;
};

}  // namespace tolvanne
