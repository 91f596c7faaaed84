#pragma once
#include <string>

#include "services/core/config/ConfigNode.h"

namespace Palvorn {

// The "activityConfig" section of the activity service.
class ActivityConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "activityConfig";
    std::string activityStateKey;
    std::string Key() const override { return ConfigKey; }
};

}  // namespace Palvorn
