/*
 * Maps errno values and std::error_code failures onto the platform's system codes, then onto an
 * IoErrorKind and a message. FromErrorCode hands errno-style errors to FromErrno, which derives
 * both number and kind from SystemCodeForErrno. EndsReadQuietly later uses that kind and number to
 * decide whether a read swallows the failure.
 */
#include "services/utilities/IoResult.h"

#include <cerrno>
#include <cstring>

namespace Palvorn::Utilities {

std::uint32_t IoResult::SystemCodeForErrno(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return 5;
        case ENOENT:
            return 2;
        case ENOTDIR:
            return 3;
        case EBUSY:
        case ETXTBSY:
        case EAGAIN:
            return 32;
        case ENOSPC:
            return 112;
        case EDQUOT:
            return 39;
        default:
            // The offset keeps raw errno values apart from the codes above: errno 5 becomes 0x2005
            // and cannot be taken for access denied, which is 5.
            return 0x2000u + static_cast<std::uint32_t>(error);
    }
}

IoResult IoResult::FromErrno(int error, std::string detail) {
    IoResult r;
    if (error == 0) return r;
    const std::uint32_t code = SystemCodeForErrno(error);
    r.hResult_ = GetHResultFromErrorCode(code);
    // The kind follows from the mapped code, not from errno, so it cannot disagree with hResult_.
    switch (code) {
        case 5:
            r.kind_ = IoErrorKind::AccessDenied;
            break;
        case 2:
        case 3:
            r.kind_ = IoErrorKind::NotFound;
            break;
        case 32:
            r.kind_ = IoErrorKind::SharingViolation;
            break;
        case 39:
        case 112:
            r.kind_ = IoErrorKind::DiskFull;
            break;
        default:
            r.kind_ = IoErrorKind::OtherIo;
            break;
    }
    r.message_ = std::strerror(error);
    if (!detail.empty()) r.message_ += ": " + detail;
    return r;
}

IoResult IoResult::FromErrorCode(std::error_code error, std::string detail) {
    if (!error) return {};
    if (error.category() == std::generic_category() || error.category() == std::system_category())
        return FromErrno(error.value(), std::move(detail));
    // Values of other categories are not errno numbers, so only the text is kept and hResult_
    // stays 0.
    IoResult r = Failure(IoErrorKind::NotIo, error.message());
    if (!detail.empty()) r.message_ += ": " + detail;
    return r;
}

IoResult IoResult::Failure(IoErrorKind kind, std::string message) {
    IoResult r;
    r.kind_ = kind;
    r.message_ = std::move(message);
    return r;
}

bool IoResult::EndsReadQuietly() const {
    switch (kind_) {
        case IoErrorKind::None:
        case IoErrorKind::AccessDenied:
        case IoErrorKind::NotFound:
        case IoErrorKind::NotIo:
            return true;
        case IoErrorKind::Refused:
            return false;
        default:
            break;
    }
    // Sharing violations, full disks and other I/O errors are judged by number here. A result
    // built by Failure has number 0, so with one of these kinds it is not quiet.
    return hResult_ == 0x80070000u || hResult_ == 0x80070020u || hResult_ == 0x80070027u ||
           hResult_ == 0x80070070u;
}

}  // namespace Palvorn::Utilities
