#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// The tutorial's tree preview on the board: whether it shows, a show or a switch-off waiting,
// and the items of its row with their picture, arrow and highlight; null before the game scene.
nlohmann::json DumpTreePreview();

}  // namespace tolvanne::host
