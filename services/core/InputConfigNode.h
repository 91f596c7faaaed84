#pragma once
#include "services/core/config/ConfigNode.h"

namespace Palvorn::Input {

// The "inputConfig" section of the input service.
class InputConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "inputConfig";
    bool createEventSystem = true;
    std::string Key() const override { return ConfigKey; }
};

}  // namespace Palvorn::Input
