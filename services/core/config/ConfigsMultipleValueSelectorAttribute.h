#pragma once
#include <string>
#include <vector>

#include "services/core/config/SelectorAttribute.h"

namespace Palvorn {

// Editor drop-down of values taken from the configuration.
class ConfigsMultipleValueSelectorAttribute : public SelectorAttribute {
public:
    std::vector<std::string> Paths;
    std::vector<std::string> FieldNames;
};

}  // namespace Palvorn
