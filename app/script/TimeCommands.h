#pragma once

namespace tolvanne::host {

class ScriptRegistry;

// wait, frames, background, set-clock and quit: the game clock and the end of the run.
void RegisterTimeCommands(ScriptRegistry& registry);

}  // namespace tolvanne::host
