#pragma once
#include <vector>

namespace tolvanne {

class BaseScriptableConfig;
class AssetBundleListConfig;
class CustomEventPopupConfig;
class DevToolsConfig;
class DTDAnalyticsConfig;

// The configuration assets of the game: made once per engine from their content files.
class GameAssets {
public:
    static DevToolsConfig* DevTools();
    // The custom-event channel's switches; the experience controller hands them to the sender.
    static DTDAnalyticsConfig* DTDAnalytics();
    // Every configuration asset, for remote configuration to apply its values to.
    static std::vector<BaseScriptableConfig*> ScriptableConfigs();
    static AssetBundleListConfig* AssetBundleList();
    static CustomEventPopupConfig* CustomEventPopups();
};

}  // namespace tolvanne
