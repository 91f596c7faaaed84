#pragma once
#include <memory>
#include <vector>

#include "framework/services/IBundleContentReader.h"
#include "meta/MapConfig.h"

namespace tolvanne {

// The meta map's definitions that the downloaded content bundles bring, kept for the whole
// process as the content-bundle element loads them.
class MapBundleContent : public IBundleContentReader {
public:
    static std::vector<std::shared_ptr<MapConfig>> LoadedMaps;

    // Joins the content-bundle element's readers; repeated calls join once.
    static void Register();

    void RegisterBundleReaders() override { MapConfig::RegisterBundleReader(); }
    void CollectFromBundle(engine::AssetBundle& bundle) override;
    void ClearCollected() override { LoadedMaps.clear(); }
};

}  // namespace tolvanne
