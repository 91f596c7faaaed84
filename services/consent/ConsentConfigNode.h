#pragma once
#include <string>
#include <vector>

#include "services/consent/ConsentTypeViewConfiguration.h"
#include "services/core/config/ConfigNode.h"

namespace Palvorn::Consent {

// The "consent" section.
class ConsentConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "consent";
    std::vector<ConsentTypeViewConfiguration> consentTypeViewConfigurations;
    std::string consentManagementViewTypeName;
    std::string consentStatusDataTypeName;
    // How long, in seconds of real time, asks wait for the device's advertising-identifier answer
    // before going on without it.
    float advertisingIdentifierWaitSeconds = 3;
    std::string Key() const override { return ConfigKey; }
};

}  // namespace Palvorn::Consent
