#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

// The outcome of one download.
struct DownloadResult {
    int status = 0;  // HTTP status of the last response; 0 when none arrived
    std::vector<std::pair<std::string, std::string>> headers;  // of the last response
    std::string error;  // why the download failed; empty on success and on a plain cancel
    bool cancelled = false;
    bool timedOut = false;  // connecting, waiting or a stall outlasted the timeout
    int ioError = 0;        // errno of a failed local write, 0 when none
    bool tooLarge = false;  // the body, declared or sent, passed the download's bound
    bool ok() const { return error.empty() && !cancelled; }
    // The value of a header of the last response (case-insensitive name), if it came.
    std::optional<std::string> Header(std::string_view name) const;
};

// One URL downloaded into one file on a thread of its own, with progress and completion reports
// on that thread. Only http and https are spoken, redirects included (at most kMaxRedirects). The
// body goes to a temporary file beside the destination that replaces it only once the transfer is
// complete: a failed, cancelled or short transfer never leaves a partial file at the destination.
// The timeout bounds connecting, waiting for the response and each stall of the body, not the
// whole transfer; the byte bound ends a body (an endless one too) that would pass it.
class HttpDownload {
public:
    static constexpr int kMaxRedirects = 8;
    static constexpr const char* kPartSuffix = ".part";
    // Progress as a whole percentage (0 when the length is unknown), reported as bytes arrive.
    using Progress = std::function<void(int percent, long long received, long long total)>;
    using Completion = std::function<void(const DownloadResult&)>;

    HttpDownload() = default;
    ~HttpDownload();  // cancels a running transfer and joins its thread
    HttpDownload(const HttpDownload&) = delete;
    HttpDownload& operator=(const HttpDownload&) = delete;

    // False when a transfer is already running. The callbacks run on the transfer's thread.
    // maxBytes bounds the bytes received (0: no bound).
    bool Start(std::string url, std::string destinationPath, std::chrono::milliseconds timeout,
               std::int64_t maxBytes, Progress progress, Completion completion);
    void Cancel() { state_->cancel = true; }
    // True from Start until the completion report has returned.
    bool busy() const { return state_->busy.load(); }
    // The last finished transfer's result (status and headers readable after completion).
    DownloadResult result() const;

    // Tests: the next local writes fail with this errno (0: writes work).
    static void FailWritesWith(int error);

private:
    // Shared with the transfer's thread, which may outlive the object when its last owner lets go
    // from the completion report.
    struct State {
        std::atomic<bool> busy = false;
        std::atomic<bool> cancel = false;
        std::mutex mutex;
        DownloadResult result;
    };
    static void Run(const std::shared_ptr<State>& state, std::string url, std::string destination,
                    std::chrono::milliseconds timeout, std::int64_t maxBytes, Progress progress,
                    Completion completion);

    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::thread thread_;
};

}  // namespace engine
