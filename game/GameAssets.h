#pragma once

namespace tolvanne {

class BubbleConfig;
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
};

}  // namespace tolvanne
