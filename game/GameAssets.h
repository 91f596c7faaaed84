#pragma once
#include <vector>

namespace tolvanne {

class BubbleConfig;
class BaseScriptableConfig;
class DevToolsConfig;
class GameplayConfigurableSettings;
class GameplayInternalSettings;

// The configuration assets of the game: made once per engine from their content files.
class GameAssets {
public:
    static DevToolsConfig* DevTools();
    static GameplayConfigurableSettings* GameplaySettings();
    static GameplayInternalSettings* GameplayInternal();
    static BubbleConfig* Bubbles();
    // Every configuration asset, for remote configuration to apply its values to.
    static std::vector<BaseScriptableConfig*> ScriptableConfigs();
};

}  // namespace tolvanne
