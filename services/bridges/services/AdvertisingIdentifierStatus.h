/*
 * A plain value for one answer about the advertising identifier, readable through its interface.
 */
#pragma once
#include "services/bridges/services/IAdvertisingIdentifierStatus.h"

namespace Palvorn::Advertisements {

class AdvertisingIdentifierStatus : public IAdvertisingIdentifierStatus {
public:
    // A default-made status is unsupported, with empty texts.
    AdvertisingIdentifierStatus() = default;
    AdvertisingIdentifierStatus(std::string id, std::string error, bool supported)
        : advertisingIdentifier(std::move(id)), errorMessage(std::move(error)), isSupported(supported) {}
    bool IsSupported() const override { return isSupported; }
    std::string AdvertisingIdentifier() const override { return advertisingIdentifier; }
    std::string ErrorMessage() const override { return errorMessage; }

    // The fields are public and the getters read them directly, so a change after construction is
    // visible through the interface.
    std::string advertisingIdentifier;
    std::string errorMessage;
    bool isSupported = false;
};

}  // namespace Palvorn::Advertisements
