#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/assets/FileDownloadRequest.h"
#include "services/assets/IAssetFileDownloadRequest.h"
#include "services/base/AtomicEvent.h"

namespace Palvorn::Assets {

// A file download into the persistent-data folder that records a ".meta" file (version, MIME type,
// extension) beside the file and gives the file the extension its type calls for. Started at most
// once, finalized at most once; main thread only (its download dispatches to the main thread).
class AssetFileDownloadRequest : public IAssetFileDownloadRequest,
                                 public std::enable_shared_from_this<AssetFileDownloadRequest> {
public:
    static std::shared_ptr<AssetFileDownloadRequest> Create(std::string url, std::string relativeSavePath,
                                                            std::uint32_t version, int timeout);
    ~AssetFileDownloadRequest() override;

    bool IsDone() const override { return isDone_; }
    bool IsSuccessful() const override { return isSuccessful_; }
    int StatusCode() const override { return statusCode_; }
    void SetStatusCode(int code) override { statusCode_ = code; }
    std::string Error() const override;
    std::string DestinationPath() const override;
    std::string DownloadedFileLocation() const override { return downloadedFileLocation_; }
    std::string FileUrl() const override { return fileDownloadRequest_->FileUrl(); }
    void StartDownload(ProgressCallback progressChangedTo, Callback succeeded, Callback failed) override;
    void StartDownload() override { StartDownload({}, {}, {}); }
    void CancelDownload() override { fileDownloadRequest_->CancelDownload(); }

    const std::string& RelativeSavePath() const { return relativeSavePath_; }
    std::uint32_t Version() const { return version_; }
    bool DownloadStarted() const { return downloadStarted_; }
    const std::shared_ptr<Assets::FileDownloadRequest>& Download() const { return fileDownloadRequest_; }
    // Answers from the cache and refusals finish without a download.
    void Finalize(bool success);
    // A refusal with its own code and text instead of the never-started download's.
    void FinalizeFailed(int statusCode, std::string error);
    // Started downloads that have not finished; each is held here until it does.
    static std::vector<std::shared_ptr<AssetFileDownloadRequest>> Running();
    // Cancels every running download and lets go of them (their late outcomes reach nobody).
    static void CancelAll();
    // The extension a Content-Type calls for ("" for any other type).
    static std::string ExtensionForMimeType(const std::string& mimeType);

private:
    AssetFileDownloadRequest() = default;
    void OnSucceeded();
    void OnFailed();
    void Fail(int statusCode, std::string error);
    // Removes what the save path holds: the file, its ".meta" and the file that names.
    void DeleteSaved();
    void Release();
    std::pair<Callback, Callback> TakeCallbacks();

    std::shared_ptr<Assets::FileDownloadRequest> fileDownloadRequest_;
    std::string relativeSavePath_;
    std::uint32_t version_ = 1;
    bool isDone_ = false;
    bool isSuccessful_ = false;
    int statusCode_ = 0;
    std::string downloadedFileLocation_;
    bool downloadStarted_ = false;
    std::optional<std::string> errorOverride_;
    Callback successCallback_;
    Callback failureCallback_;
    EventToken progressToken_, succeededToken_, failedToken_;
};

}  // namespace Palvorn::Assets
