/*
 * Runs queued requests on a pool of eight workers, so a ninth download waits until one ends. A
 * worker starts the transfer and then counts idle intervals, while OnProgress sets the shared
 * atomic count back to zero.
 */
#include "services/assets/FileDownloadProcessor.h"

#include <thread>

#include "engine/platform/WorkerPool.h"
#include "services/assets/FileDownloadRequest.h"
#include "services/assets/FileDownloaderStatusCode.h"

namespace Palvorn::Assets {

engine::WorkerPool& FileDownloadProcessor::Pool() {
    // Each download holds its thread for the whole transfer.
    static engine::WorkerPool pool(8);
    return pool;
}

void FileDownloadProcessor::CreateRequest(const std::shared_ptr<FileDownloadRequest>& request) {
    Pool().Enqueue([request] { FileDownloadThreadProcessor(request); });
}

void FileDownloadProcessor::WaitIdle() {
    Pool().WaitIdle();
}

void FileDownloadProcessor::FileDownloadThreadProcessor(const std::shared_ptr<FileDownloadRequest>& request) {
    FileDownloadRequest& r = *request;
    r.inactivity_ = 0;
    // The transfer belongs to the request, so a strong reference in its callbacks could make the
    // request keep itself alive.
    const std::weak_ptr<FileDownloadRequest> weak = request;
    const bool started = r.client_.DownloadFileAsync(
        r.fileUrl_, r.destinationPath_,
        [weak](int percent) {
            if (auto self = weak.lock()) self->OnProgress(percent);
        },
        [weak](const engine::DownloadResult& result) {
            if (auto self = weak.lock()) self->OnCompleted(result);
        });
    if (!started) {
        r.FailRequest("Unhandled exception during file download.\nThe download has already been started. ",
                      FileDownloaderStatusCode::FileSaveFailed);
        return;
    }
    // With 60000 ms the limit is 120, and the loop gives up at a count of 121, after about 60.5 s
    // without progress. A timeout below 500 ms gives 0, which still allows one interval.
    const int limit = r.client_.Timeout() / static_cast<int>(PollInterval.count());
    while (r.client_.IsBusy() && r.inactivity_.load() <= limit) {
        // Sleeps one interval, leaving early once the transfer has ended.
        const auto until = std::chrono::steady_clock::now() + PollInterval;
        while (r.client_.IsBusy() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (r.client_.IsBusy()) ++r.inactivity_;
    }
    if (r.client_.IsBusy()) {
        // Only the timeout is reported: the transfer's own completion is ignored from here.
        r.reportCompletion_ = false;
        // Clearing the flag has to come first, or the completion of the cancelled transfer could
        // be reported as WebRequestCanceled before Timeout is.
        r.client_.CancelAsync();
        r.FailRequest(*FileDownloaderStatusCode::GetMessage(FileDownloaderStatusCode::Timeout),
                      FileDownloaderStatusCode::Timeout);
    }
}

}  // namespace Palvorn::Assets
