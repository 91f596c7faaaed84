#pragma once
#include <string>

#include "services/consent/ConsentStatus.h"
#include "services/core/config/ConfigNode.h"

namespace Palvorn::AdvertisingId {

// The "advertising_id" section; its fields serve the editor only.
class AdvertisingIdConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "advertising_id";
    bool maskAdvertisingIdConsentValueWhenNotRequired = true;
    Consent::ConsentStatus editorAdvertisingIdConsentStatus = Consent::ConsentStatus::Granted;
    std::string editorAdvertisingId;  // not in the JSON form
    std::string Key() const override { return ConfigKey; }
};

}  // namespace Palvorn::AdvertisingId
