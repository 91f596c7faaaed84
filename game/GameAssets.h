#pragma once
#include <vector>

namespace tolvanne {

class BaseScriptableConfig;
class DevToolsConfig;

// The configuration assets of the game: made once per engine from their content files.
class GameAssets {
public:
    static DevToolsConfig* DevTools();
    // Every configuration asset, for remote configuration to apply its values to.
    static std::vector<BaseScriptableConfig*> ScriptableConfigs();
};

}  // namespace tolvanne
