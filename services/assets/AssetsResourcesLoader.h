#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "services/utilities/TargetDirectory.h"

namespace Palvorn::Assets {

class AssetRequest;

// Loads a request's file as its kind (texture at once, bundle across frames) and downloads first
// where needed. Stateless; main thread only.
class AssetsResourcesLoader {
public:
    // Called once a configured variant's download has ended, either way, so its marker is cleared.
    using DownloadEnded = std::function<void()>;

    static void LoadResourceFromFile(const std::shared_ptr<AssetRequest>& request,
                                     const std::string& relativePath,
                                     Utilities::TargetDirectory targetDirectory);
    static void LoadTexture(const std::shared_ptr<AssetRequest>& request, const std::string& relativePath,
                            Utilities::TargetDirectory targetDirectory);
    static void LoadBundleFromFile(const std::shared_ptr<AssetRequest>& request,
                                   const std::string& relativePath,
                                   Utilities::TargetDirectory targetDirectory);
    static void DownloadResourceFromRemoteAndLoad(const std::shared_ptr<AssetRequest>& request,
                                                  const std::string& relativeSavePath, const std::string& url,
                                                  std::uint32_t version, int timeout,
                                                  DownloadEnded ended = {});
};

}  // namespace Palvorn::Assets
