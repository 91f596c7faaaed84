#pragma once

namespace tolvanne::host {

class ScriptRegistry;

// board-leave (the canvas's leave-the-board event); without a game canvas the script stops.
void RegisterBoardViewCommands(ScriptRegistry& registry);

}  // namespace tolvanne::host
