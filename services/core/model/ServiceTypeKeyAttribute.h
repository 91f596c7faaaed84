#pragma once
#include <string>

#include "services/utilities/Attribute.h"

namespace Palvorn {

// On a role interface: the configuration path naming its implementation, and the default one.
class ServiceTypeKeyAttribute : public Utilities::Attribute {
public:
    ServiceTypeKeyAttribute(std::string typeKey, std::string defaultType)
        : TypeKey(std::move(typeKey)), DefaultType(std::move(defaultType)) {}
    std::string TypeKey;
    std::string DefaultType;  // a full type name; may be empty
};

}  // namespace Palvorn
