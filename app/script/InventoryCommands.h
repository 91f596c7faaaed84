#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "app/script/HostScript.h"

namespace tolvanne::host {

// reward, inventory-pop, xp-add, xp-wait and meta-building-levels on the running game; an empty
// text when done, else why not (a script error).
std::string RunInventoryCommand(const ScriptCommand& c);

// The reward inventory: its items from the top, the count, the tutorial lock.
nlohmann::json DumpInventory();
// The player level, the experience total, the pending experience and the latest state.
nlohmann::json DumpLevel();

}  // namespace tolvanne::host
