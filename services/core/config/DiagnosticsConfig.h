#pragma once
#include "services/core/config/ConfigNode.h"

namespace Palvorn {

// The "diagnostics" section: whether the framework's own errors are raised or only logged.
class DiagnosticsConfig : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "diagnostics";
    static constexpr const char* DefaultFileName = "Diagnostics Config Node";

    bool throwExceptions = true;

    std::string Key() const override { return ConfigKey; }
};

}  // namespace Palvorn
