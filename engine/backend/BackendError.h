#pragma once
#include <string>

namespace engine::backend {

// Error codes of the cloud backend, as its client reports them.
enum class BackendErrorCode : int {
    Success = 0,
    Unknown = 1,
    ConnectionError = 2,   // the server could not be reached, or did not answer in time
    JsonParseError = 3,    // an answer that is not the service's JSON
    InvalidParams = 1000,  // a malformed or incomplete request
    AccountNotFound = 1001,
    NotAuthenticated = 1074,  // no session ticket, or one the server does not know
    RequestTooLarge = 1076,
    LinkedIdAlreadyClaimed = 1183,
    ServiceUnavailable = 1123,
    NotFound = 1133,           // no such call
    TooManyRequests = 1199,    // a rate limit (accounts created per address)
    DataLimitExceeded = 1212,  // the account would hold more than it may
};

// The error's code name ("ServiceUnavailable"); "Unknown" for codes without one.
const char* ToString(BackendErrorCode code);

// A failed call: the backend's error code, the HTTP status (0 when no answer arrived), the
// message and a readable report of the whole.
struct BackendError {
    int error = 0;
    int httpCode = 0;
    std::string httpStatus;
    std::string errorMessage;

    BackendErrorCode code() const { return static_cast<BackendErrorCode>(error); }
    std::string ErrorName() const { return ToString(code()); }
    std::string GenerateErrorReport() const;
};

}  // namespace engine::backend
