#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "services/assets/AssetsServerConfig.h"

namespace Palvorn::Assets {

class AssetRequest;

// One file of a configured resource: where it is on the server, the version it must have and an
// optional copy shipped in the streaming assets.
struct AssetsResourceVariant {
    std::string identifier;
    std::string resourceName;  // a bundle that may already be loaded (bundle loads only)
    std::uint32_t requiredVersion = 1;
    std::string serverRelativePath;
    std::shared_ptr<AssetsServerConfig> customServerConfig;  // none: the node's server
    std::string streamingAssetsPath;
    std::uint32_t versionInStreamingAssets = 1;

    // Run time only: the request downloading this variant, the one guard against two downloads.
    std::shared_ptr<AssetRequest> DownloadRequest;
    bool IsDownloading() const { return DownloadRequest != nullptr; }
};

}  // namespace Palvorn::Assets
