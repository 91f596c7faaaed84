#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

class ScriptRegistry;

// dev-add-item, dev-level-up, dev-level-down and dev-delete through the developer item panel, and
// "dump storage"; without the panel the script stops.
void RegisterStorageCommands(ScriptRegistry& registry);

// The storage popup: open or not, per slot its state, item and screen rectangle, the unlock
// button's face, text and rectangle, the ad counter; null without a storage controller.
nlohmann::json DumpStorage();

}  // namespace tolvanne::host
