#pragma once

namespace Palvorn::Utilities {

// A declaration attached to a registered type or field (former names, serializer markers,
// service declarations). Readers look them up by class.
class Attribute {
public:
    virtual ~Attribute() = default;
};

}  // namespace Palvorn::Utilities
