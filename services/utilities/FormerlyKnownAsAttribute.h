#pragma once
#include <string>

#include "services/utilities/Attribute.h"

namespace Palvorn::Utilities {

// Serialized data or configuration may still name the type by this earlier full or
// module-qualified name. Declared on exactly one type; subclasses do not inherit it.
class FormerlyKnownAsAttribute : public Attribute {
public:
    explicit FormerlyKnownAsAttribute(std::string previousFullName)
        : previousName_(std::move(previousFullName)) {}
    const std::string& PreviousName() const { return previousName_; }

private:
    std::string previousName_;
};

}  // namespace Palvorn::Utilities
