#pragma once
#include <cstdint>
#include <string>
#include <system_error>

namespace Palvorn::Utilities {

enum class IoErrorKind {
    None,              // success
    AccessDenied,      // permissions, read-only file
    NotFound,          // a missing file or folder
    SharingViolation,  // the file is busy or locked
    DiskFull,          // no space or quota left
    OtherIo,           // any other I/O failure
    NotIo,             // a failure that is not one of the file system
    Refused,  // refused before touching the disk (logged): read-only folder, bad path, occupied target
};

// The outcome of one file operation; I/O failures carry the platform's error number
// (the system code OR-ed with 0x80070000).
class IoResult {
public:
    IoResult() = default;
    static IoResult Ok() { return {}; }
    static IoResult FromErrorCode(std::error_code error, std::string detail = {});
    static IoResult FromErrno(int error, std::string detail = {});
    static IoResult Failure(IoErrorKind kind, std::string message);

    bool ok() const { return kind_ == IoErrorKind::None; }
    explicit operator bool() const { return ok(); }
    IoErrorKind kind() const { return kind_; }
    std::uint32_t hResult() const { return hResult_; }
    const std::string& message() const { return message_; }

    // The reading rule: access-denied, not-found and non-I/O failures and the I/O numbers
    // 0x80070000, 0x80070020 (sharing violation), 0x80070027 and 0x80070070 (disk full) end a read
    // quietly; every other I/O failure reaches the caller.
    bool EndsReadQuietly() const;

    // The system code for an errno value: the platform's codes for the failures the reading rule
    // names (access denied 5, not found 2 and 3, sharing violation 32, disk full 112 and 39),
    // 0x2000 plus the errno value for any other failure.
    static std::uint32_t SystemCodeForErrno(int error);
    static std::uint32_t GetHResultFromErrorCode(std::uint32_t errorCode) { return errorCode | 0x80070000u; }
    static std::uint32_t GetErrorCodeFromHresult(std::uint32_t hResult) { return hResult ^ 0x80070000u; }

private:
    IoErrorKind kind_ = IoErrorKind::None;
    std::uint32_t hResult_ = 0;
    std::string message_;
};

}  // namespace Palvorn::Utilities
