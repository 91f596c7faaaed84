#pragma once
#include <vector>

namespace tolvanne {

class BaseScriptableConfig;
class DevToolsConfig;
class SFXSettings;
class VibrationsConfig;

// The configuration assets of the game: made once per engine from their content files.
class GameAssets {
public:
    static DevToolsConfig* DevTools();
    static SFXSettings* SFX();
    static VibrationsConfig* Vibrations();
    // Every configuration asset, for remote configuration to apply its values to.
    static std::vector<BaseScriptableConfig*> ScriptableConfigs();
};

}  // namespace tolvanne
