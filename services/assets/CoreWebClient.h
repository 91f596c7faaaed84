#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/net/HttpDownload.h"

namespace Palvorn::Assets {

// The web client of one file download: the platform's transfer with its timeout, busy state,
// cancellation and the last response's status and headers.
class CoreWebClient {
public:
    static constexpr int DefaultTimeout = 60000;
    // The most bytes one download takes: a body that passes it, declared or sent, fails the
    // download and leaves no file. Room for the largest files served (videos), not for a disk.
    static constexpr std::int64_t DefaultMaxBytes = std::int64_t{256} << 20;

    int Timeout() const { return timeout_; }
    // A value below 1 is ignored.
    void SetTimeout(int milliseconds) {
        if (milliseconds >= 1) timeout_ = milliseconds;
    }
    std::int64_t MaxBytes() const { return maxBytes_; }
    // A value below 1 is ignored.
    void SetMaxBytes(std::int64_t bytes) {
        if (bytes >= 1) maxBytes_ = bytes;
    }

    // Progress reports a percentage from 0 to 100; both callbacks run on the transfer's thread.
    bool DownloadFileAsync(const std::string& url, const std::string& path, std::function<void(int)> progress,
                           std::function<void(const engine::DownloadResult&)> completed);
    void CancelAsync() { download_.Cancel(); }
    bool IsBusy() const { return download_.busy(); }
    // The HTTP status of the last response, else 400.
    int StatusCode() const;
    std::optional<std::string> ResponseHeader(std::string_view name) const;

private:
    int timeout_ = DefaultTimeout;
    std::int64_t maxBytes_ = DefaultMaxBytes;
    engine::HttpDownload download_;
};

}  // namespace Palvorn::Assets
