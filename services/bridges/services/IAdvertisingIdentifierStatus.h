/*
 * Read-only view of one answer about the advertising identifier, with support, identifier and
 * error text read separately.
 */
#pragma once
#include <string>

namespace Palvorn::Advertisements {

class IAdvertisingIdentifierStatus {
public:
    virtual ~IAdvertisingIdentifierStatus() = default;
    virtual bool IsSupported() const = 0;
    virtual std::string AdvertisingIdentifier() const = 0;
    virtual std::string ErrorMessage() const = 0;
};

}  // namespace Palvorn::Advertisements
