/*
 * Serves configured and temporary assets from the first usable source: streaming assets for
 * configured ones, then the file cache, then a download. A configured call goes through Locate to
 * a variant inside configNode_, and that variant's DownloadRequest is the marker that blocks a
 * second download; temporary calls are keyed by URL and have no marker. Load calls hand a request
 * to AssetsResourcesLoader, while Download calls only bring the file into the cache.
 * InitializeService must run first, since it fills configNode_ and purges the cache, and
 * DeinitializeService cancels transfers before dropping the configuration.
 */
#include "services/assets/AssetsService.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "engine/bundles/AssetBundle.h"
#include "services/assets/AssetFileDownloadRequest.h"
#include "services/assets/AssetRequest.h"
#include "services/assets/AssetsRequestStatusCode.h"
#include "services/assets/AssetsResourcesLoader.h"
#include "services/assets/AssetsUtility.h"
#include "services/assets/BundleRequest.h"
#include "services/assets/Cache.h"
#include "services/assets/TextureRequest.h"
#include "services/consent/ServiceLookup.h"
#include "services/core/config/Config.h"
#include "services/logging/Log.h"
#include "services/properties/ArgumentError.h"
#include "services/utilities/FileUtility.h"

namespace Palvorn::Assets {
namespace {

using Log = FilteredLogger::Log;
using Utilities::FileUtility;
using Utilities::TargetDirectory;

constexpr const char* kAlreadyDownloading =
    "Another request is already downloading the resource variant. Check if any request is downloading the "
    "variant "
    "before starting the download. ";

std::string Label(const AssetsResourceVariant& variant) {
    return variant.identifier.empty() ? std::string() : " variant \"" + variant.identifier + "\"";
}

std::string Quoted(const std::string& resource, const AssetsResourceVariant& variant) {
    return "\"" + resource + "\"" + Label(variant);
}

// Error, status code and state are set before Finish, so a finished handler reads the final
// values. Finishing the request keeps its caller from waiting for a load that never starts.
void RefusePath(const std::shared_ptr<AssetRequest>& request, const std::string& why) {
    request->SetError(*AssetsRequestStatusCode::GetMessage(AssetsRequestStatusCode::ResourceSaveFailed) +
                      " " + why);
    request->SetStatusCode(AssetsRequestStatusCode::ResourceSaveFailed);
    request->SetState(AssetRequestState::Idle);
    request->Finish(false);
}

}  // namespace

// Leaves configNode_ set in every case: a missing config, a missing section or a section that
// yields no object all end with a default node. Default variants are cleared, so AddDefaultVariant
// has a lasting effect only when called after this.
void AssetsService::InitializeService() {
    const auto config = ServiceLookup::Config();
    if (config && config->ContainsKey(AssetsConfigNode::ConfigKey))
        configNode_ = config->GetDeserializedPropertyTree<AssetsConfigNode>(AssetsConfigNode::ConfigKey);
    if (!configNode_) {
        Log::Warning(
            "The configuration has no \"CoreAssets\" section: the assets service starts with its defaults "
            "and no resources.");
        configNode_ = std::make_shared<AssetsConfigNode>();
    }
    defaultVariants_.clear();
    // Needs configNode_, because files that no configured variant claims are deleted. With an
    // empty resource list that means every file listed in the resources directory.
    ClearCache();
}

void AssetsService::DeinitializeService() {
    defaultVariants_.clear();
    // Must come before configNode_ is reset: both the walk over the resources and the lookup that
    // clears a variant's marker go through it.
    CancelAllDownloads();
    // Temporary downloads too: none outlives the service.
    AssetFileDownloadRequest::CancelAll();
    configNode_.reset();
}

void AssetsService::CancelAllDownloads() {
    if (!configNode_) return;
    for (auto& resource : configNode_->resources) {
        // A resource with variants is cancelled variant by variant and by name; otherwise its
        // single default variant is used and no name is passed. Variants without a marker are
        // passed over, which avoids CancelDownload's warning that nothing is active.
        if (resource.HasVariants()) {
            for (auto& variant : resource.variants)
                if (variant.DownloadRequest) CancelDownload(resource.identifier, variant.identifier);
        } else if (resource.defaultVariant.IsDownloading()) {
            CancelDownload(resource.identifier);
        }
    }
}

void AssetsService::AddDefaultVariant(const std::string& variantIdentifier) {
    defaultVariants_.push_back(variantIdentifier);
}

// Turns identifiers into pointers into configNode_. They stay usable only while that node lives
// and its lists are unchanged, so code that runs later keeps the identifiers and uses Find. Of two
// resources with the same identifier the first wins. An unknown resource or variant raises an
// argument error and, where Raise returns, gives an empty result that callers must test.
std::optional<AssetsService::Located> AssetsService::Locate(const std::string& resourceIdentifier,
                                                            const Variant& variant) {
    AssetsResource* resource = nullptr;
    if (configNode_)
        for (auto& r : configNode_->resources)
            if (r.identifier == resourceIdentifier) {
                resource = &r;
                break;
            }
    if (!resource) {
        ArgumentError::Raise("Could not find resource named \"" + resourceIdentifier + "\" in Assets config.",
                             "resourceIdentifier");
        return std::nullopt;
    }
    std::string error;
    AssetsResourceVariant* found =
        variant ? resource->GetVariant(*variant, &error) : resource->GetVariant(defaultVariants_, &error);
    if (!found) {
        ArgumentError::Raise(error, "variantIdentifier");
        return std::nullopt;
    }
    return Located{resource, found};
}

// The quiet lookup for download callbacks, which may come after the configuration is gone: it
// raises nothing and returns null. Default variants play no part, so the identifier must be exact,
// and empty for a resource without variants.
AssetsResourceVariant* AssetsService::Find(const std::string& resourceIdentifier,
                                           const std::string& variantIdentifier) {
    if (!configNode_) return nullptr;
    for (auto& r : configNode_->resources) {
        if (r.identifier != resourceIdentifier) continue;
        if (!r.HasVariants()) return variantIdentifier.empty() ? &r.defaultVariant : nullptr;
        for (auto& v : r.variants)
            if (v.identifier == variantIdentifier) return &v;
    }
    return nullptr;
}

// A custom server with an empty url counts as none. The result can still be null, when the node
// has no server or there is no node.
std::shared_ptr<AssetsServerConfig> AssetsService::GetServerConfig(
    const AssetsResourceVariant& variant) const {
    if (variant.customServerConfig && !variant.customServerConfig->url.empty())
        return variant.customServerConfig;
    return configNode_ ? configNode_->serverConfig : nullptr;
}

std::optional<std::string> AssetsService::VariantUrl(const AssetsResourceVariant& variant) {
    const auto server = GetServerConfig(variant);
    std::string error;
    auto url =
        AssetsUtility::CombineUri(server ? server->url : std::string(), variant.serverRelativePath, &error);
    if (!url) ArgumentError::Raise(error, "baseUri");
    return url;
}

std::optional<std::string> AssetsService::CachePath(const AssetsResource& resource,
                                                    const AssetsResourceVariant& variant) {
    std::string path = AssetsUtility::GetVariantCachePath(resource, variant);
    // The path is built from configured identifiers, and callers delete, move and write files by
    // it, so it is checked here before it reaches them. An empty result means that no file may be
    // touched for this variant.
    if (resource.identifier.empty() || !AssetsUtility::IsSafeRelativePath(path)) {
        Log::Error("The cache path '" + path + "' of resource \"" + resource.identifier +
                   "\" is refused: its identifiers must be plain relative names.");
        return std::nullopt;
    }
    return path;
}

// The place of a file stored under its server path rather than its identifiers. DownloadResource
// and LoadConfigured look here, so that an up-to-date file is moved instead of downloaded again.
// An empty server path has no such place.
std::optional<std::string> AssetsService::OlderCachePath(const AssetsResourceVariant& variant) {
    if (variant.serverRelativePath.empty()) return std::nullopt;
    std::string path = AssetsUtility::GetFilePathInCache(variant.serverRelativePath);
    if (!AssetsUtility::IsSafeRelativePath(path)) {
        Log::Error("The older cache path '" + path + "' is refused: it is not a plain relative path.");
        return std::nullopt;
    }
    return path;
}

bool AssetsService::StreamingAssetsUpToDate(const AssetsResourceVariant& variant) const {
    // Required version 3 accepts a shipped copy of version 3 or 4 and rejects 2. The file is
    // looked for last, so the disk is asked only when path and version already fit.
    return !variant.streamingAssetsPath.empty() &&
           variant.versionInStreamingAssets >= variant.requiredVersion &&
           FileUtility::FileExists(variant.streamingAssetsPath, TargetDirectory::StreamingAssets);
}

bool AssetsService::IsDownloadingResource(const std::string& resourceIdentifier, const Variant& variant) {
    const auto at = Locate(resourceIdentifier, variant);
    return at && at->variant->IsDownloading();
}

// DownloadResource stores a plain AssetRequest as the marker and LoadConfigured the texture or
// bundle request itself, so the class of the result depends on which call began the download. Null
// means that the variant was not found or is not downloading.
std::shared_ptr<IAssetRequest> AssetsService::GetCurrentDownloadRequest(const std::string& resourceIdentifier,
                                                                        const Variant& variant) {
    const auto at = Locate(resourceIdentifier, variant);
    return at ? at->variant->DownloadRequest : nullptr;
}

void AssetsService::CancelDownload(const std::string& resourceIdentifier, const Variant& variant) {
    const auto at = Locate(resourceIdentifier, variant);
    if (!at) return;
    // A copy, because cancelling can clear the variant's marker and the request has to live until
    // the call returns.
    const auto request = at->variant->DownloadRequest;
    if (!request) {
        Log::Warning(variant ? "There is no asset download request being active for the resource: " +
                                   resourceIdentifier + " with variant " + *variant + "."
                             : "There is no asset download request being active for the resource: " +
                                   resourceIdentifier + ".");
        return;
    }
    if (request->State() == AssetRequestState::Downloading) request->CancelDownload();
}

bool AssetsService::IsResourceUpToDate(const std::string& resourceIdentifier, const Variant& variant) {
    const auto at = Locate(resourceIdentifier, variant);
    if (!at) return false;
    if (StreamingAssetsUpToDate(*at->variant)) return true;
    const auto path = CachePath(*at->resource, *at->variant);
    // The older cache path is not asked here, so a file that still sits there counts as out of
    // date until a load or download moves it.
    return path && Cache::IsCachedVersionUpToDate(*path, at->variant->requiredVersion);
}

void AssetsService::DeleteCachedResource(const std::string& resourceIdentifier, const Variant& variant) {
    const auto at = Locate(resourceIdentifier, variant);
    if (!at) return;
    // The stored file can carry an extension that the configured path lacks, so the path is
    // resolved before the delete.
    if (const auto path = CachePath(*at->resource, *at->variant))
        Cache::DeleteFile(Cache::ResolveCachedPath(*path), true);
}

std::optional<std::string> AssetsService::GetCachedResourcePath(const std::string& resourceIdentifier,
                                                                const Variant& variant) {
    const auto at = Locate(resourceIdentifier, variant);
    if (!at) return std::nullopt;
    const auto path = CachePath(*at->resource, *at->variant);
    if (!path) return std::nullopt;
    return FileUtility::GetGlobalPathToFile(Cache::ResolveCachedPath(*path), Cache::CacheTargetDirectory);
}

// Brings a configured resource into the cache without loading it. An unknown resource or a URL
// that cannot be built raises an argument error and calls no callback; every other early end
// reports progress 1 and then succeeded or failed.
void AssetsService::DownloadResource(const std::string& resourceIdentifier, const Variant& variant,
                                     ProgressCallback progressChangedTo, FileCallback succeeded,
                                     FileCallback failed) {
    const auto at = Locate(resourceIdentifier, variant);
    if (!at) return;
    AssetsResourceVariant& v = *at->variant;
    const auto url = VariantUrl(v);
    if (!url) return;
    const auto cachePath = CachePath(*at->resource, v);
    if (!cachePath) {
        auto refused = AssetFileDownloadRequest::Create(*url, {}, v.requiredVersion, Timeout());
        refused->FinalizeFailed(
            AssetsRequestStatusCode::ResourceSaveFailed,
            *AssetsRequestStatusCode::GetMessage(AssetsRequestStatusCode::ResourceSaveFailed));
        if (progressChangedTo) progressChangedTo(1);
        if (failed) failed(refused);
        return;
    }
    // Captures locals by reference, so it must be called before this function returns. The cached
    // path is resolved at the call, which lets the same lambda describe the file after the move
    // below.
    const auto answerUpToDate = [&] {
        auto done = AssetFileDownloadRequest::Create(*url, Cache::ResolveCachedPath(*cachePath),
                                                     v.requiredVersion, Timeout());
        if (progressChangedTo) progressChangedTo(1);
        done->Finalize(true);
        if (succeeded) succeeded(done);
    };
    if (StreamingAssetsUpToDate(v) || Cache::IsCachedVersionUpToDate(*cachePath, v.requiredVersion)) {
        answerUpToDate();
        return;
    }
    const auto older = OlderCachePath(v);
    if (older && *older != *cachePath && Cache::IsCachedVersionUpToDate(*older, v.requiredVersion)) {
        Log::Info("Moving resource " + Quoted(resourceIdentifier, v) + " to the new path...");
        Cache::MoveCachedFile(*older, *cachePath);
        answerUpToDate();
        return;
    }
    // Checked after the cached cases, so a usable file is handed out even while a marker is set.
    if (v.DownloadRequest) {
        // Refused: reported with its own code, not the never-started download's success.
        auto refused = AssetFileDownloadRequest::Create(*url, *cachePath, v.requiredVersion, Timeout());
        refused->FinalizeFailed(
            AssetsRequestStatusCode::AlreadyDownloading,
            *AssetsRequestStatusCode::GetMessage(AssetsRequestStatusCode::AlreadyDownloading));
        if (progressChangedTo) progressChangedTo(1);
        if (failed) failed(refused);
        return;
    }
    // Stands for the transfer: it blocks a second one, mirrors progress and outcome, and gives
    // CancelDownload something to act on, which is why its state must be Downloading. It is stored
    // before StartDownload so that a failure reported from inside that call finds a marker to
    // clear.
    auto marker = std::make_shared<AssetRequest>();
    marker->SetState(AssetRequestState::Downloading);
    v.DownloadRequest = marker;
    auto download = AssetFileDownloadRequest::Create(*url, *cachePath, v.requiredVersion, Timeout());
    marker->SetFileDownloadRequest(download);
    const std::string resourceId = resourceIdentifier;
    const std::string variantId = v.identifier;
    // The handlers sit on the download and the marker refers to the download, so a strong pointer
    // here would close a cycle and keep both alive.
    const std::weak_ptr<AssetRequest> weakMarker = marker;
    // Looks the variant up again by identifiers, since v refers into a configuration that may be
    // gone by then. The comparison leaves alone a marker set by a newer download of the same
    // variant.
    const auto clear = [this, resourceId, variantId, weakMarker] {
        const auto m = weakMarker.lock();
        if (auto* found = Find(resourceId, variantId); m && found && found->DownloadRequest == m)
            found->DownloadRequest.reset();
    };
    // The marker's handlers run before the download records its ".meta" file and calls back.
    auto& file = *download->Download();
    file.DownloadProgressChangedTo.Add([weakMarker](float p) {
        if (const auto m = weakMarker.lock()) m->SetProgress(p);
    });
    file.Succeded.Add([weakMarker, clear] {
        const auto m = weakMarker.lock();
        if (!m) return;
        m->SetStatusCode(AssetsRequestStatusCode::Success);
        m->Finish(true);
        m->SetState(AssetRequestState::Idle);
        clear();
    });
    // A cancelled marker is done already and keeps its outcome, but it still has to be cleared or
    // the variant would stay blocked. The download is held weakly because this handler belongs to
    // it.
    file.Failed.Add([weakMarker, clear, weak = std::weak_ptr<AssetFileDownloadRequest>(download)] {
        const auto m = weakMarker.lock();
        if (!m) return;
        if (!m->IsDone()) {
            if (const auto d = weak.lock()) {
                m->SetError(d->Download()->Error());
                m->SetStatusCode(
                    AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(d->Download()->StatusCode()));
            }
            m->SetState(AssetRequestState::Idle);
            m->Finish(false);
        }
        clear();
    });
    Log::Info("Downloading resource " + Quoted(resourceIdentifier, v) + " from remote server...");
    download->StartDownload(std::move(progressChangedTo), std::move(succeeded), std::move(failed));
}

// These downloads belong to no variant, so CancelAllDownloads cannot reach them and
// DeinitializeService stops them through AssetFileDownloadRequest::CancelAll. With an empty url,
// failed receives null instead of a request, so the callback must allow for it.
void AssetsService::DownloadTemporaryResource(const std::string& url, std::uint32_t resourceVersion,
                                              ProgressCallback progressChangedTo, FileCallback succeeded,
                                              FileCallback failed) {
    if (url.empty()) {
        Log::Error("Invalid url `" + url + "`.");
        if (progressChangedTo) progressChangedTo(1);
        if (failed) failed(nullptr);
        return;
    }
    bool upToDate = false;
    const auto cached = Cache::GetCachedFilePathForUrl(url, resourceVersion, upToDate);
    if (upToDate && cached) {
        if (progressChangedTo) progressChangedTo(1);
        auto done = AssetFileDownloadRequest::Create(url, *cached, resourceVersion, Timeout());
        done->Finalize(true);
        if (succeeded) succeeded(done);
        return;
    }
    // Under the extension-less name: the download adds the extension and replaces a stale pair.
    const std::string savePath = AssetsUtility::GetTemporaryCacheBasePathForUrl(url);
    if (!AssetsUtility::IsSafeRelativePath(savePath)) {
        Log::Error("The cache path '" + savePath + "' of the URL '" + url + "' is refused.");
        auto refused = AssetFileDownloadRequest::Create(url, {}, resourceVersion, Timeout());
        refused->FinalizeFailed(
            AssetsRequestStatusCode::ResourceSaveFailed,
            *AssetsRequestStatusCode::GetMessage(AssetsRequestStatusCode::ResourceSaveFailed));
        if (progressChangedTo) progressChangedTo(1);
        if (failed) failed(refused);
        return;
    }
    Log::Info("Downloading resource \"" + url + "\" from remote server...");
    auto download = AssetFileDownloadRequest::Create(url, savePath, resourceVersion, Timeout());
    download->StartDownload(std::move(progressChangedTo), std::move(succeeded), std::move(failed));
}

bool AssetsService::IsTemporaryResourceUpToDate(const std::string& url, std::uint32_t resourceVersion) {
    bool upToDate = false;
    Cache::GetCachedFilePathForUrl(url, resourceVersion, upToDate);
    return upToDate;
}

void AssetsService::DeleteTemporaryResource(const std::string& url) {
    const std::string path = AssetsUtility::GetTemporaryCachePathForUrl(url);
    if (AssetsUtility::IsSafeRelativePath(path)) Cache::DeleteFile(path, true);
}

std::optional<std::string> AssetsService::GetCachedTemporaryResourcePath(const std::string& url) {
    std::optional<AssetMetadata> record;
    const std::string path = AssetsUtility::GetTemporaryCachePathForUrl(url, &record);
    // Without a record the URL has no known cached file, so no path is given. The version is not
    // compared here; IsTemporaryResourceUpToDate does that.
    if (!record) return std::nullopt;
    return FileUtility::GetGlobalPathToFile(path, Cache::CacheTargetDirectory);
}

// Shared by LoadTexture and LoadBundle. It tries, in order, a bundle in memory, streaming assets,
// the older cache path, the cache and a download. False means that an argument error was raised
// and the request never started, so the caller returns null; true also covers requests that have
// already finished, even with a failure.
bool AssetsService::LoadConfigured(const std::shared_ptr<AssetRequest>& request,
                                   const std::string& resourceIdentifier, const Variant& variant,
                                   bool bundle) {
    const auto at = Locate(resourceIdentifier, variant);
    if (!at) return false;
    AssetsResourceVariant& v = *at->variant;
    // Loading a bundle file that is already loaded would fail, so the loaded one is reused,
    // whatever version is required. The cast relies on bundle being true only for a BundleRequest.
    if (bundle && !v.resourceName.empty()) {
        if (auto loaded = engine::AssetBundle::Find(v.resourceName)) {
            Log::Info("Loading asset bundle \"" + v.resourceName + "\" from memory...");
            std::dynamic_pointer_cast<BundleRequest>(request)->SetBundle(std::move(loaded));
            request->Finish(true);
            return true;
        }
    }
    if (StreamingAssetsUpToDate(v)) {
        if (v.versionInStreamingAssets > v.requiredVersion)
            Log::Warning(
                "Resource " + Quoted(resourceIdentifier, v) +
                " version in streaming assets is higher than required. It can cause unexpected error in "
                "future updates.");
        Log::Info("Loading resource " + Quoted(resourceIdentifier, v) + " from streaming assets...");
        AssetsResourcesLoader::LoadResourceFromFile(request, v.streamingAssetsPath,
                                                    TargetDirectory::StreamingAssets);
        return true;
    }
    const auto cachePath = CachePath(*at->resource, v);
    if (!cachePath) {
        RefusePath(request, "The resource's cache path is refused.");
        return true;
    }
    const auto older = OlderCachePath(v);
    // A current file at the older path is preferred and moved, so the load at the end finds it
    // under cachePath; equal paths need no move. Only when neither path holds a current file does
    // the code go on to a download.
    if (older && Cache::IsCachedVersionUpToDate(*older, v.requiredVersion)) {
        if (*older != *cachePath) {
            Log::Info("Moving resource " + Quoted(resourceIdentifier, v) + " to the new path...");
            Cache::MoveCachedFile(*older, *cachePath);
        }
    } else if (!Cache::IsCachedVersionUpToDate(*cachePath, v.requiredVersion)) {
        // A second request does not join the running download; it fails with AlreadyDownloading.
        if (v.DownloadRequest) {
            request->SetError(kAlreadyDownloading);
            request->SetState(AssetRequestState::Idle);
            request->SetStatusCode(AssetsRequestStatusCode::AlreadyDownloading);
            request->Finish(false);
            return true;
        }
        // Built only now, so a cached resource loads without a usable server address, and before
        // the marker is set, so returning false leaves nothing to clear.
        const auto url = VariantUrl(v);
        if (!url) return false;
        Log::Info("Downloading resource " + Quoted(resourceIdentifier, v) + " from remote server...");
        // Here the load request itself is the marker. The lambda finds the variant by identifiers,
        // as v may be gone, and clears the marker only if it is still this request.
        v.DownloadRequest = request;
        const std::string resourceId = resourceIdentifier;
        const std::string variantId = v.identifier;
        AssetsResourcesLoader::DownloadResourceFromRemoteAndLoad(
            request, *cachePath, *url, v.requiredVersion, Timeout(), [this, resourceId, variantId, request] {
                if (auto* found = Find(resourceId, variantId); found && found->DownloadRequest == request)
                    found->DownloadRequest.reset();
            });
        return true;
    }
    Log::Info("Loading resource " + Quoted(resourceIdentifier, v) + " from local cache...");
    AssetsResourcesLoader::LoadResourceFromFile(request, Cache::ResolveCachedPath(*cachePath),
                                                TargetDirectory::PersistentDataPath);
    return true;
}

void AssetsService::LoadTemporary(const std::shared_ptr<AssetRequest>& request, const std::string& url,
                                  std::uint32_t resourceVersion) {
    bool upToDate = false;
    const auto cached = Cache::GetCachedFilePathForUrl(url, resourceVersion, upToDate);
    if (upToDate && cached) {
        Log::Info("Will load resource '" + url + "' from local cache under path '" + *cached + "'.");
        AssetsResourcesLoader::LoadResourceFromFile(request, *cached, TargetDirectory::PersistentDataPath);
        return;
    }
    const std::string savePath = AssetsUtility::GetTemporaryCacheBasePathForUrl(url);
    // A refused URL still finishes the request, so LoadTemporaryTexture and LoadTemporaryBundle
    // have one to return and the failure is recorded on it.
    if (url.empty() || !AssetsUtility::IsSafeRelativePath(savePath)) {
        Log::Error("The cache path '" + savePath + "' of the URL '" + url + "' is refused.");
        RefusePath(request, "The URL's cache path is refused.");
        return;
    }
    Log::Info("Will download resource '" + url + "' from remote server.");
    AssetsResourcesLoader::DownloadResourceFromRemoteAndLoad(request, savePath, url, resourceVersion,
                                                             Timeout());
}

std::shared_ptr<ITextureRequest> AssetsService::LoadTexture(const std::string& resourceIdentifier,
                                                            const Variant& variant, TextureCallback ended,
                                                            TextureCallback progressUpdated) {
    auto request = std::make_shared<TextureRequest>();
    // Handlers are added before the load starts because a cached texture finishes inside
    // LoadConfigured. A null return means that nothing was started.
    request->AddFinished(std::move(ended));
    request->AddProgressUpdated(std::move(progressUpdated));
    if (!LoadConfigured(request, resourceIdentifier, variant, false)) return nullptr;
    return request;
}

std::shared_ptr<ITextureRequest> AssetsService::LoadTemporaryTexture(const std::string& url,
                                                                     std::uint32_t resourceVersion,
                                                                     TextureCallback ended,
                                                                     TextureCallback progressUpdated) {
    auto request = std::make_shared<TextureRequest>();
    request->AddFinished(std::move(ended));
    request->AddProgressUpdated(std::move(progressUpdated));
    LoadTemporary(request, url, resourceVersion);
    return request;
}

std::shared_ptr<IBundleRequest> AssetsService::LoadBundle(const std::string& resourceIdentifier,
                                                          const Variant& variant, BundleCallback ended,
                                                          BundleCallback progressUpdated) {
    auto request = std::make_shared<BundleRequest>();
    request->AddFinished(std::move(ended));
    request->AddProgressUpdated(std::move(progressUpdated));
    if (!LoadConfigured(request, resourceIdentifier, variant, true)) return nullptr;
    return request;
}

std::shared_ptr<IBundleRequest> AssetsService::LoadTemporaryBundle(const std::string& url,
                                                                   std::uint32_t resourceVersion,
                                                                   BundleCallback ended,
                                                                   BundleCallback progressUpdated) {
    auto request = std::make_shared<BundleRequest>();
    request->AddFinished(std::move(ended));
    request->AddProgressUpdated(std::move(progressUpdated));
    LoadTemporary(request, url, resourceVersion);
    return request;
}

// Keeps a resource file only if a configured variant claims it, and a temporary file only if it
// was used recently enough. Entries with a damaged ".meta" go in both directories, even for a
// configured resource.
void AssetsService::ClearCache() {
    Cache::DeleteUnfinishedDownloads(AssetsUtility::ResourcesRelativePath);
    Cache::DeleteUnfinishedDownloads(AssetsUtility::TemporaryFilesRelativePath);
    auto candidates = Cache::ListDirectory(AssetsUtility::ResourcesRelativePath);
    // Each listed file by its extension-less cache path: a configured path matches the file its
    // ".meta" names (the extension its download chose included).
    std::unordered_multimap<std::string, std::size_t> byBase;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const auto& e = candidates[i];
        if (e.damaged) continue;
        // Cuts the recorded extension off the end: "icon.png" with extension ".png" is 8 - 4 = 4
        // characters, giving "icon". Damaged entries never get into the map, so no variant can
        // claim them.
        byBase.emplace(e.path.substr(0, e.path.size() - e.record->fileExtension.size()), i);
    }
    std::vector<bool> configured(candidates.size(), false);
    if (configNode_) {
        for (auto& resource : configNode_->resources) {
            for (AssetsResourceVariant* variant : resource.GetVariants()) {
                const auto path = CachePath(resource, *variant);
                if (!path) continue;
                const auto [from, to] = byBase.equal_range(*path);
                // Each variant claims at most one file that is still unclaimed. If "icon.png" and
                // "icon.jpg" both match a single variant, one is kept and the other is deleted
                // below.
                for (auto it = from; it != to; ++it)
                    if (!configured[it->second]) {
                        configured[it->second] = true;
                        break;
                    }
            }
        }
    }
    std::vector<Cache::Entry> remaining;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (!configured[i]) remaining.push_back(std::move(candidates[i]));
    candidates = std::move(remaining);
    for (const auto& entry : candidates) {
        if (entry.damaged) {
            // The ".meta" cannot say which extension the file got: every one a download gives goes.
            Log::Info("Removed undefined assets resource from the cache: " + entry.path);
            for (const char* ext : {".png", ".jpg", ".gif", ".html", ".mp4"})
                Cache::DeleteFile(entry.path + ext, false);
            Cache::DeleteFile(entry.path, true);
            continue;
        }
        Log::Info("Removed undefined assets resource from the cache: " + entry.path);
        Cache::DeleteFile(entry.path, true);
    }
    const auto now = std::chrono::system_clock::now();
    const auto retention =
        configNode_ ? configNode_->TemporaryResourcesRetentionTimeSpan() : std::chrono::hours(24 * 7);
    for (const auto& entry : Cache::ListDirectory(AssetsUtility::TemporaryFilesRelativePath)) {
        // A listed entry's file: one status call (a missing file counts as expired).
        const auto accessed =
            Cache::ListedFileLastAccess(entry.path).value_or(std::chrono::system_clock::time_point{});
        // With a retention of 24 * 7 = 168 hours, an entry last used exactly 168 hours ago stays
        // and one of 169 hours goes. A missing file gets the clock's zero point, far older than
        // such a limit. A damaged entry goes at any age.
        if (!entry.damaged && now - accessed <= retention) continue;
        Log::Info("Removed unused assets temporary file from the cache: " + entry.path);
        if (entry.damaged)
            for (const char* ext : {".png", ".jpg", ".gif", ".html", ".mp4"})
                Cache::DeleteFile(entry.path + ext, false);
        Cache::DeleteFile(entry.path, false);
    }
}

}  // namespace Palvorn::Assets
