#pragma once
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/ui/RaycastResult.h"

namespace tolvanne {

// UI hit tests at a screen position through the current event system; none without one.
class UiUtilities {
public:
    static bool IsPointerOverUIElement(engine::Vector2 position);
    // Front first, in the event system's order.
    static std::vector<engine::RaycastResult> GetPointerOverUIElement(engine::Vector2 position);
};

}  // namespace tolvanne
