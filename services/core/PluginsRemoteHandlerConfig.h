#pragma once
#include <string>

#include "services/core/config/ConfigNode.h"

namespace Palvorn {

// The "PluginsRemoteHandlerConfig" section: the remote parameter that carries the patch text.
class PluginsRemoteHandlerConfig : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "PluginsRemoteHandlerConfig";
    static constexpr const char* DefaultFileName = "Plugins Remote Handler Config Node";
    std::string coreDiffKey = "CORE_CONFIG_DIFF";
    std::string Key() const override { return ConfigKey; }
};

}  // namespace Palvorn
