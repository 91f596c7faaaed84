#pragma once
#include <optional>
#include <string>

namespace Palvorn::Assets {

// Outcome codes of a file download, grouped by hundreds: 0 success, 1xx local storage, 4xx the
// request, 500 the server.
class FileDownloaderStatusCode {
public:
    static constexpr int Success = 0;
    static constexpr int UnknownError = 1;
    static constexpr int Timeout = 2;
    static constexpr int FileSaveFailed = 100;
    static constexpr int NoSpaceOnDisk = 101;
    static constexpr int FileAlreadyExist = 102;
    static constexpr int BadWebRequest = 400;
    static constexpr int WebRequestCanceled = 401;
    static constexpr int ServerError = 500;

    // None for a value without a message.
    static std::optional<std::string> GetMessage(int statusCode);
    static int AnalyzeHttpStatusCode(int httpStatusCode);
};

}  // namespace Palvorn::Assets
