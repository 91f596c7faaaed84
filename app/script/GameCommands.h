#pragma once

namespace tolvanne::host {

class ScriptRegistry;

// save, localization, sound, haptics, settings, language-menu, tree-popup, flash-sale and popups:
// the commands whose actions live beside their screens' dumps.
void RegisterGameCommands(ScriptRegistry& registry);

}  // namespace tolvanne::host
