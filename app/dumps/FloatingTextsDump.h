#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// The floating texts on screen, oldest first, with their screen position and alpha; the cooldown,
// the game time of the last text shown and the idle texts of the pool; null without a controller.
nlohmann::json DumpFloatingTexts();

}  // namespace tolvanne::host
