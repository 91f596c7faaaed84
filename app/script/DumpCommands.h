#pragma once

namespace tolvanne::host {

class ScriptRegistry;

// The dumps of the game's state ("dump scene", "dump board", ...) whose writers live with the
// dumps, and screenshot.
void RegisterDumpCommands(ScriptRegistry& registry);

}  // namespace tolvanne::host
