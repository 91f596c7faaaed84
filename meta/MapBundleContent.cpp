/*
 * Gathers the map definitions of loaded content bundles into one static list.
 */
#include "meta/MapBundleContent.h"

#include <utility>

#include "engine/bundles/AssetBundle.h"
#include "framework/services/AssetBundleController.h"

namespace tolvanne {

std::vector<std::shared_ptr<MapConfig>> MapBundleContent::LoadedMaps;

void MapBundleContent::Register() {
    // Static, so the reader passed by reference outlives this call.
    static MapBundleContent reader;
    AssetBundleController::AddContentReader(reader);
}

void MapBundleContent::CollectFromBundle(engine::AssetBundle& bundle) {
    // Maps are appended, so those of earlier bundles stay.
    for (auto& map : bundle.LoadAllAssets<MapConfig>()) LoadedMaps.push_back(std::move(map));
}

}  // namespace tolvanne
