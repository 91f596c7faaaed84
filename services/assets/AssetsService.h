#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/assets/AssetsConfigNode.h"
#include "services/assets/IAssetsService.h"
#include "services/core/model/CoreService.h"

namespace Palvorn::Assets {

class AssetRequest;

// The core's assets service: cleans the disk cache at start, downloads configured and temporary
// resources on worker threads and loads them as textures or bundles, with every outcome on the
// main thread. Main thread only.
class AssetsService : public CoreService, public virtual IAssetsService {
public:
    void AddDefaultVariant(const std::string& variantIdentifier) override;
    std::vector<std::string>& GetDefaultVariants() override { return defaultVariants_; }
    bool IsDownloadingResource(const std::string& resourceIdentifier, const Variant& variant = {}) override;
    std::shared_ptr<IAssetRequest> GetCurrentDownloadRequest(const std::string& resourceIdentifier,
                                                             const Variant& variant = {}) override;
    void CancelDownload(const std::string& resourceIdentifier, const Variant& variant = {}) override;
    bool IsResourceUpToDate(const std::string& resourceIdentifier, const Variant& variant = {}) override;
    void DeleteCachedResource(const std::string& resourceIdentifier, const Variant& variant = {}) override;
    void DownloadResource(const std::string& resourceIdentifier, const Variant& variant = {},
                          ProgressCallback progressChangedTo = {}, FileCallback succeeded = {},
                          FileCallback failed = {}) override;
    void DownloadTemporaryResource(const std::string& url, std::uint32_t resourceVersion,
                                   ProgressCallback progressChangedTo, FileCallback succeeded,
                                   FileCallback failed) override;
    bool IsTemporaryResourceUpToDate(const std::string& url, std::uint32_t resourceVersion) override;
    void DeleteTemporaryResource(const std::string& url) override;
    std::optional<std::string> GetCachedResourcePath(const std::string& resourceIdentifier,
                                                     const Variant& variant = {}) override;
    std::optional<std::string> GetCachedTemporaryResourcePath(const std::string& url) override;
    std::shared_ptr<ITextureRequest> LoadTexture(const std::string& resourceIdentifier,
                                                 const Variant& variant = {}, TextureCallback ended = {},
                                                 TextureCallback progressUpdated = {}) override;
    std::shared_ptr<ITextureRequest> LoadTemporaryTexture(const std::string& url,
                                                          std::uint32_t resourceVersion,
                                                          TextureCallback ended = {},
                                                          TextureCallback progressUpdated = {}) override;
    std::shared_ptr<IBundleRequest> LoadBundle(const std::string& resourceIdentifier,
                                               const Variant& variant = {}, BundleCallback ended = {},
                                               BundleCallback progressUpdated = {}) override;
    std::shared_ptr<IBundleRequest> LoadTemporaryBundle(const std::string& url, std::uint32_t resourceVersion,
                                                        BundleCallback ended = {},
                                                        BundleCallback progressUpdated = {}) override;

    void CancelAllDownloads();
    // The variant's server when it has one with an address, else the node's.
    std::shared_ptr<AssetsServerConfig> GetServerConfig(const AssetsResourceVariant& variant) const;
    // The start-up clean-up of the disk cache.
    void ClearCache();
    // The node read at start (none before and after the service's life).
    const std::shared_ptr<AssetsConfigNode>& ConfigNode() const { return configNode_; }

protected:
    void InitializeService() override;
    void DeinitializeService() override;

private:
    struct Located {
        AssetsResource* resource = nullptr;
        AssetsResourceVariant* variant = nullptr;
    };
    // Raises the misuse and answers none when the resource or variant is unknown.
    std::optional<Located> Locate(const std::string& resourceIdentifier, const Variant& variant);
    // Finds without raising (the variant of a download that ended may be gone after a patch).
    AssetsResourceVariant* Find(const std::string& resourceIdentifier, const std::string& variantIdentifier);
    // None, with the misuse raised, without a server address.
    std::optional<std::string> VariantUrl(const AssetsResourceVariant& variant);
    // The variant's cache path, none (logged) when configuration makes it unsafe.
    std::optional<std::string> CachePath(const AssetsResource& resource,
                                         const AssetsResourceVariant& variant);
    std::optional<std::string> OlderCachePath(const AssetsResourceVariant& variant);
    bool StreamingAssetsUpToDate(const AssetsResourceVariant& variant) const;
    bool LoadConfigured(const std::shared_ptr<AssetRequest>& request, const std::string& resourceIdentifier,
                        const Variant& variant, bool bundle);
    void LoadTemporary(const std::shared_ptr<AssetRequest>& request, const std::string& url,
                       std::uint32_t resourceVersion);
    int Timeout() const { return configNode_ ? configNode_->timeout : 60000; }

    std::shared_ptr<AssetsConfigNode> configNode_;
    std::vector<std::string> defaultVariants_;
};

}  // namespace Palvorn::Assets
