#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// The building quests: the quests set up, every bubble with its look, the pending creations, the
// completed count and the home mode; null before the game scene.
nlohmann::json DumpQuests();

}  // namespace tolvanne::host
