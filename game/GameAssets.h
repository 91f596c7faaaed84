#pragma once

namespace tolvanne {

class AssetBundleListConfig;
class CustomEventPopupConfig;
class DevToolsConfig;

// The configuration assets of the game: made once per engine from their content files.
class GameAssets {
public:
    static DevToolsConfig* DevTools();
    static AssetBundleListConfig* AssetBundleList();
    static CustomEventPopupConfig* CustomEventPopups();
};

}  // namespace tolvanne
