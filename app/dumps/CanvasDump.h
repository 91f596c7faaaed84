#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// The main canvas: the side shown, the selected meta screen, the switch and its cover, the meta
// scroll view, the panels and their locks, the tabs and the canvas's back command; null before
// the game scene.
nlohmann::json DumpCanvas();

}  // namespace tolvanne::host
