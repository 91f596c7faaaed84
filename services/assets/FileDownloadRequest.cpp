/*
 * Checks a download's destination and address, queues it on the worker pool, and turns the
 * transfer's result into a status code, an error text and events. The checks run on the caller's
 * thread, so a request can fail and fire its events without being queued. After that, the worker
 * and the transfer report into the same object, and TakeCompletion lets only the first outcome
 * through. The object has to be owned by a shared_ptr, because queueing and main-thread dispatch
 * take further references from it.
 */
#include "services/assets/FileDownloadRequest.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

#include "services/assets/FileDownloadProcessor.h"
#include "services/assets/FileDownloaderStatusCode.h"
#include "services/core/host/ThreadUtility.h"
#include "services/logging/Log.h"
#include "services/utilities/FileUtility.h"

namespace Palvorn::Assets {
namespace {

using Utilities::FileUtility;
using Utilities::TargetDirectory;
using Log = FilteredLogger::Log;

constexpr const char* kDiskFullLog = "Can't start download, because disk is full";
constexpr const char* kDiskFullError = "There is no space on the disk to download the file";

// Expects an errno value. ENOSPC means a full device and EDQUOT a used-up quota; both end as
// NoSpaceOnDisk.
bool IsDiskFull(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// Takes what follows the last slash: "a/b.png" gives "b.png", a query string stays in the name,
// and text ending in a slash gives an empty name.
std::string FileNameOfUrl(const std::string& url) {
    const auto slash = url.find_last_of('/');
    return slash == std::string::npos ? url : url.substr(slash + 1);
}

// Eight characters are enough, the length of the longer prefix, and a shorter string is simply
// taken whole. Lower-casing makes the scheme match in any case.
bool IsHttpUrl(const std::string& url) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    const std::string head = lower(url.substr(0, 8));
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

}  // namespace

std::atomic<bool> FileDownloadRequest::DispatchEventsToMainThreadByDefault = false;

FileDownloadRequest::FileDownloadRequest(std::string fileUrl, std::string destinationPath, int timeout)
    : fileUrl_(std::move(fileUrl)), destinationPath_(std::move(destinationPath)) {
    // The overloads without a timeout pass 0, which SetTimeout ignores, so the client keeps its
    // default of 60000 ms.
    client_.SetTimeout(timeout);
    DispatchEventsInMainThread = DispatchEventsToMainThreadByDefault.load();
}

std::shared_ptr<FileDownloadRequest> FileDownloadRequest::Create(std::string fileUrl,
                                                                 std::string destinationPath) {
    return Create(std::move(fileUrl), std::move(destinationPath), 0);
}

std::shared_ptr<FileDownloadRequest> FileDownloadRequest::Create(std::string fileUrl,
                                                                 std::string destinationPath,
                                                                 TargetDirectory targetDirectory) {
    return Create(std::move(fileUrl), std::move(destinationPath), targetDirectory, 0);
}

std::shared_ptr<FileDownloadRequest> FileDownloadRequest::Create(std::string fileUrl,
                                                                 TargetDirectory targetDirectory) {
    return Create(std::move(fileUrl), targetDirectory, 0);
}

std::shared_ptr<FileDownloadRequest> FileDownloadRequest::Create(std::string fileUrl,
                                                                 std::string destinationPath, int timeout) {
    return std::shared_ptr<FileDownloadRequest>(
        new FileDownloadRequest(std::move(fileUrl), std::move(destinationPath), timeout));
}

std::shared_ptr<FileDownloadRequest> FileDownloadRequest::Create(std::string fileUrl,
                                                                 std::string destinationPath,
                                                                 TargetDirectory targetDirectory,
                                                                 int timeout) {
    // A refused path (rooted, climbing out) gives an empty destination, which fails the start.
    std::string full = FileUtility::GetGlobalPathToFile(destinationPath, targetDirectory);
    return Create(std::move(fileUrl), std::move(full), timeout);
}

std::shared_ptr<FileDownloadRequest> FileDownloadRequest::Create(std::string fileUrl,
                                                                 TargetDirectory targetDirectory,
                                                                 int timeout) {
    // The name has to be taken before the next line moves fileUrl away.
    const std::string name = FileNameOfUrl(fileUrl);
    return Create(std::move(fileUrl), name, targetDirectory, timeout);
}

std::string FileDownloadRequest::Error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

// The order of the checks decides which error is reported when several apply: an existing file,
// then a bad address, then a refused destination, then a folder that can't be created. Each
// failure returns before anything is queued.
void FileDownloadRequest::StartDownload() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // An empty destination skips this test and is refused further down. If the existence check
    // itself fails, exists returns false and the start goes on.
    if (!OverwriteIfExists && !destinationPath_.empty() && fs::exists(destinationPath_, ec)) {
        FailRequest("Destination target file (" + destinationPath_ +
                        ") exists. Set OverwriteIfExists to true, if you want to enable file overwrites.",
                    FileDownloaderStatusCode::FileAlreadyExist);
        return;
    }
    if (!IsHttpUrl(fileUrl_)) {
        Log::Error("Only http and https addresses are downloaded: " + fileUrl_);
        FailRequest("Invalid web request: only http and https addresses are downloaded.",
                    FileDownloaderStatusCode::BadWebRequest);
        return;
    }
    if (destinationPath_.empty()) {
        FailRequest("Unhandled IO exception during file download.\nThe destination path was refused. ",
                    FileDownloaderStatusCode::FileSaveFailed);
        return;
    }
    const fs::path parent = fs::path(destinationPath_).parent_path();
    // A bare file name has no parent and needs no folder. Any error is_directory leaves in ec does
    // no harm, since create_directories clears ec when it succeeds.
    if (!parent.empty() && !fs::is_directory(parent, ec)) {
        fs::create_directories(parent, ec);
        if (ec) {
            if (IsDiskFull(ec.value())) {
                Log::Error(kDiskFullLog);
                FailRequest(kDiskFullError, FileDownloaderStatusCode::NoSpaceOnDisk);
            } else {
                FailRequest("Unhandled IO exception during file download.\n" + ec.message() + " ",
                            FileDownloaderStatusCode::FileSaveFailed);
            }
            return;
        }
    }
    // The queued work item holds this reference, so the request outlives a caller that drops its
    // own pointer.
    FileDownloadProcessor::CreateRequest(shared_from_this());
}

// Sets no outcome itself; a cancelled transfer is reported later through OnCompleted.
void FileDownloadRequest::CancelDownload() {
    client_.CancelAsync();
}

// A percentage of 45 is stored as 0.45. The value is stored before the events fire, because
// handlers of DownloadProgressChanged get no argument and have to read DownloadProgress.
void FileDownloadRequest::OnProgress(int percent) {
    inactivity_ = 0;
    const float value = static_cast<float>(percent) / 100.f;
    progress_ = value;
    Execute(DownloadProgressChanged);
    Execute(DownloadProgressChangedTo, value);
}

// I/O errors are tested first because the general error branch takes its code from the HTTP
// status: there, a failed write under a 200 response would lose its storage code and end as
// UnknownError. In that branch 404 gives BadWebRequest and 503 gives ServerError. A cancellation
// counts only when no error text came with it.
void FileDownloadRequest::OnCompleted(const engine::DownloadResult& result) {
    if (!reportCompletion_) return;
    if (result.ioError != 0 && IsDiskFull(result.ioError)) {
        Log::Error(kDiskFullLog);
        FailRequest(kDiskFullError, FileDownloaderStatusCode::NoSpaceOnDisk);
    } else if (result.ioError != 0) {
        FailRequest("Unhandled IO exception during file download.\n" + result.error + " ",
                    FileDownloaderStatusCode::FileSaveFailed);
    } else if (result.timedOut) {
        FailRequest(*FileDownloaderStatusCode::GetMessage(FileDownloaderStatusCode::Timeout),
                    FileDownloaderStatusCode::Timeout);
    } else if (!result.error.empty()) {
        FailRequest(result.error, FileDownloaderStatusCode::AnalyzeHttpStatusCode(client_.StatusCode()));
    } else if (result.cancelled) {
        FailRequest("Request has been cancelled.", FileDownloaderStatusCode::WebRequestCanceled);
    } else {
        Succeed();
    }
}

void FileDownloadRequest::Succeed() {
    if (!TakeCompletion()) return;
    statusCode_ = FileDownloaderStatusCode::Success;
    Execute(Succeded);
    Execute(Executed);
}

void FileDownloadRequest::FailRequest(const std::string& errorMessage, int statusCode) {
    if (!TakeCompletion()) return;
    {
        // Error() may copy the string on another thread while it is written here, so both take the
        // lock; the status code is atomic and needs none.
        std::lock_guard lock(mutex_);
        error_ = errorMessage;
    }
    // Zero means Success, so a failure arriving with 0, such as a transfer error under status 200,
    // is stored as UnknownError.
    statusCode_ = statusCode == 0 ? FileDownloaderStatusCode::UnknownError : statusCode;
    Execute(Failed);
    Execute(Executed);
}

void FileDownloadRequest::Execute(const AtomicEvent<>& event) {
    if (event.empty()) return;
    if (DispatchEventsInMainThread) {
        // The queued call refers to an event inside this request, so it holds a strong reference
        // until the main thread has run it. An outcome is therefore delivered even if the caller
        // has let go of the request.
        Utilities::ThreadUtility::ExecuteOnMainThread(
            [self = shared_from_this(), &event] { event.Invoke(); });
    } else {
        event.Invoke();
    }
}

void FileDownloadRequest::Execute(const AtomicEvent<float>& event, float value) {
    if (event.empty()) return;
    if (DispatchEventsInMainThread) {
        // Progress holds only a weak reference: once the request is gone, a queued update is
        // dropped. The value is captured by copy, so each queued call reports its own step even if
        // progress_ has moved on.
        Utilities::ThreadUtility::ExecuteOnMainThread([weak = weak_from_this(), &event, value] {
            if (const auto self = weak.lock()) event.Invoke(value);
        });
    } else {
        event.Invoke(value);
    }
}

}  // namespace Palvorn::Assets
