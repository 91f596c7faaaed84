#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// The meta map: the progress model (map, batch, chains, every building's level, style and bought
// styles, quests done per map, the player level) and its view; null before the game scene.
nlohmann::json DumpMeta();

}  // namespace tolvanne::host
