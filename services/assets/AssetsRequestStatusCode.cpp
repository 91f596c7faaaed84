/*
 * Gives asset status codes their texts and translates file-download codes into asset codes. The
 * translation is many-to-one, so the exact download cause cannot be recovered from the result.
 */
#include "services/assets/AssetsRequestStatusCode.h"

#include "services/assets/FileDownloaderStatusCode.h"

namespace Palvorn::Assets {

std::optional<std::string> AssetsRequestStatusCode::GetMessage(int code) {
    switch (code) {
        case Success:
            return "Loading the resource has loaded successfully.";
        case UnknownError:
            return "Unknown assets request error.";
        case ResourceSaveFailed:
            return "Unknown error while saving the resource on disk.";
        case NoSpaceOnDisk:
            return "Not enough space on disk to save the resource.";
        case ResourceLoadFailed:
            return "Unknown error while loading the resource to memory.";
        case BadWebRequest:
            return "Invalid web request. Check settings of the resource variant in the config.";
        case WebRequestCanceled:
            return "Web request has been cancelled.";
        case AlreadyDownloading:
            return "Already downloading the assets resource by another request.";
        case ClientClosedRequest:
            return "Client closed the request.";
        case ServerError:
            return "Unknown server error.";
        // An unlisted code gives no text, so callers must check the result unless they pass a code
        // listed above.
        default:
            return std::nullopt;
    }
}

int AssetsRequestStatusCode::AnalyzeFileDownloaderStatusCode(int code) {
    using F = FileDownloaderStatusCode;
    switch (code) {
        case F::Success:
            return Success;
        case F::UnknownError:
        // A timeout has no asset code of its own and becomes the unknown error, as does an
        // unlisted code.
        case F::Timeout:
            return UnknownError;
        case F::FileSaveFailed:
        // An existing file counts as a failed save, code 100, since the download could not be
        // stored.
        case F::FileAlreadyExist:
            return ResourceSaveFailed;
        case F::NoSpaceOnDisk:
            return NoSpaceOnDisk;
        case F::BadWebRequest:
            return BadWebRequest;
        case F::WebRequestCanceled:
            return WebRequestCanceled;
        case F::ServerError:
            return ServerError;
        default:
            return UnknownError;
    }
}

}  // namespace Palvorn::Assets
