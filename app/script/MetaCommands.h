#pragma once

namespace tolvanne::host {

class ScriptRegistry;

// meta center, zoom, zoom-out and scroll-next: the meta map's camera moves.
void RegisterMetaCommands(ScriptRegistry& registry);

}  // namespace tolvanne::host
