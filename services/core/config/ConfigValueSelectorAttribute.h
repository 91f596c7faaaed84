#pragma once
#include <string>
#include <vector>

#include "services/core/config/SelectorAttribute.h"

namespace Palvorn {

// Editor drop-down of values taken from the configuration.
class ConfigValueSelectorAttribute : public SelectorAttribute {
public:
    std::string Path;
    std::string FieldName;
};

}  // namespace Palvorn
