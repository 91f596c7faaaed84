#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/JsonRecord.h"
#include "framework/remoteconfig/ScriptableConfig.h"

namespace tolvanne {

// A bundle's size in bytes as the list declares it.
struct AssetBundleSize {
    std::string name;
    std::int64_t bytes = 0;
    TOLVANNE_RECORD(AssetBundleSize, name, bytes)
};

struct AssetBundleSettings {
    // Bundle names; each is also the bundle's file name and the last segment of its address.
    std::vector<std::string> enabledAssetBundles;
    // Optional: the sizes of some bundles, which bound their downloads more tightly than the
    // downloader's own limit (lists without it read as before).
    std::vector<AssetBundleSize> bundleSizes;
    TOLVANNE_RECORD(AssetBundleSettings, enabledAssetBundles, bundleSizes)
};

// The content bundles the game loads at start-up (remote-configurable).
class AssetBundleListConfig : public ScriptableConfig<AssetBundleSettings> {
public:
    static constexpr const char* kAssetName = "Config/AssetBundleListConfig";

    std::vector<std::string> EnabledList() const { return ConfigData().enabledAssetBundles; }
    // The size declared for the bundle; 0 when none is (a size below 1 declares none).
    std::int64_t DeclaredSize(const std::string& name) const {
        const std::vector<AssetBundleSize> sizes = ConfigData().bundleSizes;
        const auto it =
            std::find_if(sizes.begin(), sizes.end(), [&](const auto& s) { return s.name == name; });
        return it == sizes.end() ? 0 : std::max<std::int64_t>(0, it->bytes);
    }
};

}  // namespace tolvanne
