#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// The board screen's top panel: each counter's label and look, the energy countdown's text and
// alpha, the level label and hint, and whether each button is up; null before the game scene.
nlohmann::json DumpHud();

}  // namespace tolvanne::host
