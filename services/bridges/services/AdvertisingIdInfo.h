#pragma once
#include <string>

#include "services/consent/ConsentStatus.h"

namespace Palvorn::AdvertisingId {

// One answer of the device.
struct AdvertisingIdInfo {
    bool IsSupported = false;
    std::string Id;
    Consent::ConsentStatus ConsentStatus = Consent::ConsentStatus::Unknown;
    std::string ErrorMessage;
};

// The identifier as logs may show it: every character but the last four masked.
std::string MaskAdvertisingId(const std::string& id);

}  // namespace Palvorn::AdvertisingId
