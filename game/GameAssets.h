#pragma once

namespace tolvanne {

class DevToolsConfig;
class SFXSettings;
class VibrationsConfig;

// The configuration assets of the game: made once per engine from their content files.
class GameAssets {
public:
    static DevToolsConfig* DevTools();
    static SFXSettings* SFX();
    static VibrationsConfig* Vibrations();
};

}  // namespace tolvanne
