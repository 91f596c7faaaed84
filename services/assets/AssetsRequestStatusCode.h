#pragma once
#include <optional>
#include <string>

namespace Palvorn::Assets {

// Outcome codes of asset requests: 0 success, 1xx local storage, 2xx loading, 4xx the request,
// 500 the server.
class AssetsRequestStatusCode {
public:
    static constexpr int Success = 0;
    static constexpr int UnknownError = 1;
    static constexpr int ResourceSaveFailed = 100;
    static constexpr int NoSpaceOnDisk = 101;
    static constexpr int ResourceLoadFailed = 200;
    static constexpr int BadWebRequest = 400;
    static constexpr int WebRequestCanceled = 401;
    static constexpr int AlreadyDownloading = 402;
    static constexpr int ClientClosedRequest = 499;
    static constexpr int ServerError = 500;

    static std::optional<std::string> GetMessage(int code);
    // A file-download code as an asset code.
    static int AnalyzeFileDownloaderStatusCode(int code);
};

}  // namespace Palvorn::Assets
