#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// Every object of every loaded scene: path, active state, components and, for UI elements,
// what a player sees of them.
nlohmann::json DumpScenes();

}  // namespace tolvanne::host
