#pragma once

namespace tolvanne::host {

class ScriptRegistry;

// key, pointer-down, pointer-move, pointer-up, tap and drag: input fed a frame at a time.
void RegisterPointerCommands(ScriptRegistry& registry);

}  // namespace tolvanne::host
