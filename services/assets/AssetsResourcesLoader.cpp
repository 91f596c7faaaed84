/*
 * Turns a texture or bundle request into a loaded asset, from a file on disk or after a download.
 * LoadResourceFromFile picks the loader by the request's class: a texture is read and decoded
 * before the call returns, while a bundle goes to a routine that checks its load once a frame.
 * DownloadResourceFromRemoteAndLoad starts a transfer and feeds the saved file into the same
 * choice. The outcome travels on the request, whose result, error and status code are set before
 * Finish.
 */
#include "services/assets/AssetsResourcesLoader.h"

#include <stdexcept>

#include "engine/bundles/AssetBundle.h"
#include "engine/bundles/AssetBundleCreateRequest.h"
#include "engine/core/Routine.h"
#include "engine/render/ImageDecoder.h"
#include "services/assets/AssetFileDownloadRequest.h"
#include "services/assets/AssetsRequestStatusCode.h"
#include "services/assets/BundleRequest.h"
#include "services/assets/TextureRequest.h"
#include "services/consent/ServiceLookup.h"
#include "services/core/Core.h"
#include "services/core/roles/IEngineHostService.h"
#include "services/logging/Log.h"
#include "services/properties/Exceptions.h"
#include "services/utilities/FileUtility.h"

namespace Palvorn::Assets {
namespace {

using Log = FilteredLogger::Log;
using Utilities::FileUtility;
using Utilities::TargetDirectory;

constexpr const char* kBundleLoadFailed =
    "Requested asset bundle cannot be loaded. Make sure it has not been loaded already.";

// Both parameters are taken by value because the coroutine outlives the call that starts it:
// references would dangle after the first wait. A null load object counts as done, so it takes the
// failure branch at once.
engine::Routine BundleLoad(std::shared_ptr<BundleRequest> request, std::string path) {
    const auto load = engine::AssetBundle::LoadFromFileAsync(path);
    for (;;) {
        if (!load || load->isDone()) {
            request->SetBundle(load ? load->assetBundle() : nullptr);
            if (!request->Bundle()) {
                request->SetError(kBundleLoadFailed);
                request->SetStatusCode(AssetsRequestStatusCode::ResourceLoadFailed);
                request->Finish(false);
            } else {
                request->SetStatusCode(AssetsRequestStatusCode::Success);
                request->Finish(true);
            }
            co_return;
        }
        // Reached only while the load is unfinished; one that is already done is delivered as
        // usual even during shutdown. The bundle is unloaded because the request ends without it
        // and nothing else would receive it.
        if (Core::IsDeinitializing()) {
            if (const auto& bundle = load->assetBundle()) bundle->Unload();
            request->SetProgress(0);
            request->SetBundle(nullptr);
            request->Finish(request->StatusCode() == AssetsRequestStatusCode::Success);
            co_return;
        }
        request->SetProgress(load->progress());
        co_await engine::Wait::NextFrame();
    }
}

}  // namespace

void AssetsResourcesLoader::LoadResourceFromFile(const std::shared_ptr<AssetRequest>& request,
                                                 const std::string& relativePath,
                                                 TargetDirectory targetDirectory) {
    request->SetState(AssetRequestState::Loading);
    // The dynamic class decides, so a plain AssetRequest, like the marker DownloadResource uses,
    // cannot be loaded and has its state put back to Idle before the throw.
    if (std::dynamic_pointer_cast<BundleRequest>(request)) {
        LoadBundleFromFile(request, relativePath, targetDirectory);
    } else if (std::dynamic_pointer_cast<TextureRequest>(request)) {
        LoadTexture(request, relativePath, targetDirectory);
    } else {
        request->SetState(AssetRequestState::Idle);
        const AssetRequest& kind = *request;
        Utilities::Exceptions::Throw(std::invalid_argument(
            "Unsupported AssetRequest type: " + std::string(typeid(kind).name()) + "."));
    }
}

void AssetsResourcesLoader::LoadTexture(const std::shared_ptr<AssetRequest>& request,
                                        const std::string& relativePath, TargetDirectory targetDirectory) {
    auto texture = std::dynamic_pointer_cast<TextureRequest>(request);
    // A downloaded file is read from its download's destination, and relativePath then only names
    // the image for the decoder. Without a download the path is built from relativePath and the
    // directory. Either way the result is read as a full path, hence TargetDirectory::Global.
    const std::string path = request->FileDownloadRequest()
                                 ? request->FileDownloadRequest()->DestinationPath()
                                 : FileUtility::GetGlobalPathToFile(relativePath, targetDirectory);
    std::shared_ptr<engine::Texture> loaded;
    const auto bytes =
        path.empty() ? std::nullopt : FileUtility::ReadBinaryFile(path, TargetDirectory::Global);
    if (!bytes) {
        Log::Warning("Resource \"" + path + "\" is read as null, please check if file exist.");
    } else {
        // An image that does not decode (an error page, a cut file) is no texture.
        std::string why;
        loaded = engine::ImageDecoder::Decode(*bytes, relativePath, &why);
        if (!loaded) Log::Warning("Resource \"" + path + "\" is not a readable image: " + why);
    }
    // Set to null on failure too, before Finish, so a finished handler sees the final result.
    texture->SetLoadedTexture(loaded);
    if (!loaded) {
        request->SetError("Requested texture cannot be loaded. Make sure it is encoded as jpg or png.");
        request->SetStatusCode(AssetsRequestStatusCode::ResourceLoadFailed);
        request->Finish(false);
        return;
    }
    Log::Info("Loaded Texture from path " + path + ".");
    request->SetStatusCode(AssetsRequestStatusCode::Success);
    request->Finish(true);
}

void AssetsResourcesLoader::LoadBundleFromFile(const std::shared_ptr<AssetRequest>& request,
                                               const std::string& relativePath,
                                               TargetDirectory targetDirectory) {
    auto bundle = std::dynamic_pointer_cast<BundleRequest>(request);
    const std::string path = FileUtility::GetGlobalPathToFile(relativePath, targetDirectory);
    const auto host = ServiceLookup::Get<IEngineHostService>();
    // The tests run left to right, so the routine is created only with a host and a path. IsDone
    // covers a routine that ended the request inside StartRoutine: its outcome must stand and
    // Finish must not run twice.
    if (!host || path.empty() || !host->StartRoutine(BundleLoad(bundle, path))) {
        if (!bundle->IsDone()) {
            bundle->SetError(kBundleLoadFailed);
            bundle->SetStatusCode(AssetsRequestStatusCode::ResourceLoadFailed);
            bundle->Finish(false);
        }
    }
}

void AssetsResourcesLoader::DownloadResourceFromRemoteAndLoad(const std::shared_ptr<AssetRequest>& request,
                                                              const std::string& relativeSavePath,
                                                              const std::string& url, std::uint32_t version,
                                                              int timeout, DownloadEnded ended) {
    request->SetState(AssetRequestState::Downloading);
    auto download = AssetFileDownloadRequest::Create(url, relativeSavePath, version, timeout);
    // Attached before the start, since LoadTexture takes the destination path from it.
    request->SetFileDownloadRequest(download);
    download->StartDownload(
        [request](float p) {
            if (!request->IsDone()) request->SetProgress(p);
        },
        [request, ended](const std::shared_ptr<IAssetFileDownloadRequest>& file) {
            // A cancelled request has finished already: the late outcome only clears the marker.
            if (!request->IsDone())
                LoadResourceFromFile(request, file->DownloadedFileLocation(),
                                     TargetDirectory::PersistentDataPath);
            if (ended) ended();
        },
        [request, ended](const std::shared_ptr<IAssetFileDownloadRequest>& file) {
            // The marker goes first, so a finished handler that asks for the same variant again is
            // not turned away as AlreadyDownloading. It goes even for a cancelled request, or the
            // variant would stay blocked.
            if (ended) ended();
            if (request->IsDone()) return;
            request->SetError(file->Error());
            request->SetStatusCode(file->StatusCode());
            request->SetState(AssetRequestState::Idle);
            request->Finish(false);
        });
}

}  // namespace Palvorn::Assets
