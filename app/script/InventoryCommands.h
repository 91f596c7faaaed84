#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

class ScriptRegistry;

// reward, inventory-pop, xp-add, xp-wait, meta-building-levels, "dump inventory" and "dump level"
// on the running game; what stands in the way stops the script (an empty or locked inventory only
// is reported).
void RegisterInventoryCommands(ScriptRegistry& registry);

// The reward inventory: its items from the top, the count, the tutorial lock.
nlohmann::json DumpInventory();
// The player level, the experience total, the pending experience and the latest state.
nlohmann::json DumpLevel();

}  // namespace tolvanne::host
