#pragma once

namespace tolvanne::host {

class ScriptRegistry;

// The meta map's commands: `meta increment` and "dump meta".
void RegisterMetaCommands(ScriptRegistry& registry);

}  // namespace tolvanne::host
