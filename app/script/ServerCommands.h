#pragma once

namespace tolvanne::host {

class ScriptRegistry;

// backend and content: the switches of the in-process backend and content server.
void RegisterServerCommands(ScriptRegistry& registry);

}  // namespace tolvanne::host
