/*
 * Translates in two directions: outcome codes into English messages, and HTTP statuses into
 * outcome codes.
 */
#include "services/assets/FileDownloaderStatusCode.h"

namespace Palvorn::Assets {

std::optional<std::string> FileDownloaderStatusCode::GetMessage(int statusCode) {
    switch (statusCode) {
        case Success:
            return "File has been successfully downloaded.";
        case UnknownError:
            return "Unknown file downloading error.";
        // The download code dereferences this message without testing for none, so the case has to
        // stay.
        case Timeout:
            return "Request timed out.";
        case FileSaveFailed:
            return "Unknown error while saving file on disk.";
        case NoSpaceOnDisk:
            return "Not enough space on disk to save file.";
        case FileAlreadyExist:
            return "Destination target file exists. Set OverwriteIfExists to true, if you want to enable "
                   "file "
                   "overwrites";
        case BadWebRequest:
            return "Invalid web request.";
        case WebRequestCanceled:
            return "Web request has been cancelled.";
        case ServerError:
            return "Unknown server error.";
        default:
            return std::nullopt;
    }
}

// Each test relies on the ones above having returned. For example, 206 gives Success, 304 and 404
// give BadWebRequest, 503 gives ServerError, and 99 or 700 falls back to BadWebRequest.
int FileDownloaderStatusCode::AnalyzeHttpStatusCode(int httpStatusCode) {
    if (httpStatusCode < 200) return BadWebRequest;
    if (httpStatusCode < 300) return Success;
    if (httpStatusCode < 500) return BadWebRequest;
    if (httpStatusCode < 600) return ServerError;
    return BadWebRequest;
}

}  // namespace Palvorn::Assets
