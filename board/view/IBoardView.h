#pragma once
#include <cstdint>
#include <vector>

namespace engine {
class Transform;
}

namespace tolvanne {

// What the orders ask of the board view: where a cell sits and taking a paid order's items off
// the board. The board view implements it; the orders hold it, not the view.
class IBoardView {
public:
    virtual ~IBoardView() = default;

    // The cell view's transform at the flat index, or none off the grid.
    virtual engine::Transform* SlotTransformAt(std::int32_t index) const = 0;
    virtual void RemoveTaskItemsFromBoard(const std::vector<std::int32_t>& indices) = 0;
};

}  // namespace tolvanne
