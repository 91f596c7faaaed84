#pragma once

namespace tolvanne {

class DevToolsConfig;

// The configuration assets of the game: made once per engine from their content files.
class GameAssets {
public:
    static DevToolsConfig* DevTools();
};

}  // namespace tolvanne
