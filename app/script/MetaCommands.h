#pragma once

namespace tolvanne::host {

class ScriptRegistry;

// The meta map's commands: `meta increment`, the camera's `meta center`, `zoom`, `zoom-out` and
// `scroll-next`, and "dump meta".
void RegisterMetaCommands(ScriptRegistry& registry);

}  // namespace tolvanne::host
