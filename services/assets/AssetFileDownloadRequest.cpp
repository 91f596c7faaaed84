/*
 * Wraps one file download and turns its outcome into a cached file with a metadata record. Create
 * builds the request, StartDownload hooks the handlers and starts it, and the download then ends
 * in OnSucceeded or OnFailed. Success picks an extension from the Content-Type, renames the file,
 * writes the record and only then reports; a failed save goes through Fail instead. Each ending
 * finalizes first, then releases the handlers, and calls back last, so a callback sees a finished
 * request.
 */
#include "services/assets/AssetFileDownloadRequest.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "services/assets/AssetsRequestStatusCode.h"
#include "services/assets/Cache.h"
#include "services/logging/Log.h"
#include "services/utilities/FileUtility.h"

namespace Palvorn::Assets {

using Log = FilteredLogger::Log;
using Utilities::FileUtility;

namespace {

std::vector<std::shared_ptr<AssetFileDownloadRequest>>& InFlight() {
    static std::vector<std::shared_ptr<AssetFileDownloadRequest>> running;
    return running;
}

}  // namespace

std::vector<std::shared_ptr<AssetFileDownloadRequest>> AssetFileDownloadRequest::Running() {
    return InFlight();
}

void AssetFileDownloadRequest::CancelAll() {
    auto running = std::move(InFlight());
    InFlight().clear();
    for (const auto& r : running) r->CancelDownload();
}

// Empties both members, so the callback that is not called is freed too. The explicit nulls matter
// because a moved-from std::function has an unspecified state. Missing callbacks become no-ops, so
// callers can invoke the result unchecked.
std::pair<AssetFileDownloadRequest::Callback, AssetFileDownloadRequest::Callback>
AssetFileDownloadRequest::TakeCallbacks() {
    auto taken = std::make_pair(std::move(successCallback_), std::move(failureCallback_));
    successCallback_ = nullptr;
    failureCallback_ = nullptr;
    if (!taken.first) taken.first = [](const std::shared_ptr<IAssetFileDownloadRequest>&) {};
    if (!taken.second) taken.second = [](const std::shared_ptr<IAssetFileDownloadRequest>&) {};
    return taken;
}

void AssetFileDownloadRequest::Release() {
    // The callbacks may hold what holds this request: they go once it has finished.
    fileDownloadRequest_->DownloadProgressChangedTo.Remove(progressToken_);
    // These handlers own a reference to the request, so removing them may drop the last one.
    // Callers therefore hold their own shared pointer across this call.
    fileDownloadRequest_->Succeded.Remove(succeededToken_);
    fileDownloadRequest_->Failed.Remove(failedToken_);
    auto& running = InFlight();
    std::erase_if(running, [this](const auto& r) { return r.get() == this; });
}

std::shared_ptr<AssetFileDownloadRequest> AssetFileDownloadRequest::Create(std::string url,
                                                                           std::string relativeSavePath,
                                                                           std::uint32_t version,
                                                                           int timeout) {
    std::shared_ptr<AssetFileDownloadRequest> r(new AssetFileDownloadRequest());
    r->fileDownloadRequest_ = Assets::FileDownloadRequest::Create(std::move(url), relativeSavePath,
                                                                  Cache::CacheTargetDirectory, timeout);
    // Nothing here takes a lock, so the outcome handlers have to arrive on the main thread.
    r->fileDownloadRequest_->DispatchEventsInMainThread = true;
    r->fileDownloadRequest_->OverwriteIfExists = true;
    r->relativeSavePath_ = std::move(relativeSavePath);
    r->version_ = version;
    return r;
}

AssetFileDownloadRequest::~AssetFileDownloadRequest() {
    fileDownloadRequest_->DownloadProgressChangedTo.Remove(progressToken_);
    fileDownloadRequest_->Succeded.Remove(succeededToken_);
    fileDownloadRequest_->Failed.Remove(failedToken_);
}

// A text given to FinalizeFailed wins; otherwise the wrapped download's own error is reported.
std::string AssetFileDownloadRequest::Error() const {
    return errorOverride_ ? *errorOverride_ : fileDownloadRequest_->Error();
}

// Follows the save path, so after a successful rename it includes the added extension.
std::string AssetFileDownloadRequest::DestinationPath() const {
    return FileUtility::GetGlobalPathToFile(relativeSavePath_, Cache::CacheTargetDirectory);
}

void AssetFileDownloadRequest::StartDownload(ProgressCallback progressChangedTo, Callback succeeded,
                                             Callback failed) {
    // Also refuses a request that was finalized without ever downloading. Either refusal only
    // logs: the callbacks passed in are not called.
    if (isDone_) {
        Log::Error("The download process has already been finalized.");
        return;
    }
    if (downloadStarted_) {
        Log::Error("The download process has already been started");
        return;
    }
    downloadStarted_ = true;
    if (progressChangedTo)
        progressToken_ = fileDownloadRequest_->DownloadProgressChangedTo.Add(std::move(progressChangedTo));
    successCallback_ = std::move(succeeded);
    failureCallback_ = std::move(failed);
    // The handlers hold the request while its download runs.
    succeededToken_ =
        fileDownloadRequest_->Succeded.Add([self = shared_from_this()] { self->OnSucceeded(); });
    failedToken_ = fileDownloadRequest_->Failed.Add([self = shared_from_this()] { self->OnFailed(); });
    // Comes last, so that an outcome raised during the call itself would already find its handlers
    // and callbacks in place.
    fileDownloadRequest_->StartDownload();
}

// Compares the whole string exactly. An empty result means the file keeps the name it was saved
// under.
std::string AssetFileDownloadRequest::ExtensionForMimeType(const std::string& mimeType) {
    if (mimeType == "video/mp4") return ".mp4";
    if (mimeType == "text/html") return ".html";
    if (mimeType == "image/png") return ".png";
    if (mimeType == "image/gif") return ".gif";
    if (mimeType == "image/jpg" || mimeType == "image/jpeg") return ".jpg";
    return "";
}

// Takes the status from the wrapped download, translated to an asset code; it neither releases the
// handlers nor calls back.
void AssetFileDownloadRequest::Finalize(bool success) {
    isDone_ = true;
    isSuccessful_ = success;
    statusCode_ =
        AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(fileDownloadRequest_->StatusCode());
}

void AssetFileDownloadRequest::FinalizeFailed(int statusCode, std::string error) {
    isDone_ = true;
    isSuccessful_ = false;
    statusCode_ = statusCode;
    errorOverride_ = std::move(error);
}

void AssetFileDownloadRequest::DeleteSaved() {
    // A stale copy goes with its ".meta": the file it names would otherwise stay behind unnamed.
    const std::string named = Cache::ResolveCachedPath(relativeSavePath_);
    if (named != relativeSavePath_) Cache::DeleteFile(named, false);
    Cache::DeleteFile(relativeSavePath_, true);
}

// Ends a download that arrived but could not be stored. The wrapped download may itself have
// succeeded, so the code and text are given here rather than read from it.
void AssetFileDownloadRequest::Fail(int statusCode, std::string error) {
    DeleteSaved();
    FinalizeFailed(statusCode, std::move(error));
    // The handlers let go of the request once it is done.
    auto self = shared_from_this();
    Release();
    // The taken pair is a temporary that lives until the end of this statement, so the callback
    // stays alive while it runs although the members are already empty.
    TakeCallbacks().second(self);
}

// For a save path "a/pic" and type "image/png", the file becomes "a/pic.png" while the record is
// still created under "a/pic". Without a known type the two names are equal and the rename is
// skipped.
void AssetFileDownloadRequest::OnSucceeded() {
    auto self = shared_from_this();
    const std::string mimeType = fileDownloadRequest_->Client().ResponseHeader("Content-Type").value_or("");
    const std::string extension = ExtensionForMimeType(mimeType);
    const std::string basePath = relativeSavePath_;
    const std::string finalPath = basePath + extension;
    // A stale copy of another type keeps its own name; it goes once the new record stands.
    const auto stale = Cache::LoadFileMeta(basePath + Cache::MetaExtension);
    if (finalPath != basePath) {
        // Over an older file of that name in one step.
        const std::string from = FileUtility::GetGlobalPathToFile(basePath, Cache::CacheTargetDirectory);
        const std::string to = FileUtility::GetGlobalPathToFile(finalPath, Cache::CacheTargetDirectory);
        // Starts out as an error so that an empty path, which skips the rename, is handled as a
        // failure; a successful rename clears it.
        std::error_code ec = std::make_error_code(std::errc::invalid_argument);
        if (!from.empty() && !to.empty()) std::filesystem::rename(from, to, ec);
        if (ec) {
            Log::Error("Could not move the downloaded file '" + basePath + "' to '" + finalPath +
                       "': " + ec.message());
            Fail(AssetsRequestStatusCode::ResourceSaveFailed,
                 "Unhandled IO exception during file download.\n" + ec.message() + " ");
            return;
        }
        // The record still needs the name without extension, which is why basePath was copied
        // earlier.
        relativeSavePath_ = finalPath;
    }
    // The ".meta" last: a kill before it leaves the old record over a complete file, which reads
    // as the old version at the most, never as a newer one than it holds.
    std::string why;
    if (!Cache::CreateFileMeta(basePath, version_, mimeType, extension, &why)) {
        Log::Error("Could not create meta file for asset '" + basePath + "' in version '" +
                   std::to_string(version_) + "'. The file might be corrupted.");
        Fail(AssetsRequestStatusCode::ResourceSaveFailed, why);
        return;
    }
    // With an old ".gif" and a new ".png", the ".gif" file is removed. With equal extensions the
    // rename has already replaced the old file, and deleting that name would remove the new one.
    if (stale && stale->fileExtension != extension)
        FileUtility::DeleteFile(basePath + stale->fileExtension, Cache::CacheTargetDirectory);
    downloadedFileLocation_ = finalPath;
    Finalize(true);
    Release();
    TakeCallbacks().first(self);
}

// Unlike Fail, this sets no error text of its own, so Error and the status code come from the
// wrapped download.
void AssetFileDownloadRequest::OnFailed() {
    auto self = shared_from_this();
    DeleteSaved();
    Finalize(false);
    Release();
    TakeCallbacks().second(self);
}

}  // namespace Palvorn::Assets
