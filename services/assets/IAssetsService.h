/*
 * Sets out the asset operations as pure virtual methods in two parallel families, one keyed by
 * identifier and optional variant, the other by URL and, where it matters, a version the caller
 * supplies. Download methods return nothing and report through callbacks, while load methods also
 * hand back a request object. The only code here is three deprecated bundle methods that forward
 * to their resource counterparts.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/assets/IAssetFileDownloadRequest.h"
#include "services/assets/IAssetRequest.h"
#include "services/assets/IBundleRequest.h"
#include "services/assets/ITextureRequest.h"
#include "services/core/roles/IAssetsService.h"

namespace Palvorn::Assets {

// Remote resources for the framework: configured resources (by identifier and variant, from the
// "CoreAssets" section) and temporary ones (by URL and version), as files in the disk cache or
// loaded as textures and bundles. Every callback reaches the caller on the main thread. An
// identifier the configuration lacks, or an empty server address where one is needed, is a misuse
// raised to the caller; the load operations then return no request.
class IAssetsService : public virtual Palvorn::IAssetsService {
public:
    using ProgressCallback = IAssetFileDownloadRequest::ProgressCallback;
    using FileCallback = IAssetFileDownloadRequest::Callback;
    using TextureCallback = ITextureRequest::Handler;
    using BundleCallback = IBundleRequest::Handler;
    using Variant = std::optional<std::string>;  // none: chosen from the default variants

    virtual void AddDefaultVariant(const std::string& variantIdentifier) = 0;
    // The reference isn't const, so a caller can change the list it refers to without
    // AddDefaultVariant; whoever wants a snapshot has to copy it.
    virtual std::vector<std::string>& GetDefaultVariants() = 0;
    // Leaving the variant out passes an empty optional. Default arguments follow the static type
    // of the call, so an override should repeat the same defaults or declare none.
    virtual bool IsDownloadingResource(const std::string& resourceIdentifier,
                                       const Variant& variant = {}) = 0;
    // Gives the general request view, which has state, progress and cancellation but no file path.
    virtual std::shared_ptr<IAssetRequest> GetCurrentDownloadRequest(const std::string& resourceIdentifier,
                                                                     const Variant& variant = {}) = 0;
    virtual void CancelDownload(const std::string& resourceIdentifier, const Variant& variant = {}) = 0;
    virtual bool IsResourceUpToDate(const std::string& resourceIdentifier, const Variant& variant = {}) = 0;
    virtual void DeleteCachedResource(const std::string& resourceIdentifier, const Variant& variant = {}) = 0;
    // Callbacks left out arrive as empty functions, and calling one throws, so an implementation
    // has to test each before use. Succeeded and failed share a type, so swapping them compiles.
    virtual void DownloadResource(const std::string& resourceIdentifier, const Variant& variant = {},
                                  ProgressCallback progressChangedTo = {}, FileCallback succeeded = {},
                                  FileCallback failed = {}) = 0;
    // Unlike DownloadResource, this has no default callbacks: a caller passes {} for each one it
    // doesn't want. The version is unsigned, so a signed -1 arrives as 4294967295.
    virtual void DownloadTemporaryResource(const std::string& url, std::uint32_t resourceVersion,
                                           ProgressCallback progressChangedTo, FileCallback succeeded,
                                           FileCallback failed) = 0;
    virtual bool IsTemporaryResourceUpToDate(const std::string& url, std::uint32_t resourceVersion) = 0;
    virtual void DeleteTemporaryResource(const std::string& url) = 0;
    virtual std::optional<std::string> GetCachedResourcePath(const std::string& resourceIdentifier,
                                                             const Variant& variant = {}) = 0;
    // Takes no version, so a returned path doesn't tell whether the file is recent enough;
    // IsTemporaryResourceUpToDate answers that.
    virtual std::optional<std::string> GetCachedTemporaryResourcePath(const std::string& url) = 0;
    // One ended callback stands where the downloads take a succeeded and failed pair. It also
    // comes before the progress callback, the reverse of the download methods, and both have the
    // same type, so the compiler won't catch a swap.
    virtual std::shared_ptr<ITextureRequest> LoadTexture(const std::string& resourceIdentifier,
                                                         const Variant& variant = {},
                                                         TextureCallback ended = {},
                                                         TextureCallback progressUpdated = {}) = 0;
    virtual std::shared_ptr<ITextureRequest> LoadTemporaryTexture(const std::string& url,
                                                                  std::uint32_t resourceVersion,
                                                                  TextureCallback ended = {},
                                                                  TextureCallback progressUpdated = {}) = 0;
    // The callback order is that of LoadTexture, with ended first.
    virtual std::shared_ptr<IBundleRequest> LoadBundle(const std::string& resourceIdentifier,
                                                       const Variant& variant = {}, BundleCallback ended = {},
                                                       BundleCallback progressUpdated = {}) = 0;
    virtual std::shared_ptr<IBundleRequest> LoadTemporaryBundle(const std::string& url,
                                                                std::uint32_t resourceVersion,
                                                                BundleCallback ended = {},
                                                                BundleCallback progressUpdated = {}) = 0;

    // Not virtual: an implementation overrides IsResourceUpToDate, and this older name follows it.
    [[deprecated("IsBundleUpToDate is obsolete. Use IsResourceUpToDate instead.")]] bool IsBundleUpToDate(
        const std::string& resourceIdentifier, const Variant& variant = {}) {
        return IsResourceUpToDate(resourceIdentifier, variant);
    }
    // Nothing here checks that the identifier names a bundle; whatever resource it names is passed
    // on for deletion.
    [[deprecated("DeleteCachedBundle is obsolete. Use DeleteCachedResource instead.")]] void
    DeleteCachedBundle(const std::string& resourceIdentifier, const Variant& variant = {}) {
        DeleteCachedResource(resourceIdentifier, variant);
    }
    // The callbacks are taken by value and moved on, which saves copying them a second time.
    [[deprecated("DownloadBundle is obsolete. Use DownloadResource instead.")]] void DownloadBundle(
        const std::string& resourceIdentifier, const Variant& variant = {},
        ProgressCallback progressChangedTo = {}, FileCallback succeeded = {}, FileCallback failed = {}) {
        DownloadResource(resourceIdentifier, variant, std::move(progressChangedTo), std::move(succeeded),
                         std::move(failed));
    }
};

// Older name of the service's contract.
class [[deprecated("AssetsModule is obsolete. Use AssetsService instead.")]] AssetsModule{};

}  // namespace Palvorn::Assets
