#pragma once
#include <string>

#include "services/core/config/ConfigNode.h"

namespace Palvorn::GameServices {

// The "GameServices" section; only manualAuthentication is read at run time.
class GameServicesConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "GameServices";
    bool manualAuthentication = false;
    std::string applicationId;
    std::string webClientId;
    std::string Key() const override { return ConfigKey; }
};

}  // namespace Palvorn::GameServices
