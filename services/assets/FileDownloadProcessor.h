#pragma once
#include <chrono>
#include <memory>

namespace engine {
class WorkerPool;
}

namespace Palvorn::Assets {

class FileDownloadRequest;

// Runs each file download as one work item of the download pool: it starts the transfer and
// watches it, polling every 500 ms, and fails the request as timed out once no progress has
// arrived for about the client's timeout.
class FileDownloadProcessor {
public:
    static constexpr std::chrono::milliseconds PollInterval{500};
    static void CreateRequest(const std::shared_ptr<FileDownloadRequest>& request);
    // Blocks until every queued download has ended (tests, orderly shutdown).
    static void WaitIdle();
    static engine::WorkerPool& Pool();

private:
    static void FileDownloadThreadProcessor(const std::shared_ptr<FileDownloadRequest>& request);
};

}  // namespace Palvorn::Assets
