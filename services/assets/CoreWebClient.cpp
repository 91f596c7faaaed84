/*
 * Starts one transfer through the engine's download object with the configured timeout and byte
 * limit, then reads the status and headers back from that object's result.
 */
#include "services/assets/CoreWebClient.h"

#include <utility>

namespace Palvorn::Assets {

bool CoreWebClient::DownloadFileAsync(const std::string& url, const std::string& path,
                                      std::function<void(int)> progress,
                                      std::function<void(const engine::DownloadResult&)> completed) {
    return download_.Start(
        url, path, std::chrono::milliseconds(timeout_), maxBytes_,
        [progress = std::move(progress)](int percent, long long, long long) {
            // Calling an empty std::function throws, so this test lets callers leave progress out.
            if (progress) progress(percent);
        },
        std::move(completed));
}

int CoreWebClient::StatusCode() const {
    const int status = download_.result().status;
    return status > 0 ? status : 400;
}

std::optional<std::string> CoreWebClient::ResponseHeader(std::string_view name) const {
    return download_.result().Header(name);
}

}  // namespace Palvorn::Assets
