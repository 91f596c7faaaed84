#pragma once
#include <string>
#include <vector>

#include "services/core/config/SelectorAttribute.h"

namespace Palvorn {

// Editor drop-down of values taken from the configuration.
class ConfigNestedValueSelectorAttribute : public SelectorAttribute {
public:
    std::string Path;
    std::string FieldName;
    bool OnlyLeaves = false;
};

}  // namespace Palvorn
