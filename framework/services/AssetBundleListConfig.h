#pragma once
#include <string>
#include <vector>

#include "engine/io/JsonRecord.h"
#include "framework/remoteconfig/ScriptableConfig.h"

namespace tolvanne {

struct AssetBundleSettings {
    // Bundle names; each is also the bundle's file name and the last segment of its address.
    std::vector<std::string> enabledAssetBundles;
    TOLVANNE_RECORD(AssetBundleSettings, enabledAssetBundles)
};

// The content bundles the game loads at start-up (remote-configurable).
class AssetBundleListConfig : public ScriptableConfig<AssetBundleSettings> {
public:
    static constexpr const char* kAssetName = "Config/AssetBundleListConfig";

    std::vector<std::string> EnabledList() const { return ConfigData().enabledAssetBundles; }
};

}  // namespace tolvanne
