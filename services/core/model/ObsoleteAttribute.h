#pragma once
#include <string>

#include "services/utilities/Attribute.h"

namespace Palvorn {

// Marks an older interface: the core matches it against services related to it either way.
class ObsoleteAttribute : public Utilities::Attribute {
public:
    explicit ObsoleteAttribute(std::string message = {}) : Message(std::move(message)) {}
    std::string Message;
};

}  // namespace Palvorn
