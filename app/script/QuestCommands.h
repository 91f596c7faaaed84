#pragma once

namespace tolvanne::host {

class ScriptRegistry;

// The building quests' commands: `quest confirm`, `quest respawn` and "dump quests".
void RegisterQuestCommands(ScriptRegistry& registry);

}  // namespace tolvanne::host
