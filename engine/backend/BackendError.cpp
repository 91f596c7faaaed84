/*
 * Turns backend error codes into their names, and a failed call into one readable line of text.
 * The report leads with the server's message and falls back to the code's name when there is none.
 */
#include "engine/backend/BackendError.h"

namespace engine::backend {

const char* ToString(BackendErrorCode code) {
    switch (code) {
        case BackendErrorCode::Success:
            return "Success";
        case BackendErrorCode::Unknown:
            return "Unknown";
        case BackendErrorCode::ConnectionError:
            return "ConnectionError";
        case BackendErrorCode::JsonParseError:
            return "JsonParseError";
        case BackendErrorCode::InvalidParams:
            return "InvalidParams";
        case BackendErrorCode::AccountNotFound:
            return "AccountNotFound";
        case BackendErrorCode::NotAuthenticated:
            return "NotAuthenticated";
        case BackendErrorCode::RequestTooLarge:
            return "RequestTooLarge";
        case BackendErrorCode::LinkedIdAlreadyClaimed:
            return "LinkedIdAlreadyClaimed";
        case BackendErrorCode::ServiceUnavailable:
            return "ServiceUnavailable";
        case BackendErrorCode::NotFound:
            return "NotFound";
        case BackendErrorCode::TooManyRequests:
            return "TooManyRequests";
        case BackendErrorCode::DataLimitExceeded:
            return "DataLimitExceeded";
    }
    // Reached by a number that matches no enumerator: code() casts whatever int it holds, so 1234
    // ends up here.
    return "Unknown";
}

// With error 1123, HTTP 503, status "ServiceUnavailable" and no message this gives
// "ServiceUnavailable (code 1123, HTTP 503 ServiceUnavailable)". An empty status leaves no gap:
// "(code 2, HTTP 0)".
std::string BackendError::GenerateErrorReport() const {
    std::string report = errorMessage.empty() ? ErrorName() : errorMessage;
    report += " (code " + std::to_string(error) + ", HTTP " + std::to_string(httpCode);
    if (!httpStatus.empty()) report += " " + httpStatus;
    report += ")";
    return report;
}

}  // namespace engine::backend
