#pragma once
#include <string>

#include "services/utilities/Attribute.h"

namespace Palvorn::Serialization {

// Field marker: the member name in JSON, for writing and reading.
class SerializeToJsonAs : public Utilities::Attribute {
public:
    explicit SerializeToJsonAs(std::string alias) : Alias(std::move(alias)) {}
    std::string Alias;
};

}  // namespace Palvorn::Serialization
