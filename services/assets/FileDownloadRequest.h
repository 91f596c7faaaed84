#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "services/assets/CoreWebClient.h"
#include "services/base/AtomicEvent.h"
#include "services/utilities/TargetDirectory.h"

namespace Palvorn::Assets {

// One URL downloaded into one file on a worker thread, with progress, an inactivity timeout,
// disk-full detection and numeric status codes (FileDownloaderStatusCode). Its events fire on the
// worker, or through the main-thread queue when DispatchEventsInMainThread is set; a request ends
// Completed exactly once. Only http and https addresses are fetched.
class FileDownloadRequest : public std::enable_shared_from_this<FileDownloadRequest> {
public:
    // The initial DispatchEventsInMainThread of new requests.
    static std::atomic<bool> DispatchEventsToMainThreadByDefault;

    static std::shared_ptr<FileDownloadRequest> Create(std::string fileUrl, std::string destinationPath);
    static std::shared_ptr<FileDownloadRequest> Create(std::string fileUrl, std::string destinationPath,
                                                       Utilities::TargetDirectory targetDirectory);
    static std::shared_ptr<FileDownloadRequest> Create(std::string fileUrl,
                                                       Utilities::TargetDirectory targetDirectory);
    static std::shared_ptr<FileDownloadRequest> Create(std::string fileUrl, std::string destinationPath,
                                                       int timeout);
    static std::shared_ptr<FileDownloadRequest> Create(std::string fileUrl, std::string destinationPath,
                                                       Utilities::TargetDirectory targetDirectory,
                                                       int timeout);
    static std::shared_ptr<FileDownloadRequest> Create(std::string fileUrl,
                                                       Utilities::TargetDirectory targetDirectory,
                                                       int timeout);

    void StartDownload();
    void CancelDownload();

    AtomicEvent<float> DownloadProgressChangedTo;
    AtomicEvent<> DownloadProgressChanged;
    AtomicEvent<> Succeded;
    AtomicEvent<> Failed;
    AtomicEvent<> Executed;

    const std::string& FileUrl() const { return fileUrl_; }
    const std::string& DestinationPath() const { return destinationPath_; }
    float DownloadProgress() const { return progress_.load(); }
    bool Completed() const { return completed_.load(); }
    std::string Error() const;
    int StatusCode() const { return statusCode_.load(); }
    bool OverwriteIfExists = false;
    std::atomic<bool> DispatchEventsInMainThread = false;
    CoreWebClient& Client() { return client_; }
    const CoreWebClient& Client() const { return client_; }

private:
    friend class FileDownloadProcessor;
    FileDownloadRequest(std::string fileUrl, std::string destinationPath, int timeout);

    void OnProgress(int percent);
    void OnCompleted(const engine::DownloadResult& result);
    // Sets the outcome and fires Failed then Executed, once; later calls do nothing.
    void FailRequest(const std::string& errorMessage, int statusCode);
    void Succeed();
    bool TakeCompletion() { return !completed_.exchange(true); }
    void Execute(const AtomicEvent<>& event);
    void Execute(const AtomicEvent<float>& event, float value);

    std::string fileUrl_;
    std::string destinationPath_;
    CoreWebClient client_;
    std::atomic<float> progress_ = 0;
    std::atomic<bool> completed_ = false;
    std::atomic<bool> reportCompletion_ = true;  // off once the watchdog has taken over
    std::atomic<int> inactivity_ = 0;
    mutable std::mutex mutex_;
    std::string error_;
    std::atomic<int> statusCode_ = 0;
};

}  // namespace Palvorn::Assets
